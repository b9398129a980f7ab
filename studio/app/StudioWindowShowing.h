#pragma once
// Showing windows of the studio's own long work: waiting until a window is on screen,
// running something once a window has painted its first frame, and the undecorated
// look of the windows the user must not close (the progress splash, the play window).

#include <QWidget>

#include <functional>

namespace Veltora::Studio {

// Waits (processing events, no user input) until Window is exposed on screen, at most
// TimeoutMs; true when it is.
bool waitUntilExposed(QWidget *Window, int TimeoutMs);

// Runs Then once Window (shown now or soon) has been exposed and painted, from the
// event loop; after FallbackMs without an exposure (a window started minimised) it
// runs anyway. Nothing runs when Window is gone first.
void runOncePainted(QWidget *Window, std::function<void()> Then, int FallbackMs = 3000);

// The caption of an undecorated window: its window title, in a strip across the top.
class CaptionStrip final : public QWidget
{
    Q_OBJECT
public:
    explicit CaptionStrip(QWidget *parent);
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void paintEvent(QPaintEvent *Event) override;
};

// Gives Window no decorations of the window manager (no title bar, no close box: the
// motif hints ask for none), puts its caption strip above Body and draws a one-pixel
// frame. Window keeps its fixed client size for Body; the strip and frame are added.
void makeUndecorated(QWidget *Window, QWidget *Body, QSize BodySize);

} // namespace Veltora::Studio
