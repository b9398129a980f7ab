// The retained control model: alignment and margins, nested opacity, stretched
// paths, shadows, the whitelist factory, animations, the window's mouse and key
// routing, and a control tree through the XML serializer.
#include "controls/Animation.h"
#include "controls/ControlClasses.h"
#include "controls/Effects.h"
#include "controls/FormWidget.h"
#include "controls/FormWindow.h"
#include "controls/Image.h"
#include "controls/Layout.h"
#include "controls/Shapes.h"
#include "controls/Text.h"
#include "project/_VeltoraXMLSerialize.h"
#include "rtl/ComponentStream.h" // EClassNotFound
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

namespace {

// Created without a parent, attached, named, and only then aligned, so the alignment is applied by
// a parent that already holds the control.
template <typename T>
T *make(QObject *parent, const QString &name, TAlignLayout align = TAlignLayout::None)
{
    auto *c = new T(nullptr);
    c->SetParentObject(parent);
    c->SetName(name);
    c->SetAlign(align);
    return c;
}

// Paints the tree onto an opaque white image, so the opacity, shadow and gradient tests can read
// blended colours against a known background.
QImage render(TControl *root, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    root->PaintTo(p);
    return image;
}

} // namespace

// ---- alignment -----------------------------------------------------------------------

TEST(ControlLayout, SidesClientAndMarginsShareTheParentAsTheClassLibraryDoes)
{
    TLayout root;
    root.SetBounds(0, 0, 200, 100);
    root.Padding()->SetRect(QRectF(QPointF(5, 5), QPointF(5, 5))); // 5 on every side
    // Controls are created in the order top, bottom, left, right, client. The expected rectangles
    // show top and bottom taking their rows first, and left and right then sharing the space
    // between them.
    auto *top = make<TLayout>(&root, "top", TAlignLayout::Top);
    top->SetHeight(20);
    top->Margins()->SetRect(QRectF(QPointF(2, 3), QPointF(4, 1))); // left 2, top 3, right 4, bottom 1
    auto *bottom = make<TLayout>(&root, "bottom", TAlignLayout::Bottom);
    bottom->SetHeight(10);
    auto *left = make<TLayout>(&root, "left", TAlignLayout::Left);
    left->SetWidth(30);
    auto *right = make<TLayout>(&root, "right", TAlignLayout::Right);
    right->SetWidth(40);
    right->Margins()->SetRight(6);
    auto *client = make<TLayout>(&root, "client", TAlignLayout::Client);
    client->Margins()->SetRect(QRectF(QPointF(1, 1), QPointF(1, 1)));
    auto *contents = make<TLayout>(&root, "contents", TAlignLayout::Contents);

    // Padding 5: area (5,5)-(195,95). Top takes 3+20+1 = 24 rows, bottom 10.
    EXPECT_EQ(top->BoundsRect(), QRectF(7, 8, 184, 20));
    // Bottom sits against the padded bottom edge at y = 95 - 10 = 85 and spans the full padded
    // width of 190. That leaves rows 29 to 85, 56 high, for the rest.
    EXPECT_EQ(bottom->BoundsRect(), QRectF(5, 85, 190, 10));
    EXPECT_EQ(left->BoundsRect(), QRectF(5, 29, 30, 56));
    // Right keeps its right margin of 6, so x = 195 - 6 - 40 = 149, and the free columns run from
    // 35 to 149.
    EXPECT_EQ(right->BoundsRect(), QRectF(149, 29, 40, 56));
    // Client fills the rest less its 1-pixel margins: x = 35 + 1 = 36, y = 29 + 1 = 30, width =
    // 149 - 35 - 2 = 112, height = 56 - 2 = 54.
    EXPECT_EQ(client->BoundsRect(), QRectF(36, 30, 112, 54));
    EXPECT_EQ(contents->BoundsRect(), QRectF(0, 0, 200, 100)); // ignores padding and the others

    // Resizing the parent lays everything out again; hiding a control frees its room.
    bottom->SetVisible(false);
    // With bottom hidden, the side controls reach the padded bottom at 95, so their height becomes
    // 95 - 29 = 66. The wider parent moves right to x = 295 - 6 - 40 = 249.
    root.SetWidth(300);
    EXPECT_EQ(top->BoundsRect(), QRectF(7, 8, 284, 20));
    EXPECT_EQ(left->BoundsRect(), QRectF(5, 29, 30, 66));
    EXPECT_EQ(client->BoundsRect(), QRectF(36, 30, 212, 64));
    EXPECT_EQ(right->BoundsRect(), QRectF(249, 29, 40, 66));
}

