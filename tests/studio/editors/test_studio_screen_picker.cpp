// The screen colour picker's pixel mapping, and the colour popup on a real X display.
// The picker itself is tested from its dialogs run modally (tests/studio/dialogs).
#include "TestSupport.h"

#include "editors/ColorSelection.h"
#include "editors/_VeltoraFrameScreenColorPicker.h"

#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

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
