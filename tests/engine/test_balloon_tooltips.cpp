// The four plain tooltip kinds on a real X server: where their windows go for each
// pointer position, the margins and outlines that follow the position, the
// countdown, keys, mouse and closing the window, the end of a display on every path,
// the show animation, the shaped window without a compositor, and reading the
// window's content from a form text.
#include "FakeMediaPlayer.h"
#include "PlatformFakes.h"
#include "SoundRecorder.h"
#include "TestSupport.h"
#include "ToolTipDisplay.h"
#include "controls/FormWidget.h"
#include "platform/PlatformServices.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "project/_VeltoraXMLSerialize.h"
#include "rtl/ComponentStream.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"
#include "tooltips/_IntroPlayerToolTipRectangleNew.h"
#include "tooltips/_IntroPlayerToolTipRoundedRectangle.h"
#include "tooltips/_IntroPlayerToolTipSpeechBalloon.h"
#include "tooltips/_ToolTipAudio.h"
#include "tooltips/_ToolTipOutlines.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace {
using P = TTipPointerPosition;
using Action = std::function<void(TformChatBalloonToolTip *)>;

// Each kind maps to one concrete tooltip class in newTip. Every table and loop below tells the
// kinds apart only by this value and by a cast of the shown window.
enum class Kind
{
    Chat,
    Speech,
    Rectangle,
    Rounded
};

// Builds a tooltip of kind K with its default properties. Its window exists from construction on,
// so tests can read and change the form before any display.
std::unique_ptr<TVeltoraToolTipCustomBalloon> newTip(Kind K)
{
    // Registration runs before every construction, so a test can build a tip whatever other tests
    // ran first.
    RegisterVeltoraEngineClasses();
    std::unique_ptr<TVeltoraToolTipCustomBalloon> tip;
    switch (K) {
    case Kind::Chat: tip = std::make_unique<TVeltoraToolTipChatBalloon>(); break;
    case Kind::Speech: tip = std::make_unique<TVeltoraToolTipSpeechBalloon>(); break;
    case Kind::Rectangle: tip = std::make_unique<TVeltoraToolTipRectangle>(); break;
    case Kind::Rounded: tip = std::make_unique<TVeltoraToolTipRoundedRectangle>(); break;
    }
    // Fixes the work area that placement is computed against. This keeps the expected corners of
    // the placement rows from depending on the screen the tests run on.
    tip->OurScreenWorkArea = QRectF(0, 0, 1920, 1080);
    return tip;
}

// Runs Act while the window is shown and returns the reason the display ended. Act has to end the
// display itself with a key, a click, a close or a hide, unless a countdown ends it. The countdown
// test passes an empty action for that reason.
TTipClosedReason display(TVeltoraToolTipCustomBalloon *Tip, const Action &Act) { return DisplayToolTip(Tip, Act); }

void key(TformChatBalloonToolTip *Form, Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    // The key goes straight to the shown window's widget, so the window's own key handling decides
    // whether the display ends.
    QTest::keyClick(Form->Widget(), Key, Modifiers);
}

void click(TformChatBalloonToolTip *Form, TControl *Control)
{
    // Clicks the middle of the control's absolute rectangle, which is in the window's coordinates.
    // A control hidden under another would pass the click to whatever lies on top.
    QTest::mouseClick(Form->Widget(), Qt::LeftButton, Qt::NoModifier, Control->AbsoluteRect().center().toPoint());
}

QString normalized(const QString &PathText)
{
    // Loading the path text into TPathData and reading it back gives both sides of an outline
    // comparison the same textual form. Table entries and the shown outline then compare equal
    // whatever their spacing or number format.
    TPathData d;
    d.SetData(PathText);
    return d.Data();
}

// Reads the outline that the shown window draws, in the form TPathData writes it, so it compares
// directly with normalized table entries.
QString outline(TVeltoraToolTipCustomBalloon *Tip) { return Tip->TooltipForm()->pathToolTip->Data()->Data(); }

// Window id 0 grabs the whole primary screen, so the picture holds the tooltip together with
// whatever lies under it.
QImage grabDesktop() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// A plain window over the whole primary screen, under the tooltips.
class Backdrop
{
public:
    // The frameless window covers the primary screen's geometry. Its one colour then tells desktop
    // pixels from tooltip pixels.
    explicit Backdrop(QColor Color) : w(nullptr, Qt::FramelessWindowHint)
    {
        w.setAutoFillBackground(true);
        QPalette p = w.palette();
        p.setColor(QPalette::Window, Color);
        w.setPalette(p);
        w.setGeometry(QGuiApplication::primaryScreen()->geometry());
        w.show();
        // Waits for the window to be exposed and then for the grabbed pixel at (5, 5) to take the
        // colour. Later grabs then never catch a desktop that is still half painted.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return grabDesktop().pixelColor(5, 5) == Color; }, 3000));
    }
    // The window lives as long as the Backdrop, so it stays under every tooltip shown in the same
    // test scope.
    QWidget w;
};

// Every TEST_F below runs under this fixture. The one test that must run without a compositor uses
// plain TEST and sets its own compositor query.
class BalloonTooltips : public CompositedToolTipTest
{};
} // namespace

// ---- registration and published properties -------------------------------------------------

TEST_F(BalloonTooltips, TheFourKindsAreRegisteredAfterTheDimmedBackgroundWithTheirWindows)
{
    // Registering before reading the repository makes sure the entries the rows expect are
    // present.
    RegisterVeltoraEngineClasses();
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    const struct
    {
        const char *Name, *ClassName, *Window;
        int Image;
    } rows[] = {{"Chat Balloon", "TVeltoraToolTipChatBalloon", "TformChatBalloonToolTip", 1},
                {"Speech Balloon", "TVeltoraToolTipSpeechBalloon", "TformSpeechBalloonToolTip", 2},
                {"Rectangular", "TVeltoraToolTipRectangle", "TformRectangularToolTip", 3},
                {"Rounded Rectangular", "TVeltoraToolTipRoundedRectangle", "TformRoundedRectangularToolTip", 4}};
    // Index 0 holds the dimmed background entry and the four kinds follow at 1 to 4, so at least
    // five entries are required before indexing.
    ASSERT_GE(registry.Count(), 5);
    EXPECT_EQ(registry.GetClassInfos(0).TipClassFriendlyName, "Dimmed background for tooltip - (NO ICON)");
    for (int i = 0; i < 4; ++i) {
        // Row i is compared with entry i + 1, which skips the dimmed background entry.
        const TIntroTooltipClassRepositoryInfo &info = registry.GetClassInfos(i + 1);
        EXPECT_EQ(info.TipClassFriendlyName, rows[i].Name);
        EXPECT_EQ(info.TipClassName, rows[i].ClassName);
        EXPECT_EQ(info.TipDescription, "with auto-close");
        EXPECT_EQ(info.TipCategory, "");
        // The image indices run 1 to 4 in the same order as the rows.
        EXPECT_EQ(info.TipImageIndex, rows[i].Image);
        EXPECT_FALSE(info.NoIcon);
        // Each tooltip class must have its window class registered too, or a display could not
        // build its form.
        EXPECT_TRUE(bool(FindComponentClass(rows[i].Window))) << rows[i].Window;
    }
}

TEST_F(BalloonTooltips, PublishedPropertiesFollowTheBaseInEachKindsOrder)
{
    // Returns the names declared after TargetWindowInfo, in declaration order. That is the part of
    // the published list that the kinds set for themselves.
    auto published = [](Kind K) {
        auto tip = newTip(K);
        QStringList names;
        for (const TPropInfo &p : GetPropListDeclared(tip.get())) names << p.Name;
        return names.mid(names.indexOf("TargetWindowInfo") + 1);
    };
    const QStringList common = {"Header",    "Description",       "Height",       "Width",
                                "ShowTimer", "NextOnTimerString", "ShadowEnabled"};
    // Both rectangular kinds publish NoTipPointer first and end with DimmedBG. The chat kind adds
    // Shape before DimmedBG.
    const QStringList rectangular = QStringList{"NoTipPointer"} + common + QStringList{"DimmedBG"};
    EXPECT_EQ(published(Kind::Chat), common + QStringList({"Shape", "DimmedBG"}));
    EXPECT_EQ(published(Kind::Speech), common + QStringList({"DimmedBG"}));
    EXPECT_EQ(published(Kind::Rectangle), rectangular);
    EXPECT_EQ(published(Kind::Rounded), rectangular);

    auto tip = newTip(Kind::Chat);
    // Defaults of a new tip: a 368 by 208 box, a "Next (%d)" countdown format and a bottom-left
    // tail at design time.
    EXPECT_EQ(tip->NextOnTimerString(), "Next (%d)");
    EXPECT_EQ(tip->Height(), 208);
    EXPECT_EQ(tip->Width(), 368);
    EXPECT_EQ(tip->DesignTimePointerPosition(), P::BottomLeft);
    // The dimmed background is a subcomponent of the tip, so it is saved with the tip and not as a
    // component of its own.
    EXPECT_TRUE(tip->DimmedBG()->IsSubComponent());
    EXPECT_EQ(tip->NoSaveControlProperties()->Count(), 16);
    tip->SetHeader("Welcome");
    // Setting the header reaches the window's header label at once, with no display in between.
    EXPECT_EQ(tip->TooltipForm()->labelHeader->Text(), "Welcome");
}

