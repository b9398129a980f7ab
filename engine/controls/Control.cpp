/*
 * Builds the object tree and the controls on top of QObject children: their order is both the
 * paint order and the hit-test order. TControl setters call changed or geometryChanged.
 * geometryChanged realigns this control's children on a size change, tells the parent through
 * ChildGeometryChanged (which realigns the parent) and then calls changed. changed emits Changed
 * and passes ContentChanged up the tree. A nonzero FUpdating and a missing FPosition (during
 * construction) hold back realigning and notifications. PaintTo recurses through the children and
 * may draw through the first active effect. AlignControls places the children by their Align
 * values.
 */
#include "controls/Control.h"

#include "controls/Effects.h"
#include "controls/Form.h"

#include <QChildEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

QList<TFmxObject *> TFmxObject::Children() const
{
    // Only children that are TFmxObjects; other QObject children are skipped.
    QList<TFmxObject *> out;
    for (QObject *c : children())
        if (auto *o = qobject_cast<TFmxObject *>(c)) out.append(o);
    return out;
}

QList<TComponent *> TFmxObject::GetChildren() const
{
    QList<TComponent *> out;
    for (QObject *c : children()) {
        auto *component = qobject_cast<TComponent *>(c);
        // Sub-components and forms are left out of this list even when they are children.
        if (component && !component->IsSubComponent() && !qobject_cast<TCommonCustomForm *>(c)) out.append(component);
    }
    return out;
}

void TFmxObject::SetParentObject(QObject *NewParent) { setParent(NewParent); }

void TFmxObject::BringToFront()
{
    QObject *p = parent();
    // A control already on top is not re-parented, which spares the parent its child-removed and
    // child-added events.
    if (!p || p->children().last() == this) return;
    // Re-parenting appends: the only way to reorder a QObject's children.
    setParent(nullptr);
    // Each setParent sends ChildRemoved and ChildAdded to p; a TControl parent realigns and
    // repaints on each.
    setParent(p);
}

void TFmxObject::SendToBack()
{
    QObject *p = parent();
    if (!p) return;
    const QList<QObject *> others = p->children();
    if (others.first() == this) return;
    // Every sibling is re-parented in its current order, so they all move behind this object and
    // it ends up first.
    for (QObject *o : others)
        if (o != this) {
            o->setParent(nullptr);
            o->setParent(p);
        }
}

void TFmxObject::ContentChanged()
{
    // Passes the notice up the tree until a TControl handles it, since TControl overrides this
    // with changed().
    if (TFmxObject *p = ParentObject()) p->ContentChanged();
}

// ---- TControl ---------------------------------------------------------------------

TControl::TControl(TComponent *AOwner) : TFmxObject(AOwner)
{
    FMargins = new TBounds(this);
    FPadding = new TBounds(this);
    // FPosition is made last: changed and Realign do nothing while it is null, so notifications
    // raised during construction are ignored.
    FPosition = new TPosition(this);
}

void TControl::SubObjectChanged(TPersistent *Sub)
{
    // Margins and position change this control's place in its parent, while padding changes only
    // the space left to its children.
    if (Sub == FMargins || Sub == FPosition) {
        geometryChanged(false);
    } else if (Sub == FPadding) {
        Realign();
        changed();
    }
}

void TControl::SetAlign(TAlignLayout v)
{
    if (FAlign == v) return;
    FAlign = v;
    // Alignment does not change this control's own size by itself; the parent re-lays it out
    // through ChildGeometryChanged.
    geometryChanged(false);
}

void TControl::SetClipChildren(bool v)
{
    if (FClipChildren == v) return;
    FClipChildren = v;
    changed();
}

void TControl::SetEnabled(bool v)
{
    if (FEnabled == v) return;
    FEnabled = v;
    changed();
}

void TControl::SetWidth(float v)
{
    if (FWidth == v) return;
    FWidth = v;
    geometryChanged(true);
}

void TControl::SetHeight(float v)
{
    if (FHeight == v) return;
    FHeight = v;
    geometryChanged(true);
}

void TControl::SetBounds(float X, float Y, float AWidth, float AHeight)
{
    const bool sized = FWidth != AWidth || FHeight != AHeight;
    // Example: same size at a new place means moved without sized, so geometryChanged(false) does
    // not re-lay out the children.
    const bool moved = FPosition->X() != X || FPosition->Y() != Y;
    if (!sized && !moved) return;
    FWidth = AWidth;
    FHeight = AHeight;
    {
        // The position's signals are held back while it is set, so this change is reported only
        // once, by the geometryChanged call below.
        const QSignalBlocker block(FPosition);
        FPosition->SetPoint(QPointF(X, Y));
    }
    geometryChanged(sized);
}

