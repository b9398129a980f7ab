// The dimmed desktop background: its registration and defaults, the outlines of the
// layer and the hole, the hole following the anchor, the editor's drag writing the
// anchor back, and its properties through the XML serializer.
#include "PlatformFakes.h"
#include "controls/PathData.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraRegistration.h"
#include "project/_VeltoraXMLSerialize.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace {
// Each test gets a fresh background whose layer is fixed at 640 x 480, so the full-size outline
// and the hole coordinates have known numbers.
class DimmedDesktop : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterVeltoraEngineClasses();
        TForm::SetCompositorQuery([] { return true; }); // no desktop image in these tests
        bg.Layer()->SetClientWidth(640);
        bg.Layer()->SetClientHeight(480);
    }
    // An empty function clears the query forced in SetUp, so it does not reach tests that run
    // later in the same process.
    void TearDown() override { TForm::SetCompositorQuery({}); }

    // The hole for a selection at (10, 20) of 100 x 50.
    QString hole(TDimWindowType type)
    {
        // The hole rectangle spans (10, 20) to (110, 70); every expected outline below is measured
        // against it.
        bg.Layer()->selectionWindow->SetBounds(10, 20, 100, 50);
        bg.SetWindowType(type);
        return bg.GetSelectionPath();
    }
    static QRectF bounds(const QString &text)
    {
        // Parsing the text back through TPathData and taking its bounding box lets a test check
        // where a shape lies without matching every number in the path.
        TPathData d;
        d.SetData(text);
        return d.GetBounds();
    }

    TDimmedDesktopBackground bg;
};
} // namespace

TEST_F(DimmedDesktop, IsRegisteredWithoutIconAndStartsAsDocumented)
{
    const auto &registry = GlobalRegisteredIntroClasses();
    const int i = registry.IndexOf("Dimmed background for tooltip - (NO ICON)");
    ASSERT_GE(i, 0);
    EXPECT_TRUE(registry.GetClassInfos(i).NoIcon);
    EXPECT_EQ(registry.GetClassInfos(i).TipImageIndex, -1);
    // The lower-case name still finds the class, so the lookup by name ignores case.
    EXPECT_EQ(registry.ClassByName("dimmed background for tooltip - (no icon)").Meta,
              &TDimmedDesktopBackground::staticMetaObject);

    EXPECT_FALSE(bg.Active());
    EXPECT_EQ(bg.BGColor(), TAlphaColor(0xFF000000u));
    EXPECT_FLOAT_EQ(bg.Opacity(), 0.4f);
    EXPECT_EQ(bg.WindowFill()->Color(), TAlphaColor(0x05C3B6B6u));
    EXPECT_EQ(bg.WindowStroke()->Color(), TAlphaColor(0xFF000000u));
    EXPECT_EQ(bg.WindowType(), TDimWindowType::dwtNone);
    EXPECT_FLOAT_EQ(bg.WindowWidth(), 100);
    // The anchor starts at (100, 100) in desktop coordinates.
    EXPECT_EQ(bg.TipPointerLeft(), 100);
    EXPECT_EQ(bg.TipPointerTop(), 100);
    EXPECT_FLOAT_EQ(bg.OctagonSettings()->XDivider(), 3);
    EXPECT_FLOAT_EQ(bg.RoundedRectangleSettings()->XRadius(), 1);
    EXPECT_EQ(bg.TopLevelContainer(), bg.Layer()->pathMainBG);
    EXPECT_EQ(bg.ContainerForm(), bg.Layer());
    EXPECT_EQ(bg.DisplayIntroTip(), TTipClosedReason::None); // shows and returns at once
    EXPECT_TRUE(bg.Layer()->Visible());
    bg.HideIntroTip();
    EXPECT_FALSE(bg.Layer()->Visible());
}

