// The click picker on the real display: xdotool moves the pointer and clicks or
// presses keys while the picker waits in its own event loop.
#include "PickerTestSupport.h"
#include "app/StudioDialogs.h"
#include "app/_VeltoraClickEditor.h"
#include "common/_VeltoraUtils.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {
// Once the picker is on screen (and has the keyboard), runs Then and xdotool with Args.
class WhenPickerShows : public QObject
{
public:
    // Polling starts here, so the object must exist before the blocking call that opens the
    // picker; the 20 ms timer then fires inside the picker's own event loop.
    WhenPickerShows(QStringList Args, std::function<void(TfrmClickCoordinates *)> Then = {})
        : FArgs(std::move(Args)), FThen(std::move(Then))
    {
        FTimer.setInterval(20);
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] { poll(); });
        FTimer.start();
    }
    // Waits up to 3 s for xdotool so the QProcess is not destroyed while it still runs.
    ~WhenPickerShows() override
    {
        if (FXdotool.state() != QProcess::NotRunning) FXdotool.waitForFinished(3000);
    }
    // Set only after the picker was seen and xdotool was started, so tests use it to tell a real
    // pick from one that never showed.
    bool Sent = false;

private:
    void poll()
    {
        TfrmClickCoordinates *picker = ShownClickPicker();
        // The tick count rises only on polls that find the picker shown, so xdotool fires after 10
        // such polls, about 200 ms at the 20 ms interval.
        if (!picker || ++FTicks < 10) return; // a moment for the keyboard grab
        FTimer.stop();
        // Then runs before any input is sent, while the picker still waits, so it can inspect or
        // act on the open picker.
        if (FThen) FThen(picker);
        // Starting is asynchronous; the pointer or key events reach the picker's event loop after
        // this poll returns.
        FXdotool.start(QStringLiteral("xdotool"), FArgs);
        Sent = true;
    }
    QStringList FArgs;
    std::function<void(TfrmClickCoordinates *)> FThen;
    QTimer FTimer;
    QProcess FXdotool;
    int FTicks = 0;
};

// True only if "xdotool version" ends within 3 s with exit code 0.
bool haveXdotool()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("version")});
    return p.waitForFinished(3000) && p.exitCode() == 0;
}

class ClickPicker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!haveXdotool()) GTEST_SKIP() << "xdotool is not installed";
        RegisterVeltoraEngineClasses();
    }
};
} // namespace

TEST_F(ClickPicker, AnswersTheClickedPointInDesktopCoordinates)
{
    QPointF centre;
    WhenPickerShows click({"mousemove", "300", "200", "click", "1"}, [&](TfrmClickCoordinates *p) {
        // The pulsing circle stays centred on the start point.
        for (int i = 0; i < 3; ++i) {
            // Three samples about 70 ms apart; only the last is kept, taken about 210 ms in, so
            // the circle must still be centred after pulsing.
            QTest::qWait(70);
            centre = QRectF(p->Circle1->geometry()).center();
        }
    });
    QPointF point(40, 50);
    const QRectF desktop = GetMainDisplayBounds();
    ASSERT_TRUE(ShowScreenClickEditor(desktop, point));
    EXPECT_TRUE(click.Sent);
    // The picker overwrites the point with the clicked desktop position.
    EXPECT_EQ(point, QPointF(300, 200));
    // The circle sits in picker coordinates, so the start point is shifted by the desktop's
    // top-left; a desktop left of -1920 puts x at 1960.
    EXPECT_NEAR(centre.x(), 40 - desktop.left(), 1.0);
    EXPECT_NEAR(centre.y(), 50 - desktop.top(), 1.0);
    EXPECT_EQ(ShownClickPicker(), nullptr);
}

TEST_F(ClickPicker, EscapeWithShiftCancelsAndLeavesThePoint)
{
    for (const char *keys : {"shift+Escape", "Escape"}) {
        WhenPickerShows press({"key", keys});
        QPointF point(40, 50);
        EXPECT_FALSE(ShowScreenClickEditor(GetMainDisplayBounds(), point)) << keys;
        EXPECT_TRUE(press.Sent);
        // A cancelled pick leaves the caller's point untouched.
        EXPECT_EQ(point, QPointF(40, 50));
    }
}

TEST_F(ClickPicker, AWindowPickRecordsTheWindowsOwnerAndTitle)
{
    const QString helper = qEnvironmentVariable("VELTORA_TEST_WINDOW");
    if (helper.isEmpty()) GTEST_SKIP() << "the test window helper is not built";
    QProcess window;
    window.start(helper, {"--class", "VtPickTarget", "--title", "Pick Me", "--geometry", "300x200+400+300"});
    // The helper prints its window id as the first line of standard output.
    ASSERT_TRUE(window.waitForReadyRead(5000)) << window.readAllStandardError().constData();
    const TWindowNumber id = window.readLine().trimmed().toUInt();
    // (450, 350) lies inside the 300x200 window at (400, 300), so this waits until the window is
    // mapped there.
    ASSERT_TRUE(
            QTest::qWaitFor([id] { return TVeltoraIntroTargetWindowInfo::WindowFromPoint(QPoint(450, 350)) == id; }));

    TVeltoraIntroTargetWindowInfo info;
    // A preset value proves the pick overwrote the class name.
    info.SetTopWindowClassName(QStringLiteral("Before"));
    QPointF unused;
    {
        // Its own scope makes the destructor wait for xdotool before the results are checked.
        WhenPickerShows click({"mousemove", "460", "345", "click", "1"});
        ASSERT_TRUE(GetScreenOrWindowClick(TTipPositionAnchor::PointOfWindow, unused, &info));
    }
    EXPECT_EQ(info.TopWindowClassName(), QStringLiteral("VtPickTarget"));
    EXPECT_EQ(info.TopWindowTitle(), QStringLiteral("Pick Me"));
    // Window-relative click: 460 - 400 = 60 and 345 - 300 = 45.
    EXPECT_EQ(info.WindowClickX(), 60);
    EXPECT_EQ(info.WindowClickY(), 45);
    EXPECT_EQ(info.OriginalWindowRect()->Rect(), QRectF(400, 300, 300, 200));
    window.closeWriteChannel(); // end of input closes the helper window
    // Kill the helper if it has not exited within 3 s.
    if (!window.waitForFinished(3000)) {
        window.kill();
        window.waitForFinished(2000);
    }
}

TEST_F(ClickPicker, TheMainWindowRefusesToCloseWhileAPickWaits)
{
    TfrmVeltoraStudioMain main;
    main.FormCreate();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    bool closed = true;
    WhenPickerShows click({"mousemove", "120", "130", "click", "1"},
                          [&](TfrmClickCoordinates *) { closed = main.close(); });
    QPointF point(10, 10);
    // A screen pick with no window info still answers the clicked point.
    ASSERT_TRUE(GetScreenOrWindowClick(TTipPositionAnchor::PointOnScreen, point, nullptr));
    EXPECT_FALSE(closed);
    EXPECT_TRUE(main.isVisible());
    EXPECT_EQ(point, QPointF(120, 130));
}
