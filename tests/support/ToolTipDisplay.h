#pragma once
// Showing a window-based tooltip in a test: the display runs its own wait, so the
// test's steps run from inside it, once the window is on screen.

#include "controls/FormWidget.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

// Shows Tip and runs Act once its window is on screen, inside the display's wait;
// a display that Act does not end is cancelled after a while, as a failure.
inline TTipClosedReason DisplayToolTip(TVeltoraToolTipCustomBalloon *Tip,
                                       const std::function<void(TformChatBalloonToolTip *)> &Act)
{
    QPointer<TVeltoraToolTipCustomBalloon> tip(Tip);
    QTimer::singleShot(0, Tip, [tip, Act] {
        TformChatBalloonToolTip *form = tip->TooltipForm();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form->Widget()));
        if (tip) Act(form);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [tip] {
        ADD_FAILURE() << "the display did not end";
        if (tip) tip->HideIntroTip(); // ends the wait; counts as Cancel
    });
    watchdog.start(10000);
    const TTipClosedReason reason = Tip->DisplayIntroTip();
    if (tip) tip->HideIntroTip();
    return reason;
}

// Tests that need no shaped windows run as with a compositor (no desktop image).
class CompositedToolTipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TForm::SetCompositorQuery([] { return true; });
    }
    void TearDown() override { TForm::SetCompositorQuery({}); }
};
