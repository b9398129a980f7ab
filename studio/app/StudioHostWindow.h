#pragma once
// The main window as the forms below it reach it (they never include it): the window
// itself and the disabling of its commands; and editing sessions, during which an
// editor works on a live object of the project in its own event loop, so requests
// that would replace the project or end the program wait until the session ends.

#include <functional>

class QObject;
class QWidget;

// The main window; null without one (forms built offscreen, most tests).
QWidget *StudioMainWindow();
// Registered by the main window: the window and how its commands are disabled.
void SetStudioMainWindow(QWidget *Window, std::function<void(bool Disable)> DisableMainForm);

// While one lives the main window's commands are disabled; on every way out the
// window is enabled and shown again, and the requests deferred meanwhile run, in
// order, from the event loop. Sessions nest; the outermost one restores.
class TStudioEditSession
{
public:
    TStudioEditSession();
    ~TStudioEditSession();
    TStudioEditSession(const TStudioEditSession &) = delete;
    TStudioEditSession &operator=(const TStudioEditSession &) = delete;

    static bool Active();
    // While a session runs: keeps Request for its end (dropped when Context is gone
    // by then) and answers true. Otherwise false, and the caller goes on.
    static bool Defer(QObject *Context, std::function<void()> Request);
};
