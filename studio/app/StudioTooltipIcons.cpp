/*
 * Draws the tooltip-kind icons in code. lookOf maps an image index to a shape, a rich-text flag
 * and a colour, and outline builds that shape on a 48 by 48 grid. paintKind scales the grid to the
 * requested size and paints the outline, the text lines and the badge. TooltipKindPixmap caches
 * each result by index, size and device pixel ratio, and FillTooltipImageList adds indexes 0 to 9
 * in order, so a list position equals its image index.
 */
#include "app/StudioTooltipIcons.h"

#include "app/GlyphsLayerManager.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {
enum class TShape
{
    Generic,
    Chat,
    Speech,
    Rectangle,
    Rounded
};

struct TKindLook
{
    TShape Shape;
    bool RichText;
    QColor Colour;
};

// Indexes 1 to 4 are the plain kinds and 6 to 9 the rich-text ones, with the same four shapes in
// another order; 0, 5 and any other value get the generic look.
TKindLook lookOf(int ImageIndex)
{
    switch (ImageIndex) {
    case 1: return {TShape::Chat, false, QColor(0x02, 0x7B, 0xAC)};
    case 2: return {TShape::Speech, false, QColor(0x2E, 0x9E, 0x5B)};
    case 3: return {TShape::Rectangle, false, QColor(0xD9, 0x82, 0x1E)};
    case 4: return {TShape::Rounded, false, QColor(0x8E, 0x44, 0xAD)};
    case 6: return {TShape::Chat, true, QColor(0x02, 0x7B, 0xAC)};
    case 7: return {TShape::Rectangle, true, QColor(0xD9, 0x82, 0x1E)};
    case 8: return {TShape::Speech, true, QColor(0x2E, 0x9E, 0x5B)};
    case 9: return {TShape::Rounded, true, QColor(0x8E, 0x44, 0xAD)};
    default: return {TShape::Generic, false, QColor(0x70, 0x70, 0x70)};
    }
}

// Body with a pointer tail from A over B to C, merged into one outline.
QPainterPath withTail(QPainterPath Body, QPointF A, QPointF B, QPointF C)
{
    QPainterPath tail(A);
    tail.lineTo(B);
    tail.lineTo(C);
    tail.closeSubpath();
    // united merges the triangle into the body, so the pen strokes one outer edge with no line
    // where tail and body overlap.
    return Body.united(tail);
}

// The window outline on a 48 x 48 grid.
QPainterPath outline(TShape Shape)
{
    QPainterPath p;
    switch (Shape) {
    case TShape::Chat: p.addRoundedRect(QRectF(4, 5, 40, 28), 12, 12); return withTail(p, {12, 31}, {8, 43}, {22, 32});
    case TShape::Speech: {
        p.addEllipse(QRectF(3, 4, 42, 30));
        QPainterPath tail(QPointF(14, 31));
        tail.quadTo(14, 40, 6, 44);
        tail.quadTo(20, 42, 24, 33);
        tail.closeSubpath();
        return p.united(tail);
    }
    case TShape::Rectangle: p.addRect(QRectF(4, 6, 40, 28)); return withTail(p, {10, 33}, {10, 44}, {20, 33});
    case TShape::Rounded:
        p.addRoundedRect(QRectF(4, 6, 40, 28), 6, 6);
        return withTail(p, {10, 33}, {10, 44}, {20, 33});
    case TShape::Generic: break;
    }
    // Only Generic reaches this point; it has no tail.
    p.addRoundedRect(QRectF(6, 8, 36, 32), 4, 4);
    return p;
}

QPixmap paintKind(int ImageIndex, int Size, qreal Ratio)
{
    const TKindLook look = lookOf(ImageIndex);
    // The pixel buffer is Size times Ratio, while the painter works in logical pixels: Size 24 at
    // ratio 2 gives a 48 by 48 buffer, and int() truncates fractional sizes.
    QPixmap pixmap(int(Size * Ratio), int(Size * Ratio));
    pixmap.setDevicePixelRatio(Ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on every coordinate is in grid units; at Size 24 the factor is 0.5.
    painter.scale(Size / 48.0, Size / 48.0);
    QLinearGradient fill(0, 4, 0, 44);
    fill.setColorAt(0, look.Colour.lighter(135));
    fill.setColorAt(1, look.Colour);
    painter.setPen(QPen(look.Colour.darker(140), 1.5));
    painter.setBrush(fill);
    painter.drawPath(outline(look.Shape));
    // Text lines: a header and two lines of description.
    painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
    const qreal top = 13;
    // The header line is shorter on rich-text kinds, which leaves room for the badge at the top
    // right.
    painter.drawLine(QPointF(12, top), QPointF(look.RichText ? 26 : 32, top));
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(12, top + 6), QPointF(36, top + 6));
    painter.drawLine(QPointF(12, top + 11), QPointF(30, top + 11));
    if (look.RichText) {
        // A badge with a styled "A" marks the rich-text kinds.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xC0, 0x39, 0x2B));
        painter.drawEllipse(QRectF(30, 2, 16, 16));
        QFont f = painter.font();
        f.setPixelSize(12);
        f.setBold(true);
        f.setItalic(true);
        painter.setFont(f);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(30, 2, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
    }
    return pixmap;
}
} // namespace

QPixmap TooltipKindPixmap(int ImageIndex, int Size)
{
    // Entries are never removed, so each distinct index, size and ratio is painted once.
    static QHash<quint64, QPixmap> cache;
    // Without an application object the ratio is 1.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The index goes in the upper 32 bits, the size from bit 8 up, and the ratio in quarter steps
    // in the low byte; ratio 1.5 gives 6.
    const quint64 key = (quint64(quint32(ImageIndex)) << 32) | (quint64(Size) << 8) | quint64(ratio * 4);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    const QPixmap pixmap = paintKind(ImageIndex, Size, ratio);
    cache.insert(key, pixmap);
    return pixmap;
}

void FillTooltipImageList(TqvImageList *List, int Size)
{
    for (int i = 0; i <= 9; ++i) List->Add(TooltipKindPixmap(i, Size));
}
