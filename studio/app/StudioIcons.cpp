#include "app/StudioIcons.h"

#include "app/GlyphsLayerManager.h"
#include "app/StudioLook.h"
#include "controls/PathData.h"

#include <QIconEngine>
#include <QPainter>

namespace {
// Each outline is closed; holes are drawn as inner sub-paths (even-odd filling).
const char *const Paths[] = {
        // New: a sheet with a folded corner and a plus.
        "M7,3 L20,3 L26,9 L26,29 L7,29 Z M19,4.5 L19,10 L24.5,10 Z M15,14 L18,14 L18,18 L22,18 L22,21 L18,21 L18,25 "
        "L15,25 L15,21 L11,21 L11,18 L15,18 Z",
        // Open: a folder with its lid raised.
        "M3,8 L12,8 L14,11 L26,11 L26,15 L9,15 L4,27 L3,27 Z M10,17 L30,17 L25,28 L5,28 Z",
        // Save: a floppy disk.
        "M4,4 L24,4 L28,8 L28,28 L4,28 Z M9,6 L9,13 L22,13 L22,6 Z M18,7 L21,7 L21,12 L18,12 Z M8,18 L24,18 L24,26 "
        "L8,26 Z",
        // Save As: the disk with a pen.
        "M3,6 L19,6 L22,9 L22,27 L3,27 Z M7,8 L7,13 L17,13 L17,8 Z M6,18 L19,18 L19,25 L6,25 Z M24,8 L29,13 L20,22 "
        "L15,23 L16,18 Z",
        // Merge: two arrows meeting in one.
        "M4,4 L9,4 L16,13 L23,4 L28,4 L18,17 L18,24 L22,24 L16,30 L10,24 L14,24 L14,17 Z",
        // Exit: a door with an arrow leaving it.
        "M4,3 L18,3 L18,11 L15,11 L15,6 L7,6 L7,26 L15,26 L15,21 L18,21 L18,29 L4,29 Z M12,14 L22,14 L22,9 L30,16 "
        "L22,23 L22,18 L12,18 Z",
        // Play: a triangle in a ring.
        "M16,2 A14,14 0 1 1 15.99,2 Z M16,5 A11,11 0 1 0 16.01,5 Z M12,9 L24,16 L12,23 Z",
        // Publish: a globe with an arrow up.
        "M16,10 A10,10 0 1 1 15.99,10 Z M16,13 A7,7 0 1 0 16.01,13 Z M15,2 L17,2 L22,8 L18,8 L18,22 L14,22 L14,8 L10,8 "
        "Z",
        // Project settings: a sheet with sliders.
        "M5,3 L27,3 L27,29 L5,29 Z M8,6 L8,26 L24,26 L24,6 Z M10,10 L22,10 L22,12 L10,12 Z M13,8 L16,8 L16,14 L13,14 Z "
        "M10,19 L22,19 L22,21 L10,21 Z M17,17 L20,17 L20,23 L17,23 Z",
        // Audio: a speaker with waves.
        "M3,12 L9,12 L17,5 L17,27 L9,20 L3,20 Z M20,11 L22,9 A10,10 0 0 1 22,23 L20,21 A7,7 0 0 0 20,11 Z",
        // Add: a plus in a ring.
        "M16,2 A14,14 0 1 1 15.99,2 Z M16,5 A11,11 0 1 0 16.01,5 Z M14.5,9 L17.5,9 L17.5,14.5 L23,14.5 L23,17.5 "
        "L17.5,17.5 L17.5,23 L14.5,23 L14.5,17.5 L9,17.5 L9,14.5 L14.5,14.5 Z",
        // Delete: a cross.
        "M7,4 L16,13 L25,4 L28,7 L19,16 L28,25 L25,28 L16,19 L7,28 L4,25 L13,16 L4,7 Z",
        // Clear: a bin.
        "M6,7 L26,7 L26,10 L6,10 Z M12,3 L20,3 L20,6 L12,6 Z M8,11 L24,11 L22,29 L10,29 Z",
        // Move up.
        "M16,3 L28,15 L20,15 L20,29 L12,29 L12,15 L4,15 Z",
        // Move down.
        "M16,29 L4,17 L12,17 L12,3 L20,3 L20,17 L28,17 Z",
        // Cut: scissors.
        "M9,20 A5,5 0 1 1 8.99,20 Z M9,23 A2,2 0 1 0 9.01,23 Z M23,20 A5,5 0 1 1 22.99,20 Z M23,23 A2,2 0 1 0 23.01,23 "
        "Z "
        "M10,3 L13,3 L17,14 L21,3 L24,3 L18,19 L14,19 Z",
        // Copy: two sheets.
        "M4,3 L19,3 L19,8 L16,8 L16,6 L7,6 L7,21 L10,21 L10,24 L4,24 Z M12,10 L28,10 L28,29 L12,29 Z",
        // Paste: a clipboard.
        "M6,5 L12,5 L12,3 L20,3 L20,5 L26,5 L26,29 L6,29 Z M13,5 L13,8 L19,8 L19,5 Z M10,12 L22,12 L22,14 L10,14 Z "
        "M10,17 "
        "L22,17 L22,19 L10,19 Z M10,22 L18,22 L18,24 L10,24 Z",
        // Duplicate: two equal cards.
        "M3,3 L19,3 L19,19 L3,19 Z M13,13 L29,13 L29,29 L13,29 Z",
        // Undelete: an arrow turning back.
        "M4,12 L12,4 L12,9 L19,9 A9,9 0 0 1 19,27 L10,27 L10,23 L19,23 A5,5 0 0 0 19,13 L12,13 L12,20 Z",
        // Preview: an eye.
        "M2,16 Q16,2 30,16 Q16,30 2,16 Z M16,10 A6,6 0 1 0 16.01,10 Z M16,13 A3,3 0 1 1 15.99,13 Z",
        // Help: a question mark in a ring.
        "M16,2 A14,14 0 1 1 15.99,2 Z M16,5 A11,11 0 1 0 16.01,5 Z M11,12 A5,5 0 1 1 18,16.6 L17.5,19 L14.5,19 "
        "L14.5,15 "
        "A2.2,2.2 0 1 0 14,12 Z M14.5,21 L17.5,21 L17.5,24 L14.5,24 Z",
        // Home: a house.
        "M16,3 L30,16 L26,16 L26,29 L19,29 L19,20 L13,20 L13,29 L6,29 L6,16 L2,16 Z",
        // Design: a pencil over a frame.
        "M3,25 L3,29 L29,29 L29,25 Z M22,2 L28,8 L13,23 L6,24 L7,17 Z",
        // Code: angle brackets and a slash.
        "M10,7 L12,9 L6,16 L12,23 L10,25 L2,16 Z M22,7 L30,16 L22,25 L20,23 L26,16 L20,9 Z M18,5 L21,5 L14,27 L11,27 Z",
        // Settings: a cog.
        "M14,2 L18,2 L19,6 L22,7.5 L25.5,5 L27.5,7.5 L25,11 L26.5,14 L30,14 L30,18 L26.5,18.5 L25,21.5 L27.5,25 "
        "L25,27.5 "
        "L21.5,25 L18.5,26.5 L18,30 L14,30 L13.5,26.5 L10.5,25 L7,27.5 L4.5,25 L7,21.5 L5.5,18.5 L2,18 L2,14 L5.5,13.5 "
        "L7,10.5 L4.5,7 L7,4.5 L10.5,7 L13.5,5.5 Z M16,11 A5,5 0 1 0 16.01,11 Z",
        // Templates: four tiles.
        "M3,3 L14,3 L14,14 L3,14 Z M18,3 L29,3 L29,14 L18,14 Z M3,18 L14,18 L14,29 L3,29 Z M18,18 L29,18 L29,29 L18,29 "
        "Z",
        // Warning: a triangle with an exclamation mark.
        "M16,2 L31,29 L1,29 Z M14.5,11 L17.5,11 L17,21 L15,21 Z M14.5,23 L17.5,23 L17.5,26 L14.5,26 Z",
        // Error: a crossed ring.
        "M16,2 A14,14 0 1 1 15.99,2 Z M10,8 L8,10 L14,16 L8,22 L10,24 L16,18 L22,24 L24,22 L18,16 L24,10 L22,8 L16,14 "
        "Z",
        // Information: an i in a ring.
        "M16,2 A14,14 0 1 1 15.99,2 Z M14.5,13 L17.5,13 L17.5,25 L14.5,25 Z M16,7 A2,2 0 1 0 16.01,7 Z",
        // Confirmation: a question mark in a filled ring.
        "M16,2 A14,14 0 1 1 15.99,2 Z M11,12 A5,5 0 1 1 18,16.6 L17.5,19 L14.5,19 L14.5,15 A2.2,2.2 0 1 0 14,12 Z "
        "M14.5,21 L17.5,21 L17.5,24 L14.5,24 Z",
        // Loading: a sheet with an arrow in.
        "M8,3 L24,3 L24,29 L8,29 Z M11,6 L11,26 L21,26 L21,6 Z M14.5,8 L17.5,8 L17.5,16 L21,16 L16,22 L11,16 L14.5,16 "
        "Z",
        // Saving: a disk with an arrow in.
        "M4,4 L24,4 L28,8 L28,28 L4,28 Z M7,7 L7,25 L25,25 L25,9 L23,7 Z M14.5,9 L17.5,9 L17.5,16 L21,16 L16,22 L11,16 "
        "L14.5,16 Z",
        // Merging: two sheets joined.
        "M3,3 L14,3 L14,20 L3,20 Z M18,12 L29,12 L29,29 L18,29 Z M14,22 L18,22 L18,25 L14,25 Z",
        // Publishing: a box with an arrow out.
        "M3,14 L29,14 L29,29 L3,29 Z M6,17 L6,26 L26,26 L26,17 Z M14.5,24 L17.5,24 L17.5,9 L21,9 L16,3 L11,9 L14.5,9 Z",
        // Pointer: an arrow cursor.
        "M6,2 L26,18 L17,19 L22,28 L18,30 L13,21 L6,27 Z",
        // Animation: a star with trails.
        "M20,3 L22.5,10 L30,10 L24,14.5 L26.5,22 L20,17.5 L13.5,22 L16,14.5 L10,10 L17.5,10 Z M2,20 L10,20 L10,22 "
        "L2,22 "
        "Z M4,25 L12,25 L12,27 L4,27 Z",
        // Dimming: a screen with a bright hole.
        "M2,4 L30,4 L30,28 L2,28 Z M16,9 A7,7 0 1 0 16.01,9 Z",
        // Updates: two circling arrows.
        "M16,4 A12,12 0 0 1 27,11 L30,10 L28,18 L21,14 L24,13 A9,9 0 0 0 8,12 L5,11 A12,12 0 0 1 16,4 Z M16,28 A12,12 "
        "0 "
        "0 1 5,21 L2,22 L4,14 L11,18 L8,19 A9,9 0 0 0 24,20 L27,21 A12,12 0 0 1 16,28 Z",
        // Forum: two speech bubbles.
        "M2,4 L20,4 L20,17 L9,17 L4,22 L5,17 L2,17 Z M22,10 L30,10 L30,23 L27,23 L28,28 L23,23 L12,23 L12,19 L22,19 Z",
        // Support: a life ring.
        "M16,2 A14,14 0 1 1 15.99,2 Z M16,9 A7,7 0 1 0 16.01,9 Z",
        // Examples: an open book.
        "M2,6 Q9,3 15,7 L15,28 Q9,24 2,27 Z M30,6 Q23,3 17,7 L17,28 Q23,24 30,27 Z",
        // Favorite: a five-pointed star.
        "M16,2 L20.1,11.4 L30,12.3 L22.6,19 L24.8,29 L16,23.8 L7.2,29 L9.4,19 L2,12.3 L11.9,11.4 Z",
        // Pencil: editing a text in place.
        "M20,5 L27,12 L11,28 L3,29 L4,21 Z M22,3 L24,1 Q25,0 26,1 L31,6 Q32,7 31,8 L29,10 Z",
};
static_assert(sizeof(Paths) / sizeof(Paths[0]) == size_t(TStudioIcon::Count), "one outline per icon");
} // namespace

