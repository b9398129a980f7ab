/*
 * Lays out and draws a text control's string using its text settings. A change to the settings,
 * the text or AutoSize runs adjustSize, which resizes the control only while AutoSize is set. The
 * height always follows the text; the width follows it only without word wrap and without an align
 * layout. Paint draws into the local rectangle, eliding at the right when trimming is on and
 * wrapping is off.
 */
#include "controls/Text.h"

#include "controls/Brush.h"

#include <QFontMetricsF>
#include <QPainter>

TText::TText(TComponent *AOwner) : TControl(AOwner), FTextSettings(new TTextSettings(this))
{
    // A text control centres and wraps its text unless told otherwise.
    FTextSettings->SetHorzAlign(TTextAlign::Center);
    FTextSettings->SetVertAlign(TTextAlign::Center);
    FTextSettings->SetWordWrap(true);
    SetWidth(120);
    SetHeight(50);
    // Every settings change is measured again before the repaint, so an auto-sized control never
    // paints with its old size.
    connect(FTextSettings, &TTextSettings::Changed, this, [this] {
        adjustSize();
        Repaint();
    });
}

void TText::SetAutoSize(bool v)
{
    if (FAutoSize == v) return;
    FAutoSize = v;
    adjustSize();
}

void TText::SetText(const QString &v)
{
    if (FText == v) return;
    FText = v;
    adjustSize();
    Repaint();
}

void TText::adjustSize()
{
    if (!FAutoSize) return;
    const QFontMetricsF fm(FTextSettings->Font()->ToQFont());
    const int flags = FTextSettings->TextFlags();
    // Without word wrap, 1e6 acts as an unbounded width, so each line is measured unbroken; with
    // wrap, lines break at the control's current width.
    const qreal width = FTextSettings->WordWrap() ? Width() : 1e6;
    // The vertical alignment flags are cleared so the measured box is laid out from the top of the
    // 1e6-high area. Only the result's width and height are used.
    const QRectF need = fm.boundingRect(QRectF(0, 0, width, 1e6), flags & ~(Qt::AlignVCenter | Qt::AlignBottom), FText);
    // A wrapped text keeps the control's width, since that width is what it wraps to. An aligned
    // control's width belongs to its layout, so only the height changes there.
    if (!FTextSettings->WordWrap() && Align() == TAlignLayout::None) SetWidth(float(need.width()));
    SetHeight(float(need.height()));
}

void TText::Paint(QPainter &Canvas)
{
    // An empty text paints nothing, not even a font change on the canvas.
    if (FText.isEmpty()) return;
    Canvas.setRenderHint(QPainter::TextAntialiasing);
    Canvas.setFont(FTextSettings->Font()->ToQFont());
    Canvas.setPen(ToQColor(FTextSettings->FontColor()));
    const QRectF r = LocalRect();
    QString text = FText;
    // Eliding applies only to single-line text. A wrapped text is drawn as is, and lines that do
    // not fit are clipped by the flags' layout.
    if (FTextSettings->Trimming() != TTextTrimming::None && !FTextSettings->WordWrap())
        text = QFontMetricsF(Canvas.font()).elidedText(FText, Qt::ElideRight, r.width());
    Canvas.drawText(r, FTextSettings->TextFlags(), text);
}
