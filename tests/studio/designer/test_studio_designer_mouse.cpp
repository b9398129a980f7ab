// The designer under a real X server: clicks pick controls, grips size them and the
// inspector's rows follow; a frame whose property the inspector hides snaps back.
#include "DesignerFixture.h"
#include "TestSupport.h"

#include "app/StudioLook.h"
#include "controls/Selection.h"
#include "pages/design/DesignPage.h"
#include "pages/design/DesignerPanel.h"

#include <QScreen>

#include <QTest>
#include <gtest/gtest.h>

namespace {
struct ShownDesigner : DesignerFixture
{
    ShownDesigner()
    {
        Main->resize(1100, 700);
        Main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    }
    // The surface point of a point of a control.
    QPoint at(TControl *Control, QPointF Local) const
    {
        return Surface->FormToSurface(Control->LocalToAbsolute(Local));
    }
    // Drags from From by Dx pixels in steps, with the left button held.
    void drag(QPoint From, int Dx) const
    {
        QTest::mousePress(Surface, Qt::LeftButton, Qt::NoModifier, From);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(Surface, From + QPoint(Dx * step / 4, 0));
        QTest::mouseRelease(Surface, Qt::LeftButton, Qt::NoModifier, From + QPoint(Dx, 0));
    }
};
} // namespace

TEST(DesignerMouse, ClickPicksTheControlUnderTheMouse)
{
    ShownDesigner d;
    TControl *description = d.Tip->TooltipForm()->labelDescription;
    QTest::mouseClick(d.Surface, Qt::LeftButton, Qt::NoModifier,
                      d.at(description, QPointF(description->Width() / 2, description->Height() / 2)));
    EXPECT_EQ(d.Combo->currentText(), "Description Label");
    EXPECT_EQ(d.Surface->FramedControl(), description);
    EXPECT_EQ(d.Inspector->InspectedObject(), description);
    EXPECT_EQ(d.Tip->ClosedReason, TTipClosedReason::None); // the window's own handlers never ran
}

TEST(DesignerMouse, RightGripWidensControlAndItsRow)
{
    ShownDesigner d;
    TText *header = d.Tip->TooltipForm()->labelHeader;
    d.pick("Header Label");
    ASSERT_TRUE(d.Inspector->SetPropertyByPath("labelHeader.Align", "None"));
    d.Main->designPage()->designer()->comboSelectedControlChange();
    const float width = header->Width();
    d.Main->SetProjectChanged(false);
    d.drag(d.at(header, QPointF(header->Width(), header->Height() / 2)), 20);
    EXPECT_FLOAT_EQ(header->Width(), width + 20);
    EXPECT_EQ(d.row("labelHeader.Width")->text(1), FloatToStrG(width + 20, 7));
    EXPECT_FLOAT_EQ(float(d.Surface->FrameRect().width()), header->Width());
    EXPECT_TRUE(d.Main->ProjectChanged());
}

TEST(DesignerMouse, FrameSnapsBackWhenTheWidthRowIsHidden)
{
    ShownDesigner d;
    TControl *body = d.Tip->TooltipForm()->pathToolTip;
    d.pick("Tool-Tip Body");
    ASSERT_FALSE(d.row("pathToolTip.Width"));
    const float width = body->Width();
    d.Main->SetProjectChanged(false);
    d.drag(d.at(body, QPointF(body->Width(), body->Height() / 2)), 20);
    EXPECT_FLOAT_EQ(body->Width(), width);
    EXPECT_FLOAT_EQ(float(d.Surface->FrameRect().width()), width);
    EXPECT_FALSE(d.Main->ProjectChanged());
}

// With VELTORA_DESIGN_SAMPLE set, writes a one-tooltip project there (for the pictures of docs/).
TEST(DesignerMouse, WritesSampleProjectWhenAsked)
{
    const QString target = qEnvironmentVariable("VELTORA_DESIGN_SAMPLE");
    if (target.isEmpty()) GTEST_SKIP();
    ShownDesigner f;
    f.Tip->SetHeader(QStringLiteral("Welcome"));
    f.Tip->SetDescription(QStringLiteral("Click Next to see the menu."));
    f.Main->CurrentProject->SaveToXMLFile(target);
    f.Main->resize(1200, 760);
    f.Main->move(0, 0);
    f.pick(QStringLiteral("Description Label"));
    for (int theme : {0, 1}) {
        ApplyStudioLook(theme);
        QTest::qWait(300);
        QGuiApplication::primaryScreen()
                ->grabWindow(0, 0, 0, 1200, 790)
                .save(target + (theme ? QStringLiteral("-dark.png") : QStringLiteral("-light.png")));
    }
}
