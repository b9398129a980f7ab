// The abstract tooltip: placement arithmetic, pointer-position rules, ids, the
// control list, and the registry of kinds.
#include "TestToolTip.h"

#include <gtest/gtest.h>

#include <set>

namespace {
// Each test starts from a fresh TTestToolTip, with the test kinds registered first and a 1920 x
// 1080 work area whose origin is at 0, 0.
struct TipFixture : ::testing::Test
{
    void SetUp() override
    {
        RegisterTestToolTipKinds();
        tip.OurScreenWorkArea = QRectF(0, 0, 1920, 1080); // window 300 x 100
    }
    TTestToolTip tip;
};
} // namespace

// A 300-wide window at x 1620 ends at 1920, which equals the width and so fails, while at 1619 it
// ends at 1919 and passes. Heights work the same way: 980 + 100 = 1080 fails. A negative
// coordinate fails too.
TEST_F(TipFixture, WillBeVisibleComparesStrictlyWithWorkAreaSize)
{
    EXPECT_FALSE(tip.WillBeVisibleTip(QPoint(1620, 0)));
    EXPECT_TRUE(tip.WillBeVisibleTip(QPoint(1619, 0)));
    EXPECT_FALSE(tip.WillBeVisibleTip(QPoint(0, 980)));
    EXPECT_TRUE(tip.WillBeVisibleTip(QPoint(0, 979)));
    EXPECT_FALSE(tip.WillBeVisibleTip(QPoint(-1, 0)));
    // The work area's width counts, not its right edge.
    tip.OurScreenWorkArea = QRectF(1000, 0, 1920, 1080);
    EXPECT_TRUE(tip.WillBeVisibleTip(QPoint(1619, 0)));
    tip.OurScreenWorkArea = QRectF(); // before playback sets it nothing fits
    EXPECT_FALSE(tip.WillBeVisibleTip(QPoint(0, 0)));
}

// With every position allowed, a point in the middle of the area yields Top. Restricting the set
// to TopLeft and BottomRight yields TopLeft there, so only allowed positions are candidates.
TEST_F(TipFixture, PossiblePointerPositionFollowsOrderPreferenceAndAllowedSet)
{
    const QPoint middle(900, 500);
    EXPECT_EQ(tip.GetPossiblePointerPosition(middle), TTipPointerPosition::Top);
    tip.SetAllowedPointerPositions({TTipPointerPosition::TopLeft, TTipPointerPosition::BottomRight});
    EXPECT_EQ(tip.GetPossiblePointerPosition(middle), TTipPointerPosition::TopLeft);
    // Near the bottom-right corner only positions that put the window up and left fit.
    EXPECT_EQ(tip.GetPossiblePointerPosition(QPoint(1900, 1070)), TTipPointerPosition::BottomRight);
    tip.SetAllowedPointerPositions({TTipPointerPosition::TopLeft});
    // With TopLeft as the only choice, nothing fits near the corner, and None is returned rather
    // than a position that overflows.
    EXPECT_EQ(tip.GetPossiblePointerPosition(QPoint(1900, 1070)), TTipPointerPosition::None);

    // Restoring all positions undoes the earlier restriction before the non-corner preference is
    // tested.
    tip.SetAllowedPointerPositions(AllTipPointerPositions());
    tip.SetPrefferNonCornerTip(true);
    // Top does not fit at the very bottom; the non-corner sides are tried first.
    EXPECT_EQ(tip.GetPossiblePointerPosition(QPoint(900, 1050)), TTipPointerPosition::Bottom);
}

// With the 300 x 100 window and the pointer at 500, 400, positions with the pointer on the right
// subtract the width (x 200), and those with it at the bottom subtract the height (y 300). All
// others keep the point as the top-left corner.
TEST_F(TipFixture, FormTopLeftByPointerPosition)
{
    const QPointF p(500, 400);
    struct Case
    {
        TTipPointerPosition pos;
        QPointF corner;
    };
    const Case cases[] = {
            {TTipPointerPosition::None, {500, 400}},        {TTipPointerPosition::TopLeft, {500, 400}},
            {TTipPointerPosition::TopRight, {200, 400}},    {TTipPointerPosition::Left, {500, 400}},
            {TTipPointerPosition::LeftBottom, {500, 300}},  {TTipPointerPosition::Right, {200, 400}},
            {TTipPointerPosition::RightBottom, {200, 300}}, {TTipPointerPosition::BottomLeft, {500, 300}},
            {TTipPointerPosition::BottomRight, {200, 300}},
    };
    // Streaming the enum's integer value names the failing case in the output.
    for (const Case &c : cases) EXPECT_EQ(tip.GetFormTopLeftByPointerPosition(p, c.pos), c.corner) << int(c.pos);
}