// ---- placement ----------------------------------------------------------------------------------

TEST_F(BalloonTooltips, EachPointerPositionPutsTheWindowWhereTheTailPointsAtTheAnchor)
{
    // W and H are the default width and height. pad is the amount by which corner tails on the
    // right sit inside the window's right edge. For TopRight the window's left edge lands at 900 −
    // (368 − 6) = 538.
    const int W = 368, H = 208, pad = 6;
    // The anchor the tail must point at in every row.
    const QPoint p(900, 500);
    const struct
    {
        Kind K;
        P Position;
        QPoint TopLeft;
        // The outline table of each row, indexed by the position's enum value.
        const TShapesArray &(*Table)();
    } rows[] = {
            {Kind::Chat, P::TopLeft, p, SVGPathsOnTipPositionChatBalloon},
            {Kind::Chat, P::TopRight, p - QPoint(W - pad, 0), SVGPathsOnTipPositionChatBalloon},
            {Kind::Chat, P::BottomLeft, p - QPoint(0, H), SVGPathsOnTipPositionChatBalloon},
            {Kind::Chat, P::BottomRight, p - QPoint(W - pad, H), SVGPathsOnTipPositionChatBalloon},
            {Kind::Speech, P::BottomRight, p - QPoint(W - pad, H), SVGPathsOnTipPositionSpeechBalloon},
            {Kind::Speech, P::TopLeft, p, SVGPathsOnTipPositionSpeechBalloon},
            {Kind::Rectangle, P::Top, p - QPoint(W / 2, 0), SVGPathsOnTipPositionRectangle},
            {Kind::Rectangle, P::Bottom, p - QPoint(W / 2, H), SVGPathsOnTipPositionRectangle},
            {Kind::Rectangle, P::Left, p - QPoint(0, H / 2), SVGPathsOnTipPositionRectangle},
            {Kind::Rectangle, P::Right, p - QPoint(W, H / 2), SVGPathsOnTipPositionRectangle},
            {Kind::Rectangle, P::TopRight, p - QPoint(W - pad, 0), SVGPathsOnTipPositionRectangle},
            {Kind::Rounded, P::LeftTop, p, SVGPathsOnTipPositionRoundedRectangle},
            {Kind::Rounded, P::LeftBottom, p - QPoint(0, H), SVGPathsOnTipPositionRoundedRectangle},
            {Kind::Rounded, P::RightTop, p - QPoint(W, 0), SVGPathsOnTipPositionRoundedRectangle},
            {Kind::Rounded, P::RightBottom, p - QPoint(W, H), SVGPathsOnTipPositionRoundedRectangle},
            {Kind::Rounded, P::Right, p - QPoint(W, H / 2), SVGPathsOnTipPositionRoundedRectangle},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.K) << " " << int(row.Position));
        // Each row gets a new tip, so no calculated position or outline carries over from the row
        // before.
        auto tip = newTip(row.K);
        tip->SetTipPointerLeft(p.x());
        tip->SetTipPointerTop(p.y());
        // Allowing one position only forces that position to be chosen, so the window's corner
        // follows from the row alone. For Rectangle and Right that is (900 − 368, 500 − 104) =
        // (532, 396).
        tip->SetAllowedPointerPositions(TTipPointerPositions{row.Position});
        QPoint shown;
        const TTipClosedReason reason = display(tip.get(), [&](TformChatBalloonToolTip *f) {
            // Reads the geometry while the window is shown, since it is only placed for the
            // display.
            shown = f->Widget()->geometry().topLeft();
            // An unmodified Return ends the display with ClickedNext, which is checked two lines
            // down.
            key(f, Qt::Key_Return);
        });
        EXPECT_EQ(reason, TTipClosedReason::ClickedNext);
        EXPECT_EQ(tip->CalculatedTipPointerPosition, row.Position);
        EXPECT_EQ(shown, row.TopLeft);
        // The shown outline must be exactly the table entry for the chosen position, after both
        // pass through TPathData.
        EXPECT_EQ(outline(tip.get()), normalized(row.Table()[int(row.Position)]));
    }
}

TEST_F(BalloonTooltips, RectangularKindsAllowOnlyThePositionsTheirOutlinesHave)
{
    // Chat and speech kinds allow corners only. The rectangle adds the side middles, and the
    // rounded kind also the ends of its left and right sides.
    const TTipPointerPositions corners{P::TopLeft, P::TopRight, P::BottomLeft, P::BottomRight};
    const TTipPointerPositions sides{P::Top, P::Left, P::Right, P::Bottom};
    const TTipPointerPositions ends{P::LeftTop, P::LeftBottom, P::RightTop, P::RightBottom};
    const struct
    {
        Kind K;
        TTipPointerPositions Expected;
    } rows[] = {{Kind::Chat, corners},
                {Kind::Speech, corners},
                {Kind::Rectangle, corners + sides},
                {Kind::Rounded, corners + sides + ends}};
    for (const auto &row : rows) {
        auto tip = newTip(row.K);
        // A new tip already allows exactly its kind's positions.
        EXPECT_EQ(tip->AllowedPointerPositions(), row.Expected);
        // Setting all positions is cut back to the kind's own set, so a position without an
        // outline can never be allowed.
        tip->SetAllowedPointerPositions(AllTipPointerPositions());
        EXPECT_EQ(tip->AllowedPointerPositions(), row.Expected);
        // Side-end positions only: the rectangular kind finds none, the rounded kind one.
        tip->SetAllowedPointerPositions(ends);
        // With only side-end positions allowed, the rectangle ends up with nothing allowed and
        // finds None. The rounded kind keeps all four and finds LeftTop first for this anchor.
        const P found = tip->GetPossiblePointerPosition(QPoint(900, 500));
        EXPECT_EQ(found, row.K == Kind::Rounded ? P::LeftTop : P::None);
    }
    // A position without an outline leaves the outline as it was.
    auto rect = newTip(Kind::Rectangle);
    const QString before = outline(rect.get());
    // LeftTop's entry in the rectangle table is empty. Forcing it bypasses the allowed set, which
    // is how the test reaches a position without an outline.
    rect->CalculatedTipPointerPosition = P::LeftTop;
    // The adjust leaves the outline untouched when the table entry is empty, so an empty string
    // never becomes the drawn path.
    rect->AdjustControlsByPointerPosition();
    EXPECT_EQ(outline(rect.get()), before);
}

