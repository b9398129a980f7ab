/*
 * Draws one picture from a multi-resolution bitmap into the control's rectangle. Paint asks
 * BitmapForScale for the item that matches the canvas's device pixel ratio, then places it
 * according to the wrap mode. The returned image carries the item's scale as its own ratio. Its
 * device-independent size is therefore the size it is drawn at in Original, Tile and Center modes,
 * and the base size that Fit and Place scale.
 */
#include "controls/Image.h"

#include <QPainter>

TImage::TImage(TComponent *AOwner) : TControl(AOwner), FMultiResBitmap(new TFixedMultiResBitmap(this)) {}

void TImage::SetWrapMode(TImageWrapMode v)
{
    if (FWrapMode == v) return;
    FWrapMode = v;
    Repaint();
}

QImage TImage::BitmapForScale(qreal Scale) const
{
    // Example: with items at scales 1, 1.5 and 2, a ratio of 1.25 picks 1.5. A ratio of 3 finds
    // nothing at or above it and falls back to 2. Empty items are skipped, so a collection with no
    // bitmap gives a null image.
    const TFixedBitmapItem *best = nullptr, *largest = nullptr;
    for (int i = 0; i < FMultiResBitmap->Count(); ++i) {
        const TFixedBitmapItem *item = FMultiResBitmap->Items(i);
        if (item->Bitmap()->IsEmpty()) continue;
        if (!largest || item->Scale() > largest->Scale()) largest = item;
        if (item->Scale() >= Scale && (!best || item->Scale() < best->Scale())) best = item;
    }
    if (!best) best = largest;
    if (!best) return QImage();
    QImage image = best->Bitmap()->Image();
    // A scale of zero or less counts as 1, so the logical size stays finite. A 64x64 bitmap at
    // scale 2 draws as 32x32.
    image.setDevicePixelRatio(best->Scale() > 0 ? best->Scale() : 1);
    return image;
}

void TImage::Paint(QPainter &Canvas)
{
    // A canvas without a paint device falls back to ratio 1.
    const qreal dpr = Canvas.device() ? Canvas.device()->devicePixelRatioF() : 1.0;
    const QImage image = BitmapForScale(dpr);
    // Nothing is drawn when no item holds a bitmap.
    if (image.isNull()) return;
    const QSizeF size = image.deviceIndependentSize();
    const QRectF r = LocalRect();
    Canvas.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (FWrapMode) {
    case TImageWrapMode::Original: Canvas.drawImage(QRectF(QPointF(0, 0), size), image); break;
    case TImageWrapMode::Stretch: Canvas.drawImage(r, image); break;
    case TImageWrapMode::Tile:
        Canvas.save();
        Canvas.setClipRect(r, Qt::IntersectClip);
        // Tiles start at the top left of the local rectangle; the clip trims the last row and
        // column.
        for (qreal y = 0; y < r.height(); y += size.height())
            for (qreal x = 0; x < r.width(); x += size.width()) Canvas.drawImage(QRectF(QPointF(x, y), size), image);
        Canvas.restore();
        break;
    case TImageWrapMode::Center:
        Canvas.drawImage(QRectF(r.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
        break;
    case TImageWrapMode::Fit:
    case TImageWrapMode::Place: {
        // Scales by the tighter axis. A 200x100 image in a 100x100 rectangle gets s = 0.5 and is
        // drawn 100x50 at (0, 25).
        qreal s = qMin(r.width() / size.width(), r.height() / size.height());
        // Example: a 50x50 image in a 100x100 rectangle would get s = 2; Place clamps that to 1
        // and centres the image at its own size.
        if (FWrapMode == TImageWrapMode::Place) s = qMin<qreal>(s, 1); // never enlarged
        const QSizeF fitted = size * s;
        Canvas.drawImage(QRectF(r.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
        break;
    }
    }
}
