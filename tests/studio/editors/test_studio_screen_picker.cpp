// The screen colour picker on a real X display: the desktop is frozen, the pointer is
// moved with xdotool, a click answers the pixel's colour and Escape answers nothing.
#include "TestSupport.h"

#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraFrameScreenColorPicker.h"

#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {
bool xdotool(const QStringList &Args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), Args);
    return p.waitForFinished(5000) && p.exitCode() == 0;
}

// A window of one colour that the picker reads.
struct ColourWindow
{
    explicit ColourWindow(const QColor &C, const QRect &Geometry)
    {
        Window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        Window.setAutoFillBackground(true);
        QPalette p = Window.palette();
        p.setColor(QPalette::Window, C);
        Window.setPalette(p);
        Window.setGeometry(Geometry);
        Window.show();
    }
    QWidget Window;
};
} // namespace

TEST(ScreenColorPicker, DevicePixelsOnEveryScreen)
{
    const struct
    {
        QPointF Global;
        QRect Screen;
        qreal Dpr;
        QPoint DesktopTopLeft, Pixel;
    } table[] = {
            {{100, 50}, {0, 0, 1920, 1080}, 1, {0, 0}, {100, 50}},
            {{100.7, 50.2}, {0, 0, 1920, 1080}, 1, {0, 0}, {100, 50}},
            // Left of the primary screen: the desktop starts at -1920.
            {{-1900, 10}, {-1920, 0, 1920, 1080}, 1, {-1920, 0}, {20, 10}},
            // Above it.
            {{5, -1000}, {0, -1080, 1920, 1080}, 1, {0, -1080}, {5, 80}},
            // A screen at twice the scale right of a plain one.
            {{1930, 5}, {1920, 0, 960, 540}, 2, {0, 0}, {1940, 10}},
            {{10.5, 20.25}, {0, 0, 960, 540}, 2, {0, 0}, {21, 40}},
    };
    for (const auto &row : table)
        EXPECT_EQ(DesktopDevicePixel(row.Global, row.Screen, row.Dpr, row.DesktopTopLeft), row.Pixel)
                << row.Global.x() << "," << row.Global.y();
}

TEST(ScreenColorPicker, ClickAnswersThePixelAndEscapeAnswersNothing)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool missing";

    ColourWindow target(QColor(0x12, 0xAB, 0x34), QRect(200, 150, 300, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target.Window));
    QTest::qWait(300);

    TfrmSelectColor dialog;
    dialog.SetSelectedColor(0xFF000000u);
    TFrameScreenColorPicker *picker = dialog.ColorEditPanel->FrameScreenColorPicker1;
    QSignalSpy picked(picker, &TFrameScreenColorPicker::ColorPicked);
    QSignalSpy cancelled(picker, &TFrameScreenColorPicker::PickCancelled);

    ASSERT_TRUE(picker->sbColorPickerClick());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->ClickForm()));
    EXPECT_EQ(picker->ClickForm()->geometry(), QGuiApplication::primaryScreen()->virtualGeometry());
    // The helper window goes away: the picker reads the frozen image, not the screen.
    target.Window.hide();
    QTest::qWait(200);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("350"), QStringLiteral("250")}));
    QTest::qWait(100);
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(picked.count(), 1, 5000);
    EXPECT_EQ(picked.at(0).at(0).value<TAlphaColor>().Value, 0xFF12AB34u);
    EXPECT_EQ(dialog.SelectedColor().Value, 0xFF12AB34u);
    EXPECT_EQ(dialog.ColorEditPanel->editColorValue->text(), "#FF12AB34");
    EXPECT_FALSE(picker->IsPicking());

    // Escape closes the picker and leaves the colour alone.
    dialog.SetSelectedColor(0xFF0000FFu);
    ASSERT_TRUE(picker->sbColorPickerClick());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->ClickForm()));
    QTest::qWait(100);
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    QTRY_COMPARE_WITH_TIMEOUT(cancelled.count(), 1, 5000);
    EXPECT_EQ(picked.count(), 1);
    EXPECT_EQ(dialog.SelectedColor().Value, 0xFF0000FFu);
    EXPECT_FALSE(picker->IsPicking());

    // A host without the named property gets nothing; the picker still closes.
    picker->ColorPropertyName = QStringLiteral("NoSuchColor");
    ASSERT_TRUE(picker->sbColorPickerClick());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker->ClickForm()));
    QTest::qWait(100);
    ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QTRY_COMPARE_WITH_TIMEOUT(picked.count(), 2, 5000);
    EXPECT_EQ(dialog.SelectedColor().Value, 0xFF0000FFu);
    EXPECT_FALSE(picker->IsPicking());
}
