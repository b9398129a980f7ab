#pragma once
// The platform services the programs use: the real ones by default, created on
// first use; tests install fakes. Main thread only.

#include "platform/DesktopAppearance.h"
#include "platform/DesktopOpener.h"
#include "platform/DisplayServer.h"
#include "platform/ScreenMetrics.h"
#include "platform/WindowList.h"

#include <memory>

namespace PlatformServices {
IDisplayServer &DisplayServer();
IScreenMetrics &ScreenMetrics();
IDesktopAppearance &Appearance();
IDesktopOpener &Opener();
// The window list over the current display server and screens.
TWindowList WindowList();
// The physical pixel the pointer is on, when the display server tells it and it lies
// within a logical pixel of Reported: the logical position Qt gave a mouse event,
// which it rounds, so that at a fractional scale it may name the pixel next to the
// pressed one. Nullopt without a server or once the pointer has moved on.
std::optional<QPoint> PointerPixelAt(const QPointF &Reported);

// Each setter installs a service and returns the one it replaces; null goes back
// to the real service.
std::unique_ptr<IDisplayServer> SetDisplayServer(std::unique_ptr<IDisplayServer> Service);
std::unique_ptr<IScreenMetrics> SetScreenMetrics(std::unique_ptr<IScreenMetrics> Service);
std::unique_ptr<IDesktopAppearance> SetAppearance(std::unique_ptr<IDesktopAppearance> Service);
std::unique_ptr<IDesktopOpener> SetOpener(std::unique_ptr<IDesktopOpener> Service);
} // namespace PlatformServices
