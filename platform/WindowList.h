#pragma once
// The window list in logical coordinates: the display server's entries with their
// bounds divided by the device pixel ratio here, once. Target windows are recorded
// and found again through these rules only, so recording and playback agree:
// - the list is front to back and holds viewable windows only;
// - searches and the window at a point consider layer TWindowLayer::Normal only;
// - a point lies in a window when Left <= x < Right and Top <= y < Bottom.

#include "platform/DisplayServer.h"
#include "platform/ScreenMetrics.h"

#include <QRectF>

struct TWindowListEntry
{
    TWindowNumber Number = 0;
    QString OwnerName;
    QString Title;
    int Layer = TWindowLayer::Normal;
    QRectF Bounds; // logical
    qint64 Pid = 0;
};

class TWindowList
{
public:
    TWindowList(IDisplayServer &Server, IScreenMetrics &Screens) : FServer(Server), FScreens(Screens) {}

    // A fresh snapshot, front to back.
    QList<TWindowListEntry> Windows() const;
    // One window; nullopt when unknown or its bounds cannot be read.
    std::optional<TWindowListEntry> Window(TWindowNumber Number) const;
    // The front-most normal window containing Point (logical); 0 when none.
    TWindowNumber WindowAt(const QPointF &Point) const;
    // The executable of the window's process; empty when unknown.
    QString Executable(TWindowNumber Number) const;

private:
    TWindowListEntry toLogical(const TPlatformWindow &w, const QList<TScreenInfo> &screens) const;
    IDisplayServer &FServer;
    IScreenMetrics &FScreens;
};
