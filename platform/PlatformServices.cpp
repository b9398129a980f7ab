/*
 * Keeps one instance of each platform service in a file-level slot and hands out references to it.
 * The real implementation is built on first use, and a setter swaps in another and returns the old
 * one. WindowList and PointerPixelAt combine the display server with the screen metrics.
 */
#include "platform/PlatformServices.h"

#include "platform/X11DisplayServer.h"

namespace {
template <typename Interface, typename Real>
struct Slot
{
    std::unique_ptr<Interface> Service;
    Interface &Get()
    {
        // Built only when empty, so after Set(nullptr) the next call creates Real again.
        if (!Service) Service = std::make_unique<Real>();
        return *Service;
    }
    std::unique_ptr<Interface> Set(std::unique_ptr<Interface> s)
    {
        // The swap leaves the previous service in s, so the caller takes ownership of it and can
        // reinstall it later.
        std::swap(Service, s);
        return s;
    }
};

Slot<IDisplayServer, TX11DisplayServer> displayServer;
Slot<IScreenMetrics, TQtScreenMetrics> screenMetrics;
Slot<IDesktopAppearance, TQtDesktopAppearance> appearance;
Slot<IDesktopOpener, TQtDesktopOpener> opener;
} // namespace

namespace PlatformServices {
IDisplayServer &DisplayServer() { return displayServer.Get(); }
IScreenMetrics &ScreenMetrics() { return screenMetrics.Get(); }
IDesktopAppearance &Appearance() { return appearance.Get(); }
IDesktopOpener &Opener() { return opener.Get(); }
TWindowList WindowList() { return TWindowList(DisplayServer(), ScreenMetrics()); }

std::optional<QPoint> PointerPixelAt(const QPointF &Reported)
{
    const std::optional<QPoint> pixel = DisplayServer().PointerPosition();
    if (!pixel) return std::nullopt;
    // The pointer's single physical pixel becomes its logical rectangle, widened by one logical
    // unit on each side. At ratio 1.5 with origin 0, pixel 300 covers 200 to 200.67, so Reported
    // values from 199 to 201.67 are accepted.
    const QRectF logical = PhysicalToLogical(QRect(*pixel, QSize(1, 1)), ScreenMetrics().Screens());
    if (!logical.adjusted(-1, -1, 1, 1).contains(Reported)) return std::nullopt;
    return pixel;
}

std::unique_ptr<IDisplayServer> SetDisplayServer(std::unique_ptr<IDisplayServer> Service)
{
    return displayServer.Set(std::move(Service));
}
std::unique_ptr<IScreenMetrics> SetScreenMetrics(std::unique_ptr<IScreenMetrics> Service)
{
    return screenMetrics.Set(std::move(Service));
}
std::unique_ptr<IDesktopAppearance> SetAppearance(std::unique_ptr<IDesktopAppearance> Service)
{
    return appearance.Set(std::move(Service));
}
std::unique_ptr<IDesktopOpener> SetOpener(std::unique_ptr<IDesktopOpener> Service)
{
    return opener.Set(std::move(Service));
}
} // namespace PlatformServices
