/*
 * Styles the cloud window with a diagonal gradient and the BottomLeft outline, and reshapes the
 * tooltip for its pointer position. The buttons sit at the top of the cloud by default and move to
 * the bottom only for the top corners.
 */
#include "tooltips/_IntroPlayerToolTipSpeechBalloon.h"

#include "tooltips/_ToolTipOutlines.h"

using P = TTipPointerPosition;

TformSpeechBalloonToolTip::TformSpeechBalloonToolTip(TComponent *AOwner, TTooltipWindowContent Content)
    : TformChatBalloonToolTip(AOwner, Content)
{
    if (Content == TTooltipWindowContent::Empty) return;
    TBrush *fill = pathToolTip->Fill();
    fill->Gradient()->SetColors(0xFF76F4FDu, 0xFFD3E1FEu);
    fill->Gradient()->StartPosition()->SetPoint(QPointF(0, 1.0));
    fill->Gradient()->StopPosition()->SetPoint(QPointF(1.0, 0));
    pathToolTip->Stroke()->SetColor(0xFF6363E9u);
    pathToolTip->Data()->SetData(SVGPathsOnTipPositionSpeechBalloon()[int(P::BottomLeft)]);
    labelDescription->Margins()->SetBottom(64);
}

TformChatBalloonToolTip *TVeltoraToolTipCustomSpeechBalloon::CreateTooltipForm(TComponent *AOwner)
{
    return new TformSpeechBalloonToolTip(AOwner);
}

TShapesArray TVeltoraToolTipCustomSpeechBalloon::GetShapesArray() { return SVGPathsOnTipPositionSpeechBalloon(); }

void TVeltoraToolTipCustomSpeechBalloon::AdjustControlsByPointerPosition()
{
    TformChatBalloonToolTip *f = TooltipForm();
    if (!f) return;
    // Read once. When adjusting is allowed, the layout goes back to Top on each call, so a Bottom
    // left from an earlier top corner does not stay.
    const bool adjust = TryToAdjustControlsOnShapeChange();
    if (adjust) f->layoutManageTip->SetAlign(TAlignLayout::Top);
    const P pos = CalculatedTipPointerPosition;
    const QString &outline = SVGPathsOnTipPositionSpeechBalloon()[int(pos)];
    // An unsupported position, or one without an outline, keeps the current outline and shadow and
    // only redoes the layout.
    if (!SupportedTipPointerPositions.Contains(pos) || outline.isEmpty()) {
        LayOutControls();
        return;
    }
    SetOutline(outline);
    // The puffs above the cloud: the buttons go below the text.
    if (adjust && (pos == P::TopLeft || pos == P::TopRight)) f->layoutManageTip->SetAlign(TAlignLayout::Bottom);
    LayOutControls();
    RefreshShadow();
}
