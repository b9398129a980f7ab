// Real windows on the test display, from the veltora-test-window helper. The run
// happens twice: without a window manager, and (VELTORA_TEST_WM=openbox) under
// openbox, which this program starts and stops itself.
#include "TestSupport.h"
#include "WaitFor.h"
#include "common/qvPlatformExtensions.h"
#include "common/xscreenshot.h"
#include "platform/PlatformServices.h"
#include "platform/X11DisplayServer.h"
#include "rtl/Graphics.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QUrl>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

using T = TVeltoraIntroTargetWindowInfo;

namespace {
// Stops a process this program started, by its own id.
void stop(QProcess &p)
{
    // Stopping a process that has already ended is a no-op.
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    // A process that ignores the terminate request within five seconds is killed, with two more
    // seconds to exit.
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(2000);
    }
}

QString helperPath() { return qEnvironmentVariable("VELTORA_TEST_WINDOW"); }

bool probeWindowMaps()
{
    QProcess probe;
    // The probe's class and title do not matter to any test; only whether it produces output does.
    probe.start(helperPath(), {"--class", "VtProbe", "--title", "Probe"});
    // Any output within two seconds counts as the window having appeared. The probe is stopped
    // either way.
    const bool mapped = probe.waitForReadyRead(2000);
    stop(probe);
    return mapped;
}

class WindowManagerEnvironment : public ::testing::Environment
{
public:
    // This runs once before all tests. It skips them when a window manager other than ours holds
    // the display, and starts openbox only when the variable asks for it.
    void SetUp() override
    {
        TX11DisplayServer display;
        if (display.WindowManagerActive()) GTEST_SKIP() << "another window manager runs on this display";
        if (qgetenv("VELTORA_TEST_WM") != "openbox") return;
        FWm = std::make_unique<QProcess>();
        FWm->start("openbox", {"--sm-disable"});
        ASSERT_TRUE(FWm->waitForStarted(5000)) << "openbox does not start";
        // Openbox must first report itself active, then prove it manages windows by letting a
        // probe window appear. Only then do tests begin.
        ASSERT_TRUE(waitFor([&] { return display.WindowManagerActive(); }, 10000)) << "openbox does not come up";
        // Openbox announces itself before it manages windows: wait until it maps one.
        ASSERT_TRUE(waitFor([] { return probeWindowMaps(); }, 20000)) << "openbox maps no window";
    }
    void TearDown() override
    {
        // FWm is set only when this environment started openbox, so runs without a window manager
        // tear nothing down.
        if (!FWm) return;
        stop(*FWm);
        TX11DisplayServer display;
        // The wait lets openbox release the display before the program ends. Its result is
        // ignored.
        waitFor([&] { return !display.WindowManagerActive(); });
        FWm.reset();
    }

private:
    std::unique_ptr<QProcess> FWm;
};
// Google Test takes ownership of the environment and calls its SetUp and TearDown around the whole
// run.
const auto *const g_environment = ::testing::AddGlobalTestEnvironment(new WindowManagerEnvironment);

// One helper window; closed when the object goes.
class HelperWindow
{
public:
    // The helper writes its window number as its first line. The wait also ends if the helper
    // exits, so a failed start does not hang.
    explicit HelperWindow(const QStringList &args)
    {
        FProcess.start(helperPath(), args);
        waitFor([&] { return FProcess.canReadLine() || FProcess.state() == QProcess::NotRunning; });
        // An empty or non-numeric line parses as 0. The EXPECT is non-fatal, so callers must check
        // Id themselves.
        Id = FProcess.readLine().trimmed().toUInt();
        EXPECT_NE(Id, 0u) << "the helper window did not open: " << FProcess.readAllStandardError().constData();
    }
    ~HelperWindow()
    {
        // The helper closes its window at end of input. It is stopped by force only if it has not
        // exited within three seconds.
        FProcess.closeWriteChannel(); // end of input closes the window
        if (!FProcess.waitForFinished(3000)) stop(FProcess);
    }
    void Command(const QByteArray &line)
    {
        // Each command is one newline-terminated line on the helper's input.
        FProcess.write(line + "\n");
        FProcess.waitForBytesWritten(2000);
    }
    // The entry is looked up in a fresh window list on every call, so it follows moves and
    // resizes. It is empty once the window is gone.
    std::optional<TWindowListEntry> Entry() const { return PlatformServices::WindowList().Window(Id); }
    // Waits until the window list shows the window.
    bool Listed() const
    {
        // The window list is polled because a new window appears in it only after the server and
        // any window manager have handled it.
        return waitFor([&] {
            for (const TWindowListEntry &w : PlatformServices::WindowList().Windows())
                if (w.Number == Id) return true;
            return false;
        });
    }
    TWindowNumber Id = 0;

private:
    QProcess FProcess;
};

