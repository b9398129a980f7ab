#pragma once
// Where the studio's windows are put and how they are remembered: a window's bounds
// are its frame's top-left corner (title bar and border included) with its client
// size, the same way both when read and when applied, so that a window shown again
// at its remembered bounds does not move by its frame at every start.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <functional>

class QWidget;

namespace Veltora::Studio {

// The frame's top-left corner and the client size of Window as it stands.
QRect WindowFrameBounds(const QWidget *Window);

// The frame around a window's client area: Window's own once it is known, else that
// of another shown studio window, else none.
QMargins GuessedFrameMargins(const QWidget *Window);

// Gives Window the client size ClientSize (when valid) and puts its frame's top-left
// corner at FramePos, before the window has its native window as well as after (then
// the frame is taken from a shown window, and corrected once the window's own frame
// is known).
void PlaceWindowFrame(QWidget *Window, const QPoint &FramePos, const QSize &ClientSize = QSize());

// Once Window is shown and framed, gives it the bounds (frame position, client size;
// an empty size keeps its own) that Bounds answers for its frame: for bounds that
// depend on a frame not known before.
void PlaceOnceFramed(QWidget *Window, std::function<QRect(const QMargins &Frame)> Bounds);

// The bounds (frame position, client size) for a window that has none stored: two
// thirds of the available area each way, centred in it, never smaller than Minimum
// nor, with its frame, larger than the area.
QRect FirstStartBounds(const QRect &Available, const QSize &Minimum, const QMargins &Frame);

// Minimum bounded so that the window with its frame still fits on Available.
QSize MinimumWithin(const QSize &Minimum, const QRect &Available, const QMargins &Frame);

// What a window's least size is made of: its design size alone, or the design size
// widened to what its layout needs (rows that wrap in a narrow window need more lines).
enum class LeastSizeFrom
{
    Design,
    DesignAndLayout
};

// Keeps the least size of Window at Design (device-independent units, which the platform
// already scales to the screen: no adjustment for the screen's PPI belongs here), or as
// From says, yet never more than the work area of the window's screen holds with the
// window manager's frame; a window that opens larger than that room (a size kept from a
// larger screen) is fitted to it. Kept while the window lives: when it is shown, once it
// is framed, when it moves to another screen and when its layout changes. Called again,
// it takes the new Design and From.
void KeepLeastSizeOnScreen(QWidget *Window, const QSize &Design, LeastSizeFrom From = LeastSizeFrom::Design);

// The bounds Window takes in its normal state: those it has when it is in that state,
// else its normal geometry with the frame it has now.
QRect NormalFrameBounds(const QWidget *Window);

// The bounds (frame position, client size) a window has in its normal state, for when
// it is maximised, minimised or full screen: the window manager frames those states
// differently (openbox drops the border of a maximised window), so the normal bounds
// cannot be worked out from them. Until the window is seen settled in its normal state,
// they are the bounds it was given.
class TNormalBoundsKeeper final : public QObject
{
public:
    explicit TNormalBoundsKeeper(QWidget *Window);
    void setGiven(const QRect &Bounds);
    // The window's own bounds while it is in its normal state, else those kept.
    QRect bounds() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    bool inNormalState() const;
    void noteSettled();

    QWidget *m_window;
    QRect m_kept;
    // A move or resize is taken once the window has kept still a moment: the window
    // manager tells a maximised window's new size before its new state.
    QTimer m_settle;
};

} // namespace Veltora::Studio
