// Scroll bars as the screen shows them under openbox: at the first-start size of a
// 1366 x 768 screen (911 x 540), light and dark, the welcome page, its examples list, the
// settings page and the library popup, turned with the wheel from top to end, show one
// thumb, and it lies where the shown part lies.
#include "OpenboxSession.h"
#include "TestSupport.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);
using Page = TfrmVeltoraStudioMain::Page;

// How far apart two colours are: the sum of the channel differences. A thumb that a
// user tells from the window and from its groove differs from them by this much.
int distance(const QColor &A, const QColor &B)
{
    return qAbs(A.red() - B.red()) + qAbs(A.green() - B.green()) + qAbs(A.blue() - B.blue());
}
constexpr int Visible = 90;

QRect barPart(const QScrollBar *Bar, QStyle::SubControl Part)
{
    QStyleOptionSlider o;
    o.initFrom(Bar);
    o.subControls = QStyle::SC_All;
    o.orientation = Bar->orientation();
    o.minimum = Bar->minimum();
    o.maximum = Bar->maximum();
    o.sliderPosition = Bar->sliderPosition();
    o.sliderValue = Bar->value();
    o.singleStep = Bar->singleStep();
    o.pageStep = Bar->pageStep();
    o.upsideDown = Bar->invertedAppearance();
    return Bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, Part, Bar);
}

// What the screen shows along the middle of a vertical bar's groove: the runs of rows
// that stand out from the window (the thumbs a user sees, in bar coordinates), and how
// far the first of them stands out from the rest of the groove.
struct TSeen
{
    QList<QPair<int, int>> Thumbs;
    int ApartFromGroove = -1;
};

TSeen seenOnScreen(const QScrollBar *Bar)
{
    const QRect groove = barPart(Bar, QStyle::SC_ScrollBarGroove);
    const QPoint at = Bar->mapToGlobal(QPoint(Bar->width() / 2, groove.top()));
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, groove.height()).toImage();
    const QColor window = Bar->palette().color(QPalette::Window);
    TSeen seen;
    for (int y = 0; y < shot.height(); ++y) {
        if (distance(shot.pixelColor(0, y), window) < Visible) continue;
        if (!seen.Thumbs.isEmpty() && seen.Thumbs.last().second == groove.top() + y - 1)
            seen.Thumbs.last().second = groove.top() + y;
        else
            seen.Thumbs.append({groove.top() + y, groove.top() + y});
    }
    if (seen.Thumbs.isEmpty()) return seen;
    const auto [first, last] = seen.Thumbs.first();
    const QColor thumb = shot.pixelColor(0, (first + last) / 2 - groove.top());
    for (int y = 0; y < shot.height(); ++y)
        if (groove.top() + y < first - 2 || groove.top() + y > last + 2)
            seen.ApartFromGroove = qMax(seen.ApartFromGroove, distance(shot.pixelColor(0, y), thumb));
    return seen;
}

// One thumb on the screen, where the style places it for the bar's value (a pixel or
// two either way for its outline).
void expectOneThumbInPlace(const QScrollBar *Bar)
{
    SCOPED_TRACE(QStringLiteral("value %1 of %2").arg(Bar->value()).arg(Bar->maximum()).toStdString());
    const TSeen seen = seenOnScreen(Bar);
    ASSERT_EQ(seen.Thumbs.size(), 1) << "thumbs seen: " << seen.Thumbs.size();
    const QRect slider = barPart(Bar, QStyle::SC_ScrollBarSlider);
    const QRect groove = barPart(Bar, QStyle::SC_ScrollBarGroove);
    EXPECT_NEAR(seen.Thumbs.first().first, slider.top(), 2);
    EXPECT_NEAR(seen.Thumbs.first().second, slider.bottom(), 2);
    if (Bar->value() == Bar->minimum()) EXPECT_NEAR(seen.Thumbs.first().first, groove.top(), 2);
    if (Bar->value() == Bar->maximum()) EXPECT_NEAR(seen.Thumbs.first().second, groove.bottom(), 2);
    // Where the groove shows beside the thumb, the thumb stands apart from it.
    if (seen.ApartFromGroove >= 0) EXPECT_GE(seen.ApartFromGroove, Visible);
}

