// The dimmed layer on a real X server, once without a compositing manager (a shaped
// layer showing a dimmed image of the desktop) and once with one (a translucent
// layer): over a white window, black at opacity 0.4 with a rectangular hole leaves
// the hole white and dims the rest to 255 x 0.6 = 153.
#include "platform/PlatformServices.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace {

QImage grabDesktop() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// A white window over the whole primary screen.
class WhiteDesktop
{
public:
    WhiteDesktop() : w(nullptr, Qt::FramelessWindowHint)
    {
        w.setAutoFillBackground(true);
        QPalette p = w.palette();
        p.setColor(QPalette::Window, Qt::white);
        w.setPalette(p);
        w.setGeometry(QGuiApplication::primaryScreen()->geometry());
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(QTest::qWaitFor([] { return qGray(grabDesktop().pixel(40, 40)) == 255; }, 3000));
    }
    QWidget w;
};

// The grey levels at the hole's centre, a dimmed place, and whether the layer was
// translucent.
struct Result
{
    int Hole = -1, Dimmed = -1, FarDimmed = -1;
    // The hole after the window below turned black: what lies there stays live.
    int LiveHole = -1;
    bool Translucent = false;
};

Result showDimmedRectangle()
{
    RegisterVeltoraEngineClasses();
    WhiteDesktop white;
    TDimmedDesktopBackground bg;
    bg.SetActive(true);
    bg.SetWindowType(TDimWindowType::dwtRectangle);
    bg.SetTipPointerLeft(200);
    bg.SetTipPointerTop(150);
    bg.SetWindowWidth(300);
    bg.SetWindowHeight(200);
    bg.DisplayIntroTip();
    Result r;
    r.Translucent = bg.Layer()->IsTranslucent();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(bg.Layer()->Widget()));
    // Wait until the dimmed layer is on screen (and composed, where a compositor runs).
    EXPECT_TRUE(QTest::qWaitFor([] { return std::abs(qGray(grabDesktop().pixel(40, 40)) - 153) <= 4; }, 5000));
    const QImage shot = grabDesktop();
    r.Hole = qGray(shot.pixel(350, 250));
    r.Dimmed = qGray(shot.pixel(100, 100));
    r.FarDimmed = qGray(shot.pixel(shot.width() - 20, shot.height() - 20));
    QPalette black = white.w.palette();
    black.setColor(QPalette::Window, Qt::black);
    white.w.setPalette(black);
    white.w.update();
    QTest::qWaitFor([] { return qGray(grabDesktop().pixel(350, 250)) < 10; }, 3000);
    r.LiveHole = qGray(grabDesktop().pixel(350, 250));
    bg.HideIntroTip();
    return r;
}

bool compositorRuns() { return PlatformServices::DisplayServer().CompositorActive(); }

} // namespace

TEST(DimmedDesktopOnScreen, WithoutACompositorTheLayerIsShapedAroundTheHole)
{
    if (compositorRuns()) GTEST_SKIP() << "a compositing manager runs on this display";
    const Result r = showDimmedRectangle();
    EXPECT_FALSE(r.Translucent);
    EXPECT_NEAR(r.Hole, 255, 4);
    EXPECT_NEAR(r.Dimmed, 153, 4);
    EXPECT_NEAR(r.FarDimmed, 153, 4);
    EXPECT_LT(r.LiveHole, 10);
}

TEST(DimmedDesktopOnScreen, WithACompositorTheLayerIsTranslucent)
{
    if (compositorRuns()) GTEST_SKIP() << "a compositing manager runs on this display already";
    QProcess compositor;
    compositor.start("xcompmgr", {"-n"});
    ASSERT_TRUE(compositor.waitForStarted(5000)) << "xcompmgr is not installed";
    const bool up = QTest::qWaitFor(compositorRuns, 5000);
    Result r;
    if (up) r = showDimmedRectangle();
    // The test stops the compositor it started, whatever happened.
    compositor.terminate();
    if (!compositor.waitForFinished(5000)) compositor.kill();
    compositor.waitForFinished(2000);
    ASSERT_TRUE(up) << "xcompmgr did not take the compositing selection";
    EXPECT_TRUE(r.Translucent);
    EXPECT_NEAR(r.Hole, 255, 4);
    EXPECT_NEAR(r.Dimmed, 153, 4);
    EXPECT_NEAR(r.FarDimmed, 153, 4);
    EXPECT_LT(r.LiveHole, 10);
    EXPECT_TRUE(QTest::qWaitFor([] { return !compositorRuns(); }, 5000));
}