TEST_F(BalloonTooltips, MarginsFollowThePointerPosition)
{
    // Margins are fractions of the box size. With 368 by 208, 0.1 × W is 36.8, 0.125 × H is 26 and
    // 0.045 × W is 16.56.
    const float W = 368, H = 208;
    struct Row
    {
        Kind K;
        P Position;
        // Each check runs on the tip's form after the adjust and makes its own expectations.
        std::function<void(TformChatBalloonToolTip *)> Check;
    };
    // The rectangular margins live on controls that only the rectangular window class has, so the
    // checks cast the base form down to it.
    auto rectangular = [](TformChatBalloonToolTip *f) { return qobject_cast<TformRectangularToolTip *>(f); };
    const Row rows[] = {
            // The chat and speech kinds: the button row above the texts with the tail below,
            // below them with the tail above; the texts keep clear of the row.
            {Kind::Chat, P::BottomLeft,
             [&](TformChatBalloonToolTip *f) {
                 // With a bottom-left tail the button row is aligned to the top, and the header
                 // starts at or below the row's bottom edge.
                 EXPECT_EQ(f->layoutManageTip->Align(), TAlignLayout::Top);
                 EXPECT_GE(f->labelHeader->AbsoluteRect().top(), f->layoutManageTip->AbsoluteRect().bottom());
             }},
            {Kind::Chat, P::TopRight,
             [&](TformChatBalloonToolTip *f) {
                 // With a top tail the row moves to the bottom, and the description has to end at
                 // or above the row's top.
                 EXPECT_EQ(f->layoutManageTip->Align(), TAlignLayout::Bottom);
                 EXPECT_LE(f->labelDescription->AbsoluteRect().bottom(), f->layoutManageTip->AbsoluteRect().top());
             }},
            {Kind::Speech, P::TopLeft,
             [&](TformChatBalloonToolTip *f) {
                 EXPECT_EQ(f->layoutManageTip->Align(), TAlignLayout::Bottom);
                 EXPECT_LE(f->labelDescription->AbsoluteRect().bottom(), f->layoutManageTip->AbsoluteRect().top());
             }},
            {Kind::Rectangle, P::Left,
             [&](TformChatBalloonToolTip *f) {
                 // A left-side tail gives the body a left margin of 0.045 × 368 = 16.56. The texts
                 // move in to 36.8 on the left, and the header keeps 0.125 × 368 = 46 on the
                 // right.
                 EXPECT_FLOAT_EQ(rectangular(f)->RectangleBottom->Margins()->Left(), 0.045f * W);
                 EXPECT_FLOAT_EQ(f->labelHeader->Margins()->Left(), 0.1f * W);
                 EXPECT_FLOAT_EQ(f->labelHeader->Margins()->Right(), 0.125f * W);
                 EXPECT_FLOAT_EQ(f->labelDescription->Margins()->Left(), 0.1f * W);
             }},
            {Kind::Rectangle, P::BottomLeft,
             [&](TformChatBalloonToolTip *f) {
                 // A bottom-left corner tail takes room on two sides: 0.06 × 368 = 22.08 on the
                 // left and 0.06 × 208 = 12.48 below.
                 EXPECT_FLOAT_EQ(rectangular(f)->RectangleBottom->Margins()->Left(), 0.06f * W);
                 EXPECT_FLOAT_EQ(rectangular(f)->RectangleBottom->Margins()->Bottom(), 0.06f * H);
                 // The header's top margin is 0.125 × 208 = 26, and the description's left margin
                 // is 0.09 × 368 = 33.12.
                 EXPECT_FLOAT_EQ(f->labelHeader->Margins()->Top(), 0.125f * H);
                 EXPECT_FLOAT_EQ(f->labelDescription->Margins()->Left(), 0.09f * W);
             }},
            {Kind::Rectangle, P::Bottom,
             [&](TformChatBalloonToolTip *f) {
                 // A tail in the middle of the bottom takes 0.07 × 208 = 14.56 below and leaves
                 // the left margin at zero.
                 EXPECT_FLOAT_EQ(rectangular(f)->RectangleBottom->Margins()->Bottom(), 0.07f * H);
                 EXPECT_FLOAT_EQ(rectangular(f)->RectangleBottom->Margins()->Left(), 0);
             }},
            {Kind::Rounded, P::RightBottom,
             [&](TformChatBalloonToolTip *f) {
                 // A tail at the lower end of the right side takes 0.125 × 208 = 26 below the
                 // body.
                 EXPECT_FLOAT_EQ(rectangular(f)->RectangleBottom->Margins()->Bottom(), 0.125f * H);
             }},
            {Kind::Rounded, P::LeftTop,
             [&](TformChatBalloonToolTip *f) {
                 // The header's top margin adds two fractions: 26 + 20.8 = 46.8.
                 EXPECT_FLOAT_EQ(f->labelHeader->Margins()->Top(), 0.125f * H + 0.1f * H);
                 // The tail at the top of the left side takes that side's room.
                 EXPECT_FLOAT_EQ(rectangular(f)->RectangleBottom->Margins()->Left(), 0.045f * W);
                 EXPECT_FLOAT_EQ(f->labelDescription->Margins()->Left(), 0.1f * W);
                 // The picture gets a top margin of 0.05 × 208 = 10.4.
                 EXPECT_FLOAT_EQ(rectangular(f)->Image->Margins()->Top(), 0.05f * H);
                 // The picture itself moves down by its margin.
                 EXPECT_FLOAT_EQ(rectangular(f)->Image->Position()->Y(),
                                 TformRectangularToolTip::ImageDesignTop + 0.05f * H);
             }},
            {Kind::Rounded, P::Right,
             [&](TformChatBalloonToolTip *f) {
                 // A tail in the middle of the right side leaves the picture at its design
                 // position.
                 EXPECT_FLOAT_EQ(rectangular(f)->Image->Position()->Y(), TformRectangularToolTip::ImageDesignTop);
             }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.K) << " " << int(row.Position));
        auto tip = newTip(row.K);
        // Setting the calculated position directly lets the adjust run without a display or an
        // anchor.
        tip->CalculatedTipPointerPosition = row.Position;
        // Adjusting again starts from the same bases.
        tip->AdjustControlsByPointerPosition();
        // Had the margins grown from their current values, this second call would double the
        // fractions the checks expect.
        tip->AdjustControlsByPointerPosition();
        row.Check(tip->TooltipForm());
    }

    // Without the adjust flag only the outline changes.
    auto tip = newTip(Kind::Rectangle);
    // With the flag off, the adjust only swaps the outline and leaves every control's margins as
    // designed.
    tip->SetTryToAdjustControlsOnShapeChange(false);
    tip->CalculatedTipPointerPosition = P::Left;
    tip->AdjustControlsByPointerPosition();
    // The header keeps its base left margin of 16, not the 36.8 it gets with the flag on.
    EXPECT_FLOAT_EQ(tip->TooltipForm()->labelHeader->Margins()->Left(), 16);
    EXPECT_EQ(outline(tip.get()), normalized(SVGPathsOnTipPositionRectangle()[int(P::Left)]));

    // The chat kinds' Rectangle shape has its own outline.
    auto chat = newTip(Kind::Chat);
    chat->CalculatedTipPointerPosition = P::BottomRight;
    // Changing the shape redraws the outline at once, from the chat rectangle table at the current
    // calculated position.
    chat->SetShape(TChatToolTipShape::Rectangle);
    EXPECT_EQ(outline(chat.get()), normalized(SVGPathsOnTipPositionChatRectangle()[int(P::BottomRight)]));
    // The test expects GetShapesArray to keep returning the balloon table even with the Rectangle
    // shape set.
    EXPECT_EQ(chat->GetShapesArray(), SVGPathsOnTipPositionChatBalloon());
}

TEST_F(BalloonTooltips, MirroredCornerOutlinesKeepTheQuotedEntry)
{
    const TShapesArray &chat = SVGPathsOnTipPositionChatBalloon();
    // Pins the start of the top-left entry, so a reordered or replaced table fails here first.
    EXPECT_TRUE(chat[int(P::TopLeft)].startsWith("m 64.455453,146.79123 c 2.667491"));
    TPathData topLeft, topRight;
    topLeft.SetData(chat[int(P::TopLeft)]);
    topRight.SetData(chat[int(P::TopRight)]);
    // A non-empty LastError would mean the path text did not parse, and the bounds below would
    // mean nothing.
    EXPECT_TRUE(topLeft.LastError().isEmpty());
    const QRectF a = topLeft.GetBounds(), b = topRight.GetBounds();
    // The top-right outline is the top-left one mirrored across x = 256. Its left bound is 512
    // minus the source's right bound, so a right bound of 300 gives a left bound of 212. The
    // vertical extent is unchanged.
    EXPECT_NEAR(b.left(), 512 - a.right(), 0.01);
    EXPECT_NEAR(b.top(), a.top(), 0.01);
    // Every non-empty entry of the five tables must parse without error.
    for (const TShapesArray *table :
         {&chat, &SVGPathsOnTipPositionChatRectangle(), &SVGPathsOnTipPositionSpeechBalloon(),
          &SVGPathsOnTipPositionRectangle(), &SVGPathsOnTipPositionRoundedRectangle()})
        for (const QString &entry : *table) {
            // Empty entries mark positions a kind has no outline for, and they are never parsed.
            if (entry.isEmpty()) continue;
            TPathData d;
            d.SetData(entry);
            EXPECT_TRUE(d.LastError().isEmpty()) << entry.toStdString();
        }
    // The rectangle has no outline for LeftTop. That is why it refuses the side-end positions in
    // the test above.
    EXPECT_TRUE(SVGPathsOnTipPositionRectangle()[int(P::LeftTop)].isEmpty());
    EXPECT_TRUE(SVGPathsOnTipPositionRectangle()[int(P::Top)].startsWith("m 91.220703,336.88477"));
}

