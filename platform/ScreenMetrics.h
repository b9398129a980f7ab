#pragma once
// The screens as the programs see them: each one's logical geometry and device
// pixel ratio. The real source asks Qt; tests use a fake with other ratios.

#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>

struct TScreenInfo
{
    QRect Geometry; // logical desktop coordinates
    qreal DevicePixelRatio = 1.0;
    bool Primary = false;
};

class IScreenMetrics
{
public:
    virtual ~IScreenMetrics() = default;
    // The primary screen first; empty when the program has no screen.
    virtual QList<TScreenInfo> Screens() = 0;
};

class TQtScreenMetrics : public IScreenMetrics
{
public:
    QList<TScreenInfo> Screens() override;
};

// The one conversion from the display server's physical pixels to logical
// coordinates. Each screen keeps its top-left corner and scales what lies on it,
// as Qt maps its own windows; a rectangle belongs to the screen holding its
// centre, else to the first (primary) screen. Without screens nothing changes.
QRectF PhysicalToLogical(const QRect &Physical, const QList<TScreenInfo> &Screens);
// The whole logical point of one physical pixel, by the same rule: the logical pixel
// that holds it, so both axes truncate as the programs' integer positions do (at 1.5,
// pixel 301 is point 200 and pixel 201 point 134).
QPoint PhysicalPointToLogical(const QPoint &Physical, const QList<TScreenInfo> &Screens);
