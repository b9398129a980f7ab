// The studio playing a scenario on a real display under openbox without a compositor,
// where the dimmed desktop is an image taken as the tooltip comes: the image behind the
// second tooltip shows the studio as it is once the first tooltip has gone, not the
// first tooltip frozen into it, wherever on the studio the first one stood.
#include "OpenboxSession.h"
#include "StudioTestSupport.h"
#include "TestSupport.h"

#include "platform/PlatformServices.h"
#include "project/_IntroPlayer.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);

// T1, a cyan cloud unlike anything of the studio, is placed by the test over a part of
// the studio's window; T2 points low on the left and dims the desktop at half strength
// around a hole beside it, away from T1.
const char *const TwoTooltips = R"(<?xml version="1.0" encoding="utf-8"?>
<Veltora_Project>
  <Properties>
    <ProjectName>Two tooltips</ProjectName>
    <Version>1.1.0.0</Version>
  </Properties>
  <Elements>
    <IntroElement Type="Speech Balloon" Name="IntroTip1">
      <Properties>
        <TooltipID>T1</TooltipID>
        <Header>First</Header>
        <Description>Goes before the desktop is dimmed.</Description>
        <AutoCloseSecs>8</AutoCloseSecs>
      </Properties>
    </IntroElement>
    <IntroElement Type="Chat Balloon" Name="IntroTip2">
      <Properties>
        <TooltipID>T2</TooltipID>
        <Header>Second</Header>
        <Description>Dims the desktop.</Description>
        <AutoCloseSecs>8</AutoCloseSecs>
        <TipPointerLeft>300</TipPointerLeft>
        <TipPointerTop>850</TipPointerTop>
        <DimmedBG Type="TDimmedDesktopBackground">
          <Properties>
            <Active>true</Active>
            <Opacity>0.5</Opacity>
            <WindowType>dwtRectangle</WindowType>
            <TipPointerLeft>40</TipPointerLeft>
            <TipPointerTop>760</TipPointerTop>
            <WindowWidth>200</WindowWidth>
            <WindowHeight>200</WindowHeight>
          </Properties>
        </DimmedBG>
      </Properties>
    </IntroElement>
  </Elements>
</Veltora_Project>
)";

QImage grabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// Black at opacity 0.5 over a colour.
QRgb dimmed(QRgb C) { return qRgb(qRed(C) / 2, qGreen(C) / 2, qBlue(C) / 2); }

int distance(QRgb A, QRgb B)
{
    return std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) + std::abs(qBlue(A) - qBlue(B));
}

int pixelsThatDiffer(const QImage &A, const QImage &B, const QRect &Area)
{
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) n += distance(A.pixel(x, y), B.pixel(x, y)) > 60;
    return n;
}

TVeltoraToolTipCustomBalloon *displayed(const char *Id)
{
    auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(CurrentPlayingTip.data());
    return tip && tip->IsDisplaying() && tip->TooltipID() == QLatin1String(Id) ? tip : nullptr;
}
} // namespace

// The part of the studio T1 stands over, by its object name: the designer, and the
// tooltip list and the inspector, whose views Qt draws apart from the window around them.
class StudioPlayback : public ::testing::TestWithParam<const char *>
{};

TEST_P(StudioPlayback, TheDimmedDesktopShowsTheStudioWhereThePreviousTooltipStood)
{
    if (!OpenboxSession::Active()) GTEST_SKIP() << "no window manager on the display";
    if (PlatformServices::DisplayServer().CompositorActive()) GTEST_SKIP() << "a compositing manager runs";
    const QString file = TestSupport::NewTempDir() + "/two.vlproj";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(TwoTooltips);
    out.close();

    auto w = NewStudioWindow();
    w->LoadProject(file);
    ASSERT_EQ(w->CurrentProject->GetTipsCount(), 2);
    w->showMaximized();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QTest::qWait(500); // openbox's last placement, and the page painted after it

    // T1's corner a little inside the part's top-left corner: it covers the part from there.
    const QWidget *part = w->findChild<QWidget *>(QLatin1String(GetParam()));
    ASSERT_TRUE(part && part->isVisible()) << GetParam();
    const QRect partRect(part->mapToGlobal(QPoint(0, 0)), part->size());
    TBaseToolTipObject *t1 = w->CurrentProject->GetTips(0);
    t1->SetTipPointerLeft(partRect.left() + 24);
    t1->SetTipPointerTop(partRect.top() + 24);

    // While F9 plays: the screen without T1, then with T1 on it, then behind T2's
    // dimmed layer once it is drawn. Each tooltip is closed as soon as it is seen.
    QImage before, withFirst, behindSecond;
    QRect first;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (TVeltoraToolTipCustomBalloon *tip = displayed("T1")) {
            const QRect r = tip->TooltipForm()->Widget()->geometry().adjusted(4, 4, -4, -4);
            const QImage now = grabScreen();
            if (pixelsThatDiffer(now, before, r) < r.width() * r.height() / 4) return;
            first = r;
            withFirst = now;
            tip->SetClosedReason(TTipClosedReason::ClickedNext);
        } else if (TVeltoraToolTipCustomBalloon *tip = displayed("T2")) {
            // A spot of the studio far from both tooltips and the hole shows the layer.
            const QPoint spot(1700, 150);
            const QImage now = grabScreen();
            if (distance(now.pixel(spot), dimmed(before.pixel(spot))) > 6) return;
            behindSecond = now;
            tip->SetClosedReason(TTipClosedReason::ClickedNext);
        }
    });
    before = grabScreen();
    ASSERT_GT(qGray(before.pixel(1700, 150)), 100) << "the studio does not cover the spot watched";
    watch.start(20);
    QTest::keyClick(w.get(), Qt::Key_F9);
    watch.stop();

    ASSERT_FALSE(first.isEmpty()) << "T1 was not seen on the screen";
    ASSERT_FALSE(behindSecond.isNull()) << "T2's dimmed desktop was not seen on the screen";
    ASSERT_TRUE(QRect(0, 0, 1920, 1080).contains(first));
    const QRect over = first & partRect;
    ASSERT_GT(over.width() * over.height(), first.width() * first.height() / 4) << "T1 stood elsewhere";
    // Where T1 showed something other than the studio, the dimmed image shows the
    // studio dimmed, not T1.
    int telling = 0, ghost = 0;
    for (int y = first.top(); y <= first.bottom(); ++y)
        for (int x = first.left(); x <= first.right(); ++x) {
            const QRgb studio = before.pixel(x, y), tip = withFirst.pixel(x, y);
            if (distance(studio, tip) <= 60) continue;
            ++telling;
            const QRgb shown = behindSecond.pixel(x, y);
            ghost += distance(shown, dimmed(tip)) < distance(shown, dimmed(studio));
        }
    EXPECT_GT(telling, first.width() * first.height() / 4);
    EXPECT_EQ(ghost, 0) << ghost << " of " << telling << " pixels show T1 in the dimmed desktop";
}

INSTANTIATE_TEST_SUITE_P(Parts, StudioPlayback, ::testing::Values("LayoutDesigner", "listProject", "tvOI"),
                         [](const ::testing::TestParamInfo<const char *> &Info) { return std::string(Info.param); });