TEST_F(BalloonTooltips, CentredOnTheTargetWindowInLogicalUnitsAtScaleTwo)
{
    // A window of 800 x 600 physical pixels at (400, 300) on a screen of scale 2:
    // logically (200, 150) with 400 x 300, centred at (400, 300).
    auto server = std::make_unique<TFakeDisplayServer>();
    // The fake window is given in physical pixels. The scale of 2 makes its logical rectangle
    // (200, 150, 400, 300), whose centre is (400, 300).
    server->Entries.append({7, "Editor", "Report", TWindowLayer::Normal, QRect(400, 300, 800, 600), 0});
    // The fake display server reports a compositor, so the tooltip shows as a composited window
    // here.
    server->Compositor = true;
    auto screens = std::make_unique<TFakeScreenMetrics>();
    screens->List.append({QRect(0, 0, 1920, 1080), 2.0, true});
    // Both setters hand back the services they replace. The test puts them back at the end, and
    // since EXPECT macros never leave the test early, that restore always runs.
    auto oldServer = PlatformServices::SetDisplayServer(std::move(server));
    auto oldScreens = PlatformServices::SetScreenMetrics(std::move(screens));

    auto tip = newTip(Kind::Chat);
    // The anchor is taken from the matching target window, not from TipPointerLeft and
    // TipPointerTop.
    tip->SetPositionAnchor(TTipPositionAnchor::PointOfWindow);
    tip->TargetWindowInfo()->SetTopWindowClassName("Editor");
    tip->TargetWindowInfo()->SetTopWindowTitle("Report");
    // The window is centred on the target window's centre and not placed by tail position.
    tip->TargetWindowInfo()->SetCenterOnWindow(true);
    QPoint shown;
    display(tip.get(), [&](TformChatBalloonToolTip *f) {
        shown = f->Widget()->geometry().topLeft();
        key(f, Qt::Key_Escape);
    });
    // Centre minus half the box: (400 − 184, 300 − 104) = (216, 196), all in logical units.
    EXPECT_EQ(shown, QPoint(400 - 368 / 2, 300 - 208 / 2));

    PlatformServices::SetDisplayServer(std::move(oldServer));
    PlatformServices::SetScreenMetrics(std::move(oldScreens));
}

TEST_F(BalloonTooltips, ScreenCentreCentresTheWindowAlsoWithoutAWorkArea)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The second area is empty. Centring must then fall back to the screen's geometry rather than
    // place the window at the origin.
    for (const QRectF area : {QRectF(0, 0, 1920, 1080), QRectF()}) {
        auto tip = newTip(Kind::Rectangle);
        tip->OurScreenWorkArea = area;
        tip->SetScreenCenter(true);
        QPoint shown;
        display(tip.get(), [&](TformChatBalloonToolTip *f) {
            shown = f->Widget()->geometry().topLeft();
            key(f, Qt::Key_Return);
        });
        // Centred on the real primary screen. On a 1920 by 1080 screen that is ((1920 − 368) / 2,
        // (1080 − 208) / 2) = (776, 436).
        EXPECT_EQ(shown, screen.topLeft() + QPoint((screen.width() - 368) / 2, (screen.height() - 208) / 2));
    }
}

// ---- ending a display ----------------------------------------------------------------------------

TEST_F(BalloonTooltips, EnterAndEscapeWithoutModifiersEndTheDisplay)
{
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        // With a modifier held, Return and Escape are ignored. The keypad Enter counts as
        // unmodified, because its keypad flag is not treated as a modifier.
        TTipClosedReason Expected; // None: ignored, the test then presses Escape
    } rows[] = {
            {Qt::Key_Return, Qt::NoModifier, TTipClosedReason::ClickedNext},
            {Qt::Key_Enter, Qt::KeypadModifier, TTipClosedReason::ClickedNext},
            {Qt::Key_Escape, Qt::NoModifier, TTipClosedReason::ClickedCancel},
            {Qt::Key_Return, Qt::ControlModifier, TTipClosedReason::None},
            {Qt::Key_Return, Qt::AltModifier, TTipClosedReason::None},
            {Qt::Key_Escape, Qt::ShiftModifier, TTipClosedReason::None},
            {Qt::Key_Space, Qt::NoModifier, TTipClosedReason::None},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.Key << " " << row.Modifiers);
        // A new tip for every row, so the reason read after the key comes only from that key.
        auto tip = newTip(Kind::Speech);
        TTipClosedReason afterKey = TTipClosedReason::None;
        const TTipClosedReason reason = display(tip.get(), [&](TformChatBalloonToolTip *f) {
            key(f, row.Key, row.Modifiers);
            // ClosedReason is read right after the key and before the display returns, so it shows
            // what this one key did.
            afterKey = tip->ClosedReason;
            // Ignored keys leave the display open, and Escape then ends it so the loop can go on.
            if (afterKey == TTipClosedReason::None) key(f, Qt::Key_Escape);
        });
        EXPECT_EQ(afterKey, row.Expected);
        // Rows whose key was ignored end through the fallback Escape, so they report
        // ClickedCancel.
        EXPECT_EQ(reason, row.Expected == TTipClosedReason::None ? TTipClosedReason::ClickedCancel : row.Expected);
    }
}

TEST_F(BalloonTooltips, ButtonsEndTheDisplayWithTheirReason)
{
    struct Row
    {
        Kind K;
        std::function<TControl *(TformChatBalloonToolTip *)> Button;
        TTipClosedReason Expected;
    };
    // The Next and Cancel buttons of the rectangular kinds exist only on the rectangular window
    // class.
    auto bar = [](TformChatBalloonToolTip *f) { return qobject_cast<TformRectangularToolTip *>(f); };
    const Row rows[] = {
            {Kind::Chat, [](TformChatBalloonToolTip *f) { return f->RoundButtonNext; }, TTipClosedReason::ClickedNext},
            {Kind::Chat, [](TformChatBalloonToolTip *f) { return f->SVGClose; }, TTipClosedReason::ClickedCancel},
            {Kind::Speech, [](TformChatBalloonToolTip *f) { return f->RoundButtonCancel; },
             TTipClosedReason::ClickedCancel},
            {Kind::Rectangle, [&](TformChatBalloonToolTip *f) { return bar(f)->RRectButtonNext; },
             TTipClosedReason::ClickedNext},
            {Kind::Rounded, [&](TformChatBalloonToolTip *f) { return bar(f)->RRectButtonCancel; },
             TTipClosedReason::ClickedCancel},
    };
    for (const Row &row : rows) {
        auto tip = newTip(row.K);
        // An anchor in the middle of the test screen keeps the window and its buttons fully on
        // screen, so the click lands on the button.
        tip->SetTipPointerLeft(900);
        tip->SetTipPointerTop(500);
        // The button's click alone has to end the display with its own reason.
        EXPECT_EQ(display(tip.get(), [&](TformChatBalloonToolTip *f) { click(f, row.Button(f)); }), row.Expected);
    }
}

TEST_F(BalloonTooltips, ClosingOrHidingTheWindowCancelsUnlessAReasonIsSet)
{
    const struct
    {
        const char *Name;
        Action Act;
        TTipClosedReason Expected;
    } rows[] = {
            {"closed", [](TformChatBalloonToolTip *f) { f->Widget()->close(); }, TTipClosedReason::ClickedCancel},
            {"Next, then closed",
             [](TformChatBalloonToolTip *f) {
                 click(f, f->RoundButtonNext);
                 // Closing after Next keeps ClickedNext, because a close only cancels while no
                 // reason is set yet.
                 f->Widget()->close();
             },
             TTipClosedReason::ClickedNext},
            {"hidden", [](TformChatBalloonToolTip *f) { f->Hide(); }, TTipClosedReason::ClickedCancel},
            {"ended by the play dialog",
             [](TformChatBalloonToolTip *f) {
                 // Ending through the owner with a reason already set reports that reason, so a
                 // dialog that ends the display decides how it ends.
                 f->IntroOwner->ClosedReason = TTipClosedReason::ClickedCancel;
                 f->IntroOwner->HideIntroTip();
             },
             TTipClosedReason::ClickedCancel},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        auto tip = newTip(Kind::Chat);
        tip->SetTipPointerLeft(900);
        tip->SetTipPointerTop(500);
        EXPECT_EQ(display(tip.get(), row.Act), row.Expected);
    }
}