TEST(ControlLayout, ControlsOfOneSideKeepTheOrderOfTheirPlaces)
{
    TLayout root;
    root.SetBounds(0, 0, 100, 100);
    auto *second = make<TLayout>(&root, "second");
    second->SetBounds(0, 50, 100, 10);
    auto *first = make<TLayout>(&root, "first");
    first->SetBounds(0, 0, 100, 30);
    // The update bracket holds the layout until both controls are aligned. They are then placed in
    // one pass, ordered by the positions set above (0 against 50), not by their creation order or
    // the order of the SetAlign calls.
    root.BeginUpdate();
    second->SetAlign(TAlignLayout::Top);
    first->SetAlign(TAlignLayout::Top);
    root.EndUpdate();
    // "first" lies above "second", so it stays first although created later.
    EXPECT_EQ(first->BoundsRect(), QRectF(0, 0, 100, 30));
    EXPECT_EQ(second->BoundsRect(), QRectF(0, 30, 100, 10));

    // Most* sides are laid out before the plain ones.
    auto *most = make<TLayout>(&root, "most", TAlignLayout::MostTop);
    most->SetHeight(5);
    // Although created last, the MostTop control takes the top 5 rows and pushes first down to y
    // 5.
    EXPECT_EQ(most->BoundsRect(), QRectF(0, 0, 100, 5));
    EXPECT_EQ(first->BoundsRect(), QRectF(0, 5, 100, 30));
}

TEST(ControlLayout, CentredAndFittedControlsKeepTheirSizeOrProportion)
{
    struct Case
    {
        TAlignLayout Align;
        QRectF Expected;
    };
    // The child is 40 x 40 in a 200 x 100 parent. Centring gives x = (200 - 40) / 2 = 80 and y =
    // (100 - 40) / 2 = 30. Fit scales the square to the parent's height, 100 x 100, centred at x
    // 50; FitLeft and FitRight push it to either side. None keeps the bounds set below.
    const Case cases[] = {
            {TAlignLayout::Center, QRectF(80, 30, 40, 40)},     {TAlignLayout::VertCenter, QRectF(0, 30, 200, 40)},
            {TAlignLayout::HorzCenter, QRectF(80, 0, 40, 100)}, {TAlignLayout::Fit, QRectF(50, 0, 100, 100)},
            {TAlignLayout::FitLeft, QRectF(0, 0, 100, 100)},    {TAlignLayout::FitRight, QRectF(100, 0, 100, 100)},
            {TAlignLayout::None, QRectF(3, 4, 40, 40)},
    };
    for (const Case &c : cases) {
        // Each case gets a fresh root, so one alignment's layout cannot carry into the next.
        TLayout root;
        root.SetBounds(0, 0, 200, 100);
        auto *child = make<TLayout>(&root, "child");
        child->SetBounds(3, 4, 40, 40);
        child->SetAlign(c.Align);
        // Prints the enum key of the failing case, which needs TAlignLayout registered with Qt's
        // meta-object system.
        EXPECT_EQ(child->BoundsRect(), c.Expected) << QMetaEnum::fromType<TAlignLayout>().valueToKey(int(c.Align));
    }
}

TEST(ControlLayout, FormLaysOutItsControlsInsideItsPaddingAndUpdatesHoldTheLayout)
{
    TCommonCustomForm form;
    form.SetClientWidth(368);
    form.SetClientHeight(208);
    form.Padding()->SetRect(QRectF(QPointF(6, 6), QPointF(6, 6)));
    auto *layout = make<TLayout>(&form, "layoutToolTip", TAlignLayout::Client);
    auto *header = make<TText>(layout, "labelHeader", TAlignLayout::Top);
    header->SetHeight(25);
    header->Margins()->SetTop(8);
    // The form's client area of 368 x 208, less padding of 6 on each side, leaves 356 x 196 at
    // (6,6). The header is placed in layout coordinates, starting at its top margin of 8.
    EXPECT_EQ(layout->BoundsRect(), QRectF(6, 6, 356, 196));
    EXPECT_EQ(header->BoundsRect(), QRectF(0, 8, 356, 25));

    layout->BeginUpdate();
    header->SetHeight(40);
    // Inside the update, the header's own height change is applied at once; only moving it for a
    // new margin waits.
    EXPECT_EQ(header->BoundsRect(), QRectF(0, 8, 356, 40));
    header->Margins()->SetTop(10);
    EXPECT_EQ(header->Position()->Y(), 8); // held until the update ends
    layout->EndUpdate();
    EXPECT_EQ(header->BoundsRect(), QRectF(0, 10, 356, 40));
}

