/*
 * Turns the chat balloon window into a rectangular tooltip and drives it through the eight pointer
 * positions. The window constructor restyles the designed controls, hides the chat button row, and
 * adds a shared information picture and a bottom bar carrying Next and Cancel. It then binds the
 * window, which a form-text reader must do itself for an empty window. On each show, the base
 * animation is extended with fades for the picture and bar and, for the four side middles, centred
 * growth. The tooltip picks its outline from the rectangle table or the no-tip outline, sets
 * margins in proportion to the window's size, and gives tail offsets for the side middles.
 */
#include "tooltips/_IntroPlayerToolTipRectangleNew.h"

#include "tooltips/_ToolTipOutlines.h"

#include <QPainter>
#include <cmath>

namespace {
using P = TTipPointerPosition;

// The picture in the top-left corner: an information sign, drawn once and shared by
// every window (so its encoding in files is made once too).
QImage drawInformationSign()
{
    // A 48 by 48 premultiplied image cleared to transparent, so only the sign itself is opaque.
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(QColor::fromRgba(0xFF046CD9u));
    // The disc spans 2 to 46 and the 2 px white pen reaches 1 px beyond it, to 1 and 47, so the
    // ring stays inside the 48 px image.
    p.drawEllipse(QRectF(2, 2, 44, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Dot and bar are both 6 px wide, from 21 to 27, centred on x = 24; the dot covers y 10 to 16
    // and the bar y 20 to 38.
    p.drawEllipse(QRectF(21, 10, 6, 6));
    p.drawRoundedRect(QRectF(21, 20, 6, 18), 2, 2);
    return image;
}

const QImage &informationSign()
{
    // Built on the first call only and returned as the same image on every later call.
    static const QImage sign = drawInformationSign();
    return sign;
}
} // namespace

// ---- the window ------------------------------------------------------------------------------

TformRectangularToolTip::TformRectangularToolTip(TComponent *AOwner, TTooltipWindowContent Content)
    : TformChatBalloonToolTip(AOwner, Content)
{
    // An empty window skips all the design below, BindControls included, because its controls come
    // from a form text read later.
    if (Content == TTooltipWindowContent::Empty) return;
    // Padding of 6 on each side: the first point gives Left and Top, the second gives Right and
    // Bottom (the margins below read the same way: the header gets 16, 24, 16, 0).
    layoutToolTip->Padding()->SetRect(QRectF(QPointF(6, 6), QPointF(6, 6)));
    // The chat-style button row gives way to the bottom bar.
    layoutManageTip->SetVisible(false);
    // Both gradient colours are white, so the body is plain white.
    pathToolTip->Fill()->Gradient()->SetColors(TAlphaColors::White, TAlphaColors::White);
    pathToolTip->Stroke()->SetColor(0xFF046CD9u);
    // Starts with the Top-pointer outline, the same position the tooltip sets as its design-time
    // position.
    pathToolTip->Data()->SetData(SVGPathsOnTipPositionRectangle()[int(P::Top)]);
    labelHeader->Margins()->SetRect(QRectF(QPointF(16, 24), QPointF(16, 0)));
    labelDescription->Margins()->SetRect(QRectF(QPointF(16, 16), QPointF(16, 16)));

    auto *image = addControl<TImage>(pathToolTip, "Image");
    image->SetBounds(ImageDesignLeft, ImageDesignTop, 63, 82);
    // A single bitmap item at scale 1 holds the shared sign.
    TFixedBitmapItem *item = image->MultiResBitmap()->Add();
    item->SetScale(1);
    item->Bitmap()->SetImage(informationSign());
    // FormShow sets this fade's timing on every show.
    addOpacityAnimation(image, "OpacityImageAnimation");

    // A bar docked at the bottom, 38 high, whose outline is a 200 by 38 rectangle with corners
    // rounded by 6.
    auto *bar = addControl<TPath>(pathToolTip, "RectangleBottom");
    bar->SetAlign(TAlignLayout::Bottom);
    bar->SetHeight(38);
    bar->Data()->SetData(QStringLiteral("M0,6 C0,2.7 2.7,0 6,0 L194,0 C197.3,0 200,2.7 200,6 L200,32 "
                                        "C200,35.3 197.3,38 194,38 L6,38 C2.7,38 0,35.3 0,32 Z"));
    bar->Fill()->SetKind(TBrushKind::Gradient);
    // A vertical gradient at x = 0.5, running from the blue at the bottom (y = 1) to white at the
    // top (y = 0).
    bar->Fill()->Gradient()->SetColors(0xFF0A57BCu, TAlphaColors::White);
    bar->Fill()->Gradient()->StartPosition()->SetPoint(QPointF(0.5, 1.0));
    bar->Fill()->Gradient()->StopPosition()->SetPoint(QPointF(0.5, 0));
    bar->Stroke()->SetColor(0xFF046CD9u);
    addOpacityAnimation(bar, "OpacityButtonsRectangleAnimation");

    // Both buttons get the same size, margins and colours; Next docks right and Cancel docks left.
    for (bool next : {true, false}) {
        TRoundRect *button = next ? addButton(bar, "RRectButtonNext", TAlignLayout::Right, "TextForNextButton", "Next",
                                              "ShadowEffect2")
                                  : addButton(bar, "RRectButtonCancel", TAlignLayout::Left, "TextForCancelButton",
                                              "Cancel", "ShadowEffect3");
        button->Margins()->SetRect(QRectF(QPointF(6, 6), QPointF(6, 6)));
        button->SetWidth(81);
        button->SetHeight(26);
        button->Fill()->SetColor(TAlphaColors::White);
        button->Stroke()->SetColor(0xFF046CD9u);
        button->Stroke()->SetThickness(0.5f);
    }
    // Only designed windows bind here.
    BindControls();
}

void TformRectangularToolTip::BindControls()
{
    // Binds the base controls first. Each lookup raises EReadError for a missing name or a control
    // of another class, so the click handlers below are wired only once every control is found.
    TformChatBalloonToolTip::BindControls();
    Image = findControl<TImage>(QStringLiteral("Image"));
    OpacityImageAnimation = findControl<TFloatAnimation>(QStringLiteral("OpacityImageAnimation"));
    RectangleBottom = findControl<TPath>(QStringLiteral("RectangleBottom"));
    OpacityButtonsRectangleAnimation = findControl<TFloatAnimation>(QStringLiteral("OpacityButtonsRectangleAnimation"));
    RRectButtonNext = findControl<TRoundRect>(QStringLiteral("RRectButtonNext"));
    TextForNextButton = findControl<TText>(QStringLiteral("TextForNextButton"));
    ShadowEffect2 = findControl<TShadowEffect>(QStringLiteral("ShadowEffect2"));
    RRectButtonCancel = findControl<TRoundRect>(QStringLiteral("RRectButtonCancel"));
    TextForCancelButton = findControl<TText>(QStringLiteral("TextForCancelButton"));
    ShadowEffect3 = findControl<TShadowEffect>(QStringLiteral("ShadowEffect3"));
    // The handlers sit on the round rectangles, so a click anywhere on a button, its text
    // included, reaches them.
    RRectButtonNext->OnClick = [this](QObject *Sender) { RRectButtonNextClick(Sender); };
    RRectButtonCancel->OnClick = [this](QObject *Sender) { RRectButtonCancelClick(Sender); };
}

void TformRectangularToolTip::FormShow(QObject *Sender)
{
    // The base show animation starts first; without an owning tooltip nothing is added.
    TformChatBalloonToolTip::FormShow(Sender);
    TVeltoraToolTipCustomBalloon *tip = IntroOwner;
    if (!tip) return;
    const TToolTipAnimation *anim = tip->Animation();
    const float D = anim->Duration(), a = anim->StartValue(), b = anim->StopValue();
    const bool loop = anim->Loop(), reverse = anim->AutoReverse();
    // The picture fades over half the duration from 0 to the stop value, whatever the start value
    // is; for example, 0.4 s and stop 1 gives 0.2 s from 0 to 1. It is started from
    // WidthAnimationProcess, not here.
    setupAnimation(OpacityImageAnimation, D / 2, 0, b, loop, reverse);
    // The bar fades in with every animation type.
    setupAnimation(OpacityButtonsRectangleAnimation, D, a, b, loop, reverse);
    OpacityButtonsRectangleAnimation->Start();
    // Cleared so that the width callback can reveal the picture once per show.
    FPictureRevealed = false;
    if (anim->AnimationType() != TTipAnimation::GrowFromTipPoint) return;

    // From the middle of a side the body grows to both sides of the tail (the width
    // animation already runs for these positions); the corners keep the base's growth.
    const float W = Width(), H = Height();
    const TBounds *pad = Padding();
    // For example, Size 300 with both paddings 10, a = 0 and b = 1 gives a start of (150 − 10) − 0
    // = 140 and a stop of 10 + 0 = 10; with a = 0.2 the start drops to 140 − 60 = 80.
    const auto fromSideMiddle = [&](TFloatAnimation *A, float Size, float Before, float After) {
        A->SetStartValue((Size / 2 - Before) - Size * a);
        A->SetStopValue(After + (1 - b) * Size);
    };
    // Top and Bottom centre the growth horizontally through LeftAnimation, and Left and Right
    // centre it vertically through TopAnimation. Right and Bottom also start the other axis's
    // animation with the values the base set.
    switch (tip->CalculatedTipPointerPosition) {
    case P::Top:
        fromSideMiddle(LeftAnimation, W, pad->Right(), pad->Left());
        LeftAnimation->Start();
        HeightAnimation->Start();
        break;
    case P::Left:
        fromSideMiddle(TopAnimation, H, pad->Bottom(), pad->Top());
        TopAnimation->Start();
        HeightAnimation->Start();
        break;
    case P::Right:
        fromSideMiddle(TopAnimation, H, pad->Bottom(), pad->Top());
        TopAnimation->Start();
        LeftAnimation->Start();
        HeightAnimation->Start();
        break;
    case P::Bottom:
        fromSideMiddle(LeftAnimation, W, pad->Right(), pad->Left());
        TopAnimation->Start();
        LeftAnimation->Start();
        HeightAnimation->Start();
        break;
    default: break;
    }
}

void TformRectangularToolTip::WidthAnimationProcess(QObject *Sender)
{
    // The base callback runs first and reveals the texts.
    TformChatBalloonToolTip::WidthAnimationProcess(Sender);
    // The midpoint of the width animation; for example, 20 to 300 gives 160. While the body is
    // narrower than that, the picture and bar stay hidden and their fades are stopped.
    const float half = WidthAnimation->StartValue() + (WidthAnimation->StopValue() - WidthAnimation->StartValue()) / 2;
    if (half > pathToolTip->Width()) {
        Image->SetVisible(false);
        RectangleBottom->SetVisible(false);
        OpacityImageAnimation->Stop();
        OpacityButtonsRectangleAnimation->Stop();
        FPictureRevealed = false;
    } else if (!FPictureRevealed && !OpacityImageAnimation->Running()) {
        FPictureRevealed = true;
        Image->SetVisible(true);
        RectangleBottom->SetVisible(true);
        OpacityImageAnimation->Start();
        OpacityButtonsRectangleAnimation->Start();
    }
}

// ---- the tooltip ------------------------------------------------------------------------------

TVeltoraToolTipRectangleCustom::TVeltoraToolTipRectangleCustom(TComponent *AOwner, TFormFactory MakeWindow)
    : TVeltoraToolTipCustomBalloon(AOwner, MakeWindow)
{
    // All eight positions are stored and made the allowed ones.
    SupportedTipPointerPositions = TTipPointerPositions{P::Top,     P::Left,     P::Right,      P::Bottom,
                                                        P::TopLeft, P::TopRight, P::BottomLeft, P::BottomRight};
    SetAllowedPointerPositions(SupportedTipPointerPositions);
    NoSaveControlProperties()->Add(QStringLiteral("TipImage.MultiResBitmap"));
    NoSaveControls()->Add(QStringLiteral("layoutManageTip")); // the chat-style button row
    SetDesignTimePointerPosition(P::Top);
    // The tail is shown by default.
    FNoTipPointer = false;
}

TformChatBalloonToolTip *TVeltoraToolTipRectangleCustom::CreateTooltipForm(TComponent *AOwner)
{
    return new TformRectangularToolTip(AOwner);
}

TformRectangularToolTip *TVeltoraToolTipRectangleCustom::RectangularForm() const
{
    // Null when there is no window or the window is of another class, so callers check the result.
    return qobject_cast<TformRectangularToolTip *>(TooltipForm());
}

// Replaces the Balloon table the chat kinds answer with the rectangle table.
TShapesArray TVeltoraToolTipRectangleCustom::GetShapesArray() { return SVGPathsOnTipPositionRectangle(); }

void TVeltoraToolTipRectangleCustom::SetNoTipPointer(bool Value)
{
    // The flag is kept even without a window. Only the outline changes here, with no relayout or
    // shadow refresh, and an empty table entry leaves the outline as it was.
    FNoTipPointer = Value;
    if (!TooltipForm()) return;
    if (Value) {
        SetOutline(SVGPathRectangleNoTip());
        return;
    }
    const QString outline = GetShapesArray()[int(DesignTimePointerPosition())];
    if (!outline.isEmpty()) SetOutline(outline);
}

void TVeltoraToolTipRectangleCustom::AdjustControlsByPointerPosition()
{
    TformRectangularToolTip *f = RectangularForm();
    if (!f) return;
    // Without a tail the margins stay as they are; only the outline, the layout and the shadow are
    // updated.
    if (FNoTipPointer) {
        SetOutline(SVGPathRectangleNoTip());
        LayOutControls();
        RefreshShadow();
        return;
    }
    const P pos = CalculatedTipPointerPosition;
    const QString &outline = SVGPathsOnTipPositionRectangle()[int(pos)];
    if (outline.isEmpty()) return; // no margin change, no shadow refresh
    SetOutline(outline);
    // Margins are recomputed only when TryToAdjustControlsOnShapeChange answers true; the layout
    // and shadow follow either way.
    if (TryToAdjustControlsOnShapeChange()) SetMarginsForPosition(pos);
    LayOutControls();
    RefreshShadow();
}

void TVeltoraToolTipRectangleCustom::SetMarginsForPosition(TTipPointerPosition Position)
{
    TformRectangularToolTip *f = RectangularForm();
    if (!f) return;
    const P pos = Position;
    const float W = f->Width(), H = f->Height();
    TBounds *bar = f->RectangleBottom->Margins();
    TBounds *header = f->labelHeader->Margins();
    TBounds *description = f->labelDescription->Margins();
    // The bar margins are reset to 0 so nothing from a previous position remains. For example,
    // with W 400 and H 200 the header gets 50, 25 and 50, and Left then sets the bar's left to 18
    // and the header's left to 40.
    bar->SetLeft(0);
    bar->SetRight(0);
    bar->SetBottom(0);
    header->SetLeft(0.125f * W);
    header->SetRight(0.125f * W);
    header->SetTop(0.125f * H);
    switch (pos) {
    case P::Left:
        bar->SetLeft(0.045f * W);
        header->SetLeft(0.1f * W);
        break;
    case P::Right:
        bar->SetRight(0.045f * W);
        header->SetRight(0.125f * W);
        break;
    case P::Bottom: bar->SetBottom(0.07f * H); break;
    case P::TopLeft:
        bar->SetLeft(0.06f * W);
        header->SetTop(0.125f * H);
        header->SetLeft(0.09f * W);
        break;
    case P::TopRight:
        bar->SetRight(0.06f * W);
        header->SetTop(0.125f * H);
        header->SetRight(0.09f * W);
        break;
    case P::BottomLeft:
        bar->SetLeft(0.06f * W);
        bar->SetBottom(0.06f * H);
        header->SetLeft(0.09f * W);
        break;
    case P::BottomRight:
        bar->SetRight(0.06f * W);
        bar->SetBottom(0.06f * H);
        // BottomRight keeps the header's default margins.
        break;
    default: // Top: the defaults
        break;
    }
    // The description copies the header's final side margins.
    description->SetLeft(header->Left());
    description->SetRight(header->Right());
}

QPoint TVeltoraToolTipRectangleCustom::GetRelativePointerPosition(TTipPointerPosition Position)
{
    const TformChatBalloonToolTip *f = TooltipForm();
    // The four side middles negate half the width or height, truncated toward zero; for example, W
    // 301 and H 151 give Top (−150, 0), Right (301, −75) and Bottom (−150, −151). Every other
    // position is left to the base.
    const int W = f->Width(), H = f->Height();
    switch (Position) {
    case P::Top: return QPoint(-int(std::trunc(W / 2.0)), 0);
    case P::Left: return QPoint(0, -int(std::trunc(H / 2.0)));
    case P::Right: return QPoint(W, -int(std::trunc(H / 2.0)));
    case P::Bottom: return QPoint(-int(std::trunc(W / 2.0)), -H);
    default: return TVeltoraToolTipCustomBalloon::GetRelativePointerPosition(Position);
    }
}