TEST_F(BalloonTooltips, TheCountdownShowsTheSecondsLeftAndEndsWithTimerExpired)
{
    const struct
    {
        Kind K;
        const char *Format;
        bool ShowTimer;
        QStringList Texts;
    } rows[] = {
            {Kind::Chat, "Next (%d)", true, {"Next (2)", "Next (1)", "Next (0)"}},
            {Kind::Rectangle, "Next (%d)", true, {"Next (2)", "Next (1)", "Next (0)"}},
            // The format comes from files: only %d and %% are substituted.
            {Kind::Rounded, "Go %s %n %d %%", true, {"Go %s %n 2 %", "Go %s %n 1 %", "Go %s %n 0 %"}},
            {Kind::Chat, "Next (%d)", false, {"Next", "Next", "Next"}},
            {Kind::Chat, "", true, {"Next", "Next", "Next"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Format);
        auto tip = newTip(row.K);
        // A three-second countdown ticks three times, showing 2, 1 and 0 before the display ends
        // with TimerExpired.
        tip->SetAutoCloseSecs(3);
        tip->SetShowTimer(row.ShowTimer);
        // An empty format or a hidden timer leaves the buttons reading plain "Next" on every tick.
        tip->SetNextOnTimerString(row.Format);
        TformChatBalloonToolTip *form = tip->TooltipForm();
        // A 30 ms interval makes each countdown second pass in 30 ms, so every row ends quickly.
        form->TimerDelay->SetInterval(30);
        // Every Next button of the window, all of which have to show the same countdown text.
        const QList<TText *> texts = form->NextButtonTexts();
        QStringList seen, before;
        // The window's own handler is kept so the wrapper can run it first and read the texts
        // after it.
        const TNotifyEvent step = form->TimerDelay->OnTimer;
        form->TimerDelay->OnTimer = [&, step](QObject *Sender) {
            // What the buttons said before the first tick (read here: on a busy machine
            // the first tick can come before the display hands the window to the test).
            if (seen.isEmpty())
                for (TText *t : texts) before << t->Text();
            step(Sender);
            // After each tick every Next button shows the same text as the first one.
            for (TText *t : texts) EXPECT_EQ(t->Text(), texts.first()->Text());
            seen << texts.first()->Text();
        };
        // The action does nothing, so only the countdown can end this display.
        const TTipClosedReason reason = display(tip.get(), [](TformChatBalloonToolTip *) {});
        EXPECT_EQ(reason, TTipClosedReason::TimerExpired);
        EXPECT_EQ(seen, row.Texts);
        // Before the first tick the buttons read plain "Next", whatever the format.
        EXPECT_EQ(before, QStringList(texts.size(), "Next"));
        for (TText *t : texts) EXPECT_EQ(t->Text(), "Next"); // restored after the display
        // The countdown timer is off again after the display, so no tick is left to fire on a
        // hidden window.
        EXPECT_FALSE(form->TimerDelay->Enabled());
    }

    // Without a countdown nothing ticks.
    auto tip = newTip(Kind::Chat);
    bool enabled = true;
    // With no countdown set, the timer stays off during the display, and Return has to end it.
    display(tip.get(), [&](TformChatBalloonToolTip *f) {
        enabled = f->TimerDelay->Enabled();
        key(f, Qt::Key_Return);
    });
    EXPECT_FALSE(enabled);
}

TEST_F(BalloonTooltips, ADisplayEndsItsAudioAndDimmedLayerOnEveryPath)
{
    // Temporary audio files go to a folder of this test alone.
    const QString tmp = TestSupport::NewTempDir();
    // Setting TMPDIR makes temporary files land in tmp. An empty folder afterwards then shows the
    // display removed its audio file.
    qputenv("TMPDIR", tmp.toUtf8());
    // A player that throws from Play when asked, to reach the path where a display fails.
    struct ThrowingPlayer : TFakeMediaPlayer
    {
        bool Throw = false;
        void Play() override
        {
            if (Throw) throw EOSError("The audio device went away.");
            TFakeMediaPlayer::Play();
        }
    };
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "audio fails" : "audio plays");
        ThrowingPlayer player;
        player.Throw = failing;
        auto tip = newTip(Kind::Rounded);
        // The player lives on the stack for this iteration only. It is detached again at the end,
        // so the tip holds no pointer to it after that.
        tip->AudioContent()->SetMediaPlayer(&player);
        QBuffer wav;
        // A few bytes are enough as content. The test checks the player's file and state, never
        // the sound itself.
        wav.setData("RIFF....WAVEfmt ");
        wav.open(QIODevice::ReadOnly);
        tip->AudioContent()->ContentFromStream(&wav);
        tip->AudioContent()->SetContentExt("wav");
        tip->AudioContent()->SetUsedAudioType(TUsedAudioType::UseAudioFile);
        // The dimmed layer is on, so each path also has to hide it and clear its main window.
        tip->DimmedBG()->SetActive(true);

        bool playing = false, layerShown = false;
        QObject *mainWindow = nullptr;
        QString file;
        auto act = [&](TformChatBalloonToolTip *f) {
            playing = player.IsPlaying();
            file = player.FileName();
            layerShown = tip->DimmedBG()->Layer()->Visible();
            mainWindow = tip->DimmedBG()->MainWindow;
            key(f, Qt::Key_Return);
        };
        if (failing) {
            // With a failing player the display throws out of DisplayIntroTip. HideIntroTip then
            // runs as the caller's cleanup before the shared checks.
            EXPECT_THROW(tip->DisplayIntroTip(), EOSError);
            tip->HideIntroTip();
        } else {
            EXPECT_EQ(display(tip.get(), act), TTipClosedReason::ClickedNext);
            EXPECT_TRUE(playing);
            EXPECT_FALSE(file.isEmpty());
            EXPECT_TRUE(layerShown);
            // During the display the dimmed layer takes the tooltip's window as its main window.
            EXPECT_EQ(mainWindow, tip->TooltipForm());
        }
        // On both paths the player is left with no media and the temporary folder is empty.
        EXPECT_FALSE(player.HasMedia());
        EXPECT_TRUE(QDir(tmp).entryList(QDir::Files).isEmpty());
        EXPECT_FALSE(tip->DimmedBG()->Layer()->Visible());
        // The main window is cleared after the display, so the layer keeps no pointer to the
        // tooltip's window.
        EXPECT_EQ(tip->DimmedBG()->MainWindow, nullptr);
        // Detaches the player before it goes out of scope with this loop pass.
        tip->AudioContent()->SetMediaPlayer(nullptr);
    }
    // Restores the default temporary folder for the tests that follow.
    qunsetenv("TMPDIR");
}