// The point is kept when the window fits below and right of it. Otherwise the expectations show it
// moved up by 100 (10, 1050 to 10, 950), up and left (1900, 1050 to 1600, 950), or left by 300
// (1900, 10 to 1600, 10).
TEST_F(TipFixture, AvailableScreenTopLeftTriesFourCorners)
{
    EXPECT_EQ(tip.GetAvailableScreenTopLeft(QPoint(10, 10)), QPoint(10, 10));
    EXPECT_EQ(tip.GetAvailableScreenTopLeft(QPoint(10, 1050)), QPoint(10, 950));
    EXPECT_EQ(tip.GetAvailableScreenTopLeft(QPoint(1900, 1050)), QPoint(1600, 950));
    EXPECT_EQ(tip.GetAvailableScreenTopLeft(QPoint(1900, 10)), QPoint(1600, 10));
    EXPECT_EQ(tip.GetAvailableScreenTopLeft(QPoint(-500, -500)), QPoint(-800, -500)); // none fits: the last
}

// Positions outside SupportedTipPointerPositions are dropped by the allowed-set setter and
// rejected by the design-time setter. A rejected or None value leaves the previous design-time
// position in place.
TEST_F(TipFixture, PointerPositionSettersRespectSupportedPositions)
{
    tip.SupportedTipPointerPositions = {TTipPointerPosition::TopLeft, TTipPointerPosition::TopRight,
                                        TTipPointerPosition::BottomLeft, TTipPointerPosition::BottomRight};
    tip.SetAllowedPointerPositions(AllTipPointerPositions());
    EXPECT_EQ(tip.AllowedPointerPositions(), tip.SupportedTipPointerPositions);

    tip.SetDesignTimePointerPosition(TTipPointerPosition::TopRight);
    EXPECT_EQ(tip.CalculatedTipPointerPosition, TTipPointerPosition::TopRight);
    EXPECT_EQ(tip.AdjustCount, 0); // only re-laid out in the designer
    tip.SetDesignTimePointerPosition(TTipPointerPosition::None);
    EXPECT_EQ(tip.DesignTimePointerPosition(), TTipPointerPosition::TopRight);
    // An unsupported value throws ETipConfigurationError with a fixed message; FAIL() is reached
    // only if nothing is thrown.
    try {
        tip.SetDesignTimePointerPosition(TTipPointerPosition::Left);
        FAIL();
    } catch (const ETipConfigurationError &e) {
        EXPECT_EQ(e.Message(), "Value of design time pointer position is not supported!");
    }
    EXPECT_EQ(tip.DesignTimePointerPosition(), TTipPointerPosition::TopRight);
    // Once InDesigner is set, the same kind of change raises AdjustCount from 0 to 1.
    tip.InDesigner = true;
    tip.SetDesignTimePointerPosition(TTipPointerPosition::BottomRight);
    EXPECT_EQ(tip.AdjustCount, 1);
}

// The 200 tooltips are kept alive in tips while their ids are collected, so all of them exist at
// once. The set's size equals 200 only if no two ids match.
TEST(TooltipBase, IdsAreUniqueEvenWithinOneMillisecond)
{
    std::set<QString> ids;
    std::vector<std::unique_ptr<TTestToolTip>> tips;
    for (int i = 0; i < 200; ++i) {
        tips.push_back(std::make_unique<TTestToolTip>());
        ids.insert(tips.back()->TooltipID());
    }
    EXPECT_EQ(ids.size(), 200u);
    // A tooltip constructed with a null owner still starts with one NoSaveControls entry,
    // selectionActiveControl.
    EXPECT_EQ(TTestToolTip(nullptr).NoSaveControls()->Lines(), QStringList{"selectionActiveControl"});
}

// Adding panelInner to NoSaveControls drops panelInner and labelInner beneath it from the list.
// Each remaining name keeps its control as the list object.
TEST(TooltipBase, ControlListSkipsNoSaveControlsWithTheirSubtree)
{
    TTestToolTip tip;
    tip.NoSaveControls()->Add("panelInner");
    TStringList list;
    tip.GetControlsList(&list);
    EXPECT_EQ(list.Lines(), QStringList({"layoutToolTip", "labelHeader", "labelDescription"}));
    EXPECT_EQ(list.Objects(1), tip.LabelHeader);
    // GetControlByName ignores case. A control the list skips is not found at all, whether a
    // test's entry or the default selectionActiveControl entry skips it.
    EXPECT_EQ(tip.GetControlByName("LABELDESCRIPTION"), tip.LabelDescription);
    EXPECT_EQ(tip.GetControlByName("LayoutToolTip"), tip.Layout);
    EXPECT_EQ(tip.GetControlByName("labelInner"), nullptr);
    EXPECT_EQ(tip.GetControlByName("selectionActiveControl"), nullptr);
}

