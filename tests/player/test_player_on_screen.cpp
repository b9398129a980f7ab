// What VeltoraPlayer puts on a real screen: a playable file is played by the program
// itself over a full-screen coloured window, with a compositing manager and without
// one, and the screen is read from this process. Outside its outline a tooltip's
// window shows the backdrop; its buttons show their dark captions. At a fractional
// scale its text is drawn at the screen's resolution.
//
// With VELTORA_SCREENSHOT_DIR set, each grab is also saved there, and the texts at
// scale 1 and 1.25 are put side by side (the pictures of docs/tours.md).
#include "PlayerRun.h"
#include "TestSupport.h"
#include "common/_VeltoraCommonUtils.h"
#include "controls/Image.h"
#include "controls/RichTextView.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraRegistration.h"
#include "richtext/RichTextDocument.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPathStroker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QtMath>
#include <functional>
#include <optional>
#include <utility>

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

// Starts the player on Path; Scale, when given, is the scale factor Qt runs it at.
void startPlayer(QProcess &Player, const QString &Path, const QString &Scale = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!Scale.isEmpty()) env.insert("QT_SCALE_FACTOR", Scale);
    Player.setProcessEnvironment(env);
    Player.start(PlayerRun::PlayerBin(), {"-play", Path});
}

// The screen once the window is drawn and settled (the show animations over): grabs
// half a second apart agree.
QImage settledShot(const QRect &Window)
{
    QImage shot = grabScreen();
    PlayerRun::WaitUntil(
            [&] {
                QThread::msleep(500);
                const QImage next = grabScreen();
                const bool same =
                        next.copy(Window) == shot.copy(Window) && next.pixelColor(Window.center()) != Backdrop;
                shot = next;
                return same;
            },
            8000);
    return shot;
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
        startPlayer(player, path);
        const auto stopPlayer = qScopeGuard([&] { stop(player); });
        std::optional<QRect> window;
        ASSERT_TRUE(PlayerRun::WaitUntil([&] { return bool(window = playerWindow(layout.Size)); }, 20000))
                << "no tooltip window";
        const QImage shot = settledShot(*window);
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

namespace {
QString richText(const QString &Html)
{
    TRichTextDocument doc;
    doc.setHtml(Html);
    return GetEncodedRVFControlText(&doc);
}

// A tooltip of Kind in Project, pointing at PointedAt from its design-time corner only,
// so that this process lays its window out as the player does, and with a description.
TVeltoraToolTipCustomBalloon *addTip(TVeltoraDesignProject &Project, const QString &Kind)
{
    auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(
            Project.AddTip(GlobalRegisteredIntroClasses().ClassByName(Kind)));
    if (!tip) return nullptr;
    tip->SetAutoCloseSecs(0);
    tip->SetTipPointerLeft(PointedAt.x());
    tip->SetTipPointerTop(PointedAt.y());
    tip->SetAllowedPointerPositions(TTipPointerPositions{tip->DesignTimePointerPosition()});
    if (tip->metaObject()->indexOfProperty("DescriptionRTF") >= 0)
        tip->setProperty("DescriptionRTF", richText("<p style='font-family:DejaVu Sans; font-size:10pt'>Next goes "
                                                    "on, <b>Cancel</b> ends the <i>tour</i>.</p>"));
    else
        tip->SetDescription(QStringLiteral("Next goes on, Cancel ends the tour."));
    return tip;
}

// Tip's window laid out as the player lays it out at Scale; its size in pixels.
QSize layOutAt(TVeltoraToolTipCustomBalloon *Tip, qreal Scale)
{
    Tip->OurScreenWorkArea = QRectF(QPointF(), QSizeF(QGuiApplication::primaryScreen()->size()) / Scale);
    Tip->CalculatedTipPointerPosition = Tip->DesignTimePointerPosition();
    Tip->AdjustControlsByPointerPosition();
    const TformChatBalloonToolTip *f = Tip->TooltipForm();
    return QSize(qRound(f->ClientWidth() * Scale), qRound(f->ClientHeight() * Scale));
}

// The player playing Project at Scale, and the screen once its window of Pixels is
// drawn; an empty window when none came.
struct Played
{
    QImage Shot;
    QRect Window;
};
Played play(TVeltoraDesignProject &Project, qreal Scale, const QSize &Pixels)
{
    const QString path =
            PlayerRun::WritePlayable(TestSupport::NewTempDir(), "-!-" + PlayerRun::ProjectText(Project) + "-!-");
    QProcess player;
    startPlayer(player, path, QString::number(Scale));
    const auto stopPlayer = qScopeGuard([&] { stop(player); });
    std::optional<QRect> window;
    if (!PlayerRun::WaitUntil([&] { return bool(window = playerWindow(Pixels)); }, 20000)) return {};
    return {settledShot(*window), *window};
}

// The description's text: the rich-text view of the rich kinds, else the label.
TControl *descriptionControl(TformChatBalloonToolTip *F)
{
    if (auto *view = F->findChild<TRichTextView *>(QStringLiteral("RTFDisplayDescription"))) return view;
    return F->labelDescription;
}

// Where the description lies in the window's pixels at Scale.
QRect descriptionPixels(TformChatBalloonToolTip *F, qreal Scale)
{
    const QRectF logical = descriptionControl(F)->AbsoluteRect();
    return QRectF(logical.topLeft() * Scale, logical.size() * Scale).toAlignedRect();
}

// The window of Pixels at Scale with nothing on it but the description, drawn by its
// control straight onto a white image of that scale.
QImage descriptionDrawnAt(TformChatBalloonToolTip *F, qreal Scale, const QSize &Pixels)
{
    QImage image(Pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(Scale);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    TControl *text = descriptionControl(F);
    p.translate(text->AbsoluteRect().topLeft());
    text->Paint(p);
    return image;
}
} // namespace

// At a fractional scale the player draws a tooltip's text at the screen's resolution:
// on the screen it has the pixels of the same text drawn straight at that scale, not
// those of text drawn at scale 1 and enlarged. Without a compositor the window is cut
// to its outline pixel for pixel.
TEST_P(PlayerOnScreen, AtAFractionalScaleTheTextHasThePixelsOfTextDrawnAtThatScale)
{
    const bool composited = GetParam();
    BackdropWindow backdrop;
    Compositor compositor(composited);
    const std::pair<const char *, qreal> cases[] = {
            {"Chat Balloon", 1.25}, {"RTF Rectangular", 1.25}, {"Rounded Rectangular", 1.5}};
    for (const auto &[kind, scale] : cases) {
        SCOPED_TRACE(QString("%1 at %2").arg(kind).arg(scale).toStdString());
        TVeltoraDesignProject project;
        TVeltoraToolTipCustomBalloon *tip = addTip(project, QString::fromLatin1(kind));
        ASSERT_NE(tip, nullptr);
        // A white body: the text's background is known.
        TformChatBalloonToolTip *f = tip->TooltipForm();
        f->pathToolTip->Fill()->SetKind(TBrushKind::Solid);
        f->pathToolTip->Fill()->SetColor(TAlphaColors::White);
        const QSize pixels = layOutAt(tip, scale);
        const Played played = play(project, scale, pixels);
        ASSERT_FALSE(played.Window.isEmpty()) << "no tooltip window";

        const QImage drawn = descriptionDrawnAt(f, scale, pixels);
        const QRect text = descriptionPixels(f, scale) & QRect(QPoint(), pixels);
        int letters = 0, differing = 0;
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x) {
                const int wanted = qGray(drawn.pixel(x, y));
                letters += wanted < 128;
                differing += qAbs(qGray(played.Shot.pixel(played.Window.topLeft() + QPoint(x, y))) - wanted) > 40;
            }
        EXPECT_GT(letters, 100);
        EXPECT_EQ(differing, 0) << "of " << letters << " dark pixels";

        if (composited) continue;
        // The backdrop shows through at each pixel the outline leaves out and nowhere else.
        QImage atScale(pixels, QImage::Format_ARGB32_Premultiplied);
        atScale.setDevicePixelRatio(scale);
        const QRegion outline = f->WindowShape(atScale);
        int inside = 0, wrong = 0;
        QPoint firstWrong;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x) {
                const bool shown = outline.contains(QPoint(x, y));
                inside += shown;
                if ((played.Shot.pixelColor(played.Window.topLeft() + QPoint(x, y)) == Backdrop) == shown && !wrong++)
                    firstWrong = QPoint(x, y);
            }
        EXPECT_GT(inside, pixels.width() * pixels.height() / 3);
        EXPECT_EQ(wrong, 0) << "first at " << firstWrong.x() << "," << firstWrong.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Compositor, PlayerOnScreen, ::testing::Values(false, true),
                         [](const auto &Info) { return Info.param ? "WithCompositor" : "WithoutCompositor"; });

// With VELTORA_SCREENSHOT_DIR set: the first line of each kind's description as the
// player shows it without a compositor at scale 1 and at 1.25, side by side, each pixel
// shown as 2 x 2 (docs/tooltip-text-scale-1.25.png).
TEST(PlayerPictures, DescriptionAtScale1AndAt125)
{
    const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOT_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VELTORA_SCREENSHOT_DIR is not set";
    if (PlayerRun::PlayerBin().isEmpty() || PlayerRun::PlayerKey().isEmpty())
        GTEST_SKIP() << "player program or key not configured";
    RegisterVeltoraEngineClasses();
    BackdropWindow backdrop;
    ASSERT_FALSE(PlatformServices::DisplayServer().CompositorActive());
    const char *const kinds[] = {"Chat Balloon",        "Speech Balloon",         "Rectangular",
                                 "Rounded Rectangular", "RTF Chat Balloon",       "RTF Speech Balloon",
                                 "RTF Rectangular",     "RTF Rounded Rectangular"};
    const qreal scales[] = {1, 1.25};
    const QSizeF line(250, 20); // the description's first line, in logical pixels
    const int zoom = 2, gap = 16, nameWidth = 230, rowHeight = qCeil(line.height() * 1.25) * zoom + gap;
    const int columns[] = {nameWidth, nameWidth + qCeil(line.width()) * zoom + gap};
    QImage picture(columns[1] + qCeil(line.width() * 1.25) * zoom + gap, 40 + rowHeight * int(std::size(kinds)),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(Qt::black);
    p.drawText(QPoint(columns[0], 24), QStringLiteral("scale 1"));
    p.drawText(QPoint(columns[1], 24), QStringLiteral("scale 1.25 (QT_SCALE_FACTOR=1.25)"));
    for (int row = 0; row < int(std::size(kinds)); ++row) {
        const QString kind = QString::fromLatin1(kinds[row]);
        SCOPED_TRACE(kinds[row]);
        const int top = 40 + row * rowHeight;
        p.drawText(QRect(8, top, nameWidth - 16, rowHeight - gap), Qt::AlignVCenter, kind);
        for (int i = 0; i < 2; ++i) {
            TVeltoraDesignProject project;
            TVeltoraToolTipCustomBalloon *tip = addTip(project, kind);
            ASSERT_NE(tip, nullptr);
            const QSize pixels = layOutAt(tip, scales[i]);
            const Played played = play(project, scales[i], pixels);
            ASSERT_FALSE(played.Window.isEmpty()) << "no tooltip window";
            const QRect text = descriptionPixels(tip->TooltipForm(), scales[i]);
            const QRect crop(played.Window.topLeft() + text.topLeft(),
                             (line * scales[i]).toSize().boundedTo(text.size()));
            const QImage part = played.Shot.copy(crop);
            p.drawImage(QPoint(columns[i], top),
                        part.scaled(part.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        }
    }
    p.end();
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(dir + "/tooltip-text-scale-1.25.png"));
}