// The numbers of the listed windows among Ids, front to back.
QList<TWindowNumber> order(const QList<TWindowNumber> &ids)
{
    QList<TWindowNumber> result;
    for (const TWindowListEntry &w : PlatformServices::WindowList().Windows())
        if (ids.contains(w.Number)) result << w.Number;
    return result;
}
} // namespace

TEST(RealWindows, FoundByOwnerAndTitleFrontToBack)
{
    // Both windows share the class VtLookup, so only title and stacking order tell them apart.
    HelperWindow report({"--class", "VtLookup", "--title", "Report 2024 - Final", "--geometry", "400x300+100+100"});
    HelperWindow notes({"--class", "VtLookup", "--title", "Notes", "--geometry", "300x200+600+100"});
    ASSERT_TRUE(report.Listed() && notes.Listed());
    // Notes opened second, so the test waits until it is listed in front of Report before relying
    // on that order.
    ASSERT_TRUE(waitFor([&] { return order({report.Id, notes.Id}) == QList<TWindowNumber>{notes.Id, report.Id}; }));

    EXPECT_EQ(T::IntFindWindow("VtLookup", "Notes", false, false), notes.Id);
    EXPECT_EQ(T::IntFindWindow("VtLookup", "Report 2024 - Final", false, false), report.Id);
    EXPECT_EQ(T::IntFindWindow("VtLookup", "Report", false, false), 0u);
    // With title containment on, "Report" matches "Report 2024 - Final".
    EXPECT_EQ(T::IntFindWindow("VtLookup", "Report", false, true), report.Id);
    EXPECT_EQ(T::IntFindWindow("VtLookup", "", false, false), notes.Id); // the front-most
    EXPECT_EQ(T::IntFindWindow("VtLook", "", true, false), notes.Id);
    EXPECT_EQ(T::IntFindWindow("vtlookup", "Notes", false, false), 0u);
    // Title matching is case-sensitive, so "notes" finds nothing.
    EXPECT_EQ(T::IntFindWindow("", "notes", false, false), 0u);
    EXPECT_EQ(T::IntFindWindow("", "Notes", false, false), notes.Id);

    report.Command("raise");
    // After the raise, the front-most window of the class becomes Report, and an empty title now
    // finds it.
    EXPECT_TRUE(waitFor([&] { return order({report.Id, notes.Id}) == QList<TWindowNumber>{report.Id, notes.Id}; }));
    EXPECT_EQ(T::IntFindWindow("VtLookup", "", false, false), report.Id);
}

TEST(RealWindows, RecordedPointFollowsTheWindowAndItsEdges)
{
    HelperWindow target({"--class", "VtTarget", "--title", "Target", "--geometry", "400x300+200+150"});
    ASSERT_TRUE(target.Listed());
    const QRectF before = target.Entry()->Bounds;
    // The click lies 350,250 inside the 400x300 window, so it is 50 from both the right and bottom
    // edges.
    const QPoint click = before.topLeft().toPoint() + QPoint(350, 250);
    EXPECT_EQ(T::WindowFromPoint(click), target.Id);

    T info(click.x(), click.y());
    EXPECT_EQ(info.TopWindowClassName(), "VtTarget");
    EXPECT_EQ(info.TopWindowTitle(), "Target");
    EXPECT_EQ(info.ExeFileName(), QFileInfo(helperPath()).canonicalFilePath());
    EXPECT_EQ(info.WindowClickX(), 350);
    EXPECT_EQ(info.WindowClickY(), 250);
    // The recorded rectangle is the window list's bounds at the moment of recording.
    EXPECT_EQ(info.OriginalWindowRect()->Rect(), before);
    EXPECT_FLOAT_EQ(info.OriginalScreenScale(), 1.0f);
    EXPECT_EQ(info.GetDisplayPoint(), click);

    target.Command("geometry 500x400+300+200");
    // The resize and the move are waited for separately. Bounds read between them could show only
    // one of the two changes.
    ASSERT_TRUE(waitFor([&] { return target.Entry() && target.Entry()->Bounds.width() == before.width() + 100; }));
    ASSERT_TRUE(waitFor([&] { return target.Entry()->Bounds.left() != before.left(); }));
    const QRectF after = target.Entry()->Bounds;
    EXPECT_EQ(info.GetDisplayPoint(), after.topLeft().toPoint() + QPoint(350, 250));
    info.SetOffsetFromRight(true);
    info.SetOffsetFromBottom(true);
    // In the recording, the click is 400-350=50 from the right and 300-250=50 from the bottom.
    // Those distances are applied to the moved and resized window.
    const int toRight = int(before.width()) - 350, toBottom = int(before.height()) - 250;
    EXPECT_EQ(info.GetDisplayPoint(), QPoint(int(after.right()) - toRight, int(after.bottom()) - toBottom));
}

