#pragma once
// What the programs need from the display server: the on-screen windows, one
// window by number, the executable of a window's process, whether a compositing
// manager runs, and an image of the whole desktop. Everything here is in the
// display server's physical pixels; TWindowList and TakeScreenshot convert once.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <optional>

using TWindowNumber = quint32;

// Layers of the window list. Only normal windows take part in searches.
namespace TWindowLayer {
constexpr int Normal = 0;  // managed (or, without a window manager, plain) top-level windows
constexpr int Dock = 1;    // panels and docks
constexpr int Overlay = 2; // override-redirect windows: menus, tooltips, pop-ups
} // namespace TWindowLayer

struct TPlatformWindow
{
    TWindowNumber Number = 0; // the client window's id
    QString OwnerName;        // the owning program's name
    QString Title;
    int Layer = TWindowLayer::Normal;
    QRect Bounds;   // outer rectangle including the window manager's frame
    qint64 Pid = 0; // 0 when unknown
};

class IDisplayServer
{
public:
    virtual ~IDisplayServer() = default;
    // The viewable windows, front to back, desktop elements left out.
    virtual QList<TPlatformWindow> Windows() = 0;
    // One window, viewable or not; nullopt when the server knows no such window
    // or its bounds cannot be read.
    virtual std::optional<TPlatformWindow> Window(TWindowNumber Number) = 0;
    // Full path of the program a process runs; empty when it cannot be read.
    virtual QString ProcessExecutable(qint64 Pid);
    // True when a compositing manager owns the screen's compositing selection.
    virtual bool CompositorActive() = 0;
    // Every screen as the desktop shows it, composed at the screens' positions.
    // Throws EOSError when the server gives no image.
    virtual QImage CaptureDesktop() = 0;
    // The pixel the pointer is on; nullopt when the server cannot tell.
    virtual std::optional<QPoint> PointerPosition();
    // True while the server shows the window, or the window manager's frame around it
    // still stands after the window was unmapped (the window manager takes it away in
    // its own time). False for a window the server does not know.
    virtual bool ShowsWindow(TWindowNumber Number);
    // Cuts window Number to Shape (its physical pixels, from its top-left corner) and
    // returns true; false when this server cannot shape that window, so that the
    // caller cuts it another way.
    virtual bool ShapeWindow(TWindowNumber Number, const QRegion &Shape);
};
