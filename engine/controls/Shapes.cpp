/*
 * Draws filled and outlined shapes. TShape::Paint fills and then strokes the path a subclass gives
 * through ShapePath. That path is built inside ShapeRect, which is the control inset by half the
 * stroke width, so the outline stays within the control. The fill and stroke brushes are owned
 * sub-objects, and a change to either repaints through SubObjectChanged. Rectangles, round rects,
 * ellipses and circles derive their paths from ShapeRect. TPath takes its outline from a TPathData
 * and places it by its wrap mode.
 */
#include "controls/Shapes.h"

#include <QPainter>
#include <QTransform>

TShape::TShape(TComponent *AOwner)
    : TControl(AOwner), FFill(new TBrush(TBrushKind::Solid, 0xFFE0E0E0u, this)),
      FStroke(new TStrokeBrush(TBrushKind::Solid, TAlphaColors::Black, this))
{}

void TShape::SubObjectChanged(TPersistent *Sub)
{
    if (Sub == FFill || Sub == FStroke)
        Repaint();
    else
        TControl::SubObjectChanged(Sub);
}

QRectF TShape::ShapeRect() const
{
    // Example: a 100x60 control with a 4-pixel stroke gives a 96x56 rect starting at (2,2). A
    // stroke of kind None takes no room.
    const qreal half = FStroke->Kind() == TBrushKind::None ? 0 : FStroke->Thickness() / 2.0;
    QRectF r = LocalRect().adjusted(half, half, -half, -half);
    // A stroke thicker than the control would make the size negative, so it is held at zero.
    if (r.width() < 0) r.setWidth(0);
    if (r.height() < 0) r.setHeight(0);
    return r;
}

void TShape::Paint(QPainter &Canvas) { paintPath(Canvas, ShapePath()); }

void TShape::paintPath(QPainter &Canvas, const QPainterPath &Path) const
{
    QPainterPath path = Path;
    // The odd-even rule makes overlapping subpaths leave holes instead of filling solid.
    path.setFillRule(Qt::OddEvenFill);
    const QRectF r = ShapeRect();
    Canvas.setRenderHint(QPainter::Antialiasing);
    // Brushes are built for the shape rect, so gradients and bitmaps span the shape itself rather
    // than the whole control.
    Canvas.fillPath(path, FFill->ToQBrush(r));
    const QPen pen = FStroke->ToQPen(r);
    if (pen.style() != Qt::NoPen) Canvas.strokePath(path, pen);
}

// ---- rectangle -----------------------------------------------------------------------

TRectangle::TRectangle(TComponent *AOwner)
    : TShape(AOwner), FCorners{TCorner::TopLeft, TCorner::TopRight, TCorner::BottomLeft, TCorner::BottomRight},
      FSides{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right}
{}

void TRectangle::SetCorners(TCorners v)
{
    if (FCorners == v) return;
    FCorners = v;
    Repaint();
}

void TRectangle::SetCornerType(TCornerType v)
{
    if (FCornerType == v) return;
    FCornerType = v;
    Repaint();
}

void TRectangle::SetSides(TSides v)
{
    if (FSides == v) return;
    FSides = v;
    Repaint();
}

void TRectangle::SetXRadius(float v)
{
    if (FXRadius == v) return;
    FXRadius = v;
    Repaint();
}

void TRectangle::SetYRadius(float v)
{
    if (FYRadius == v) return;
    FYRadius = v;
    Repaint();
}

