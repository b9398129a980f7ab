/*
 * Implements the font and the text settings as persistent objects that report each real change
 * through Changed. Every setter returns early on an equal value, so Changed always means the state
 * differs. TTextSettings forwards its font's Changed as its own. Its Assign silences that forward
 * while copying the font, so one Assign emits one Changed. TextFlags turns the alignments and
 * wrapping into Qt flags for drawing and measuring.
 */
#include "controls/TextSettings.h"

#include <cmath>

void TFont::Assign(const TPersistent *Source)
{
    if (auto *f = qobject_cast<const TFont *>(Source)) {
        // Assigning a font to itself changes nothing and emits no Changed.
        if (f == this) return;
        FFamily = f->FFamily;
        FSize = f->FSize;
        FStyle = f->FStyle;
        Q_EMIT Changed();
        return;
    }
    // Any source that is not a TFont goes to the base class Assign.
    TPersistent::Assign(Source);
}

void TFont::SetFamily(const QString &v)
{
    if (FFamily == v) return;
    FFamily = v;
    Q_EMIT Changed();
}

void TFont::SetSize(float v)
{
    if (FSize == v) return;
    FSize = v;
    Q_EMIT Changed();
}

void TFont::SetStyle(TFontStyles v)
{
    if (FStyle == v) return;
    FStyle = v;
    Q_EMIT Changed();
}

QFont TFont::ToQFont() const
{
    QFont f(FFamily);
    // Sizes are pixels at scale 1, so a text looks the same on every paint device.
    f.setPixelSize(qMax(1, int(std::lround(FSize))));
    f.setBold(FStyle.Contains(TFontStyle::fsBold));
    f.setItalic(FStyle.Contains(TFontStyle::fsItalic));
    f.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
    f.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
    return f;
}

// ---- text settings --------------------------------------------------------------

TTextSettings::TTextSettings(QObject *parent) : TPersistent(parent), FFont(new TFont(this))
{
    // Any change of the font counts as a change of the settings, so observers of the settings need
    // no separate font connection.
    connect(FFont, &TFont::Changed, this, &TTextSettings::Changed);
}

void TTextSettings::Assign(const TPersistent *Source)
{
    if (auto *s = qobject_cast<const TTextSettings *>(Source)) {
        if (s == this) return;
        {
            // The blocker lives only for the font copy. Without it, the font's Changed would reach
            // observers through the forward before the other fields are copied, and a second
            // Changed would follow.
            const QSignalBlocker block(FFont);
            FFont->Assign(s->FFont);
        }
        FFontColor = s->FFontColor;
        FHorzAlign = s->FHorzAlign;
        FVertAlign = s->FVertAlign;
        FTrimming = s->FTrimming;
        FWordWrap = s->FWordWrap;
        // One Changed for the whole copy, emitted even when every copied value was already equal.
        Q_EMIT Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TTextSettings::SetFontColor(TAlphaColor v)
{
    if (FFontColor == v) return;
    FFontColor = v;
    Q_EMIT Changed();
}

void TTextSettings::SetHorzAlign(TTextAlign v)
{
    if (FHorzAlign == v) return;
    FHorzAlign = v;
    Q_EMIT Changed();
}

void TTextSettings::SetVertAlign(TTextAlign v)
{
    if (FVertAlign == v) return;
    FVertAlign = v;
    Q_EMIT Changed();
}

void TTextSettings::SetTrimming(TTextTrimming v)
{
    if (FTrimming == v) return;
    FTrimming = v;
    Q_EMIT Changed();
}

void TTextSettings::SetWordWrap(bool v)
{
    if (FWordWrap == v) return;
    FWordWrap = v;
    Q_EMIT Changed();
}

int TTextSettings::TextFlags() const
{
    // Each alignment maps to exactly one Qt flag per axis. Leading maps to left and top, and
    // Trailing maps to right and bottom.
    int flags = 0;
    switch (FHorzAlign) {
    case TTextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TTextAlign::Leading: flags |= Qt::AlignLeft; break;
    case TTextAlign::Trailing: flags |= Qt::AlignRight; break;
    }
    switch (FVertAlign) {
    case TTextAlign::Center: flags |= Qt::AlignVCenter; break;
    case TTextAlign::Leading: flags |= Qt::AlignTop; break;
    case TTextAlign::Trailing: flags |= Qt::AlignBottom; break;
    }
    // The wrap flag is what makes drawText and boundingRect break lines at the given rectangle's
    // width.
    if (FWordWrap) flags |= Qt::TextWordWrap;
    return flags;
}
