/*
 * Wraps a display server and screen metrics and converts each window's physical bounds to logical
 * ones, reading the screen list fresh for each call. WindowAt builds on Windows, and Executable
 * builds on the server's Window.
 */
#include "platform/WindowList.h"

TWindowListEntry TWindowList::toLogical(const TPlatformWindow &w, const QList<TScreenInfo> &screens) const
{
    return TWindowListEntry{w.Number, w.OwnerName, w.Title, w.Layer, PhysicalToLogical(w.Bounds, screens), w.Pid};
}

QList<TWindowListEntry> TWindowList::Windows() const
{
    const QList<TScreenInfo> screens = FScreens.Screens();
    QList<TWindowListEntry> result;
    for (const TPlatformWindow &w : FServer.Windows()) result.append(toLogical(w, screens));
    return result;
}

std::optional<TWindowListEntry> TWindowList::Window(TWindowNumber Number) const
{
    // Number 0 stands for no window, so it is refused before the server is asked.
    if (Number == 0) return std::nullopt;
    const std::optional<TPlatformWindow> w = FServer.Window(Number);
    if (!w) return std::nullopt;
    return toLogical(*w, FScreens.Screens());
}

TWindowNumber TWindowList::WindowAt(const QPointF &Point) const
{
    for (const TWindowListEntry &w : Windows()) {
        if (w.Layer != TWindowLayer::Normal) continue;
        const QRectF &b = w.Bounds;
        // Half-open test: a window spanning logical 0 to 100 holds x 99.5 but not 100, so the
        // window to its right owns the shared edge.
        if (Point.x() >= b.left() && Point.x() < b.right() && Point.y() >= b.top() && Point.y() < b.bottom())
            return w.Number;
    }
    return 0;
}

QString TWindowList::Executable(TWindowNumber Number) const
{
    // Only the pid is needed here, so the raw window is used and its bounds are not converted.
    const std::optional<TPlatformWindow> w = Number ? FServer.Window(Number) : std::nullopt;
    return w && w->Pid != 0 ? FServer.ProcessExecutable(w->Pid) : QString();
}