QPainterPath TRectangle::roundedPath(const QRectF &R, qreal Rx, qreal Ry) const
{
    // The radii are capped at half the side, so opposite corners can meet but never cross.
    Rx = qBound<qreal>(0, Rx, R.width() / 2);
    Ry = qBound<qreal>(0, Ry, R.height() / 2);
    QPainterPath p;
    if (Rx <= 0 || Ry <= 0) {
        p.addRect(R);
        return p;
    }
    // A corner left out of Corners gets zero radii, which makes its from and to points equal so
    // that corner() leaves it sharp.
    auto rx = [&](TCorner c) { return FCorners.Contains(c) ? Rx : 0.0; };
    auto ry = [&](TCorner c) { return FCorners.Contains(c) ? Ry : 0.0; };
    // InnerLine is drawn here the same as Bevel, as a straight cut.
    const bool bevel = FCornerType == TCornerType::Bevel || FCornerType == TCornerType::InnerLine;
    const bool inner = FCornerType == TCornerType::InnerRound;
    // Each corner: a straight cut (bevel), a quarter ellipse bulging out (round) or in (inner round).
    auto corner = [&](const QPointF &from, const QPointF &to, const QPointF &cornerPt) {
        if (from == to) return;
        if (bevel)
            p.lineTo(to);
        else if (inner)
            p.quadTo(from + to - cornerPt, to);
        else
            p.cubicTo(from + 0.5523 * (cornerPt - from), to + 0.5523 * (cornerPt - to), to);
    };
    const qreal l = R.left(), t = R.top(), r = R.right(), b = R.bottom();
    // The outline starts just after the top-left corner and runs clockwise, ending with that
    // corner before closing.
    p.moveTo(l + rx(TCorner::TopLeft), t);
    p.lineTo(r - rx(TCorner::TopRight), t);
    corner(QPointF(r - rx(TCorner::TopRight), t), QPointF(r, t + ry(TCorner::TopRight)), QPointF(r, t));
    p.lineTo(r, b - ry(TCorner::BottomRight));
    corner(QPointF(r, b - ry(TCorner::BottomRight)), QPointF(r - rx(TCorner::BottomRight), b), QPointF(r, b));
    p.lineTo(l + rx(TCorner::BottomLeft), b);
    corner(QPointF(l + rx(TCorner::BottomLeft), b), QPointF(l, b - ry(TCorner::BottomLeft)), QPointF(l, b));
    p.lineTo(l, t + ry(TCorner::TopLeft));
    corner(QPointF(l, t + ry(TCorner::TopLeft)), QPointF(l + rx(TCorner::TopLeft), t), QPointF(l, t));
    p.closeSubpath();
    return p;
}

QPainterPath TRectangle::ShapePath() const { return roundedPath(ShapeRect(), FXRadius, FYRadius); }

void TRectangle::Paint(QPainter &Canvas)
{
    const TSides all{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right};
    // Only when every side is set does the shape use the common fill-and-stroke path.
    if (FSides == all) {
        TShape::Paint(Canvas);
        return;
    }
    // Only some sides are stroked: fill the shape, then draw those edges.
    const QRectF r = ShapeRect();
    Canvas.setRenderHint(QPainter::Antialiasing);
    Canvas.fillPath(ShapePath(), Fill()->ToQBrush(r));
    const QPen pen = Stroke()->ToQPen(r);
    if (pen.style() == Qt::NoPen) return;
    Canvas.setPen(pen);
    // Partial sides are straight lines along ShapeRect, drawn without regard to any rounded
    // corners.
    if (FSides.Contains(TSide::Top)) Canvas.drawLine(r.topLeft(), r.topRight());
    if (FSides.Contains(TSide::Left)) Canvas.drawLine(r.topLeft(), r.bottomLeft());
    if (FSides.Contains(TSide::Bottom)) Canvas.drawLine(r.bottomLeft(), r.bottomRight());
    if (FSides.Contains(TSide::Right)) Canvas.drawLine(r.topRight(), r.bottomRight());
}

QPainterPath TRoundRect::ShapePath() const
{
    const QRectF r = ShapeRect();
    // With a radius of half the shorter side, the short ends become full half-circles. Example:
    // 100x40 gives radius 20.
    const qreal radius = qMin(r.width(), r.height()) / 2;
    return roundedPath(r, radius, radius);
}

