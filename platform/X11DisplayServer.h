#pragma once
// The display server on X11 (xcb). The rules by which windows are listed and
// named are in X11DisplayServer.cpp; recording and playback both go through them.

#include "platform/DisplayServer.h"

#include <memory>

class TX11DisplayServer : public IDisplayServer
{
public:
    // Uses the application's own X connection when Qt runs on xcb, else opens
    // one to $DISPLAY; without a display every list is empty.
    TX11DisplayServer();
    ~TX11DisplayServer() override;

    QList<TPlatformWindow> Windows() override;
    std::optional<TPlatformWindow> Window(TWindowNumber Number) override;
    bool CompositorActive() override;
    QImage CaptureDesktop() override;
    std::optional<QPoint> PointerPosition() override;
    bool ShowsWindow(TWindowNumber Number) override;
    // Only the program's own windows when Qt runs on xcb (other platform plugins'
    // window ids are no X windows), and only with the shape extension.
    bool ShapeWindow(TWindowNumber Number, const QRegion &Shape) override;
    // True when a live window manager announces itself (_NET_SUPPORTING_WM_CHECK).
    bool WindowManagerActive();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