// ---- painting -------------------------------------------------------------------------

TEST(ControlPainting, OpacityMultipliesDownTheTree)
{
    TLayout root;
    root.SetBounds(0, 0, 20, 20);
    root.SetOpacity(0.5f);
    auto *rect = make<TRectangle>(&root, "rect", TAlignLayout::Client);
    rect->Fill()->SetColor(TAlphaColors::Black);
    rect->Stroke()->SetKind(TBrushKind::None);
    rect->SetOpacity(0.5f);
    // AbsoluteOpacity is the product down the chain, 0.5 x 0.5 = 0.25. With the stroke off only
    // the black fill paints, so the centre pixel's red should be about 255 x 0.75 = 191.
    EXPECT_FLOAT_EQ(rect->AbsoluteOpacity(), 0.25f);
    // Black at 0.25 over white.
    EXPECT_NEAR(qRed(render(&root, QSize(20, 20)).pixel(10, 10)), 191, 2);
}

TEST(ControlPainting, PathDataIsStretchedOrFittedToItsControl)
{
    TPath path;
    path.SetBounds(0, 0, 100, 50);
    path.Stroke()->SetKind(TBrushKind::None);
    path.Data()->SetData("M0,0 L10,0 L10,10 L0,10 Z");
    // Without a wrap mode set, the 10 x 10 square is stretched over the whole 100 x 50 control.
    EXPECT_EQ(path.ShapePath().boundingRect(), QRectF(0, 0, 100, 50));
    path.SetWrapMode(TPathWrapMode::Fit);
    // Fit scales by the smaller factor, min(100/10, 50/10) = 5, giving 50 x 50 centred at x = (100
    // - 50) / 2 = 25.
    EXPECT_EQ(path.ShapePath().boundingRect(), QRectF(25, 0, 50, 50));
    path.SetWrapMode(TPathWrapMode::Original);
    // Original keeps the data's own coordinates, unscaled.
    EXPECT_EQ(path.ShapePath().boundingRect(), QRectF(0, 0, 10, 10));

    // With a stroke the outline stays inside the control.
    path.SetWrapMode(TPathWrapMode::Stretch);
    path.Stroke()->SetKind(TBrushKind::Solid);
    path.Stroke()->SetThickness(4);
    // A stroke of 4 insets the stretched shape by half its thickness, 2, on every side, leaving
    // 100 - 4 = 96 by 50 - 4 = 46.
    EXPECT_EQ(path.ShapePath().boundingRect(), QRectF(2, 2, 96, 46));
    // The mouse hits the outline, not the whole rectangle.
    path.Data()->SetData("M0,0 L10,0 L0,10 Z");
    // Stretched to about (2,2), (98,2) and (2,48), the triangle contains (10,10). The point
    // (90,40) is inside the bounding rectangle but beyond the diagonal edge.
    EXPECT_TRUE(path.PointInObject(QPointF(10, 10)));
    EXPECT_FALSE(path.PointInObject(QPointF(90, 40)));
}

TEST(ControlPainting, GradientFillRunsFromStartToStopPosition)
{
    TRectangle rect;
    rect.SetBounds(0, 0, 10, 100);
    rect.Stroke()->SetKind(TBrushKind::None);
    rect.Fill()->SetKind(TBrushKind::Gradient);
    rect.Fill()->Gradient()->SetColors(0xFFFF0000u, 0xFF0000FFu); // red at the start, blue at the stop
    rect.Fill()->Gradient()->StartPosition()->SetPoint(QPointF(0.5, 1));
    rect.Fill()->Gradient()->StopPosition()->SetPoint(QPointF(0.5, 0));
    const QImage image = render(&rect, QSize(10, 100));
    // Start and stop positions are fractions of the control's size, so (0.5,1) is the bottom
    // centre and (0.5,0) the top centre. The pixels read lie near each of those edges.
    EXPECT_GT(qRed(image.pixel(5, 98)), 240); // bottom: start colour
    EXPECT_GT(qBlue(image.pixel(5, 1)), 240); // top: stop colour
}

