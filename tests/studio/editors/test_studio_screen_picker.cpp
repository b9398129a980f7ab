// The screen colour picker on a real X display: the desktop is frozen, the pointer is
// moved with xdotool, a click answers the pixel's colour and Escape answers nothing.
#include "TestSupport.h"

#include "common/xscreenshot.h"
#include "editors/ColorSelection.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraFrameScreenColorPicker.h"
#include "rtl/Graphics.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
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
    // Until the window is on the screen (a compositor may show it a little later).
    const auto shownOnScreen = [] {
        TBitmap shot;
        TakeScreenshot(&shot);
        return shot.Image().pixel(350, 250) == qRgb(0x12, 0xAB, 0x34);
    };
    QTRY_VERIFY_WITH_TIMEOUT(shownOnScreen(), 5000);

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

TEST(ColorPopupOnScreen, CustomColoursAreDraggedToANewPlaceOrOffTheRow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs an X display";
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool missing";

    QWidget form;
    form.setGeometry(100, 100, 200, 60);
    auto *button = new TColorButton(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QPointer<TFMXColorSelection> popup = DisplayColorButtonColorPopup(button, true);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QTest::qWait(200);

    const auto centre = [&popup](int Index) {
        for (QToolButton *b : popup->CustomColorButtons())
            if (b->property("CustomIndex").toInt() == Index) return b->mapToGlobal(b->rect().center());
        return QPoint();
    };
    // One xdotool run for the whole gesture, not waited for: the drag runs its own
    // event loop until the button is released.
    QProcess gesture;
    const auto drag = [&gesture](const QPoint &From, const QPoint &To) {
        const auto num = [](int v) { return QString::number(v); };
        QStringList args{QStringLiteral("mousemove"), num(From.x()),       num(From.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"),
                         QStringLiteral("0.1")};
        for (int step = 1; step <= 5; ++step) {
            const QPoint p = From + (To - From) * step / 5;
            args << QStringLiteral("mousemove") << num(p.x()) << num(p.y()) << QStringLiteral("sleep")
                 << QStringLiteral("0.1");
        }
        args << QStringLiteral("mouseup") << QStringLiteral("1");
        gesture.start(QStringLiteral("xdotool"), args);
        ASSERT_TRUE(gesture.waitForStarted());
    };

    drag(centre(0), centre(3));
    QTRY_VERIFY_WITH_TIMEOUT(gesture.state() == QProcess::NotRunning, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(popup->GetCustomColor(3).Value, 0xFF940000u, 5000);
    EXPECT_EQ(popup->GetCustomColor(0).Value, 0xFFFF0000u);

    // Dropped on the panel outside the row: deleted.
    drag(centre(0), popup->lbAlpha->mapToGlobal(popup->lbAlpha->rect().center()));
    QTRY_VERIFY_WITH_TIMEOUT(gesture.state() == QProcess::NotRunning, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(popup->GetCustomColors().size(), 6, 5000);
    EXPECT_EQ(popup->GetCustomColor(0).Value, 0xFFFDBC00u);
    popup->close();
}
