/*
 * A selection rectangle that paints a dashed frame and eight square grab handles, and lets the
 * user move or resize it with the left mouse button. MouseDown records the handle under the mouse,
 * where the drag began and the bounds at that moment. Each MouseMove rebuilds the bounds from that
 * snapshot and the total mouse offset, then calls SetBoundsRect and OnTrack. MouseUp ends the
 * drag. While no drag is running, MouseMove only tracks the hot handle so that Paint can highlight
 * it.
 */
#include "controls/Selection.h"

#include "controls/Brush.h"

#include <QPainter>

using H = TSelection::TGrabHandle;

TSelection::TSelection(TComponent *AOwner) : TControl(AOwner) {}

void TSelection::SetColor(TAlphaColor v)
{
    if (FColor == v) return;
    FColor = v;
    Repaint();
}

void TSelection::SetGripSize(float v)
{
    if (FGripSize == v) return;
    FGripSize = v;
    Repaint();
}

void TSelection::SetHideSelection(bool v)
{
    if (FHideSelection == v) return;
    FHideSelection = v;
    Repaint();
}

void TSelection::SetShowHandles(bool v)
{
    if (FShowHandles == v) return;
    FShowHandles = v;
    Repaint();
}

// Each handle is a square of side 2*GripSize centred on a corner or edge midpoint, so half of it
// lies outside the control. Example: with a 100x50 control and GripSize 3, Right is centred on
// (100,25) and gives the rect (97,22,6,6).
QRectF TSelection::HandleRect(TGrabHandle Handle) const
{
    const qreal w = Width(), h = Height(), g = FGripSize;
    QPointF c;
    switch (Handle) {
    case H::LeftTop: c = QPointF(0, 0); break;
    case H::Top: c = QPointF(w / 2, 0); break;
    case H::RightTop: c = QPointF(w, 0); break;
    case H::Right: c = QPointF(w, h / 2); break;
    case H::RightBottom: c = QPointF(w, h); break;
    case H::Bottom: c = QPointF(w / 2, h); break;
    case H::LeftBottom: c = QPointF(0, h); break;
    case H::Left: c = QPointF(0, h / 2); break;
    case H::None: return QRectF();
    }
    return QRectF(c.x() - g, c.y() - g, 2 * g, 2 * g);
}

TSelection::TGrabHandle TSelection::HandleAt(const QPointF &LocalPoint) const
{
    // Hidden handles cannot be grabbed, so a press anywhere then moves the whole rectangle.
    if (!FShowHandles) return H::None;
    // Corners are tested before edge midpoints, so on a small selection where the squares overlap,
    // the corner handle wins.
    for (H h : {H::LeftTop, H::RightTop, H::RightBottom, H::LeftBottom, H::Top, H::Right, H::Bottom, H::Left})
        if (HandleRect(h).contains(LocalPoint)) return h;
    return H::None;
}

bool TSelection::PointInObject(const QPointF &LocalPoint) const
{
    // Handles reach GripSize beyond LocalRect, so their outer halves must count as hits too.
    return LocalRect().contains(LocalPoint) || HandleAt(LocalPoint) != H::None;
}

void TSelection::Paint(QPainter &Canvas)
{
    Canvas.setRenderHint(QPainter::Antialiasing);
    if (!FHideSelection) {
        QPen pen(ToQColor(FColor), 1, Qt::DashLine);
        Canvas.setPen(pen);
        Canvas.setBrush(Qt::NoBrush);
        // The half-pixel inset puts the 1-pixel line on pixel centres inside the rectangle, so it
        // is neither blurred nor clipped.
        Canvas.drawRect(LocalRect().adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (!FShowHandles) return;
    for (H h : {H::LeftTop, H::Top, H::RightTop, H::Right, H::RightBottom, H::Bottom, H::LeftBottom, H::Left})
        DrawHandle(Canvas, HandleRect(h), h, h == FHotHandle);
}

void TSelection::DrawHandle(QPainter &Canvas, const QRectF &R, TGrabHandle, bool Hot)
{
    Canvas.setPen(QPen(ToQColor(FColor), 1));
    Canvas.setBrush(Hot ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xF0, 0xF0, 0xF0));
    Canvas.drawRect(R);
}

void TSelection::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P)
{
    TControl::MouseDown(Button, Shift, P);
    if (Button != Qt::LeftButton) return;
    FDragging = true;
    FDragHandle = HandleAt(P);
    // The start is kept in the parent's coordinates because the control itself moves during the
    // drag, which shifts local points.
    FDragStart = P + Position()->Point();
    FStartBounds = BoundsRect();
}

void TSelection::MouseMove(Qt::KeyboardModifiers Shift, const QPointF &P)
{
    if (!FDragging) {
        const H hot = HandleAt(P);
        if (hot != FHotHandle) {
            FHotHandle = hot;
            Repaint();
        }
        return;
    }
    // The offset is always taken from the drag start, not from the previous move, so rounding does
    // not build up over many steps.
    const QPointF d = P + Position()->Point() - FDragStart;
    QRectF r = FStartBounds;
    // A negative MinSize is treated as zero.
    const qreal minSize = qMax<qreal>(0, FMinSize);
    // Each edge stops MinSize short of the opposite edge. Example: bounds 0..100, MinSize 15 and
    // d.x = 95 give a left edge of min(85, 95) = 85.
    auto moveLeft = [&] { r.setLeft(qMin(r.right() - minSize, FStartBounds.left() + d.x())); };
    auto moveRight = [&] { r.setRight(qMax(r.left() + minSize, FStartBounds.right() + d.x())); };
    auto moveTop = [&] { r.setTop(qMin(r.bottom() - minSize, FStartBounds.top() + d.y())); };
    auto moveBottom = [&] { r.setBottom(qMax(r.top() + minSize, FStartBounds.bottom() + d.y())); };
    switch (FDragHandle) {
    case H::None: r.translate(d); break;
    case H::LeftTop:
        moveLeft();
        moveTop();
        break;
    case H::Top: moveTop(); break;
    case H::RightTop:
        moveRight();
        moveTop();
        break;
    case H::Right: moveRight(); break;
    case H::RightBottom:
        moveRight();
        moveBottom();
        break;
    case H::Bottom: moveBottom(); break;
    case H::LeftBottom:
        moveLeft();
        moveBottom();
        break;
    case H::Left: moveLeft(); break;
    }
    // The height is recomputed from the new width with the starting aspect ratio, keeping the top
    // edge. Example: 200x100 dragged to width 150 becomes 150x75. A starting height of zero skips
    // this step to avoid dividing by zero.
    if (FProportional && FDragHandle != H::None && FStartBounds.height() > 0) {
        const qreal ratio = FStartBounds.width() / FStartBounds.height();
        r.setHeight(r.width() / ratio);
    }
    SetBoundsRect(r);
    if (OnTrack) OnTrack(this);
}

void TSelection::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P)
{
    FDragging = false;
    FDragHandle = H::None;
    TControl::MouseUp(Button, Shift, P);
}

void TSelection::DoMouseLeave()
{
    FHotHandle = H::None;
    TControl::DoMouseLeave();
}