TEST(ControlPainting, ShadowFallsBehindInItsDirectionWhileItsTriggerHolds)
{
    TLayout root;
    root.SetBounds(0, 0, 60, 60);
    auto *rect = make<TRectangle>(&root, "rect");
    rect->SetBounds(10, 10, 30, 30);
    // The square is white on the white background, so only the shadow can darken a pixel.
    rect->Fill()->SetColor(TAlphaColors::White);
    rect->Stroke()->SetKind(TBrushKind::None);
    auto *shadow = new TShadowEffect(nullptr);
    shadow->SetParentObject(rect);
    shadow->SetDistance(6);
    shadow->SetSoftness(0);
    shadow->SetOpacity(1);
    // Down and to the right of the white square the background turns dark.
    EXPECT_LT(qRed(render(&root, QSize(60, 60)).pixel(43, 43)), 20);
    EXPECT_EQ(qRed(render(&root, QSize(60, 60)).pixel(7, 7)), 255);

    // A trigger limits the effect to when the named property holds. The mouse is not over the
    // square yet, so there is no shadow until DoMouseEnter makes the condition true.
    shadow->SetTrigger("IsMouseOver=true");
    EXPECT_EQ(qRed(render(&root, QSize(60, 60)).pixel(43, 43)), 255);
    rect->DoMouseEnter();
    EXPECT_LT(qRed(render(&root, QSize(60, 60)).pixel(43, 43)), 20);
}

// ---- factory --------------------------------------------------------------------------

TEST(ControlFactory, CreatesOnlyTheWhitelistedClasses)
{
    TLayout owner;
    for (const QString &name : ControlClassNames()) {
        // Names are passed in lower case, and the object still reports the whitelist's spelling,
        // so the lookup ignores letter case.
        TFmxObject *o = CreateControlByClassName(name.toLower(), &owner);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->ClassName(), name);
    }
    EXPECT_TRUE(ControlClassNames().contains("TPath"));
    // Classes outside the whitelist, base classes and the empty name are all refused with
    // EClassNotFound. Reaching ADD_FAILURE means no exception was thrown.
    for (const char *refused : {"QWidget", "TForm", "TComponent", "TBaseToolTipObject", "TControl", ""}) {
        try {
            CreateControlByClassName(refused, &owner);
            ADD_FAILURE() << refused;
        } catch (const EClassNotFound &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Class %1 not found").arg(refused));
        }
    }
}

// ---- animation ------------------------------------------------------------------------

TEST(ControlAnimation, AnimatesAFloatPropertyByPath)
{
    TLayout target;
    target.SetBounds(0, 0, 10, 10);
    auto *anim = new TFloatAnimation(nullptr);
    anim->SetParentObject(&target);
    // The property is reached by a dotted path through the target: its Position object, then X.
    anim->SetPropertyName("Position.X");
    anim->SetStartValue(0);
    anim->SetStopValue(100);
    anim->SetDuration(1);
    int steps = 0, finished = 0;
    anim->OnProcess = [&](QObject *) { ++steps; };
    anim->OnFinish = [&](QObject *) { ++finished; };
    anim->Start();
    // Linear from 0 to 100 over a duration of 1, so a quarter of the way gives 25.
    anim->ProcessTick(0.25);
    EXPECT_FLOAT_EQ(target.Position()->X(), 25);
    anim->ProcessTick(1.0);
    EXPECT_FALSE(anim->Running());
    EXPECT_FLOAT_EQ(target.Position()->X(), 100);
    EXPECT_EQ(finished, 1);
    // OnProcess fires once per tick, the last one included, and OnFinish fires once, when the stop
    // value is reached.
    EXPECT_EQ(steps, 2);

    // Auto-reverse runs back to the start value; a loop never finishes on its own.
    anim->SetAutoReverse(true);
    anim->SetLoop(true);
    anim->Start();
    // With auto-reverse, one cycle runs 0 to 100 and back over twice the duration, so 1.5 into it
    // is halfway back, at 50.
    anim->ProcessTick(1.5);
    EXPECT_FLOAT_EQ(target.Position()->X(), 50);
    anim->ProcessTick(10.25);
    // With Loop set, the animation is still running even after a tick far past the end.
    EXPECT_TRUE(anim->Running());
    EXPECT_FLOAT_EQ(target.Position()->X(), 25);
    anim->Stop();
    // Stop leaves the property at 0, the start value, here.
    EXPECT_FLOAT_EQ(target.Position()->X(), 0);

    // An unknown property is left alone.
    anim->SetPropertyName("Nothing.Here");
    anim->Start();
    // A path that resolves to nothing makes ticks change nothing, and X keeps the 0 left by Stop.
    anim->ProcessTick(0.5);
    EXPECT_FLOAT_EQ(target.Position()->X(), 0);
}

