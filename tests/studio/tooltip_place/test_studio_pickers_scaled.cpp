// The click picker and the screen colour picker on a display scaled by 1.5 (CTest runs
// this with QT_SCALE_FACTOR=1.5): xdotool presses physical pixels, and each pick must
// name the logical point that holds the pressed pixel, or that pixel's colour.
#include "PickerTestSupport.h"
#include "common/_VeltoraUtils.h"
#include "common/xscreenshot.h"
#include "editors/_VeltoraFrameScreenColorPicker.h"
#include "rtl/Graphics.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cmath>

namespace {
// Builds an xdotool argument list that moves the pointer to a physical pixel, pauses 0.2 s, then
// presses and releases button 1. The coordinates are device pixels, not the logical points Qt
// reports at a scale of 1.5.
QStringList clickAt(const QPoint &Physical)
{
    return {QStringLiteral("mousemove"), QString::number(Physical.x()), QString::number(Physical.y()),
            QStringLiteral("sleep"),     QStringLiteral("0.2"),         QStringLiteral("click"),
            QStringLiteral("1")};
}

// True only for a non-null widget that is visible, has a native window, and whose window the
// platform reports as exposed. A null widget or one not yet mapped gives false.
bool exposed(QWidget *W) { return W && W->isVisible() && W->windowHandle() && W->windowHandle()->isExposed(); }

// Runs xdotool with Args once Shown() holds (the picker is up and holds the input).
class WhenShown : public QObject
{
public:
    // Polls every 50 ms. Ticks are counted only while Shown() holds and are never reset, so
    // xdotool runs once, after the sixth poll that finds the picker shown (at least 300 ms). This
    // gives the picker time to grab input before the click arrives. The timer fires inside the
    // picker's own event loop.
    WhenShown(std::function<bool()> Shown, QStringList Args) : FShown(std::move(Shown)), FArgs(std::move(Args))
    {
        QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
            if (!FShown() || ++FTicks < 6) return;
            FTimer.stop();
            Sent = RunXdotool(FArgs);
        });
        FTimer.start(50);
    }
    // Stays false if the picker never showed or xdotool failed, which lets the tests tell a
    // missing click from a wrong pick.
    bool Sent = false;

private:
    std::function<bool()> FShown;
    QStringList FArgs;
    QTimer FTimer;
    int FTicks = 0;
};

class ScaledPickers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "needs an X display and xdotool";
        // The exact comparison with 1.5 is intended: every expected value in the tables below is
        // derived from that ratio.
        if (QGuiApplication::primaryScreen()->devicePixelRatio() != 1.5) GTEST_SKIP() << "needs QT_SCALE_FACTOR=1.5";
    }
};

// Each physical pixel of the window has its own colour: red and green are the low bytes
// of x and y, blue holds their high bits.
QRgb patternAt(const QPoint &Physical)
{
    // For example, physical (301, 201) gives red 45 (301 & 0xFF), green 201, and blue 16, because
    // x >> 8 is 1 and moves to the high nibble while y >> 8 is 0. Any two pixels inside the 600 by
    // 450 pattern therefore differ in colour.
    return qRgb(Physical.x() & 0xFF, Physical.y() & 0xFF, ((Physical.x() >> 8) << 4) | (Physical.y() >> 8));
}

class PatternWindow : public QWidget
{
public:
    PatternWindow()
    {
        // Without a frame and outside the window manager, the client area sits exactly at the
        // screen origin. Screen pixels then equal the pattern's own coordinates.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        // 400 by 300 logical points cover 600 by 450 physical pixels at 1.5, which includes every
        // pixel the tests press.
        setGeometry(0, 0, 400, 300);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal dpr = devicePixelRatioF();
        // The image has physical size: qRound(400 * 1.5) = 600 by 450. Each of its pixels is
        // coloured from its own physical coordinates rather than from logical ones.
        QImage image(QSize(qRound(width() * dpr), qRound(height() * dpr)), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, patternAt(QPoint(x, y)));
        // With the ratio set on the image, drawImage maps one image pixel to one device pixel.
        // Physical pixel (x, y) on screen then shows patternAt(x, y) and is not resampled.
        image.setDevicePixelRatio(dpr);
        QPainter(this).drawImage(QPointF(0, 0), image);
    }
};
} // namespace

