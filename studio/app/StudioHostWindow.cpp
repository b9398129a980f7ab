/*
 * Keeps one shared host record: the main window, its disable callback, the number of open edit
 * sessions, and the queue of deferred requests. The outermost session disables the window's
 * commands. When it ends, it enables and shows the window again and posts what Defer queued.
 */
#include "app/StudioHostWindow.h"

#include "app/DeferredRequests.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
struct THost
{
    // QPointer becomes null if the window is destroyed, so later checks skip it.
    QPointer<QWidget> Window;
    std::function<void(bool)> Disable;
    int Sessions = 0;
    TDeferredRequests Deferred;
};
THost &host()
{
    static THost h;
    return h;
}
} // namespace

QWidget *StudioMainWindow() { return host().Window; }

void SetStudioMainWindow(QWidget *Window, std::function<void(bool Disable)> DisableMainForm)
{
    host().Window = Window;
    host().Disable = std::move(DisableMainForm);
}

TStudioEditSession::TStudioEditSession()
{
    THost &h = host();
    // The count rises even without a window, but only the first session disables anything.
    if (h.Sessions++ == 0 && h.Window && h.Disable) h.Disable(true);
}

TStudioEditSession::~TStudioEditSession()
{
    THost &h = host();
    if (--h.Sessions > 0) return;
    if (h.Window) {
        if (h.Disable) h.Disable(false);
        h.Window->show();
    }
    // Run from the event loop, after the editor has returned to its caller.
    h.Deferred.PostAll();
}

bool TStudioEditSession::Active() { return host().Sessions > 0; }

bool TStudioEditSession::Defer(QObject *Context, std::function<void()> Request)
{
    if (!Active()) return false;
    host().Deferred.Add(Context, std::move(Request));
    return true;
}