TEST(ControlAnimation, RunsOnTheEventLoop)
{
    TLayout target;
    auto *anim = new TFloatAnimation(nullptr);
    anim->SetParentObject(&target);
    anim->SetPropertyName("Opacity");
    anim->SetStartValue(0);
    anim->SetStopValue(1);
    anim->SetDuration(0.1f);
    anim->Start();
    // There is no ProcessTick here: the animation advances by itself while qWaitFor spins the
    // event loop, for up to 2000 ms against a duration of 0.1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !anim->Running(); }, 2000));
    EXPECT_FLOAT_EQ(target.Opacity(), 1);
}

// ---- the window -------------------------------------------------------------------------

TEST(ControlWindow, RoutesClicksHoverAndKeysToTheControls)
{
    // The compositor query reports that a compositor is present. It is cleared at the end of the
    // test so later tests start without it.
    TForm::SetCompositorQuery([] { return true; });
    TForm form;
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    auto *button = make<TRectangle>(&form, "button");
    button->SetBounds(10, 10, 80, 30);
    auto *caption = make<TText>(button, "caption", TAlignLayout::Client);
    caption->SetHitTest(false); // clicks on the caption reach the button
    auto *icon = make<TRectangle>(button, "icon");
    // The icon at (60,5) inside the button covers window points (70,15) to (85,30). The click at
    // (75,22) therefore hits the icon, and, as the expected list shows, not the button.
    icon->SetBounds(60, 5, 15, 15);
    QStringList clicks;
    button->OnClick = [&](QObject *s) { clicks << static_cast<TControl *>(s)->Name(); };
    icon->OnClick = [&](QObject *s) { clicks << static_cast<TControl *>(s)->Name(); };
    int formDowns = 0;
    form.OnMouseDown = [&](QObject *, Qt::MouseButton, Qt::KeyboardModifiers, float, float) { ++formDowns; };
    QList<int> keys;
    form.OnKeyDown = [&](QObject *, int &key, QChar &, Qt::KeyboardModifiers) { keys << key; };

    form.Show();
    QWidget *w = form.Widget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(30, 25));  // the caption
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(75, 22));  // the icon
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(150, 80)); // the form
    EXPECT_EQ(clicks, QStringList({"button", "icon"}));
    // Only the click on the empty spot raises the form's OnMouseDown; presses taken by a control
    // do not.
    EXPECT_EQ(formDowns, 1);

    // Pressing on one control and releasing on another is no click.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(150, 80));
    EXPECT_EQ(clicks.size(), 2);

    QTest::mouseMove(w, QPoint(20, 20));
    // The test waits for the hover state instead of reading it straight after the move.
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->IsMouseOver(); }, 1000));
    QTest::mouseMove(w, QPoint(150, 80));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->IsMouseOver(); }, 1000));

    QTest::keyClick(w, Qt::Key_Escape);
    QTest::keyClick(w, Qt::Key_Return);
    // Qt's key codes reach OnKeyDown as 27 and 13 for Escape and Return.
    EXPECT_EQ(keys, QList<int>({27, 13}));
    form.Hide();
    TForm::SetCompositorQuery({});
}

TEST(ControlWindow, WithoutACompositorTheWindowIsCutToWhatItShows)
{
    // With no compositor reported, the form is not translucent, and its widget gets a mask cut to
    // the painted circle. The mask may appear only after the window is exposed, so the test waits
    // for it.
    TForm::SetCompositorQuery([] { return false; });
    TForm form;
    form.SetClientWidth(100);
    form.SetClientHeight(100);
    auto *circle = make<TCircle>(&form, "circle", TAlignLayout::Client);
    circle->Fill()->SetColor(TAlphaColors::Black);
    form.Show();
    ASSERT_FALSE(form.IsTranslucent());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.Widget()->mask().isEmpty(); }, 1000));
    const QRegion mask = form.Widget()->mask();
    EXPECT_TRUE(mask.contains(QPoint(50, 50)));
    EXPECT_FALSE(mask.contains(QPoint(2, 2))); // outside the circle
    form.Hide();
    TForm::SetCompositorQuery({});
}

// ---- through the XML serializer --------------------------------------------------------------