// Turns the wheel over Bar, as a user scrolls, from its top to its end; the thumb is
// checked at the top and after every turn.
void scrollThroughWithTheWheel(QScrollBar *Bar)
{
    Bar->setValue(Bar->minimum());
    const QPoint over = Bar->mapToGlobal(Bar->rect().center());
    ASSERT_TRUE(TestSupport::RunXdotool(
            {QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())}));
    QTest::qWait(200);
    expectOneThumbInPlace(Bar);
    for (int turn = 0; turn < 60 && Bar->value() < Bar->maximum(); ++turn) {
        const int before = Bar->value();
        ASSERT_TRUE(TestSupport::RunXdotool({QStringLiteral("click"), QStringLiteral("5")}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Bar->value() != before; }, 3000)) << "the wheel did not scroll";
        QTest::qWait(100);
        expectOneThumbInPlace(Bar);
    }
    EXPECT_EQ(Bar->value(), Bar->maximum());
}

class ScrollBars : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OpenboxSession::Active()) GTEST_SKIP() << "no window manager on the display";
        QDir().mkpath(GetAppStorageFolder());
        {
            // The window as a first start on a 1366 x 768 screen leaves it, whatever
            // the test display's size.
            TVeltoraAppSettings s;
            TBounds *b = s.MainWindowBounds();
            b->SetLeft(100);
            b->SetTop(100);
            b->SetRight(911);
            b->SetBottom(540);
            s.UpdatesCheckSettings()->SetAutoCheckUpdates(false);
            s.SaveToFile(GetAppSettingsFileName());
        }
        RegisterVeltoraEngineClasses();
        Main = std::make_unique<TfrmVeltoraStudioMain>();
        Main->FormCreate();
        Main->show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Main->windowHandle()->frameMargins().isNull(); }, 10000));
        QTest::qWait(300);
        ASSERT_EQ(Main->size(), QSize(911, 540));
    }
    void TearDown() override
    {
        if (Main) Main->close();
        Main.reset();
        QFile::remove(GetAppSettingsFileName());
    }
    void chooseLook(int Look)
    {
        auto *theme = Main->findChild<QComboBox *>(QStringLiteral("ComboBoxAppSettingsTheme"));
        ASSERT_TRUE(theme);
        theme->setCurrentIndex(Look);
    }
    QScrollBar *pageBar(Page Shown, const char *Area)
    {
        Main->SwitchToTab(Shown, true);
        auto *area = Main->findChild<QScrollArea *>(QLatin1String(Area));
        return area ? area->verticalScrollBar() : nullptr;
    }
    QScrollBar *libraryBar()
    {
        Main->SwitchToTab(Page::Design, true);
        Main->action(TfrmVeltoraStudioMain::Command::AddNewTip)->trigger();
        QWidget *popup = Main->designPage()->tooltipList()->libraryPopup();
        if (!QTest::qWaitForWindowExposed(popup)) return nullptr;
        return Main->designPage()->tooltipList()->library()->verticalScrollBar();
    }
    std::unique_ptr<TfrmVeltoraStudioMain> Main;
};
} // namespace

TEST_F(ScrollBars, EveryPageTurnedToItsEndShowsOneThumbWhereTheShownPartIs)
{
    const std::pair<const char *, std::function<QScrollBar *()>> bars[] = {
            {"welcome page", [this] { return pageBar(Page::Welcome, "ScrollBoxWelcome"); }},
            {"welcome examples list", [this] { return pageBar(Page::Welcome, "ScrollExamples"); }},
            {"settings page", [this] { return pageBar(Page::Settings, "ScrollBoxSettings"); }},
            {"library popup", [this] { return libraryBar(); }},
    };
    for (int look : {0, 1}) {
        SCOPED_TRACE(look == 0 ? "light" : "dark");
        chooseLook(look);
        for (const auto &[name, open] : bars) {
            SCOPED_TRACE(name);
            QScrollBar *bar = open();
            ASSERT_TRUE(bar);
            ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }, 3000))
                    << "nothing to scroll at 911 x 540";
            scrollThroughWithTheWheel(bar);
            if (QWidget *popup = QApplication::activePopupWidget()) popup->close();
        }
    }
}