TEST(RealWindows, NamesFallBackToTheProcessAndTheLegacyTitle)
{
    // The helper sets no class and no process id and gives only the older title property. The
    // class therefore falls back to the process name, and the executable is still found.
    HelperWindow plain(
            {"--no-class", "--no-pid", "--legacy-title", "--title", "Plain Title", "--geometry", "200x200+50+600"});
    ASSERT_TRUE(plain.Listed());
    EXPECT_EQ(T::GetWindowClassName(plain.Id), "veltora-test-wi"); // the kernel's 15-character name
    EXPECT_EQ(T::GetWindowTitle(plain.Id), "Plain Title");
    EXPECT_EQ(T::GetWindowExeName(plain.Id), QFileInfo(helperPath()).canonicalFilePath());
}

TEST(RealWindows, OverlayWindowsAreNotTargets)
{
    // The overlay lies inside the normal window, covering x 750..850 and y 450..550, while Behind
    // covers 700..1000 and 400..700.
    HelperWindow normal({"--class", "VtBehind", "--title", "Behind", "--geometry", "300x300+700+400"});
    HelperWindow overlay(
            {"--class", "VtOverlay", "--title", "Menu", "--geometry", "100x100+750+450", "--override-redirect"});
    // Only the normal window is waited for in the list; the overlay is checked by its number
    // alone.
    ASSERT_TRUE(normal.Listed() && overlay.Id != 0);
    EXPECT_EQ(overlay.Entry()->Layer, TWindowLayer::Overlay);
    // (800,500) is under both windows, but the override-redirect one is on the overlay layer and
    // is passed over.
    EXPECT_EQ(T::WindowFromPoint(QPoint(800, 500)), normal.Id);
    EXPECT_EQ(T::IntFindWindow("VtOverlay", "", false, false), 0u);
    EXPECT_EQ(T::WindowFromPoint(QPoint(1900, 1070)), 0u); // bare desktop
}

TEST(RealWindows, CaptureShowsTheWindowsColourAtItsPlace)
{
    HelperWindow orange(
            {"--class", "VtColour", "--title", "Orange", "--geometry", "200x200+900+500", "--color", "FF8000"});
    ASSERT_TRUE(orange.Listed());
    const QPoint centre = orange.Entry()->Bounds.center().toPoint();
    TBitmap bitmap;
    // The capture is repeated until the window's centre shows its colour, since the window may be
    // listed before it is painted.
    ASSERT_TRUE(waitFor([&] {
        TakeScreenshot(&bitmap);
        return bitmap.Image().pixelColor(centre) == QColor(0xFF, 0x80, 0x00);
    }));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The capture is expected at physical size: the virtual desktop size times the primary
    // screen's ratio.
    EXPECT_EQ(bitmap.Image().size(), screen->virtualSize() * screen->devicePixelRatio());
}