TEST_F(DimmedDesktop, OutlinesOfTheLayerAndTheHole)
{
    // Relative commands trace the 640 x 480 layer from the origin: down 480, right 640, up 480 and
    // back left 640.
    EXPECT_EQ(bg.GetFullSizePath(), "M0,0 l0,480 l640,0 l0,-480 l-640,0 z");
    // With no window type there is no hole at all, not a zero-size one.
    EXPECT_EQ(hole(TDimWindowType::dwtNone), "");
    // Absolute corners (10,20), (10,70), (110,70), (110,20) and back to the start, each printed
    // with three decimals.
    EXPECT_EQ(hole(TDimWindowType::dwtRectangle),
              "M10.000,20.000 L10.000,70.000 L110.000,70.000 L110.000,20.000 L10.000,20.000 Z");

    // Octagon: with the default dividers of 3 the corners are cut by a third.
    const QString octagon = hole(TDimWindowType::dwtOctagon);
    // A third of the width 100 is 33.333, so the top edge runs from 10 + 33.333 = 43.333 to 110 -
    // 33.333 = 76.667; a third of the height 50 is 16.667, so the right edge is cut at 36.667 and
    // 53.333.
    EXPECT_TRUE(octagon.startsWith("M43.333,20.000 L76.667,20.000 L110.000,36.667 L110.000,53.333"))
            << qPrintable(octagon);
    EXPECT_EQ(bounds(octagon), QRectF(10, 20, 100, 50));
    // Dividers of 0 count as 1: the cuts span the whole side, and the result is
    // still fitted to the hole's rectangle.
    TDimOctagonSettings zero;
    zero.SetXDivider(0);
    zero.SetYDivider(0);
    bg.SetOctagonSettings(&zero);
    const QString cut = hole(TDimWindowType::dwtOctagon);
    // The text would show "nan" or "inf" if a division by a zero divider reached the printed
    // numbers.
    EXPECT_FALSE(cut.contains("nan") || cut.contains("inf")) << qPrintable(cut);
    EXPECT_EQ(bounds(cut), QRectF(10, 20, 100, 50));

    // Rounded rectangle and ellipse fill the rectangle too; numbers have three decimals.
    TDimRoundedRectangleSettings rounded;
    rounded.SetXOffset(10);
    rounded.SetYOffset(10);
    rounded.SetXRadius(10);
    rounded.SetYRadius(10);
    bg.SetRoundedRectangleSettings(&rounded);
    for (TDimWindowType type : {TDimWindowType::dwtRoundedRectangle, TDimWindowType::dwtEllipse}) {
        const QString text = hole(type);
        const QRectF b = bounds(text);
        // A tolerance of 0.01 allows for the numbers being printed rounded to three decimals.
        EXPECT_NEAR(b.left(), 10, 0.01);
        EXPECT_NEAR(b.top(), 20, 0.01);
        EXPECT_NEAR(b.width(), 100, 0.01);
        EXPECT_NEAR(b.height(), 50, 0.01);
        // The text must open with an M and two numbers of exactly three decimals, optionally
        // negative, then a space.
        EXPECT_TRUE(QRegularExpression("^M-?\\d+\\.\\d{3},-?\\d+\\.\\d{3} ").match(text).hasMatch())
                << qPrintable(text);
    }
    // The outline also goes to the frame's stroke path.
    EXPECT_EQ(bg.Layer()->pathWindowStroke->Data()->Data(), hole(TDimWindowType::dwtEllipse));
}

TEST_F(DimmedDesktop, SettingsBelowOneAreIgnored)
{
    TDimRoundedRectangleSettings *s = bg.RoundedRectangleSettings();
    s->SetXOffset(5);
    // 0.5 is below one, so the 5 set just before stays.
    s->SetXOffset(0.5f);
    // A negative radius is dropped as well, keeping the default of 1.
    s->SetYRadius(-3);
    EXPECT_FLOAT_EQ(s->XOffset(), 5);
    EXPECT_FLOAT_EQ(s->YRadius(), 1);
}

TEST_F(DimmedDesktop, ACustomHoleIsFittedAndAFlatOneMakesNoHole)
{
    // A triangle 10 wide and 8 high is stretched to the 100 x 50 hole at (10, 20).
    bg.SetCustomShapeWindowData("M0,0 L10,0 L5,8 Z");
    EXPECT_EQ(bounds(hole(TDimWindowType::dwtCustom)), QRectF(10, 20, 100, 50));
    // An open line with no height, a closed line with no width, an empty string and text that is
    // no path each give an empty outline.
    for (const char *flat : {"M0,0 L10,0", "M5,0 L5,10 Z", "", "not a path"}) {
        bg.SetCustomShapeWindowData(flat);
        EXPECT_EQ(hole(TDimWindowType::dwtCustom), "") << flat;
    }
    // The whole layer is dimmed then.
    bg.Update();
    EXPECT_EQ(bg.Layer()->pathMainBG->Data()->GetBounds(), QRectF(0, 0, 640, 480));
    EXPECT_TRUE(bg.Layer()->HolePath.isEmpty());
}

