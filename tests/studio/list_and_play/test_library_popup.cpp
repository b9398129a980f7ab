// The library popup on a real display: drawn as the look asks (never black), also after
// the look changes while its items already exist.
#include "StudioTestSupport.h"
#include "TestSupport.h"

#include "app/GlyphsLayerManager.h"
#include "frames/_VeltoraFrameTooltipLibraryItem.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"

#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

using Veltora::Studio::Command;

namespace {
// The mean lightness (0-255) of the screen where the first library item is drawn.
int itemLightness(TfrmVeltoraStudioMain &W)
{
    auto *item = W.designPage()->tooltipList()->library()->widget()->findChild<TFrameTooltipLibraryItem *>();
    if (!item) return -1;
    const QRect r(item->mapToGlobal(QPoint(8, 8)), QSize(item->width() - 16, item->height() - 16));
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    qint64 sum = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) sum += qGray(shot.pixel(x, y));
    return shot.isNull() ? -1 : int(sum / (qint64(shot.width()) * shot.height()));
}

int openLibrary(TfrmVeltoraStudioMain &W)
{
    Trigger(W, Command::AddNewTip);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(W.designPage()->tooltipList()->libraryPopup()));
    QTest::qWait(300);
    const int lightness = itemLightness(W);
    Trigger(W, Command::AddNewTip); // closes it
    return lightness;
}
} // namespace

TEST(LibraryPopup, DrawsItsItemsInTheCurrentLook)
{
    auto w = NewStudioWindow();
    w->resize(1100, 720);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    auto *theme = w->findChild<QComboBox *>("ComboBoxAppSettingsTheme");
    ASSERT_TRUE(theme);
    theme->setCurrentIndex(0);
    const int light = openLibrary(*w);
    EXPECT_GT(light, 200) << "light items drawn dark";

    // The items exist already; the dark look must reach them.
    theme->setCurrentIndex(1);
    const int dark = openLibrary(*w);
    EXPECT_GT(dark, 20) << "dark items drawn black";
    EXPECT_LT(dark, 110) << "dark look not taken";
    theme->setCurrentIndex(0);

    // Closed while the pointer lifts an item: it opens again with no item lifted.
    Trigger(*w, Command::AddNewTip);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->designPage()->tooltipList()->libraryPopup()));
    auto *item = w->designPage()->tooltipList()->library()->widget()->findChild<TFrameTooltipLibraryItem *>();
    QTest::mouseMove(item->RectangleBackground, item->RectangleBackground->rect().center());
    QTRY_VERIFY_WITH_TIMEOUT(item->ShadowEffect3->isEnabled(), 2000);
    Trigger(*w, Command::AddNewTip);
    Trigger(*w, Command::AddNewTip);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->designPage()->tooltipList()->libraryPopup()));
    for (auto *frame :
         w->designPage()->tooltipList()->library()->widget()->findChildren<TFrameTooltipLibraryItem *>()) {
        EXPECT_FALSE(frame->ShadowEffect3->isEnabled()) << frame->TagString.toStdString();
        EXPECT_FALSE(frame->GlyphAdd->isVisible());
        EXPECT_EQ(frame->RectangleBackground->pos(), QPoint(2, 2));
    }
    Trigger(*w, Command::AddNewTip);
}