namespace {
// A tooltip whose window holds one control of each kind with non-default values.
class TTreeToolTip : public TBaseToolTipObject
{
public:
    // The form is created with the tooltip as its owner. The controls below form the tree Form >
    // Layout > Path > (Header, Picture), plus Layout > Button.
    explicit TTreeToolTip(TComponent *AOwner = nullptr) : TBaseToolTipObject(AOwner), Form(new TForm(this))
    {
        Layout = make<TLayout>(Form, "layoutToolTip", TAlignLayout::Client);
        Path = make<TPath>(Layout, "pathToolTip", TAlignLayout::Client);
        Header = make<TText>(Path, "labelHeader", TAlignLayout::Top);
        Button = make<TRoundRect>(Layout, "RoundButtonNext", TAlignLayout::Right);
        Picture = make<TImage>(Path, "Image");
    }
    static QString RegisteredTooltipClassName() { return "Tree"; }
    // The remaining overrides do nothing or return empty values; the test uses only the control
    // tree.
    void AdjustControlsByPointerPosition() override {}
    QPoint GetRelativePointerPosition(TTipPointerPosition) override { return {}; }
    TTipClosedReason DisplayIntroTip() override { return TTipClosedReason::None; }
    TControl *TopLevelContainer() override { return Layout; }
    TCommonCustomForm *ContainerForm() override { return Form; }
    void HideIntroTip() override {}
    void ReadContainerFormFromString(const QString &) override {}
    TShapesArray GetShapesArray() override { return {}; }
    QString GetVisualControlText(TControl *) override { return {}; }
    void SetVisualControlText(TControl *, const QString &) override {}

    // Pointers into the tree, used to set values on the source and to read them back from the
    // target.
    TForm *Form;
    TLayout *Layout;
    TPath *Path;
    TText *Header;
    TRoundRect *Button;
    TImage *Picture;
};
} // namespace

TEST(ControlSerialization, ATreeSurvivesXmlWriteAndRead)
{
    TTreeToolTip source;
    source.SetName("tip");
    source.Path->Data()->SetData("M0,0 L368,0 L368,180 L20,180 L0,208 Z");
    source.Path->SetWrapMode(TPathWrapMode::Fit);
    source.Path->Fill()->SetKind(TBrushKind::Gradient);
    source.Path->Fill()->Gradient()->SetColors(0xFFA3EAFFu, TAlphaColors::White);
    source.Path->Fill()->Gradient()->StartPosition()->SetPoint(QPointF(0.5, 1));
    source.Path->Stroke()->SetColor(0x39000000u);
    source.Path->Stroke()->SetDash(TStrokeDash::Dash);
    source.Path->Stroke()->SetThickness(2.5f);
    source.Header->SetText("HEADER");
    source.Header->TextSettings()->Font()->SetFamily("Verdana");
    source.Header->TextSettings()->Font()->SetSize(24);
    source.Header->TextSettings()->Font()->SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic});
    source.Header->TextSettings()->SetHorzAlign(TTextAlign::Leading);
    source.Header->Margins()->SetTop(8);
    source.Header->SetHeight(25);
    source.Header->SetOpacity(0.75f);
    source.Button->SetWidth(81);
    source.Button->SetCorners({TCorner::TopLeft});
    source.Button->SetVisible(false);
    source.Picture->SetWrapMode(TImageWrapMode::Stretch);
    QImage picture(4, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    source.Picture->MultiResBitmap()->Add()->Bitmap()->SetImage(picture);

    QDomDocument doc;
    QDomElement root = doc.createElement("Elements");
    doc.appendChild(root);
    // The whole tooltip is written as one element under the Elements root, which is why the read
    // below takes the root's first child element.
    TqvVeltoraXMLSerializer(doc).WriteTopLevelElement(&source, root);

    TTreeToolTip target;
    QDomDocument reread;
    // The document is turned into text and parsed again, so the read goes through the XML text
    // rather than reusing the same DOM nodes.
    ASSERT_TRUE(reread.setContent(doc.toString()));
    // Values are read into a target built the same way, so each written control has a counterpart
    // of the same name and class.
    TqvVeltoraXMLSerializer(reread).ReadTopLevelElement(&target, reread.documentElement().firstChildElement());

    EXPECT_EQ(target.Path->Data()->Data(), source.Path->Data()->Data());
    EXPECT_EQ(target.Path->WrapMode(), TPathWrapMode::Fit);
    EXPECT_EQ(target.Path->Fill()->Kind(), TBrushKind::Gradient);
    ASSERT_EQ(target.Path->Fill()->Gradient()->Points()->Count(), 2);
    EXPECT_EQ(target.Path->Fill()->Gradient()->Points()->Points(0)->Color(), TAlphaColor(0xFFA3EAFFu));
    EXPECT_EQ(target.Path->Fill()->Gradient()->StartPosition()->Point(), QPointF(0.5, 1));
    EXPECT_EQ(target.Path->Stroke()->Color(), TAlphaColor(0x39000000u));
    EXPECT_EQ(target.Path->Stroke()->Dash(), TStrokeDash::Dash);
    EXPECT_FLOAT_EQ(target.Path->Stroke()->Thickness(), 2.5f);
    EXPECT_EQ(target.Header->Text(), "HEADER");
    EXPECT_EQ(target.Header->TextSettings()->Font()->Family(), "Verdana");
    EXPECT_FLOAT_EQ(target.Header->TextSettings()->Font()->Size(), 24);
    EXPECT_TRUE(target.Header->TextSettings()->Font()->Style().Contains(TFontStyle::fsItalic));
    EXPECT_EQ(target.Header->TextSettings()->HorzAlign(), TTextAlign::Leading);
    EXPECT_FLOAT_EQ(target.Header->Margins()->Top(), 8);
    EXPECT_FLOAT_EQ(target.Header->Height(), 25);
    EXPECT_FLOAT_EQ(target.Header->Opacity(), 0.75f);
    EXPECT_FLOAT_EQ(target.Button->Width(), 81);
    EXPECT_EQ(target.Button->Corners(), TCorners({TCorner::TopLeft}));
    EXPECT_FALSE(target.Button->Visible());
    EXPECT_EQ(target.Picture->WrapMode(), TImageWrapMode::Stretch);
    ASSERT_EQ(target.Picture->MultiResBitmap()->Count(), 1);
    EXPECT_EQ(target.Picture->MultiResBitmap()->Items(0)->Bitmap()->Image().pixel(1, 1), QColor(Qt::red).rgb());
}