TEST(RealWindows, AnUnmappedWindowShowsUntilTheFrameAroundItGoes)
{
    // Windows of a connection of our own, as a window manager frames a client: a frame
    // that no window manager takes over, with a window inside it.
    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Each window is override-redirect, so no window manager frames or moves it even under
    // openbox. The values follow the mask's bit order, back pixel then override-redirect.
    const auto newWindow = [&](xcb_window_t Parent, int X) {
        const xcb_window_t w = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, Parent, int16_t(X), 100, 200, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        return w;
    };
    // The server has done everything asked on this connection.
    const auto sync = [&] { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); };
    const xcb_window_t frame = newWindow(screen->root, 300), client = newWindow(frame, 0),
                       alone = newWindow(screen->root, 600);
    // The client is mapped inside the frame before the frame itself goes up.
    xcb_map_window(c, client);
    xcb_map_window(c, frame);
    xcb_map_window(c, alone);
    sync();
    IDisplayServer &display = PlatformServices::DisplayServer();
    EXPECT_TRUE(display.ShowsWindow(client));
    EXPECT_TRUE(display.ShowsWindow(alone));

    xcb_unmap_window(c, client);
    xcb_unmap_window(c, alone);
    sync();
    // The client is unmapped, yet it still counts as shown while its mapped parent stands. The
    // lone window, with no frame, does not.
    EXPECT_TRUE(display.ShowsWindow(client)) << "the frame still stands where it was";
    EXPECT_FALSE(display.ShowsWindow(alone));

    xcb_unmap_window(c, frame);
    sync();
    // With the frame unmapped, the client it holds is no longer shown.
    EXPECT_FALSE(display.ShowsWindow(client));
    xcb_map_window(c, frame);
    // The frame is mapped again before the client is destroyed, so only the client's disappearance
    // decides the last result.
    xcb_destroy_window(c, client);
    sync();
    EXPECT_FALSE(display.ShowsWindow(client)) << "a window the server no longer knows";
    xcb_disconnect(c);
}

TEST(RealWindows, CompositorIsDetected)
{
    IDisplayServer &display = PlatformServices::DisplayServer();
    // No compositor is expected to run at the start; the test starts one itself.
    EXPECT_FALSE(display.CompositorActive());
    QProcess compositor;
    // The -n option starts xcompmgr without shadows.
    compositor.start("xcompmgr", {"-n"});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    EXPECT_TRUE(waitFor([&] { return display.CompositorActive(); }));
    stop(compositor);
    // Detection must also clear once the compositor stops, not just set once.
    EXPECT_TRUE(waitFor([&] { return !display.CompositorActive(); }));
}

TEST(RealWindows, TheDesktopOpenerGetsANameAsOneArgument)
{
    // A recording xdg-open first on PATH stands in for the desktop's opener.
    const QString dir = TestSupport::NewTempDir();
    const QString log = dir + "/args.txt";
    // Each script writes every argument it gets on its own line of the given log. The log shows
    // how many arguments arrived and how each was split.
    const auto script = [&](const QString &name, const QString &logFile) {
        QFile f(dir + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + logFile.toUtf8() + "'; done\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return f.fileName();
    };
    script("xdg-open", log);
    const QString tool = script("tool", log + ".tool");
    // The name carries quotes, a command substitution and backticks. The working directory is the
    // temp folder, so any shell run of them would create dir/x.
    const QString hostile = dir + "/a\"; touch x; \"$(touch x)`touch x`.html";
    const QByteArray oldPath = qgetenv("PATH"), oldCwd = QDir::currentPath().toUtf8();
    // The temporary folder is put first on PATH so its xdg-open is found before any installed one.
    qputenv("PATH", dir.toUtf8() + ":" + oldPath);
    QDir::setCurrent(dir);
    TPlatformExtensions::ShellOpen(hostile);
    TPlatformExtensions::ShellOpen(tool, "\"; touch x; \" $(touch x)");
    qputenv("PATH", oldPath);

    QFile opened(log), started(log + ".tool");
    EXPECT_TRUE(waitFor([&] { return opened.size() > 0 && started.size() > 0; }));
    QThread::msleep(200); // both scripts finish writing
    QDir::setCurrent(QString::fromUtf8(oldCwd));
    ASSERT_TRUE(opened.open(QIODevice::ReadOnly));
    // The opener is expected to receive exactly one argument: the file's fully encoded URL.
    EXPECT_EQ(QString::fromUtf8(opened.readAll()), QUrl::fromLocalFile(hostile).toString(QUrl::FullyEncoded) + "\n");
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    // The parameter string is split at spaces outside double quotes, and the quotes are removed.
    // Its three arguments are "; touch x; ", "$(touch" and "x)", none of them run.
    EXPECT_EQ(QString::fromUtf8(started.readAll()), "; touch x; \n$(touch\nx)\n");
    // No shell ever ran the command text in either call, since x was never created.
    EXPECT_FALSE(QFile::exists(dir + "/x"));
}
