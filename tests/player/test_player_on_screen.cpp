// What VeltoraPlayer puts on a real screen: a playable file is played by the program
// itself over a full-screen coloured window, with a compositing manager and without
// one, and the screen is read from this process. Outside its outline a tooltip's
// window shows the backdrop; its buttons show their dark captions.
//
// With VELTORA_SCREENSHOT_DIR set, each grab is also saved there (the pictures of
// docs/tours.md).
#include "PlayerRun.h"
#include "TestSupport.h"
#include "controls/Image.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainterPathStroker>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <optional>

namespace {
const QColor Backdrop(0x33, 0x99, 0x66);
const QPoint PointedAt(900, 500);

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

void stop(QProcess &P)
{
    if (P.state() == QProcess::NotRunning) return;
    P.terminate();
    if (!P.waitForFinished(5000)) P.kill();
    P.waitForFinished();
}

// The player's mapped window of this size, once there.
std::optional<QRect> playerWindow(const QSize &Size)
{
    for (const TPlatformWindow &w : PlatformServices::DisplayServer().Windows())
        if (w.OwnerName == QLatin1String("VeltoraPlayer") && w.Bounds.size() == Size) return w.Bounds;
    return std::nullopt;
}

// A full-screen window of one colour under everything else.
struct BackdropWindow
{
    QProcess Process;
    BackdropWindow()
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        Process.start(qEnvironmentVariable("VELTORA_TEST_WINDOW"),
                      {"--geometry", QString("%1x%2+0+0").arg(screen.width()).arg(screen.height()), "--color",
                       Backdrop.name().mid(1), "--class", "VeltoraBackdrop"});
        Process.waitForReadyRead(10000); // it prints its id once mapped
        PlayerRun::WaitUntil([] { return grabScreen().pixelColor(5, 5) == Backdrop; }, 5000);
    }
    ~BackdropWindow() { stop(Process); }
};

// xcompmgr -n while it lives (when asked for).
struct Compositor
{
    QProcess Process;
    explicit Compositor(bool On)
    {
        if (!On) return;
        Process.start("xcompmgr", {"-n"});
        Process.waitForStarted(5000);
        PlayerRun::WaitUntil([] { return PlatformServices::DisplayServer().CompositorActive(); }, 5000);
    }
    ~Compositor()
    {
        stop(Process);
        PlayerRun::WaitUntil([] { return !PlatformServices::DisplayServer().CompositorActive(); }, 5000);
    }
};

struct Kind
{
    const char *Name, *File;
};

// Where the controls of the tooltip's window lie, laid out for the place the player
// shows it: the same steps on a twin in this process (its window is never shown).
struct Layout
{
    QSize Size;
    QPainterPath Outline;
    QList<QRectF> Captions, Buttons; // the Next and Cancel buttons of the kind
    QList<QRectF> Pictures;          // may reach beyond the outline
};

bool shown(const TControl *C)
{
    for (; C; C = C->ParentControl())
        if (!C->Visible()) return false;
    return true;
}

Layout layoutOf(TVeltoraToolTipCustomBalloon *Tip)
{
    Tip->OurScreenWorkArea = QRectF(QGuiApplication::primaryScreen()->geometry());
    Tip->CalculatedTipPointerPosition = Tip->GetPossiblePointerPosition(PointedAt);
    Tip->AdjustControlsByPointerPosition();
    TformChatBalloonToolTip *f = Tip->TooltipForm();
    Layout l;
    l.Size = QSize(f->ClientWidth(), f->ClientHeight());
    l.Outline = f->pathToolTip->ShapePath().translated(f->pathToolTip->AbsoluteRect().topLeft());
    for (const TText *caption : f->findChildren<TText *>()) {
        if (!shown(caption) || !caption->objectName().contains(QLatin1String("Button"))) continue;
        l.Captions.append(caption->AbsoluteRect());
        l.Buttons.append(caption->ParentControl()->AbsoluteRect());
    }
    for (const TImage *picture : f->findChildren<TImage *>())
        if (shown(picture)) l.Pictures.append(picture->AbsoluteRect());
    return l;
}

int darkPixels(const QImage &Shot, const QRect &R)
{
    int n = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x) n += qGray(Shot.pixel(x, y)) < 100;
    return n;
}

struct PlayerOnScreen : ::testing::TestWithParam<bool>
{
    void SetUp() override
    {
        if (PlayerRun::PlayerBin().isEmpty() || PlayerRun::PlayerKey().isEmpty())
            GTEST_SKIP() << "player program or key not configured";
        if (QStandardPaths::findExecutable("xcompmgr").isEmpty()) GTEST_SKIP() << "xcompmgr missing";
        RegisterVeltoraEngineClasses();
    }
};
} // namespace

