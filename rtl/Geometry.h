/*
 * Declares two persistent value types whose float fields are Qt properties. Each setter notifies
 * the parent and emits Changed only when the value really changes, so repeated writes of the same
 * value stay silent. TBounds keeps four edges rather than a position and size, and derives width
 * and height from them.
 */
#pragma once
// Small persistent geometry values: a rectangle's four edges and a point.

#include "rtl/Classes.h"

#include <QPointF>
#include <QRectF>

// Left, Top, Right, Bottom as 32-bit floats: a rectangle, or margins and padding.
class TBounds : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(float Left READ Left WRITE SetLeft)
    Q_PROPERTY(float Top READ Top WRITE SetTop)
    Q_PROPERTY(float Right READ Right WRITE SetRight)
    Q_PROPERTY(float Bottom READ Bottom WRITE SetBottom)
public:
    explicit TBounds(QObject *parent = nullptr) : TPersistent(parent) {}
    TBounds(const QRectF &r, QObject *parent = nullptr);
    void Assign(const TPersistent *Source) override;

    float Left() const { return FLeft; }
    float Top() const { return FTop; }
    float Right() const { return FRight; }
    float Bottom() const { return FBottom; }
    void SetLeft(float v) { set(FLeft, v); }
    void SetTop(float v) { set(FTop, v); }
    void SetRight(float v) { set(FRight, v); }
    void SetBottom(float v) { set(FBottom, v); }
    // Not clamped: a Left past Right gives a negative width, so Left 10 and Right 4 give -6.
    float Width() const { return FRight - FLeft; }
    float Height() const { return FBottom - FTop; }
    // Built from two corners, so crossed edges come back as a QRectF with negative width or
    // height, not normalized.
    QRectF Rect() const { return QRectF(QPointF(FLeft, FTop), QPointF(FRight, FBottom)); }
    void SetRect(const QRectF &r);
    // Exact float comparison of the four edges only. It emits nothing and does not look at the
    // parent.
    bool Equals(const TBounds &o) const
    {
        return FLeft == o.FLeft && FTop == o.FTop && FRight == o.FRight && FBottom == o.FBottom;
    }

Q_SIGNALS:
    void Changed();

private:
    // The shared path for the four edge setters: it returns early on an equal value, so no
    // notification follows.
    void set(float &field, float v)
    {
        if (field == v) return;
        field = v;
        NotifyParentOfChange();
        Q_EMIT Changed();
    }
    float FLeft = 0, FTop = 0, FRight = 0, FBottom = 0;
};

// A point with 32-bit float coordinates.
class TPosition : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(float X READ X WRITE SetX)
    Q_PROPERTY(float Y READ Y WRITE SetY)
public:
    explicit TPosition(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;
    float X() const { return FX; }
    float Y() const { return FY; }
    void SetX(float v);
    void SetY(float v);
    QPointF Point() const { return QPointF(FX, FY); }
    void SetPoint(const QPointF &p);

Q_SIGNALS:
    void Changed();

private:
    float FX = 0, FY = 0;
};