// Next, Cancel and the countdown end the tooltip's speech with its display; nothing of
// that speech is heard afterwards and nothing brings the tooltip back.
TEST_F(BalloonTooltips, ASpeakingTooltipEndsItsSpeechWithItsDisplay)
{
    // An empty string means recording is possible. Otherwise the reason is given as the skip
    // message.
    const QString why = TSoundRecorder::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const struct
    {
        const char *Way;
        int Countdown;
        std::function<void(TformChatBalloonToolTip *)> End;
        TTipClosedReason Expected;
    } rows[] = {
            {"Next", 0, [](TformChatBalloonToolTip *f) { click(f, f->RoundButtonNext); },
             TTipClosedReason::ClickedNext},
            {"Cancel", 0, [](TformChatBalloonToolTip *f) { key(f, Qt::Key_Escape); }, TTipClosedReason::ClickedCancel},
            {"countdown", 2, [](TformChatBalloonToolTip *) {}, TTipClosedReason::TimerExpired},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Way);
        auto tip = newTip(Kind::Chat);
        // Zero seconds means no countdown, so only the click or key ends those rows. The countdown
        // row ends after two seconds.
        tip->SetAutoCloseSecs(row.Countdown);
        tip->AudioContent()->SetUsedAudioType(TUsedAudioType::UseTextToSpeech);
        tip->AudioContent()->TextToSpeechContent()->SetText(
                "This text is long enough to outlast the tooltip. It goes on and on, sentence after sentence, "
                "well past the moment the tooltip ends.");
        // The engine the tip's audio uses, so its events and speaking state are what the test
        // watches.
        IgoTextToSpeechRef engine = tip->AudioContent()->TextToSpeech();
        if (!engine->Available()) GTEST_SKIP() << "the speech voice is not installed";
        // The receiver is the context of both callbacks, which then stop being called once it is
        // destroyed at the end of the loop pass.
        QObject receiver;
        QStringList events;
        engine->SetOnSpeechStarted({&receiver, [&](IgoTextToSpeech *) { events << "started"; }});
        engine->SetOnSpeechFinished({&receiver, [&](IgoTextToSpeech *) { events << "finished"; }});

        TSoundRecorder recorder;
        // Recording starts before the display, so the recording covers the whole speech up to its
        // end.
        ASSERT_TRUE(recorder.Start());
        const TTipClosedReason reason = display(tip.get(), [&](TformChatBalloonToolTip *f) {
            // Waits up to ten seconds for the speech to start before the display is ended.
            EXPECT_TRUE(QTest::qWaitFor([&] { return events.contains("started"); }, 10000));
            QTest::qWait(800); // heard for a while
            row.End(f);
        });
        // Divides the recorded count by 2 and by Rate, which gives the seconds recorded when the
        // display returned. Sound later than this came after the tooltip ended.
        const double endedAt = recorder.Recorded() / 2.0 / TSoundRecorder::Rate;
        EXPECT_EQ(reason, row.Expected);
        EXPECT_FALSE(engine->IsSpeaking());
        QTest::qWait(1500); // a late report would show up now
        const QByteArray heard = recorder.Stop();
        EXPECT_FALSE(tip->TooltipForm()->Visible());
        // Exactly one start and one finish: ending the display reports the finish once, and no
        // late event adds another.
        EXPECT_EQ(events, QStringList({"started", "finished"}));
        // More than 0.4 seconds of sound proves the speech was really heard before the end.
        EXPECT_GT(TSoundRecorder::SecondsOfSound(heard), 0.4);
        // The last sound may lie at most 0.25 seconds after the display returned.
        EXPECT_LE(TSoundRecorder::EndOfSound(heard), endedAt + 0.25); // silent once the tooltip has gone
    }
}

TEST_F(BalloonTooltips, ATooltipFreedDuringItsDisplayEndsItAsCancel)
{
    // At once: the free is asked for by the first events the display handles.
    for (const int delayMs : {0, 50}) {
        SCOPED_TRACE(delayMs);
        // Ownership leaves the unique pointer, because deleteLater frees the tip during its own
        // display.
        TVeltoraToolTipCustomBalloon *raw = newTip(Kind::Chat).release();
        // The guard turns null once the tip is deleted, so the watchdog and the checks can tell
        // whether it was freed.
        QPointer<TVeltoraToolTipCustomBalloon> guard(raw);
        // A delay of 50 ms frees the tip while the display is already waiting for input.
        QTimer::singleShot(delayMs, raw, [raw] { raw->deleteLater(); });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Ends the display if the tip was never freed, so a failing run does not hang.
        QObject::connect(&watchdog, &QTimer::timeout, [guard] {
            if (guard) guard->HideIntroTip(); // the tooltip was not freed: end the wait
        });
        watchdog.start(10000);
        // Freeing the tip during its display ends the display with ClickedCancel.
        EXPECT_EQ(raw->DisplayIntroTip(), TTipClosedReason::ClickedCancel);
        EXPECT_TRUE(guard.isNull());
        // If the tip was freed, this deletes a null pointer, which does nothing. Otherwise it
        // frees the tip the watchdog ended.
        delete guard.data();
    }
}

// ---- the show animation --------------------------------------------------------------------------

TEST_F(BalloonTooltips, GrowingFromTheTailCornerRevealsTheTextsAtHalfWidth)
{
    const struct
    {
        Kind K;
        P Position;
        // Whether the top, left and height animations run for the row's tail position. These show
        // which corner or edge the window grows from.
        bool Top, Left, Height;
    } rows[] = {{Kind::Chat, P::BottomRight, true, true, true},
                {Kind::Chat, P::TopLeft, false, false, true},
                {Kind::Rectangle, P::Top, false, true, true},
                {Kind::Rounded, P::Left, true, false, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.K) << " " << int(row.Position));
        auto tip = newTip(row.K);
        tip->SetTipPointerLeft(900);
        tip->SetTipPointerTop(500);
        tip->SetAllowedPointerPositions(TTipPointerPositions{row.Position});
        tip->Animation()->SetAnimationType(TTipAnimation::GrowFromTipPoint);
        // A one-second animation leaves room for a check after 100 ms while the body is still
        // growing.
        tip->Animation()->SetDuration(1.0f);
        bool top = false, left = false, height = false, hiddenAtFirst = false, shownAtEnd = false;
        float leftStart = 0;
        display(tip.get(), [&](TformChatBalloonToolTip *f) {
            top = f->TopAnimation->Running();
            left = f->LeftAnimation->Running();
            height = f->HeightAnimation->Running();
            // The left animation's start value shows where in the window the growth begins.
            leftStart = f->LeftAnimation->StartValue();
            // A few frames in, the body is still narrow.
            QTest::qWait(100);
            // The texts stay hidden until the body reaches half its full width, (368 − 12) / 2 =
            // 178.
            hiddenAtFirst = !f->labelHeader->Visible() && f->layoutToolTip->Width() < (368 - 12) / 2;
            // Waits up to three seconds for the width animation to finish before the final checks.
            EXPECT_TRUE(QTest::qWaitFor([f] { return !f->WidthAnimation->Running(); }, 3000));
            shownAtEnd = f->labelHeader->Visible() && f->labelDescription->Visible();
            // At the end the body fills the window minus 12, so 356 wide.
            EXPECT_FLOAT_EQ(f->layoutToolTip->Width(), 368 - 12);
            key(f, Qt::Key_Return);
        });
        EXPECT_EQ(top, row.Top);
        EXPECT_EQ(left, row.Left);
        EXPECT_EQ(height, row.Height);
        EXPECT_TRUE(hiddenAtFirst);
        EXPECT_TRUE(shownAtEnd);
        // From the middle of the top edge: half the width in from the left.
        if (row.Position == P::Top) {
            // A tail in the middle of the top edge starts the growth at 368 / 2 − 6 = 178.
            EXPECT_FLOAT_EQ(leftStart, 368 / 2 - 6);
        } else if (row.Left) {
            // A tail on the right starts at the right edge, 368 − 6 = 362.
            EXPECT_FLOAT_EQ(leftStart, 368 - 6);
        }
    }
}

// ---- without a compositor -----------------------------------------------------------------------

TEST(BalloonTooltipsOnScreen, WithoutACompositorTheWindowIsCutToItsOutlineWithoutShadow)
{
    // The compositor query answers no, so the window is shown without translucency and cut to its
    // outline. The default query is put back after the display.
    TForm::SetCompositorQuery([] { return false; });
    Backdrop white(Qt::white);
    auto tip = newTip(Kind::Chat);
    tip->SetTipPointerLeft(400);
    tip->SetTipPointerTop(600);
    tip->SetAllowedPointerPositions(TTipPointerPositions{P::BottomLeft});
    // A hard, opaque shadow: a window cut by its pixels' alpha would keep it.
    TShadowEffect *shadow = tip->TooltipForm()->ShadowEffect1;
    // A fully opaque, hard shadow six pixels away would show in the grab if it were drawn.
    shadow->SetOpacity(1);
    shadow->SetSoftness(0);
    shadow->SetDistance(6);
    QImage shot;
    QRect window;
    QPainterPath body;
    bool translucent = true;
    display(tip.get(), [&](TformChatBalloonToolTip *f) {
        translucent = f->IsTranslucent();
        window = f->Widget()->geometry();
        // The outline in screen coordinates: the path's shape, moved by its control's place in the
        // window and by the window's place on screen.
        body = f->pathToolTip->ShapePath().translated(f->pathToolTip->AbsoluteRect().topLeft() + window.topLeft());
        // Gives the window 200 ms to be drawn before the grab.
        QTest::qWait(200);
        shot = grabDesktop();
        key(f, Qt::Key_Return);
    });
    // An empty query restores the default compositor check for later tests.
    TForm::SetCompositorQuery({});
    EXPECT_FALSE(translucent);
    // Outside the bubble (the window's top-right corner) the desktop shows.
    EXPECT_EQ(shot.pixelColor(window.topRight() + QPoint(-3, 3)), QColor(Qt::white));
    // Inside, the fill; a few pixels beyond its right and lower edges, where the
    // shadow would fall, the desktop again.
    const int y = int(body.boundingRect().center().y());
    // Starting from the right bound on the centre row, the loop walks left until it reaches the
    // first column inside the outline.
    int x = int(body.boundingRect().right());
    while (x > window.left() && !body.contains(QPointF(x + 0.5, y + 0.5))) --x;
    // Four pixels inside the right edge the fill shows, not the white desktop.
    EXPECT_NE(shot.pixelColor(x - 4, y), QColor(Qt::white));
    // Two to four pixels right of the edge lie within the six-pixel shadow distance, yet the
    // desktop must show there. The window is cut to its outline, so the shadow is not drawn.
    for (int d = 2; d <= 4; ++d) EXPECT_EQ(shot.pixelColor(x + d, y), QColor(Qt::white)) << d;
}

