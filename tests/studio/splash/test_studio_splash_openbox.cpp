// The splashes of long work under a window manager (openbox, which this program starts
// when none runs): the load's splash after File > Open driven through the real file
// dialog, the splash and the play window without decorations, and the real program
// started with a project on its command line (its window painted before the load, the
// splash after it). With VELTORA_SCREENSHOTS_DIR set, the last one writes the sequence
// of screens it saw there and uses a project of 1,000 tooltips.
#include "TestSupport.h"
#include "WaitFor.h"

#include "../list_and_play/StudioTestSupport.h"

#include "app/_VeltoraPlaySplash.h"
#include "app/_VeltoraSplash.h"
#include "platform/X11DisplayServer.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <memory>
#include <optional>

using Veltora::Studio::Command;

namespace {
void stop(QProcess &P)
{
    if (P.state() == QProcess::NotRunning) return;
    P.terminate();
    if (!P.waitForFinished(5000)) {
        P.kill();
        P.waitForFinished(2000);
    }
}

// Openbox for the whole run, unless a window manager already runs on the display.
class OpenboxEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        TX11DisplayServer display;
        if (display.WindowManagerActive()) return;
        FWm = std::make_unique<QProcess>();
        FWm->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(FWm->waitForStarted(5000)) << "openbox does not start";
        ASSERT_TRUE(waitFor([&] { return display.WindowManagerActive(); }, 10000)) << "openbox does not come up";
        // It announces itself before it manages windows: wait until it frames one.
        QWidget probe;
        probe.resize(100, 100);
        probe.show();
        waitFor([&] { return frameExtents(probe.winId()).has_value(); }, 20000);
    }
    void TearDown() override
    {
        if (FWm) stop(*FWm);
    }
    // _NET_FRAME_EXTENTS (left, right, top, bottom) the window manager set on Window.
    static std::optional<QList<quint32>> frameExtents(WId Window) { return cardinals(Window, "_NET_FRAME_EXTENTS"); }
    // A window property of 32-bit numbers, read from the server.
    static std::optional<QList<quint32>> cardinals(WId Window, const char *Property)
    {
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        if (!x11) return std::nullopt;
        xcb_connection_t *c = x11->connection();
        xcb_intern_atom_reply_t *atom =
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(qstrlen(Property)), Property), nullptr);
        if (!atom) return std::nullopt;
        const xcb_atom_t name = atom->atom;
        free(atom);
        if (name == XCB_ATOM_NONE) return std::nullopt;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, xcb_window_t(Window), name, XCB_GET_PROPERTY_TYPE_ANY, 0, 32), nullptr);
        if (!reply) return std::nullopt;
        std::optional<QList<quint32>> values;
        if (reply->format == 32 && reply->value_len > 0) {
            const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
            values = QList<quint32>(data, data + reply->value_len);
        }
        free(reply);
        return values;
    }

private:
    std::unique_ptr<QProcess> FWm;
};
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new OpenboxEnvironment);

// A project of Count tooltips of the registered kinds in turn, written to a file.
QString writeProject(const QString &Folder, int Count)
{
    RegisterVeltoraEngineClasses();
    TVeltoraDesignProject project;
    const TIntroTooltipClassesRepository &kinds = GlobalRegisteredIntroClasses();
    for (int i = 0; i < Count; ++i) {
        TBaseToolTipObject *tip = project.AddTip(kinds.GetClassInfos(i % kinds.Count()).TipClass);
        tip->SetTooltipName(QStringLiteral("Step %1").arg(i));
    }
    const QString file = Folder + QStringLiteral("/Tour%1.vlproj").arg(Count);
    project.SaveToXMLFile(file);
    return file;
}

// Records, while it lives, whether the load's splash was on screen and which values
// its bar showed.
class SplashWatch
{
public:
    SplashWatch()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            TfrmVeltoraSplash *splash = CurrentVeltoraSplash();
            if (!splash || !splash->isVisible() || !splash->windowHandle() || !splash->windowHandle()->isExposed())
                return;
            Exposed = true;
            Values.insert(splash->ProgressBar1->value());
        });
        FTimer.start();
    }
    bool Exposed = false;
    QSet<int> Values;

private:
    QTimer FTimer;
};