// A control hears of changes to the objects it holds (its fill and stroke, their
// gradients, its place, margins, padding and path) without a connection of its own to
// each, a brush only of the part its kind uses, and nothing while a part is silenced;
// the parts still tell anyone else who listens.
TEST(ControlModel, ChangesOfAControlsPartsReachIt)
{
    TPath path;
    int changes = 0;
    // Counts every Changed signal the path raises; each case below resets the count first.
    QObject::connect(&path, &TControl::Changed, [&changes] { ++changes; });
    TGradient *gradient = path.Fill()->Gradient();
    const struct
    {
        const char *Name;
        std::function<void()> Change;
        bool Heard;
    } cases[] = {
            {"fill colour", [&] { path.Fill()->SetColor(0xFF102030u); }, true},
            {"stroke colour", [&] { path.Stroke()->SetColor(0xFF405060u); }, true},
            {"gradient of a solid fill", [&] { gradient->Points()->Points(0)->SetColor(0xFF010203u); }, false},
            {"gradient of a gradient fill",
             [&] {
                 // Switching the kind is itself a change, so the count is reset again to measure
                 // only the gradient's stop position.
                 path.Fill()->SetKind(TBrushKind::Gradient);
                 changes = 0;
                 gradient->StopPosition()->SetX(0.25f);
             },
             true},
            {"position", [&] { path.Position()->SetX(17); }, true},
            {"margins", [&] { path.Margins()->SetLeft(3); }, true},
            {"padding", [&] { path.Padding()->SetLeft(4); }, true},
            {"path data", [&] { path.Data()->SetData(QStringLiteral("M0,0 L10,10 Z")); }, true},
            {"silenced fill",
             [&] {
                 // The blocker silences the fill until the lambda ends, so its colour change never
                 // reaches the path.
                 const QSignalBlocker block(path.Fill());
                 path.Fill()->SetColor(0xFF708090u);
             },
             false},
    };
    // The cases share one path and run in order, so the fill keeps the Gradient kind after the
    // fourth case, both for the later cases and for the final check.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        changes = 0;
        c.Change();
        EXPECT_EQ(changes > 0, c.Heard);
    }
    int fillSignals = 0;
    QObject::connect(path.Fill(), &TBrush::Changed, [&fillSignals] { ++fillSignals; });
    // The start position's change reaches the fill's own listeners exactly once.
    path.Fill()->Gradient()->StartPosition()->SetY(0.75f);
    EXPECT_EQ(fillSignals, 1);
}