TEST_F(BalloonTooltips, PlayOnTopKeepsTheWindowAboveOthers)
{
    for (bool onTop : {false, true}) {
        auto tip = newTip(Kind::Chat);
        tip->PlayOnTop = onTop;
        // The flag starts as the opposite of the expectation, so a display that never ran the
        // action fails the check.
        bool flag = !onTop;
        display(tip.get(), [&](TformChatBalloonToolTip *f) {
            flag = f->Widget()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            key(f, Qt::Key_Return);
        });
        EXPECT_EQ(flag, onTop);
    }
}

// ---- the window's content from a form text --------------------------------------------------------

namespace {
// Text without the object block of the component named Name (its children too),
// or with an empty object of Class in its place.
QString withoutObject(const QString &Text, const QString &Name, const QString &Class = QString())
{
    // Finds the first line that starts the named object, removes it with its children up to its
    // matching end, and optionally puts an empty object of Class there. A name that is never found
    // leaves the text as it was.
    QStringList lines = Text.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].trimmed().startsWith("object " + Name + ":")) continue;
        // The indentation before "object" marks the object's own end line. Nested ends are
        // indented further and do not match.
        const QString indent = lines[i].left(lines[i].indexOf("object"));
        // The scan starts at the next line and stops at the first end line with exactly the same
        // indentation.
        int end = i + 1;
        while (end < lines.size() && lines[end] != indent + "end") ++end;
        lines.erase(lines.begin() + i, lines.begin() + end + 1);
        if (!Class.isEmpty()) {
            // Both inserts go to index i, so the later object line ends up above the end line.
            lines.insert(i, indent + "end");
            lines.insert(i, indent + "object " + Name + ": " + Class);
        }
        break;
    }
    return lines.join('\n');
}
} // namespace

TEST_F(BalloonTooltips, AFormTextRebuildsTheWindowWithItsHandlers)
{
    auto source = newTip(Kind::Rectangle);
    source->SetWidth(400);
    source->SetHeader("From the file");
    // The serialized window holds the changed width and header, so reading it back shows both
    // values arriving.
    const QString text = ComponentToText(source->TooltipForm());

    auto tip = newTip(Kind::Rectangle);
    // A guarded pointer to the current header. It turns null once reading the text replaces the
    // old controls.
    QPointer<TText> oldHeader = tip->TooltipForm()->labelHeader;
    tip->ReadContainerFormFromString(text);
    // Reading the text frees the old header, so the window's controls are rebuilt and not only
    // updated.
    EXPECT_TRUE(oldHeader.isNull());
    EXPECT_EQ(tip->Width(), 400);
    EXPECT_EQ(tip->Header(), "From the file");
    // After a rebuild the tip's top container and control lookups point at the new controls.
    EXPECT_EQ(tip->TopLevelContainer(), tip->TooltipForm()->layoutToolTip);
    EXPECT_EQ(tip->GetControlByName("RRectButtonNext"),
              qobject_cast<TformRectangularToolTip *>(tip->TooltipForm())->RRectButtonNext);
    // The rebuilt controls carry the window's handlers.
    tip->SetTipPointerLeft(900);
    tip->SetTipPointerTop(500);
    EXPECT_EQ(display(tip.get(),
                      [](TformChatBalloonToolTip *f) {
                          click(f, qobject_cast<TformRectangularToolTip *>(f)->RRectButtonNext);
                      }),
              TTipClosedReason::ClickedNext);
    // The same rebuilt tip can be displayed a second time, with the key handler still working.
    EXPECT_EQ(display(tip.get(), [](TformChatBalloonToolTip *f) { key(f, Qt::Key_Escape); }),
              TTipClosedReason::ClickedCancel);

    // A blank text changes nothing.
    TText *header = tip->TooltipForm()->labelHeader;
    // Text that is only whitespace and line breaks is ignored, and the header control stays the
    // same object.
    tip->ReadContainerFormFromString(" \r\n ");
    EXPECT_EQ(tip->TooltipForm()->labelHeader, header);
}