// Lookups by name ignore case. Registering an existing name again, even with another class and
// image index, leaves the first entry in place.
TEST(TooltipRegistry, NamesCompareWithoutCaseAndFirstRegistrationStays)
{
    RegisterTestToolTipKinds();
    auto &registry = GlobalRegisteredIntroClasses();
    EXPECT_EQ(registry.ClassByName("test KIND"), TipClassOf<TTestToolTip>());
    EXPECT_FALSE(registry.ClassByName("Test Kind 2"));
    TBaseToolTipObject::GlobalRegisterClass("TEST kind", "again", "", TipClassOf<TOtherTestToolTip>(), 7);
    EXPECT_EQ(registry.ClassByName("Test Kind"), TipClassOf<TTestToolTip>());
    // A subclass does not match its parent's entry.
    EXPECT_EQ(registry.NameByClass(TipClassOf<TOtherTestToolTip>()), "Other Test Kind");
    // A class that was never registered maps to an empty name.
    EXPECT_EQ(registry.NameByClass(&TTestTextControl::staticMetaObject), "");
    const int i = registry.IndexOf("Test Kind");
    ASSERT_GE(i, 0);
    EXPECT_EQ(registry.GetClassInfos(i).TipImageIndex, 42);
    EXPECT_EQ(registry.GetClassInfos(i).TipClassName, "TTestToolTip");
    // Registering without an icon marks the entry NoIcon and gives it image index -1.
    TBaseToolTipObject::GlobalRegisterClassNoIcon("Hidden Test Kind", "", "", TipClassOf<TOtherTestToolTip>());
    const auto &hidden = registry.GetClassInfos(registry.IndexOf("hidden test kind"));
    EXPECT_TRUE(hidden.NoIcon);
    EXPECT_EQ(hidden.TipImageIndex, -1);
}

// IndexOf finds TAG, so lookups ignore case. The final loop compares neighbours with CompareText
// and a strict less-than, so the 23 names are both sorted and free of duplicates.
TEST(TooltipRegistry, SkipListHoldsTheTwentyThreeNamesSorted)
{
    TStringList *skip = GlobalPropertiesToSkip();
    EXPECT_EQ(skip->Count(), 23);
    EXPECT_GE(skip->IndexOf("name"), 0);
    EXPECT_GE(skip->IndexOf("TAG"), 0);
    EXPECT_LT(skip->IndexOf("Text"), 0);
    for (int i = 1; i < skip->Count(); ++i) EXPECT_LT(CompareText(skip->Strings(i - 1), skip->Strings(i)), 0);
}

// With its last argument false, the copy takes Tag as well, though Tag is a global skip name. True
// applies the global list, the tooltip's NoSaveControlProperties entries written as
// control.Property, and its NoSaveControls.
TEST(CopyObjectProperties, CopiesWhatDestPublishesButNameAndHonoursTheSkipLists)
{
    TTestToolTip a, b;
    a.LabelHeader->SetText("styled");
    a.LabelHeader->SetTag(7);
    a.LabelHeader->SetName("source");
    b.LabelHeader->SetName("labelHeader");
    CopyObjectProperties(a.LabelHeader, b.LabelHeader, &b, false);
    EXPECT_EQ(b.LabelHeader->Text(), "styled");
    EXPECT_EQ(b.LabelHeader->Tag(), 7);
    EXPECT_EQ(b.LabelHeader->Name(), "labelHeader"); // never the name

    b.LabelHeader->SetText("own");
    b.LabelHeader->SetTag(0);
    b.NoSaveControlProperties()->Add("labelHeader.Text");
    CopyObjectProperties(a.LabelHeader, b.LabelHeader, &b, true);
    EXPECT_EQ(b.LabelHeader->Text(), "own"); // the tooltip's own skip entry
    EXPECT_EQ(b.LabelHeader->Tag(), 0);      // a global skip name

    b.NoSaveControlProperties()->Clear();
    b.NoSaveControls()->Add("labelHeader");
    CopyObjectProperties(a.LabelHeader, b.LabelHeader, &b, true);
    EXPECT_EQ(b.LabelHeader->Text(), "own"); // a control the tooltip does not save at all
    // Without a tooltip only the global list applies, so Text is copied again.
    CopyObjectProperties(a.LabelHeader, b.LabelHeader, nullptr, true);
    EXPECT_EQ(b.LabelHeader->Text(), "styled");
}
