#include "tooltips/_IntroPlayerToolTipSpeechBalloon.h"

#include "tooltips/_ToolTipOutlines.h"

using P = TTipPointerPosition;

TformSpeechBalloonToolTip::TformSpeechBalloonToolTip(TComponent *AOwner) : TformChatBalloonToolTip(AOwner)
{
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

TShapesArray TVeltoraToolTipCustomSpeechBalloon::GetShapesArray()
{
    return SVGPathsOnTipPositionSpeechBalloon();
}

void TVeltoraToolTipCustomSpeechBalloon::AdjustControlsByPointerPosition()
{
    TformChatBalloonToolTip *f = TooltipForm();
    if (!f) return;
    const double H = f->Height(), W = f->Width();
    const bool adjust = TryToAdjustControlsOnShapeChange();
    if (adjust) {
        f->labelHeader->Margins()->SetTop(float(H * 8 / 192));
        f->labelDescription->Margins()->SetBottom(float(H * 64 / 192));
        f->labelDescription->Margins()->SetLeft(float(W * 32 / 368));
        f->labelDescription->Margins()->SetRight(float(W * 32 / 368));
        f->layoutManageTip->SetAlign(TAlignLayout::Top);
    }
    const P pos = CalculatedTipPointerPosition;
    const QString &outline = SVGPathsOnTipPositionSpeechBalloon()[int(pos)];
    if (!SupportedTipPointerPositions.Contains(pos) || outline.isEmpty()) return;
    SetOutline(outline);
    if (adjust && (pos == P::TopLeft || pos == P::TopRight)) {
        // The puffs above the cloud: the text moves down, the buttons go below it.
        f->labelHeader->Margins()->SetTop(float(H * 64 / 192));
        f->labelDescription->Margins()->SetBottom(float(H * 8 / 192));
        f->layoutManageTip->SetAlign(TAlignLayout::Bottom);
    }
    RefreshShadow();
}