TEST_F(DimmedDesktop, TheHoleFollowsTheSelectionWhenCentredOnTheScreen)
{
    bg.SetWindowType(TDimWindowType::dwtRectangle);
    bg.SetScreenCenter(true);
    bg.SetWindowWidth(200);
    bg.SetWindowHeight(100);
    bg.DisplayIntroTip();
    const QRectF screen(QGuiApplication::primaryScreen()->geometry());
    // The frame's top-left is the screen centre minus half its 200 x 100 size, moved from desktop
    // into layer coordinates.
    const QPointF expected = bg.DesktopToLayer(screen.center() - QPointF(100, 50));
    EXPECT_EQ(bg.Layer()->selectionWindow->Position()->Point(), expected);
    // The dimmed area's hole is where the frame is (not where the pointer was).
    EXPECT_EQ(bg.Layer()->HolePath.boundingRect(), QRectF(expected, QSizeF(200, 100)));
    bg.HideIntroTip();
}

TEST_F(DimmedDesktop, DraggingTheHoleInTheEditorWritesTheAnchorBack)
{
    bg.SetWindowType(TDimWindowType::dwtRectangle);
    TDimSelection *sel = bg.Layer()->selectionWindow;

    // Outside the editor a drag changes nothing but the picture.
    sel->SetBounds(300, 200, 80, 60);
    // The frame is passed as the sender of its own track handler, as during a drag.
    sel->OnTrack(sel);
    EXPECT_EQ(bg.TipPointerLeft(), 100);

    bg.InDesigner = true;
    sel->OnTrack(sel);
    // The anchor is stored in desktop coordinates truncated to int, while the frame's bounds are
    // in layer coordinates.
    const QPointF desktop = bg.LayerToDesktop(QPointF(300, 200));
    EXPECT_EQ(bg.TipPointerLeft(), int(desktop.x()));
    EXPECT_EQ(bg.TipPointerTop(), int(desktop.y()));
    EXPECT_FLOAT_EQ(bg.WindowWidth(), 80);
    EXPECT_FLOAT_EQ(bg.WindowHeight(), 60);
    EXPECT_EQ(bg.Layer()->HolePath.boundingRect(), QRectF(300, 200, 80, 60));

    // Anchored to a window: the offset from the recorded window rectangle.
    bg.SetPositionAnchor(TTipPositionAnchor::PointOfWindow);
    bg.Layer()->rectOriginalWindow->SetBounds(250, 150, 400, 300);
    sel->SetBounds(275.9f, 180.2f, 80, 60);
    sel->OnTrack(sel);
    // 275.9 - 250 = 25.9 and 180.2 - 150 = 30.2 are truncated to 25 and 30, not rounded.
    EXPECT_EQ(bg.TargetWindowInfo()->WindowClickX(), 25);
    EXPECT_EQ(bg.TargetWindowInfo()->WindowClickY(), 30);
}

TEST_F(DimmedDesktop, BrushesGivenToTheSettersAreCopied)
{
    TBrush *own = bg.WindowFill();
    {
        TBrush given(TBrushKind::Solid, 0xFF112233u);
        // The given brush leaves scope right after the call, so the checks below read only what
        // was copied from it.
        bg.SetWindowFill(&given);
    }
    // The setter copies into the brush the background already owns rather than keeping the given
    // pointer.
    EXPECT_EQ(bg.WindowFill(), own);
    EXPECT_EQ(bg.WindowFill()->Color(), TAlphaColor(0xFF112233u));
    // The fill is passed on to the frame's stroke path.
    EXPECT_EQ(bg.Layer()->pathWindowStroke->Fill()->Color(), TAlphaColor(0xFF112233u));

    TStrokeBrush none(TBrushKind::None, 0);
    bg.SetWindowStroke(&none);
    // A stroke of kind None hides the frame's stroke path.
    EXPECT_FALSE(bg.Layer()->pathWindowStroke->Visible());
}