QString StudioIconPath(TStudioIcon Icon)
{
    const int i = int(Icon);
    return i >= 0 && i < int(TStudioIcon::Count) ? QString::fromLatin1(Paths[i]) : QString();
}

QPixmap StudioIconPixmap(TStudioIcon Icon, int Size, bool Dark)
{
    TPathData data;
    data.SetData(StudioIconPath(Icon));
    QPainterPath path = data.ToPainterPath();
    path.setFillRule(Qt::OddEvenFill);
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(Size / 32.0, Size / 32.0);
    // The flat glyph look: one colour per scheme with a thin darker rim.
    const QColor fill = Dark ? QColor(0xD6, 0xE6, 0xF5) : QColor(0x2B, 0x5C, 0x8A);
    painter.setPen(QPen(fill.darker(Dark ? 130 : 140), 0.6));
    painter.setBrush(fill);
    painter.drawPath(path);
    return pixmap;
}

namespace {
class TStudioIconEngine final : public QIconEngine
{
public:
    explicit TStudioIconEngine(TStudioIcon Icon) : m_icon(Icon) {}

    QPixmap pixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State State) override
    {
        return scaledPixmap(Size, Mode, State, 1.0);
    }

    // Size is in device pixels, as QIcon asks for it.
    QPixmap scaledPixmap(const QSize &Size, QIcon::Mode Mode, QIcon::State, qreal Scale) override
    {
        const int side = qMax(1, qMin(Size.width(), Size.height()));
        QPixmap glyph = StudioIconPixmap(m_icon, side, ActiveStudioLook() == 1);
        glyph.setDevicePixelRatio(Scale);
        return Mode == QIcon::Disabled ? StudioDisabledPixmap(glyph) : glyph;
    }