// A brush makes its gradient and its bitmap only when asked for them: a control that
// is written, read back with the same defaults, copied or assigned keeps none, while
// it writes and paints exactly as one that made them; values of its own make them.
TEST(ControlModel, ABrushMakesItsGradientAndBitmapOnlyWhenAskedFor)
{
    // Writes one rectangle as XML text, so two instances can be compared by their output.
    const auto written = [](TRectangle &Rect) {
        QDomDocument doc;
        QDomElement root = doc.createElement("Rect");
        doc.appendChild(root);
        TqvVeltoraXMLSerializer(doc).WriteInstance(&Rect, root);
        return doc.toString();
    };
    // True when neither brush of the rectangle holds a gradient or bitmap of its own.
    const auto makesNone = [](const TRectangle &Rect) {
        return !Rect.Fill()->HasOwnGradient() && !Rect.Fill()->HasOwnBitmap() && !Rect.Stroke()->HasOwnGradient() &&
               !Rect.Stroke()->HasOwnBitmap();
    };
    TRectangle fresh, made;
    EXPECT_TRUE(makesNone(fresh));
    // Merely calling the getters makes these objects, holding default values.
    made.Fill()->Gradient();
    made.Fill()->Bitmap();
    made.Stroke()->Gradient();
    const QString text = written(fresh);
    // Objects that hold only defaults add nothing to the output, and writing fresh does not make
    // any.
    EXPECT_EQ(text, written(made));
    EXPECT_TRUE(makesNone(fresh));
    fresh.Fill()->SetKind(TBrushKind::Gradient);
    made.Fill()->SetKind(TBrushKind::Gradient);
    // Painted as gradients, a brush without its own gradient and one with a default gradient give
    // the same image.
    EXPECT_EQ(render(&fresh, QSize(40, 30)), render(&made, QSize(40, 30)));
    fresh.Fill()->SetKind(TBrushKind::Solid);

    TRectangle reread;
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(text));
    // Reading text with no gradient or bitmap values makes none of them, and writing again gives
    // identical text.
    TqvVeltoraXMLSerializer(doc).ReadInstance(&reread, doc.documentElement());
    EXPECT_TRUE(makesNone(reread));
    EXPECT_EQ(written(reread), text);

    TRectangle copied;
    // When the source has none, neither copying published properties nor assigning the brush makes
    // the objects.
    CopyPublishedProperties(&fresh, &copied);
    copied.Fill()->Assign(fresh.Fill());
    EXPECT_TRUE(makesNone(copied));

    // Values of its own: made, and the defaults every other brush reads stay as they were.
    made.Fill()->Gradient()->SetColors(0xFFFF0000u, 0xFF0000FFu);
    made.Fill()->Bitmap()->SetWrapMode(TWrapMode::TileStretch);
    // Assigning a brush that has values of its own gives the target its own gradient, with red as
    // the first point and TileStretch as the bitmap's wrap mode.
    copied.Fill()->Assign(made.Fill());
    ASSERT_TRUE(copied.Fill()->HasOwnGradient());
    EXPECT_EQ(copied.Fill()->Gradient()->Points()->Points(0)->Color(), TAlphaColor(0xFFFF0000u));
    EXPECT_EQ(copied.Fill()->Bitmap()->WrapMode(), TWrapMode::TileStretch);
    TRectangle fromFile;
    ASSERT_TRUE(doc.setContent(written(made)));
    // Only what was given values is read back as own. The stroke's gradient on made was created
    // but held defaults, so fromFile makes none for its stroke.
    TqvVeltoraXMLSerializer(doc).ReadInstance(&fromFile, doc.documentElement());
    ASSERT_TRUE(fromFile.Fill()->HasOwnGradient());
    EXPECT_EQ(fromFile.Fill()->Gradient()->Points()->Points(1)->Color(), TAlphaColor(0xFF0000FFu));
    EXPECT_FALSE(fromFile.Stroke()->HasOwnGradient());
    // fresh still writes the first text, so changing made's gradient did not alter the defaults
    // that other brushes read.
    EXPECT_EQ(written(fresh), text);
    // Assigning defaults to a brush that made its own resets them in place.
    TGradient *own = copied.Fill()->Gradient();
    // The brush keeps its own gradient object and resets its values in place; the default first
    // point colour is black.
    copied.Fill()->Assign(fresh.Fill());
    EXPECT_EQ(copied.Fill()->Gradient(), own);
    EXPECT_EQ(own->Points()->Points(0)->Color(), TAlphaColors::Black);
}