TEST_F(DimmedDesktop, PropertiesSurviveTheXmlSerializer)
{
    // The values differ from the defaults shown in the first test, so one lost in writing or
    // reading shows up.
    bg.SetActive(true);
    bg.SetBGColor(0xFF203040u);
    bg.SetOpacity(0.55f);
    bg.WindowFill()->SetKind(TBrushKind::Gradient);
    bg.WindowStroke()->SetThickness(3);
    bg.SetWindowType(TDimWindowType::dwtOctagon);
    bg.OctagonSettings()->SetXDivider(4);
    bg.RoundedRectangleSettings()->SetYRadius(7);
    bg.SetCustomShapeWindowData("M0,0 L1,1 Z");
    bg.SetWindowWidth(321);
    bg.SetFullWindowSize(true);
    bg.SetTipPointerLeft(444);

    QDomDocument doc;
    QDomElement root = doc.createElement("DimmedBG");
    doc.appendChild(root);
    TqvVeltoraXMLSerializer(doc).WriteInstance(&bg, root);

    TDimmedDesktopBackground read;
    QDomDocument reread;
    // Parsing the written text, not reusing the tree, makes the round trip go through the XML
    // string.
    ASSERT_TRUE(reread.setContent(doc.toString()));
    TqvVeltoraXMLSerializer(reread).ReadInstance(&read, reread.documentElement());
    EXPECT_TRUE(read.Active());
    EXPECT_EQ(read.BGColor(), TAlphaColor(0xFF203040u));
    EXPECT_FLOAT_EQ(read.Opacity(), 0.55f);
    EXPECT_EQ(read.WindowFill()->Kind(), TBrushKind::Gradient);
    EXPECT_FLOAT_EQ(read.WindowStroke()->Thickness(), 3);
    EXPECT_EQ(read.WindowType(), TDimWindowType::dwtOctagon);
    EXPECT_FLOAT_EQ(read.OctagonSettings()->XDivider(), 4);
    EXPECT_FLOAT_EQ(read.RoundedRectangleSettings()->YRadius(), 7);
    EXPECT_EQ(read.CustomShapeWindowData(), "M0,0 L1,1 Z");
    EXPECT_FLOAT_EQ(read.WindowWidth(), 321);
    EXPECT_TRUE(read.FullWindowSize());
    EXPECT_EQ(read.TipPointerLeft(), 444);
    // The enum is written by its name, not its number.
    EXPECT_TRUE(doc.toString().contains("<WindowType>dwtOctagon</WindowType>"));
}

TEST_F(DimmedDesktop, AtScreenScaleTwoEverythingIsInLogicalUnits)
{
    // One window of 600 x 500 physical pixels at (200, 100) on a screen of scale 2.
    auto server = std::make_unique<TFakeDisplayServer>();
    // Its rectangle is in physical pixels; class and title are matched below.
    server->Entries.append({7, "Editor", "Report", TWindowLayer::Normal, QRect(200, 100, 600, 500), 0});
    auto screens = std::make_unique<TFakeScreenMetrics>();
    screens->List.append({QRect(0, 0, 960, 540), 2.0, true});
    PlatformServices::SetDisplayServer(std::move(server));
    PlatformServices::SetScreenMetrics(std::move(screens));

    bg.SetPositionAnchor(TTipPositionAnchor::PointOfWindow);
    bg.TargetWindowInfo()->SetTopWindowClassName("Editor");
    // Class and title match the fake entry, so this window is the target.
    bg.TargetWindowInfo()->SetTopWindowTitle("Report");
    bg.TargetWindowInfo()->SetWindowClickX(10);
    bg.TargetWindowInfo()->SetWindowClickY(20);
    bg.InDesigner = true;
    bg.UpdateSelection();
    // What the editor records is the logical rectangle, as the playback reads it.
    EXPECT_EQ(bg.TargetWindowInfo()->OriginalWindowRect()->Rect(), QRectF(100, 50, 300, 250));
    // Physical (200, 100, 600, 500) halved is (100, 50, 300, 250); adding the click offset (10,
    // 20) gives the desktop point (110, 70).
    EXPECT_EQ(bg.Layer()->selectionWindow->Position()->Point(), bg.DesktopToLayer(QPointF(110, 70)));
    bg.SetFullWindowSize(true);
    // With FullWindowSize the frame covers the whole logical window, 300 x 250 at (100, 50).
    EXPECT_EQ(bg.Layer()->selectionWindow->BoundsRect(), QRectF(bg.DesktopToLayer(QPointF(100, 50)), QSizeF(300, 250)));
    EXPECT_FALSE(bg.Layer()->selectionWindow->Enabled()); // the whole window cannot be dragged

    // The fakes are replaced by null before other tests run.
    PlatformServices::SetDisplayServer(nullptr);
    PlatformServices::SetScreenMetrics(nullptr);
}