void TControl::setAlignedBounds(const QRectF &R)
{
    // While FPlacing is set, geometryChanged does not report back to the parent that is doing the
    // placing.
    FPlacing = true;
    SetBoundsRect(R);
    FPlacing = false;
}

void TControl::SetOpacity(float v)
{
    if (FOpacity == v) return;
    FOpacity = v;
    changed();
}

void TControl::SetVisible(bool v)
{
    if (FVisible == v) return;
    FVisible = v;
    // A hidden control is no longer counted as hovered or pressed.
    if (!v) FIsMouseOver = FPressed = false;
    geometryChanged(false);
}

QList<TControl *> TControl::Controls() const
{
    QList<TControl *> out;
    for (QObject *c : children())
        if (auto *o = qobject_cast<TControl *>(c)) out.append(o);
    return out;
}

float TControl::AbsoluteOpacity() const
{
    float o = FOpacity;
    // Multiplies up the chain of parent controls: 0.5 inside a parent at 0.5 gives 0.25.
    for (TControl *p = ParentControl(); p; p = p->ParentControl()) o *= p->FOpacity;
    return o;
}

QPointF TControl::LocalToAbsolute(const QPointF &P) const
{
    QPointF out = P;
    // Adds the positions of this control and of every ancestor control; a parent that is not a
    // control ends the chain.
    for (const TControl *c = this; c; c = c->ParentControl()) out += c->FPosition->Point();
    return out;
}

// Only positions are taken into account, so the conversion is a pure offset.
QPointF TControl::AbsoluteToLocal(const QPointF &P) const { return P - LocalToAbsolute(QPointF()); }

void TControl::EndUpdate()
{
    // Only the EndUpdate that brings the count back to zero realigns and notifies; an EndUpdate at
    // zero does nothing.
    if (FUpdating > 0 && --FUpdating == 0) {
        Realign();
        changed();
    }
}

void TControl::changed()
{
    // Silent while updating and during construction, before FPosition exists.
    if (FUpdating > 0 || !FPosition) return;
    Q_EMIT Changed(this);
    if (TFmxObject *p = ParentObject()) p->ContentChanged();
}

void TControl::ContentChanged() { changed(); }

void TControl::geometryChanged(bool SizeChanged)
{
    // Only a change of size re-lays out this control's own children; a move does not.
    if (SizeChanged) Realign();
    if (!FPlacing)
        if (TFmxObject *p = ParentObject()) p->ChildGeometryChanged(this);
    changed();
}

void TControl::ChildGeometryChanged(TControl *) { Realign(); }

void TControl::childEvent(QChildEvent *event)
{
    TFmxObject::childEvent(event);
    // A child still being constructed is no control yet: it arrives through its
    // setters. Members of this object may still be under construction then, too.
    const bool added = event->type() == QEvent::ChildAdded && qobject_cast<TControl *>(event->child());
    // Removals always realign; additions do so only for children that are already TControls.
    if (added || event->type() == QEvent::ChildRemoved) {
        Realign();
        changed();
    }
}

void TControl::Realign()
{
    // Guards against re-entering from a child's geometry change during alignment, against updates
    // in progress and against calls during construction.
    if (FRealigning || FUpdating > 0 || !FPosition) return;
    FRealigning = true;
    const QRectF full = LocalRect();
    // Children are placed within the padding; Contents-aligned children receive the full rectangle
    // as well.
    const QRectF client = full.adjusted(FPadding->Left(), FPadding->Top(), -FPadding->Right(), -FPadding->Bottom());
    AlignControls(this, Controls(), client, full);
    FRealigning = false;
}

// ---- painting -----------------------------------------------------------------------