// Whether the screen inside Area shows more than a few colours (a painted window does;
// a mapped window that has not painted shows its one background).
bool showsPicture(const QImage &Screen, const QRect &Area)
{
    QSet<QRgb> colours;
    const QRect r = Area.intersected(Screen.rect());
    for (int y = r.top(); y <= r.bottom(); y += 3)
        for (int x = r.left(); x <= r.right(); x += 3) {
            colours.insert(Screen.pixel(x, y));
            if (colours.size() > 8) return true;
        }
    return false;
}
} // namespace

TEST(SplashUnderWindowManager, FileOpenThroughTheFileDialogShowsTheLoadSplash)
{
    const QString file = writeProject(TestSupport::NewTempDir(), 300);
    auto w = NewStudioWindow();
    w->resize(1100, 720);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

    // File > Open as a user runs it: the real file dialog, the name typed, Enter. The
    // dialog runs its own loop, so a timer does the typing once it is active.
    bool typed = false;
    QElapsedTimer clock;
    clock.start();
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (typed || !dialog) return;
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!name || clock.elapsed() > 30000) {
            dialog->reject(); // not the dialog this test knows, or never active
            return;
        }
        if (!dialog->isActiveWindow()) return;
        typed = true;
        name->setFocus();
        QTest::keyClicks(name, file);
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    user.start();
    SplashWatch watch;
    Trigger(*w, Command::FileOpen); // returns once the file is chosen and loaded
    user.stop();
    ASSERT_TRUE(typed) << "the file dialog did not come up";
    ASSERT_EQ(w->CurrentProject->GetTipsCount(), 300);
    EXPECT_TRUE(watch.Exposed) << "the splash was not on screen during the load";
    EXPECT_GE(watch.Values.size(), 2) << "the splash's bar did not move";
    EXPECT_EQ(CurrentVeltoraSplash(), nullptr);
}

// A 1,000-tooltip project (43 MB) opened: the load's bar is seen on screen at more than
// one place before the first tooltip is built (while the file is read and parsed), and
// moves on while the tooltips are built.
TEST(SplashUnderWindowManager, LoadSplashMovesWhileTheFileIsReadAndParsed)
{
    const QString file = writeProject(TestSupport::NewTempDir(), 1000);
    auto w = NewStudioWindow();
    w->resize(1100, 720);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // The studio's splash, told when the tooltips begin.
    const TProjectLoadSplash studioSplash = ProjectLoadSplash();
    bool building = false;
    TProjectLoadSplash marked = studioSplash;
    marked.Progress = [&](int Position) {
        building = true;
        studioSplash.Progress(Position);
    };
    SetProjectLoadSplash(marked);
    SplashWatch watch;
    // The places of the bar (in parts of its range) on screen before and after.
    QSet<int> before, after;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (!watch.Exposed || !CurrentVeltoraSplash()) return;
        const QProgressBar *bar = CurrentVeltoraSplash()->ProgressBar1;
        (building ? after : before)
                .insert(int(1000LL * (bar->value() - bar->minimum()) / qMax(1, bar->maximum() - bar->minimum())));
    });
    look.start();
    w->LoadProject(file);
    SetProjectLoadSplash(studioSplash);
    ASSERT_EQ(w->CurrentProject->GetTipsCount(), 1000);
    EXPECT_TRUE(watch.Exposed);
    before.remove(0);
    EXPECT_GE(before.size(), 2) << "the bar stood still while the file was read and parsed";
    EXPECT_GE(after.size(), 3) << "the bar stood still while the tooltips were built";
    if (!before.isEmpty() && !after.isEmpty())
        EXPECT_LT(*std::max_element(before.begin(), before.end()), *std::min_element(after.begin(), after.end()))
                << "the bar went back when the tooltips began";
    EXPECT_EQ(CurrentVeltoraSplash(), nullptr);
}