QPainterPath TEllipse::ShapePath() const
{
    QPainterPath p;
    p.addEllipse(ShapeRect());
    return p;
}

QPainterPath TCircle::ShapePath() const
{
    const QRectF r = ShapeRect();
    // The diameter is the shorter side, and the circle is centred in the shape rect.
    const qreal d = qMin(r.width(), r.height());
    QPainterPath p;
    p.addEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
    return p;
}

// ---- path ----------------------------------------------------------------------------

TPath::TPath(TComponent *AOwner) : TShape(AOwner), FData(new TPathData(this)) {}

void TPath::SubObjectChanged(TPersistent *Sub)
{
    if (Sub == FData)
        Repaint();
    else
        TShape::SubObjectChanged(Sub);
}

void TPath::SetWrapMode(TPathWrapMode v)
{
    if (FWrapMode == v) return;
    FWrapMode = v;
    Repaint();
}

QPainterPath TPath::ShapePath() const
{
    const QPainterPath path = FData->ToPainterPath();
    const QRectF b = path.boundingRect();
    const QRectF r = ShapeRect();
    // Original and Tile use the outline in its own coordinates and size.
    if (path.isEmpty() || FWrapMode == TPathWrapMode::Original || FWrapMode == TPathWrapMode::Tile) return path;
    // An outline that is a single point cannot be scaled, so it is returned as it is.
    if (b.width() <= 0 && b.height() <= 0) return path;
    // A direction with no extent keeps scale 1 here, so a flat line is only stretched along its
    // length.
    qreal sx = b.width() > 0 ? r.width() / b.width() : 1;
    qreal sy = b.height() > 0 ? r.height() / b.height() : 1;
    QTransform t;
    if (FWrapMode == TPathWrapMode::Fit) {
        // Fit uses one scale, the smaller one, and centres the result. Example: bounds 50x25 in a
        // 100x100 rect give sx 2 and sy 4, so s is 2, the fitted size is 100x50 and the outline is
        // offset 25 down.
        const qreal s = qMin(b.width() > 0 ? sx : sy, b.height() > 0 ? sy : sx);
        const QSizeF fitted(b.width() * s, b.height() * s);
        t.translate(r.left() + (r.width() - fitted.width()) / 2, r.top() + (r.height() - fitted.height()) / 2);
        t.scale(s, s);
    } else {
        // Any other mode scales each direction on its own to fill the rect exactly.
        t.translate(r.left(), r.top());
        t.scale(sx, sy);
    }
    // This translation is the last one added, so it applies to points first: the outline is moved
    // to the origin, then scaled, then placed at the rect.
    t.translate(-b.left(), -b.top());
    return t.map(path);
}

void TPath::Paint(QPainter &Canvas)
{
    if (FWrapMode != TPathWrapMode::Tile) {
        TShape::Paint(Canvas);
        return;
    }
    const QPainterPath path = FData->ToPainterPath();
    const QRectF b = path.boundingRect();
    // The tile step is the outline's right and bottom edge measured from the origin, so any space
    // before its left or top edge repeats with it. An outline that does not reach positive
    // coordinates would give no step, so nothing is drawn.
    if (path.isEmpty() || b.right() <= 0 || b.bottom() <= 0) return;
    Canvas.save();
    Canvas.setClipRect(LocalRect(), Qt::IntersectClip);
    // Tiles are painted unscaled from the control's top-left corner until its size is covered, and
    // the clip cuts off the last partial row and column.
    for (qreal y = 0; y < Height(); y += b.bottom())
        for (qreal x = 0; x < Width(); x += b.right()) paintPath(Canvas, path.translated(x, y));
    Canvas.restore();
}

bool TPath::PointInObject(const QPointF &LocalPoint) const
{
    QPainterPath path = ShapePath();
    // Points inside holes left by the odd-even rule do not count as hits, which matches how
    // paintPath fills the outline.
    path.setFillRule(Qt::OddEvenFill);
    return path.contains(LocalPoint);
}
