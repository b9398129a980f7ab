/*
 * Setters compare the new value with the stored one and, only on a change, notify the parent and
 * emit Changed. Assign copies from the same type and otherwise defers to TPersistent.
 */
#include "rtl/Geometry.h"

TBounds::TBounds(const QRectF &r, QObject *parent) : TPersistent(parent) { SetRect(r); }

void TBounds::Assign(const TPersistent *Source)
{
    if (auto *b = qobject_cast<const TBounds *>(Source)) {
        SetRect(b->Rect());
        return;
    }
    TPersistent::Assign(Source);
}

void TBounds::SetRect(const QRectF &r)
{
    // Compared after narrowing to float, as the value is stored: a double that rounds to the same
    // float counts as no change.
    const bool same = FLeft == float(r.left()) && FTop == float(r.top()) && FRight == float(r.right()) &&
                      FBottom == float(r.bottom());
    FLeft = float(r.left());
    FTop = float(r.top());
    FRight = float(r.right());
    FBottom = float(r.bottom());
    if (same) return;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPosition::Assign(const TPersistent *Source)
{
    if (auto *p = qobject_cast<const TPosition *>(Source)) {
        SetPoint(p->Point());
        return;
    }
    TPersistent::Assign(Source);
}

void TPosition::SetX(float v)
{
    if (FX == v) return;
    FX = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPosition::SetY(float v)
{
    if (FY == v) return;
    FY = v;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

void TPosition::SetPoint(const QPointF &p)
{
    // Both coordinates are set together, so a move gives one notification rather than two.
    if (FX == float(p.x()) && FY == float(p.y())) return;
    FX = float(p.x());
    FY = float(p.y());
    NotifyParentOfChange();
    Q_EMIT Changed();
}
