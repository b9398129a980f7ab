/*
 * Implements fills and strokes as persistent values. A setter that changes a value calls
 * NotifyParentOfChange and emits Changed. Gradient points report through their collection's
 * Update, and each owner's SubObjectChanged reacts only to its own sub-objects. TBrush makes its
 * gradient and bitmap lazily and reads shared default instances until then. ToQBrush and ToQPen
 * turn the settings into Qt painting objects laid over a given rectangle.
 */
#include "controls/Brush.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>
#include <algorithm>

void TGradientPoint::SetColor(TAlphaColor v)
{
    // Setting an equal colour sends no notification; a point outside any collection only stores
    // the value.
    if (FColor == v) return;
    FColor = v;
    if (Collection()) Collection()->Update(this);
}

void TGradientPoint::SetOffset(float v)
{
    if (FOffset == v) return;
    FOffset = v;
    if (Collection()) Collection()->Update(this);
}

// The factory makes every item a TGradientPoint, which is what the static_cast in Points and
// SetColors relies on.
TGradientPoints::TGradientPoints(QObject *parent) : TCollection(CollectionItemFactory<TGradientPoint>(), parent) {}

// ---- gradient -------------------------------------------------------------------

TGradient::TGradient(QObject *parent)
    : TPersistent(parent), FPoints(new TGradientPoints(this)), FStartPosition(new TPosition(this)),
      FStopPosition(new TPosition(this))
{
    // Black at offset 0 to white at offset 1, with the stop position moved to (0, 1) of the
    // rectangle.
    SetColors(TAlphaColors::Black, TAlphaColors::White);
    FStopPosition->SetPoint(QPointF(0, 1));
}