void TControl::PaintTo(QPainter &P, qreal ParentOpacity)
{
    // A hidden control paints nothing, its children included.
    if (!FVisible) return;
    const qreal opacity = ParentOpacity * FOpacity;
    P.save();
    P.translate(FPosition->Point());
    const TEffect *effect = nullptr;
    // Only the first active effect among the children is used.
    for (TFmxObject *o : Children())
        if (auto *e = qobject_cast<TEffect *>(o); e && e->IsActive()) {
            effect = e;
            break;
        }
    // A control with no area skips the effect and paints straight onto the device.
    if (effect && FWidth > 0 && FHeight > 0) {
        // The control with its children is drawn once into an image; the effect
        // draws from that image behind it.
        const qreal m = effect->Margin();
        // Without a device the ratio is taken as 1.
        const qreal dpr = P.device() ? P.device()->devicePixelRatioF() : 1.0;
        // The image lies on whole pixels of the device (at a fractional ratio the
        // margin's corner rarely does), so that its pixels are copied one to one,
        // and what it holds is drawn where it would be drawn straight on the device.
        QPointF origin(-m, -m);
        const QTransform toDevice = P.deviceTransform();
        // The alignment is done only for translations and scales; under rotation or shear the
        // origin stays at (-m, -m).
        if (toDevice.type() <= QTransform::TxScale) {
            const QPointF at = toDevice.map(origin);
            // Example: with dpr 1.5, if the origin maps to device x 10.4, it moves left by 0.4 /
            // 1.5 in logical units and lands on pixel 10.
            origin -= QPointF(at.x() - std::floor(at.x()), at.y() - std::floor(at.y())) / dpr;
        }
        // Covers the control plus the margin on each side plus the alignment shift: a width of
        // 100, a margin of 4 and an origin at -4 give 108 logical pixels times dpr.
        QImage content(int(std::ceil((FWidth + m - origin.x()) * dpr)),
                       int(std::ceil((FHeight + m - origin.y()) * dpr)), QImage::Format_ARGB32_Premultiplied);
        content.setDevicePixelRatio(dpr);
        content.fill(Qt::transparent);
        {
            QPainter ip(&content);
            ip.setRenderHints(P.renderHints());
            ip.translate(-origin);
            // The content is drawn at full opacity into the image and faded once when the image is
            // drawn, so overlapping children do not compound their translucency.
            paintContent(ip, 1.0);
        }
        // The effect is drawn first, so the content lies on top of it.
        effect->PaintBehind(P, content, origin, opacity);
        P.setOpacity(opacity);
        P.drawImage(origin, content);
    } else {
        paintContent(P, opacity);
    }
    P.restore();
}

void TControl::paintContent(QPainter &P, qreal Opacity)
{
    P.setOpacity(Opacity);
    P.save();
    // save and restore around Paint keep its painter changes away from the children.
    Paint(P);
    P.restore();
    // The clip comes after this control's own painting, so only the children are clipped; it lasts
    // until PaintTo's restore.
    if (FClipChildren) P.setClipRect(LocalRect(), Qt::IntersectClip);
    // Later children are painted over earlier ones.
    for (TControl *c : Controls()) c->PaintTo(P, Opacity);
}

// ---- mouse ----------------------------------------------------------------------------

TControl *TControl::ObjectAtPoint(const QPointF &LocalPoint)
{
    if (!FVisible || !FEnabled) return nullptr;
    // With ClipChildren set, a point outside this control cannot reach its children; without it,
    // children reaching outside the parent can still be hit.
    if (!FClipChildren || LocalRect().contains(LocalPoint)) {
        const QList<TControl *> kids = Controls();
        // Children are tried from last to first, the reverse of the paint order, so the one drawn
        // on top wins.
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            if (TControl *hit = (*it)->ObjectAtPoint(LocalPoint - (*it)->Position()->Point())) return hit;
    }
    // This control is returned only if HitTest is on and PointInObject accepts the point.
    return FHitTest && PointInObject(LocalPoint) ? this : nullptr;
}

void TControl::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P)
{
    FPressed = true;
    changed();
    if (OnMouseDown) OnMouseDown(this, Button, Shift, float(P.x()), float(P.y()));
}

// Does nothing by default.
void TControl::MouseMove(Qt::KeyboardModifiers, const QPointF &) {}