    void paint(QPainter *Painter, const QRect &Rect, QIcon::Mode Mode, QIcon::State State) override
    {
        const qreal scale = Painter->device() ? Painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap glyph = scaledPixmap(Rect.size() * scale, Mode, State, scale);
        const QSize shown = glyph.size() / glyph.devicePixelRatio();
        Painter->drawPixmap(
                QRect(Rect.topLeft() + QPoint((Rect.width() - shown.width()) / 2, (Rect.height() - shown.height()) / 2),
                      shown),
                glyph);
    }

    QSize actualSize(const QSize &Size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(Size.width(), Size.height());
        return QSize(side, side);
    }

    QIconEngine *clone() const override { return new TStudioIconEngine(m_icon); }

private:
    TStudioIcon m_icon;
};
} // namespace

QIcon StudioIcon(TStudioIcon Icon) { return QIcon(new TStudioIconEngine(Icon)); }

void FillStudioImageList(TqvImageList *List, bool Dark)
{
    List->Clear();
    for (int i = 0; i < int(TStudioIcon::Count); ++i) List->Add(StudioIconPixmap(TStudioIcon(i), 64, Dark));
}

void DefineStudioGlyphLayers(TqvGlyphsLayerManager *Manager, TqvImageList *List)
{
    TGlyphsLayerInfos *infos = Manager->GlyphLayerInfos();
    infos->AddLayer(TGlyphLayerType::gltGlyph)->SetLayerImages(List);
    // Layer 1 is drawn with the user's brushes and starts from a radial fill; layer 2 is
    // the same outline under a top-to-bottom fill and keeps the defaults for a reset.
    for (int layer = 1; layer <= 2; ++layer) {
        TGlyphLayerInfo *vector = infos->AddLayer(TGlyphLayerType::gltSVGPath);
        TBrush fill(TBrushKind::Gradient, TAlphaColors::White);
        fill.Gradient()->SetStyle(layer == 1 ? TGradientStyle::Radial : TGradientStyle::Linear);
        fill.Gradient()->SetColors(TAlphaColor(0xFF81D6FBu), TAlphaColors::White);
        fill.Gradient()->StartPosition()->SetPoint(QPointF(0.5, 0));
        fill.Gradient()->StopPosition()->SetPoint(QPointF(0.5, 1));
        vector->SetSVGFill(&fill);
        TStrokeBrush stroke(TBrushKind::Solid, TAlphaColor(0xFF256EFDu));
        stroke.SetThickness(0.7f);
        vector->SetSVGStroke(&stroke);
    }
}