TEST_P(PlayerOnScreen, OutsideItsOutlineTheBackdropShowsAndTheButtonsShowTheirCaptions)
{
    const bool composited = GetParam();
    BackdropWindow backdrop;
    Compositor compositor(composited);
    ASSERT_EQ(PlatformServices::DisplayServer().CompositorActive(), composited);

    const Kind kinds[] = {{"Chat Balloon", "chat-balloon"},
                          {"Speech Balloon", "speech-balloon"},
                          {"Rectangular", "rectangular"},
                          {"Rounded Rectangular", "rounded-rectangular"},
                          {"RTF Chat Balloon", "rich-text-chat-balloon"},
                          {"RTF Rounded Rectangular", "rich-text-rounded-rectangular"}};
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.Name);
        TVeltoraDesignProject project;
        auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(
                project.AddTip(GlobalRegisteredIntroClasses().ClassByName(QString::fromLatin1(kind.Name))));
        ASSERT_NE(tip, nullptr);
        tip->SetAutoCloseSecs(0); // stays until the player is stopped
        tip->SetTipPointerLeft(PointedAt.x());
        tip->SetTipPointerTop(PointedAt.y());
        tip->SetHeader(QStringLiteral("Welcome"));
        tip->SetDescription(QStringLiteral("Next goes on, Cancel ends the tour."));
        const QString path =
                PlayerRun::WritePlayable(TestSupport::NewTempDir(), "-!-" + PlayerRun::ProjectText(project) + "-!-");
        const Layout layout = layoutOf(tip);

        QProcess player;
        player.start(PlayerRun::PlayerBin(), {"-play", path});
        const auto stopPlayer = qScopeGuard([&] { stop(player); });
        std::optional<QRect> window;
        ASSERT_TRUE(PlayerRun::WaitUntil([&] { return bool(window = playerWindow(layout.Size)); }, 20000))
                << "no tooltip window";
        // Drawn and settled (the show animations over): grabs half a second apart agree.
        QImage shot = grabScreen();
        PlayerRun::WaitUntil(
                [&] {
                    QThread::msleep(500);
                    const QImage next = grabScreen();
                    const bool same =
                            next.copy(*window) == shot.copy(*window) && next.pixelColor(window->center()) != Backdrop;
                    shot = next;
                    return same;
                },
                8000);
        if (const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOT_DIR"); !dir.isEmpty()) {
            QDir().mkpath(dir);
            shot.copy(window->adjusted(-16, -16, 16, 16))
                    .save(QString("%1/player-%2-%3.png").arg(dir, kind.File, composited ? "composited" : "shaped"));
        }

        // Outside the outline and the buttons, clear of their edges and shadows, the
        // window shows the backdrop.
        QPainterPath drawn = layout.Outline;
        for (const QRectF &r : layout.Buttons + layout.Pictures) {
            QPainterPath rect;
            rect.addRect(r);
            drawn = drawn.united(rect);
        }
        QPainterPathStroker margin;
        margin.setWidth(24);
        const QPainterPath near = drawn.united(margin.createStroke(drawn));
        int outside = 0, wrong = 0;
        QPoint firstWrong;
        for (int y = 0; y < layout.Size.height(); y += 3)
            for (int x = 0; x < layout.Size.width(); x += 3) {
                if (near.contains(QPointF(x + 0.5, y + 0.5))) continue;
                ++outside;
                if (shot.pixelColor(window->topLeft() + QPoint(x, y)) != Backdrop && !wrong++)
                    firstWrong = QPoint(x, y);
            }
        EXPECT_GT(outside, 50);
        EXPECT_EQ(wrong, 0) << "first at " << firstWrong.x() << "," << firstWrong.y() << " of " << outside;
        // The fill inside the outline is no backdrop.
        const QPointF inside = layout.Outline.boundingRect().center();
        EXPECT_NE(shot.pixelColor(window->topLeft() + inside.toPoint()), Backdrop);
        // The captions: dark letters on the light buttons.
        EXPECT_EQ(layout.Captions.size(), 2);
        for (const QRectF &text : layout.Captions)
            EXPECT_GT(darkPixels(shot, text.toAlignedRect().translated(window->topLeft())), 20)
                    << text.x() << "," << text.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Compositor, PlayerOnScreen, ::testing::Values(false, true),
                         [](const auto &Info) { return Info.param ? "WithCompositor" : "WithoutCompositor"; });