void TControl::MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P)
{
    FPressed = false;
    changed();
    if (OnMouseUp) OnMouseUp(this, Button, Shift, float(P.x()), float(P.y()));
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

void TControl::DoMouseEnter()
{
    FIsMouseOver = true;
    changed();
    if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::DoMouseLeave()
{
    FIsMouseOver = false;
    changed();
    if (OnMouseLeave) OnMouseLeave(this);
}

// ---- alignment ------------------------------------------------------------------------

void AlignControls(TFmxObject *, const QList<TControl *> &Controls, const QRectF &ClientRect, const QRectF &FullRect)
{
    using A = TAlignLayout;
    // r shrinks as each side-aligned control takes its strip.
    QRectF r = ClientRect;
    auto visibleWith = [&](A align) {
        QList<TControl *> out;
        for (TControl *c : Controls)
            if (c->Visible() && c->Align() == align) out.append(c);
        return out;
    };
    auto clamp0 = [](qreal v) { return qMax<qreal>(0, v); };

    // The sides, in the class library's order; within one side the controls keep
    // the order of their current places (the first at the top stays first).
    for (A align : {A::MostTop, A::MostBottom, A::MostLeft, A::MostRight, A::Top, A::Bottom, A::Left, A::Right}) {
        QList<TControl *> list = visibleWith(align);
        // Each side is sorted from its own edge inwards: for Bottom the control whose bottom is
        // lowest is placed first, against the bottom edge.
        std::stable_sort(list.begin(), list.end(), [align](TControl *a, TControl *b) {
            const QRectF ra = a->BoundsRect(), rb = b->BoundsRect();
            switch (align) {
            case A::MostTop:
            case A::Top: return ra.top() < rb.top();
            case A::MostBottom:
            case A::Bottom: return ra.bottom() > rb.bottom();
            case A::MostLeft:
            case A::Left: return ra.left() < rb.left();
            default: return ra.right() > rb.right();
            }
        });
        for (TControl *c : list) {
            const TBounds *m = c->Margins();
            const qreal w = c->Width(), h = c->Height();
            switch (align) {
            case A::MostTop:
            case A::Top:
                // The control gets the remaining width minus its margins and keeps its height.
                // Example: with r.top 0, height 30 and margins 2 and 3, the next control starts at
                // 35.
                c->setAlignedBounds(QRectF(r.left() + m->Left(), r.top() + m->Top(),
                                           clamp0(r.width() - m->Left() - m->Right()), h));
                r.setTop(r.top() + h + m->Top() + m->Bottom());
                break;
            case A::MostBottom:
            case A::Bottom:
                // Mirrors Top from the bottom edge upwards.
                c->setAlignedBounds(QRectF(r.left() + m->Left(), r.bottom() - m->Bottom() - h,
                                           clamp0(r.width() - m->Left() - m->Right()), h));
                r.setBottom(r.bottom() - h - m->Top() - m->Bottom());
                break;
            case A::MostLeft:
            case A::Left:
                // The control keeps its width and gets the remaining height minus its margins; r's
                // left edge moves right past it.
                c->setAlignedBounds(QRectF(r.left() + m->Left(), r.top() + m->Top(), w,
                                           clamp0(r.height() - m->Top() - m->Bottom())));
                r.setLeft(r.left() + w + m->Left() + m->Right());
                break;
            default:
                // Mirrors Left from the right edge.
                c->setAlignedBounds(QRectF(r.right() - m->Right() - w, r.top() + m->Top(), w,
                                           clamp0(r.height() - m->Top() - m->Bottom())));
                r.setRight(r.right() - w - m->Left() - m->Right());
                break;
            }
        }
    }

    // What is left goes to the other alignments, in the controls' order.
    for (TControl *c : Controls) {
        // Hidden controls keep their bounds; side-aligned ones fall through to the default case
        // below.
        if (!c->Visible()) continue;
        const TBounds *m = c->Margins();
        // The space left after the sides, minus this control's margins, with no size below zero.
        const QRectF inner(r.left() + m->Left(), r.top() + m->Top(), clamp0(r.width() - m->Left() - m->Right()),
                           clamp0(r.height() - m->Top() - m->Bottom()));
        const qreal w = c->Width(), h = c->Height();
        const QRectF cur = c->BoundsRect();
        switch (c->Align()) {
        case A::Client: c->setAlignedBounds(inner); break;
        case A::Contents:
            // Ignores both the padding and the side-aligned controls.
            c->setAlignedBounds(QRectF(FullRect.left() + m->Left(), FullRect.top() + m->Top(),
                                       clamp0(FullRect.width() - m->Left() - m->Right()),
                                       clamp0(FullRect.height() - m->Top() - m->Bottom())));
            break;
        case A::Center:
            c->setAlignedBounds(
                    QRectF(inner.left() + (inner.width() - w) / 2, inner.top() + (inner.height() - h) / 2, w, h));
            break;
        case A::VertCenter:
            c->setAlignedBounds(QRectF(inner.left(), inner.top() + (inner.height() - h) / 2, inner.width(), h));
            break;
        case A::HorzCenter:
            c->setAlignedBounds(QRectF(inner.left() + (inner.width() - w) / 2, inner.top(), w, inner.height()));
            break;
        // Keeps the current top and height and stretches across the width; Vertical does the same
        // along the other axis.
        case A::Horizontal: c->setAlignedBounds(QRectF(inner.left(), cur.top(), inner.width(), h)); break;
        case A::Vertical: c->setAlignedBounds(QRectF(cur.left(), inner.top(), w, inner.height())); break;
        case A::Fit:
        case A::FitLeft:
        case A::FitRight: {
            // A control with no width or height cannot be scaled and keeps its bounds.
            if (w <= 0 || h <= 0) break;
            // Scales to fit while keeping the aspect ratio: in 200x100, a 50x50 control becomes
            // 100x100, centred at x = 50 for Fit.
            const qreal s = qMin(inner.width() / w, inner.height() / h);
            const qreal fw = w * s, fh = h * s;
            const qreal x = c->Align() == A::FitLeft    ? inner.left()
                            : c->Align() == A::FitRight ? inner.right() - fw
                                                        : inner.left() + (inner.width() - fw) / 2;
            c->setAlignedBounds(QRectF(x, inner.top() + (inner.height() - fh) / 2, fw, fh));
            break;
        }
        // None and the side alignments placed above are left as they are.
        default: break;
        }
    }
}