TEST(SplashUnderWindowManager, SplashAndPlayWindowHaveNoDecorations)
{
    auto w = NewStudioWindow();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // The motif hints: flags (decorations given), functions, decorations (none).
    const auto undecorated = [](QWidget *Window) {
        const auto hints = OpenboxEnvironment::cardinals(Window->winId(), "_MOTIF_WM_HINTS");
        EXPECT_TRUE(hints && hints->size() >= 3) << "no motif hints";
        if (!hints || hints->size() < 3) return;
        EXPECT_TRUE(hints->at(0) & 2u) << "the hints leave the decorations to the window manager";
        EXPECT_EQ(hints->at(2), 0u) << "the hints ask for decorations";
        // Openbox drew no frame, title bar or close box around it.
        const auto extents = OpenboxEnvironment::frameExtents(Window->winId());
        ASSERT_TRUE(extents && extents->size() == 4);
        EXPECT_EQ(*extents, QList<quint32>({0, 0, 0, 0}));
    };

    ShowVeltoraSplash(TVeltoraActionType::LoadingScript, QStringLiteral("Loading script..."), 0, 10);
    TfrmVeltoraSplash *splash = CurrentVeltoraSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->windowHandle()->isExposed());
    waitFor([&] { return OpenboxEnvironment::frameExtents(splash->winId()).has_value(); });
    undecorated(splash);
    HideVeltoraSplash();

    TfrmVeltoraPlaySplash play(w.get());
    play.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&play));
    play.TimerStartPlay->stop();
    waitFor([&] { return OpenboxEnvironment::frameExtents(play.winId()).has_value(); });
    undecorated(&play);
    play.hide();
}

TEST(SplashUnderWindowManager, StartWithAProjectPaintsTheWindowThenShowsTheSplash)
{
    const QString shots = qEnvironmentVariable("VELTORA_SCREENSHOTS_DIR");
    const int tips = shots.isEmpty() ? 300 : 1000;
    const QString file = writeProject(TestSupport::NewTempDir(), tips);
    const QString projectName = QFileInfo(file).completeBaseName();

    QProcess studio;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELTORA_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9/"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    studio.setProcessEnvironment(env);
    studio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    studio.start(QStringLiteral(VELTORA_STUDIO_BINARY), {file});
    ASSERT_TRUE(studio.waitForStarted(5000));

    // Watches the screen: when the main window first shows a picture, when the splash
    // first stands on screen, when the caption names the loaded project.
    TX11DisplayServer display;
    qint64 mapped = -1, painted = -1, splashShown = -1, loaded = -1;
    QList<QPair<qint64, QImage>> sequence;
    const auto look = [&] {
        std::optional<TPlatformWindow> main, splash;
        for (const TPlatformWindow &win : display.Windows()) {
            if (win.Pid != studio.processId()) continue;
            if (win.Title.startsWith(QLatin1String("Veltora Studio"))) main = win;
            if (win.Title == QLatin1String("Please wait...")) splash = win;
        }
        const qint64 now = clock.elapsed();
        if (!main) return false;
        if (mapped < 0) mapped = now;
        // Only the window's part of the screen, so that the looks come often.
        const QRect area = main->Bounds.adjusted(-8, -8, 8, 8);
        const QImage screen = QGuiApplication::primaryScreen()
                                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                                      .toImage();
        const auto inside = [&](const QRect &R) { return R.translated(-area.topLeft()); };
        if (painted < 0 && showsPicture(screen, inside(main->Bounds.adjusted(40, 80, -40, -40)))) painted = now;
        if (splashShown < 0 && splash && showsPicture(screen, inside(splash->Bounds.adjusted(4, 4, -4, -4))))
            splashShown = now;
        if (!shots.isEmpty() && (sequence.isEmpty() || now - sequence.last().first >= 250))
            sequence.append({now, screen});
        if (loaded < 0 && main->Title.contains(projectName)) loaded = now;
        return loaded >= 0;
    };
    const bool done = waitFor(look, 120000);
    // One more look at the loaded project.
    QTest::qWait(500);
    look();
    stop(studio);
    ASSERT_TRUE(done) << "the project did not load";
    std::printf("start to mapped window %lld ms, to painted window %lld ms, to the splash %lld ms, to the loaded "
                "project %lld ms (%d tooltips)\n",
                mapped, painted, splashShown, loaded, tips);
    EXPECT_GE(painted, 0);
    EXPECT_GE(splashShown, 0) << "the splash was never seen";
    EXPECT_LE(painted, splashShown) << "the splash came before the window was painted";
    EXPECT_LT(splashShown, loaded);
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        int n = 0;
        for (const auto &[ms, screen] : std::as_const(sequence))
            screen.save(QStringLiteral("%1/start-%2-%3ms.png").arg(shots).arg(++n, 2, 10, QLatin1Char('0')).arg(ms));
    }
}