TEST_F(BalloonTooltips, AFormTextWithoutTheWindowsControlsIsRefusedAndTheWindowStays)
{
    auto source = newTip(Kind::Chat);
    const QString text = ComponentToText(source->TooltipForm());
    // The edits below look for these object lines. Without them, withoutObject would return the
    // text unchanged and the rows would test nothing.
    ASSERT_TRUE(text.contains("object labelHeader: TText"));
    const struct
    {
        const char *Name;
        QString Text;
        const char *Message;
    } rows[] = {
            {"a control missing", withoutObject(text, "SVGClose"), "no control \"SVGClose\""},
            {"a control of another class", withoutObject(text, "labelHeader", "TRectangle"),
             "\"labelHeader\" is a TRectangle, not a TText"},
            {"a class that is no control", withoutObject(text, "HeightAnimation", "TformVeltoraDimmedBG"),
             "TformVeltoraDimmedBG"},
            {"a class outside the whitelist", withoutObject(text, "HeightAnimation", "TProcess"), "TProcess"},
            {"a broken text", text.left(text.size() / 2), ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        auto tip = newTip(Kind::Chat);
        tip->SetHeader("Kept");
        TformChatBalloonToolTip *form = tip->TooltipForm();
        TText *header = form->labelHeader;
        // A refused text adds or removes no components.
        const int count = form->Components().size();
        try {
            tip->ReadContainerFormFromString(row.Text);
            // Reaching this line means the text was accepted, which the test counts as a failure.
            ADD_FAILURE() << "read without an error";
        } catch (const EReadError &e) {
            // The error message has to name what was wrong. The broken text row only needs some
            // EReadError, so its expected message is empty.
            EXPECT_TRUE(e.Message().contains(row.Message)) << e.Message().toStdString();
        }
        // After a refusal the same form is still in place with its old header and text, and it
        // still ends a display on Next.
        EXPECT_EQ(tip->TooltipForm(), form);
        EXPECT_EQ(form->labelHeader, header);
        EXPECT_EQ(tip->Header(), "Kept");
        EXPECT_EQ(form->Components().size(), count);
        EXPECT_EQ(display(tip.get(), [](TformChatBalloonToolTip *f) { click(f, f->RoundButtonNext); }),
                  TTipClosedReason::ClickedNext);
    }
}

TEST_F(BalloonTooltips, AProjectFileUpdatesTheWindowsControlsButNeverReplacesThem)
{
    auto tip = newTip(Kind::Speech);
    tip->SetHeader("Stored");
    // An explicit colour, so the read side can show the stored settings arrived.
    tip->TooltipForm()->labelHeader->TextSettings()->SetFontColor(0xFF112233u);
    QDomDocument doc;
    QDomElement root = doc.createElement("Elements");
    doc.appendChild(root);
    TqvVeltoraXMLSerializer(doc).WriteTopLevelElement(tip.get(), root);
    // A file that names another class for a control.
    QString xml = doc.toString();
    // Renames the header control's type in the written file to a window class that is not a TText.
    xml.replace("<labelHeader Type=\"TText\"", "<labelHeader Type=\"TformVeltoraDimmedBG\"");
    QDomDocument edited;
    ASSERT_TRUE(edited.setContent(xml));

    auto read = newTip(Kind::Speech);
    TText *header = read->TooltipForm()->labelHeader;
    // The read updates the existing window's controls from the file and never creates new ones.
    TqvVeltoraXMLSerializer(edited).ReadTopLevelElement(read.get(), edited.documentElement().firstChildElement());
    // The header control stays the same object despite the other class named in the file.
    EXPECT_EQ(read->TooltipForm()->labelHeader, header);
    EXPECT_EQ(read->Header(), "Stored");
    // The header's text and colour are still applied to the control that was kept.
    EXPECT_EQ(header->TextSettings()->FontColor(), TAlphaColor(0xFF112233u));
}

TEST_F(BalloonTooltips, EveryKindSurvivesTheProjectFileAndThePlayerFormat)
{
    RegisterVeltoraEngineClasses();
    // Adds one tip of each kind by its registered friendly name, with non-default values in all
    // the common properties.
    auto fill = [](TVeltoraDesignProject &Project) {
        for (const char *name : {"Chat Balloon", "Speech Balloon", "Rectangular", "Rounded Rectangular"}) {
            auto *tip = static_cast<TVeltoraToolTipCustomBalloon *>(
                    Project.AddTip(GlobalRegisteredIntroClasses().ClassByName(name)));
            tip->SetHeader(QString("Header of %1").arg(name));
            // A description with a CR LF line break must come back byte for byte.
            tip->SetDescription("Line one\r\nline two");
            tip->SetWidth(420);
            tip->SetHeight(230);
            tip->SetShowTimer(true);
            tip->SetNextOnTimerString("Weiter (%d)");
            tip->SetShadowEnabled(false);
            tip->DimmedBG()->SetActive(true);
            tip->DimmedBG()->SetWindowType(TDimWindowType::dwtEllipse);
            // Only the chat kind has a shape, and only tips that cast to
            // TVeltoraToolTipRectangleCustom get NoTipPointer.
            if (auto *chat = qobject_cast<TVeltoraToolTipChatBalloon *>(tip))
                chat->SetShape(TChatToolTipShape::Rectangle);
            if (auto *rect = qobject_cast<TVeltoraToolTipRectangleCustom *>(tip)) rect->SetNoTipPointer(true);
        }
    };
    auto check = [](const TVeltoraDesignProject &Project) {
        ASSERT_EQ(Project.GetTipsCount(), 4);
        for (int i = 0; i < 4; ++i) {
            // Every tip read back still casts to the balloon base class, so the loaded classes are
            // the registered ones.
            auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(Project.GetTips(i));
            ASSERT_NE(tip, nullptr);
            EXPECT_TRUE(tip->Header().startsWith("Header of "));
            EXPECT_EQ(tip->Description(), "Line one\r\nline two");
            EXPECT_EQ(tip->Width(), 420);
            EXPECT_EQ(tip->Height(), 230);
            EXPECT_TRUE(tip->ShowTimer());
            EXPECT_EQ(tip->NextOnTimerString(), "Weiter (%d)");
            EXPECT_FALSE(tip->ShadowEnabled());
            EXPECT_TRUE(tip->DimmedBG()->Active());
            EXPECT_EQ(tip->DimmedBG()->WindowType(), TDimWindowType::dwtEllipse);
            if (auto *chat = qobject_cast<TVeltoraToolTipChatBalloon *>(tip)) {
                EXPECT_EQ(chat->Shape(), TChatToolTipShape::Rectangle);
            }
            if (auto *rect = qobject_cast<TVeltoraToolTipRectangleCustom *>(tip)) {
                EXPECT_TRUE(rect->NoTipPointer());
            }
        }
        // The fourth tip comes back as the rounded class itself and not a base class, so the kind
        // is kept as well as the values.
        EXPECT_EQ(Project.GetTips(3)->metaObject(), &TVeltoraToolTipRoundedRectangle::staticMetaObject);
    };

    TVeltoraDesignProject project;
    fill(project);
    TVeltoraDesignProject fromXml;
    // The project is saved to XML, and a second project is loaded from that text.
    ASSERT_TRUE(fromXml.LoadFromXML(project.SaveToXML("roundtrip"), false, false));
    check(fromXml);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    project.WriteToPlayerFormatStream(&buffer);
    // The buffer is rewound after writing, so reading starts at its first byte.
    buffer.seek(0);
    TVeltoraDesignProject fromPlayerFormat;
    fromPlayerFormat.ReadFromPlayerFormatStream(&buffer);
    check(fromPlayerFormat);
}

// ---- pictures for the documentation -----------------------------------------------------------------

namespace {
// A desktop-like backdrop with a marker where the tooltips point.
class MarkedDesktop : public QWidget
{
public:
    // Covers the primary screen and waits until it is exposed, so the pictures show this desktop
    // under each tooltip.
    explicit MarkedDesktop(QPoint Mark) : QWidget(nullptr, Qt::FramelessWindowHint), FMark(Mark)
    {
        setGeometry(QGuiApplication::primaryScreen()->geometry());
        show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // A diagonal gradient from the top-left corner to the bottom-right corner fills the whole
        // window.
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x3B, 0x4C, 0x6B));
        g.setColorAt(1, QColor(0x7A, 0x8F, 0xA8));
        p.fillRect(rect(), g);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(QColor(0xE0, 0x40, 0x40));
        // The marker is a circle with a radius of six pixels, centred on the point the tooltips'
        // tails aim at.
        p.drawEllipse(QPointF(FMark), 6, 6);
    }

private:
    // The point the marker is drawn at, in the desktop window's coordinates.
    QPoint FMark;
};
} // namespace

// Writes the README's pictures of the four kinds when VELTORA_SCREENSHOTS_DIR names
// a folder (run under Xvfb with a compositor, e.g. "xcompmgr -n", for soft shadows).
TEST(BalloonTooltipPictures, EachKindOnTheDesktop)
{
    const QString dir = qEnvironmentVariable("VELTORA_SCREENSHOTS_DIR");
    // Without the variable there is nowhere to write, so the test is skipped.
    if (dir.isEmpty()) GTEST_SKIP() << "VELTORA_SCREENSHOTS_DIR is not set";
    const QPoint mark(700, 420);
    MarkedDesktop desktop(mark);
    const struct
    {
        Kind K;
        const char *File, *Header, *Description;
        P Position;
    } rows[] = {
            {Kind::Chat, "tooltip-chat-balloon.png", "Chat balloon",
             "Its tail points at the place the tour is about. Enter or Next goes on, Escape or Cancel ends the tour.",
             P::BottomLeft},
            {Kind::Speech, "tooltip-speech-balloon.png", "Speech balloon",
             "A thought cloud whose puffs trail to the place it points at.", P::BottomRight},
            {Kind::Rectangle, "tooltip-rectangular.png", "Rectangular",
             "A box with a small tail in the middle of a side or at a corner, and a countdown on its Next button.",
             P::Top},
            {Kind::Rounded, "tooltip-rounded-rectangular.png", "Rounded rectangular",
             "Rounded corners; it can also point from the ends of its left and right sides.", P::RightTop},
    };
    for (const auto &row : rows) {
        auto tip = newTip(row.K);
        tip->SetHeader(row.Header);
        tip->SetDescription(row.Description);
        tip->SetTipPointerLeft(mark.x());
        tip->SetTipPointerTop(mark.y());
        tip->SetAllowedPointerPositions(TTipPointerPositions{row.Position});
        // The rounded kind's tail at the end of a side takes room: a larger box.
        if (row.K == Kind::Rounded) {
            tip->SetWidth(440);
            tip->SetHeight(250);
        }
        // Only the rectangular picture shows a countdown on its Next button. The other kinds run
        // without one.
        tip->SetAutoCloseSecs(row.K == Kind::Rectangle ? 9 : 0);
        tip->SetShowTimer(true);
        display(tip.get(), [&](TformChatBalloonToolTip *f) {
            // Waits longer for the rectangular kind, whose Next button is counting down, before
            // the grab.
            QTest::qWait(row.K == Kind::Rectangle ? 1300 : 400);
            // The crop is the window grown by 30 pixels on every side, joined with a 40 by 40
            // square around the marker. Tooltip and marker then both show in the picture.
            const QRect area = f->Widget()
                                       ->geometry()
                                       .adjusted(-30, -30, 30, 30)
                                       .united(QRect(mark, QSize(1, 1)).adjusted(-20, -20, 20, 20));
            // The grab is saved under the row's file name in the chosen folder, and a failed save
            // fails the test.
            EXPECT_TRUE(grabDesktop().copy(area).save(dir + "/" + row.File));
            key(f, Qt::Key_Return);
        });
    }
}
