/*
 * Reads Qt's screens into TScreenInfo, primary first, and converts physical pixels to logical
 * coordinates. A conversion picks the screen whose physical extent holds the point or rectangle
 * centre and scales relative to that screen's top-left corner.
 */
#include "platform/ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

QList<TScreenInfo> TQtScreenMetrics::Screens()
{
    QList<TScreenInfo> result;
    // Without a QGuiApplication there are no screens, so the conversions below return their input
    // unchanged.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return result;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        TScreenInfo info{screen->geometry(), screen->devicePixelRatio(), screen == primary};
        if (info.Primary)
            result.prepend(info);
        else
            result.append(info);
    }
    return result;
}

namespace {
// The screen's rectangle in physical pixels: same corner, size times the ratio.
QRectF nativeGeometry(const TScreenInfo &s)
{
    return QRectF(s.Geometry.topLeft(), QSizeF(s.Geometry.size()) * s.DevicePixelRatio);
}

const TScreenInfo *screenFor(const QPointF &nativePoint, const QList<TScreenInfo> &screens)
{
    for (const TScreenInfo &s : screens)
        if (nativeGeometry(s).contains(nativePoint)) return &s;
    // A point outside every screen falls back to the first one, which is the primary when the list
    // came from TQtScreenMetrics.
    return screens.isEmpty() ? nullptr : &screens.first();
}

QPointF toLogical(const QPointF &p, const TScreenInfo &s)
{
    const QPointF origin = s.Geometry.topLeft();
    return origin + (p - origin) / s.DevicePixelRatio;
}
} // namespace

QPoint PhysicalPointToLogical(const QPoint &Physical, const QList<TScreenInfo> &Screens)
{
    // The pixel's centre chooses the screen, so a pixel on the edge between two screens belongs to
    // the one it lies in.
    const TScreenInfo *s = screenFor(QPointF(Physical) + QPointF(0.5, 0.5), Screens);
    // A missing screen or a non-positive ratio returns the pixel unchanged rather than dividing by
    // it.
    if (!s || s->DevicePixelRatio <= 0) return Physical;
    // The small allowance keeps a pixel on a logical edge there despite the ratio's
    // rounding (pixel 11 at 1.1 is point 10, not 9.999...).
    const auto axis = [s](int p, int origin) {
        // At ratio 1.5 with origin 100, pixel 250 gives 100 + floor(100) = 200, and pixel 251
        // gives 100 + floor(100.67) = 200 as well.
        return origin + int(std::floor((p - origin) / s->DevicePixelRatio + 1e-9));
    };
    return {axis(Physical.x(), s->Geometry.left()), axis(Physical.y(), s->Geometry.top())};
}

QRectF PhysicalToLogical(const QRect &Physical, const QList<TScreenInfo> &Screens)
{
    const TScreenInfo *s = screenFor(QRectF(Physical).center(), Screens);
    if (!s || s->DevicePixelRatio <= 0) return QRectF(Physical);
    // The size is divided too: 300x150 physical at ratio 1.5 becomes 200x100 logical.
    return QRectF(toLogical(Physical.topLeft(), *s), QSizeF(Physical.size()) / s->DevicePixelRatio);
}
