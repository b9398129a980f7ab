/*
 * Builds the rounded kind on the rectangular one: the window restyles the outline and the button
 * bar, and the tooltip adds four corner tail positions whose outlines come from the rounded path
 * table. AdjustControlsByPointerPosition either draws the untailed outline, or lets the
 * rectangular kind set its margins first and then applies the rounded outline and the corner
 * margins. GetRelativePointerPosition handles the corners itself and passes other positions to the
 * rectangular kind.
 */
#include "tooltips/_IntroPlayerToolTipRoundedRectangle.h"

#include "tooltips/_ToolTipOutlines.h"

using P = TTipPointerPosition;

TformRoundedRectangularToolTip::TformRoundedRectangularToolTip(TComponent *AOwner, TTooltipWindowContent Content)
    : TformRectangularToolTip(AOwner, Content)
{
    // Only content other than Empty is restyled; an Empty window keeps the base's settings.
    if (Content == TTooltipWindowContent::Empty) return;
    pathToolTip->Fill()->Gradient()->SetColors(0xFFF0FFFFu, TAlphaColors::White); // azure to white
    pathToolTip->Padding()->SetRect(QRectF(QPointF(1, 0), QPointF(1, 1)));
    pathToolTip->Stroke()->SetColor(0xFF057AB7u);
    // Top is only the starting outline; AdjustControlsByPointerPosition replaces it with the
    // outline for the calculated position.
    pathToolTip->Data()->SetData(SVGPathsOnTipPositionRoundedRectangle()[int(P::Top)]);
    RectangleBottom->Fill()->SetKind(TBrushKind::None);
    RectangleBottom->Stroke()->SetKind(TBrushKind::None);
    RectangleBottom->SetHeight(50);
    RectangleBottom->Padding()->SetBottom(8);
    for (TRoundRect *button : {RRectButtonNext, RRectButtonCancel}) {
        button->Fill()->SetColor(0xFF87CEFAu); // light sky blue
        button->SetHeight(30);
        button->Margins()->SetLeft(16);
        button->Margins()->SetRight(16);
    }
}

TVeltoraToolTipRoundedRectangleCustom::TVeltoraToolTipRoundedRectangleCustom(TComponent *AOwner,
                                                                             TFormFactory MakeWindow)
    : TVeltoraToolTipRectangleCustom(AOwner, MakeWindow)
{
    // The corners join the positions the rectangular kind supports, and the whole enlarged set is
    // then allowed.
    for (P p : {P::LeftTop, P::LeftBottom, P::RightTop, P::RightBottom}) SupportedTipPointerPositions.Include(p);
    SetAllowedPointerPositions(SupportedTipPointerPositions);
}

TformChatBalloonToolTip *TVeltoraToolTipRoundedRectangleCustom::CreateTooltipForm(TComponent *AOwner)
{
    return new TformRoundedRectangularToolTip(AOwner);
}

TShapesArray TVeltoraToolTipRoundedRectangleCustom::GetShapesArray() { return SVGPathsOnTipPositionRoundedRectangle(); }

void TVeltoraToolTipRoundedRectangleCustom::SetNoTipPointer(bool Value)
{
    TVeltoraToolTipRectangleCustom::SetNoTipPointer(Value);
    // Turning the tail off redraws the untailed rounded outline at once, after the base call, and
    // only if a window exists.
    if (Value && TooltipForm()) SetOutline(SVGPathRoundedRectangleNoTip());
}

void TVeltoraToolTipRoundedRectangleCustom::AdjustControlsByPointerPosition()
{
    TformRectangularToolTip *f = RectangularForm();
    if (!f) return;
    if (NoTipPointer()) {
        SetOutline(SVGPathRoundedRectangleNoTip());
        LayOutControls();
        RefreshShadow();
        return;
    }
    // The margins of the positions the rectangular kind knows.
    TVeltoraToolTipRectangleCustom::AdjustControlsByPointerPosition();
    // The position indexes the outline table, which must have an entry for each position value.
    const P pos = CalculatedTipPointerPosition;
    const QString &outline = SVGPathsOnTipPositionRoundedRectangle()[int(pos)];
    if (outline.isEmpty()) return; // a position without an outline leaves it as it is
    SetOutline(outline);
    if (TryToAdjustControlsOnShapeChange()) {
        // With H = 200, a bottom corner gives the bar a bottom margin of 25, and a top corner
        // gives the header 25 + 20 = 45 and the picture 10.
        const float H = f->Height();
        // A tail at an end of a side takes that side's room as a tail in its middle does.
        if (pos == P::LeftTop || pos == P::LeftBottom)
            SetMarginsForPosition(P::Left);
        else if (pos == P::RightTop || pos == P::RightBottom)
            SetMarginsForPosition(P::Right);
        switch (pos) {
        case P::LeftBottom:
        case P::RightBottom: f->RectangleBottom->Margins()->SetBottom(0.125f * H); break;
        case P::LeftTop:
        case P::RightTop:
            // From fixed bases (the rectangular header default, the picture's design
            // margin), so that adjusting again changes nothing.
            f->labelHeader->Margins()->SetTop(0.125f * H + 0.1f * H);
            f->Image->Margins()->SetTop(0.05f * H);
            break;
        // Any other position, including the middle of a side, puts the picture back at its design
        // top.
        default: f->Image->Margins()->SetTop(0); break;
        }
        // With a top margin of 10, the picture lands at -11 + 10 = -1.
        f->Image->Position()->SetY(TformRectangularToolTip::ImageDesignTop + f->Image->Margins()->Top());
    }
    LayOutControls();
    RefreshShadow();
}

QPoint TVeltoraToolTipRoundedRectangleCustom::GetRelativePointerPosition(TTipPointerPosition Position)
{
    const TformChatBalloonToolTip *f = TooltipForm();
    const int W = f->Width(), H = f->Height();
    // These are offsets from the pointer to the window's top-left: a 150-high window with a
    // LeftBottom tail sits at (0, -150), and the right corners shift it left by the width.
    switch (Position) {
    case P::LeftTop: return QPoint(0, 0);
    case P::LeftBottom: return QPoint(0, -H);
    case P::RightTop: return QPoint(-W, 0);
    case P::RightBottom: return QPoint(-W, -H);
    default: return TVeltoraToolTipRectangleCustom::GetRelativePointerPosition(Position);
    }
}