void TGradient::SubObjectChanged(TPersistent *Sub)
{
    // Notifications from any other child object are ignored.
    if (Sub != FPoints && Sub != FStartPosition && Sub != FStopPosition) return;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TGradient::Assign(const TPersistent *Source)
{
    if (auto *g = qobject_cast<const TGradient *>(Source)) {
        // Self-assignment returns early, before the sub-objects would be assigned onto themselves.
        if (g == this) return;
        FPoints->Assign(g->FPoints);
        FStyle = g->FStyle;
        FStartPosition->Assign(g->FStartPosition);
        FStopPosition->Assign(g->FStopPosition);
        NotifyParentOfChange();
        Q_EMIT Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TGradient::SetStyle(TGradientStyle v)
{
    if (FStyle == v) return;
    FStyle = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TGradient::SetColors(TAlphaColor Color, TAlphaColor Color1)
{
    // Each SetColor and SetOffset below also reports through the collection's Update; one more
    // notification for the whole gradient follows at the end.
    FPoints->Clear();
    auto *a = static_cast<TGradientPoint *>(FPoints->Add());
    a->SetColor(Color);
    a->SetOffset(0);
    auto *b = static_cast<TGradientPoint *>(FPoints->Add());
    b->SetColor(Color1);
    b->SetOffset(1);
    NotifyParentOfChange();
    Q_EMIT Changed();
}

QGradient TGradient::ToQGradient(const QRectF &Rect) const
{
    QGradientStops stops;
    // Offsets are clamped into 0..1 as QGradient requires. The stable sort puts the stops in
    // ascending order, as QGradient expects, and keeps stops with equal offsets in collection
    // order, so a hard edge keeps its two colours in order.
    for (int i = 0; i < FPoints->Count(); ++i)
        stops << QGradientStop(qBound(0.0, double(FPoints->Points(i)->Offset()), 1.0),
                               ToQColor(FPoints->Points(i)->Color()));
    std::stable_sort(stops.begin(), stops.end(),
                     [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    // Turns a relative position into a point of the rectangle: (0.5, 1) in a rectangle at (10, 20)
    // of size 100x50 gives (60, 70).
    auto at = [&Rect](const TPosition *p) {
        return QPointF(Rect.left() + p->X() * Rect.width(), Rect.top() + p->Y() * Rect.height());
    };
    if (FStyle == TGradientStyle::Radial) {
        // A radial gradient ignores both positions: it is centred, with a radius of half the
        // longer side (50 for 100x50).
        QRadialGradient g(Rect.center(), qMax(Rect.width(), Rect.height()) / 2);
        g.setStops(stops);
        return g;
    }
    QLinearGradient g(at(FStartPosition), at(FStopPosition));
    g.setStops(stops);
    return g;
}

// ---- bitmap brush -------------------------------------------------------------------

TBrushBitmap::TBrushBitmap(QObject *parent) : TPersistent(parent), FBitmap(new TBitmap(this)) {}

void TBrushBitmap::SubObjectChanged(TPersistent *Sub)
{
    if (Sub != FBitmap) return;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TBrushBitmap::Assign(const TPersistent *Source)
{
    if (auto *b = qobject_cast<const TBrushBitmap *>(Source)) {
        if (b == this) return;
        {
            // Changed signals this object would emit while the bitmap is copied are held back, so
            // listeners get one Changed after the wrap mode has been copied too.
            const QSignalBlocker block(this);
            FBitmap->Assign(b->FBitmap);
        }
        FWrapMode = b->FWrapMode;
        NotifyParentOfChange();
        Q_EMIT Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TBrushBitmap::SetWrapMode(TWrapMode v)
{
    if (FWrapMode == v) return;
    FWrapMode = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

QBrush TBrushBitmap::ToQBrush(const QRectF &Rect) const
{
    // An empty bitmap gives no brush, which also avoids dividing by a zero image size below.
    if (FBitmap->IsEmpty()) return Qt::NoBrush;
    const QImage &image = FBitmap->Image();
    QBrush brush;
    switch (FWrapMode) {
    case TWrapMode::TileStretch: {
        // One copy of the picture is stretched over the rectangle: a 50x25 image in a 200x100
        // rectangle is scaled 4 in each direction.
        brush = QBrush(image);
        QTransform t;
        t.translate(Rect.left(), Rect.top());
        t.scale(Rect.width() / image.width(), Rect.height() / image.height());
        brush.setTransform(t);
        return brush;
    }
    case TWrapMode::TileOriginal: {
        // Once at its own size: a texture as large as the rectangle, clear beyond the picture.
        const QSize size(qMax(1, qCeil(Rect.width())), qMax(1, qCeil(Rect.height())));
        // The rectangle's size is rounded up, and is at least 1x1: a width of 10.2 gives 11.
        QImage once(size, QImage::Format_ARGB32_Premultiplied);
        once.fill(Qt::transparent);
        // The temporary painter ends with the statement, so the drawing is finished before the
        // image becomes the texture.
        QPainter(&once).drawImage(QPointF(0, 0), image);
        brush = QBrush(once);
        break;
    }
    // Any other mode repeats the picture at its own size.
    default: brush = QBrush(image); break;
    }
    // The tiles start at the rectangle's top-left corner instead of the device origin.
    brush.setTransform(QTransform::fromTranslate(Rect.left(), Rect.top()));
    return brush;
}

// ---- brush ------------------------------------------------------------------------

namespace {
// What a brush's gradient and bitmap hold when made; never changed.
const TGradient *sharedDefaultGradient()
{
    // Made once on first use, without a parent, and never deleted; shared by every brush that has
    // not made its own.
    static const TGradient *const gradient = new TGradient;
    return gradient;
}

const TBrushBitmap *sharedDefaultBitmap()
{
    static const TBrushBitmap *const bitmap = new TBrushBitmap;
    return bitmap;
}
} // namespace

TBrush::TBrush(TBrushKind Kind, TAlphaColor Color, QObject *parent) : TPersistent(parent), FKind(Kind), FColor(Color) {}

TGradient *TBrush::Gradient() const
{
    // The getter is const but the brush is its parent, so the new gradient is owned by the brush
    // and deleted with it.
    if (!FGradient) FGradient = new TGradient(const_cast<TBrush *>(this));
    return FGradient;
}

TBrushBitmap *TBrush::Bitmap() const
{
    if (!FBitmap) FBitmap = new TBrushBitmap(const_cast<TBrush *>(this));
    return FBitmap;
}

const TGradient *TBrush::gradient() const { return FGradient ? FGradient : sharedDefaultGradient(); }
const TBrushBitmap *TBrush::bitmap() const { return FBitmap ? FBitmap : sharedDefaultBitmap(); }

const TPersistent *TBrush::UnmadeSubObject(const char *PropName) const
{
    // Gives property readers a value for Gradient or Bitmap without making one. Once a brush has
    // its own, or for any other name, the result is nullptr.
    if (!FGradient && qstrcmp(PropName, "Gradient") == 0) return sharedDefaultGradient();
    if (!FBitmap && qstrcmp(PropName, "Bitmap") == 0) return sharedDefaultBitmap();
    return nullptr;
}

void TBrush::SubObjectChanged(TPersistent *Sub)
{
    // The gradient and the bitmap matter only to a brush of their kind.
    if ((Sub == FGradient && FKind == TBrushKind::Gradient) || (Sub == FBitmap && FKind == TBrushKind::Bitmap)) {
        NotifyParentOfChange();
        Q_EMIT Changed();
    }
}

void TBrush::Assign(const TPersistent *Source)
{
    if (auto *b = qobject_cast<const TBrush *>(Source)) {
        if (b == this) return;
        // This brush emits no signals while it copies, so the sub-objects' Assign calls stay
        // silent here. The blocker ends with this block, before the single notification below.
        const QSignalBlocker block(this);
        FKind = b->FKind;
        FColor = b->FColor;
        // Defaults onto defaults make nothing.
        if (FGradient || b->FGradient) Gradient()->Assign(b->gradient());
        if (FBitmap || b->FBitmap) Bitmap()->Assign(b->bitmap());
    } else {
        // The notification below follows this path too.
        TPersistent::Assign(Source);
    }
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TBrush::SetKind(TBrushKind v)
{
    if (FKind == v) return;
    FKind = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TBrush::SetColor(TAlphaColor v)
{
    if (FColor == v) return;
    FColor = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

QBrush TBrush::ToQBrush(const QRectF &Rect) const
{
    switch (FKind) {
    case TBrushKind::Solid: return QBrush(ToQColor(FColor));
    case TBrushKind::Gradient: return QBrush(gradient()->ToQGradient(Rect));
    case TBrushKind::Bitmap: return bitmap()->ToQBrush(Rect);
    // Kind None and any other kind not listed give no brush.
    default: return Qt::NoBrush;
    }
}

// ---- stroke -----------------------------------------------------------------------

void TStrokeBrush::Assign(const TPersistent *Source)
{
    // The stroke fields are copied before TBrush::Assign, which sends the change notification
    // afterwards. A plain TBrush source copies only the brush part and leaves these fields as they
    // are.
    if (auto *s = qobject_cast<const TStrokeBrush *>(Source)) {
        if (s == this) return;
        FCap = s->FCap;
        FDash = s->FDash;
        FJoin = s->FJoin;
        FThickness = s->FThickness;
    }
    TBrush::Assign(Source);
}

void TStrokeBrush::SetCap(TStrokeCap v)
{
    if (FCap == v) return;
    FCap = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TStrokeBrush::SetDash(TStrokeDash v)
{
    if (FDash == v) return;
    FDash = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TStrokeBrush::SetJoin(TStrokeJoin v)
{
    if (FJoin == v) return;
    FJoin = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TStrokeBrush::SetThickness(float v)
{
    if (FThickness == v) return;
    FThickness = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

QPen TStrokeBrush::ToQPen(const QRectF &Rect) const
{
    const QBrush brush = ToQBrush(Rect);
    // No pen when there is no brush or when the thickness is zero or negative.
    if (brush.style() == Qt::NoBrush || FThickness <= 0) return Qt::NoPen;
    QPen pen(brush, FThickness);
    // Indexed by the dash enum's value; the sixth entry also gives a solid line.
    static const Qt::PenStyle dashes[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::SolidLine};
    pen.setStyle(dashes[int(FDash)]);
    // Only Round gives a round cap; any other cap is flat.
    pen.setCapStyle(FCap == TStrokeCap::Round ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(FJoin == TStrokeJoin::Round   ? Qt::RoundJoin
                     : FJoin == TStrokeJoin::Bevel ? Qt::BevelJoin
                                                   : Qt::MiterJoin);
    return pen;
}