TEST_F(ScaledPickers, TheClickPickerTakesThePointThatHoldsThePressedPixel)
{
    // Each logical point is the physical one divided by 1.5 and truncated. 301/1.5 = 200.67 gives
    // 200, and 201/1.5 = 134. 302/1.5 = 201.33 gives 201, and 202/1.5 = 134.67 gives 134. 300/1.5
    // = 200, and 200/1.5 = 133.33 gives 133.
    const struct
    {
        QPoint Physical, Logical;
    } table[] = {{{301, 201}, {200, 134}}, {{302, 202}, {201, 134}}, {{300, 200}, {200, 133}}};
    for (const auto &row : table) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(row.Physical.x()).arg(row.Physical.y()).toStdString());
        // The click is armed before the picker opens, because ShowScreenClickEditor blocks in its
        // own loop until the pick ends. The timer fires from inside that loop.
        WhenShown click([] { return ShownClickPicker() != nullptr; }, clickAt(row.Physical));
        QPointF point(40, 50);
        ASSERT_TRUE(ShowScreenClickEditor(GetMainDisplayBounds(), point));
        EXPECT_TRUE(click.Sent);
        // Only the integer part is compared, so any fraction the picker reports within the pressed
        // pixel passes.
        EXPECT_EQ(QPoint(int(std::trunc(point.x())), int(std::trunc(point.y()))), row.Logical);
    }
}

TEST_F(ScaledPickers, TheScreenColourPickerReadsThePressedPixel)
{
    PatternWindow pattern;
    pattern.show();
    const auto onScreen = [] {
        TBitmap shot;
        TakeScreenshot(&shot);
        // The screenshot is indexed in physical pixels. Two horizontally adjacent pixels are
        // checked, so a pattern drawn at logical scale (two neighbours with equal colour) does not
        // pass.
        return shot.Image().pixel(302, 202) == patternAt(QPoint(302, 202)) &&
               shot.Image().pixel(301, 202) == patternAt(QPoint(301, 202));
    };
    ASSERT_TRUE(QTest::qWaitFor(onScreen, 5000));
    QWidget host;
    // The host sits at 700,400 logical, outside the pattern's 400 by 300 area, so it never covers
    // a pressed pixel.
    host.setGeometry(700, 400, 100, 60);
    auto *picker = new TFrameScreenColorPicker(&host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    for (const QPoint pixel : {QPoint(302, 202), QPoint(301, 201), QPoint(299, 200)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(pixel.x()).arg(pixel.y()).toStdString());
        // The window shows again where the last pick's layer was.
        ASSERT_TRUE(QTest::qWaitFor(onScreen, 5000));
        // Reset on every round so a pick that sends no colour cannot pass with the previous
        // round's value.
        TAlphaColor picked = 0;
        // The connection is made per round and removed below, because the lambda holds a reference
        // to this round's local variable.
        QObject::connect(picker, &TFrameScreenColorPicker::ColorPicked, &host,
                         [&picked](TAlphaColor C) { picked = C; });
        WhenShown click([picker] { return exposed(picker->ClickForm()); }, clickAt(pixel));
        // Unlike the click picker, this pick does not block. The wait below ends when IsPicking
        // turns false after the click.
        picker->sbColorPicker->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return click.Sent && !picker->IsPicking(); }, 10000));
        EXPECT_EQ(picked.Value, patternAt(pixel));
        QObject::disconnect(picker, &TFrameScreenColorPicker::ColorPicked, &host, nullptr);
    }
}
