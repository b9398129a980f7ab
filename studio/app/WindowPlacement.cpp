#include "app/WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QLoggingCategory>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <cmath>

Q_LOGGING_CATEGORY(lcWindowPlacement, "veltora.studio.placement")

namespace Veltora::Studio {

namespace {
const char *const LastFrameProperty = "veltoraLastFrameMargins";

// The frame of a shown, decorated window, when the window manager has put one around
// it; asked of the platform, whose answer is fresh where the widget's may be stale.
bool knownFrame(const QWidget *Window, QMargins &Frame)
{
    if (!Window || !Window->isWindow() || !Window->isVisible() || !Window->testAttribute(Qt::WA_WState_Created) ||
        !Window->windowHandle())
        return false;
    if (Window->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)) return false;
    const QMargins frame = Window->windowHandle()->frameMargins();
    if (frame.isNull()) return false;
    Frame = frame;
    // Kept for when the window is shown again, unframed until the window manager frames it.
    const_cast<QWidget *>(Window)->setProperty(LastFrameProperty, QVariant::fromValue(Frame));
    return true;
}

// Puts the client area of a window that has its native window at ClientPos, whatever
// the widget takes its frame to be.
void moveClientTo(QWidget *Window, const QPoint &ClientPos)
{
    Window->move(ClientPos - (Window->geometry().topLeft() - Window->pos()));
}

// The least size of one window, bounded by the room its screen has (see
// KeepLeastSizeOnScreen).
class TLeastSizeKeeper final : public QObject
{
public:
    static constexpr const char *Name = "LeastSizeKeeper";

    explicit TLeastSizeKeeper(QWidget *Window) : QObject(Window), FWindow(Window)
    {
        setObjectName(QLatin1String(Name));
        Window->installEventFilter(this);
    }
    static TLeastSizeKeeper *of(const QWidget *Window)
    {
        return Window ? dynamic_cast<TLeastSizeKeeper *>(
                                Window->findChild<QObject *>(QLatin1String(Name), Qt::FindDirectChildrenOnly))
                      : nullptr;
    }
    void set(const QSize &Design, LeastSizeFrom From)
    {
        FDesign = Design;
        FFrom = From;
        apply();
    }
    void apply()
    {
        QSize least = FDesign.expandedTo(QSize(0, 0));
        // Docked into another window, the design size is the least the host gives it.
        if (!FWindow->isWindow()) {
            if (FWindow->minimumSize() != least) FWindow->setMinimumSize(least);
            return;
        }
        if (FFrom == LeastSizeFrom::DesignAndLayout && FWindow->layout())
            least = least.expandedTo(FWindow->layout()->totalMinimumSize());
        const QScreen *screen = FWindow->screen();
        QRect available = screen ? screen->availableGeometry() : QRect();
        QMargins frame = GuessedFrameMargins(FWindow);
        if (screen && !qFuzzyCompare(screen->devicePixelRatio(), std::round(screen->devicePixelRatio()))) {
            // At a fractional scale the platform rounds the work area and the frame to
            // whole units, either way: a unit is given up on every side where that may
            // have gone against the window.
            available.adjust(0, 0, -1, -1);
            frame += QMargins(frame.left() > 0, frame.top() > 0, frame.right() > 0, frame.bottom() > 0);
        }
        least = MinimumWithin(least, available, frame);
        if (FWindow->minimumSize() != least) FWindow->setMinimumSize(least);
        if (FOpening && available.isValid()) fit(available, frame, least);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Watched == FWindow) switch (Event->type()) {
            case QEvent::Show: FOpening = true; [[fallthrough]];
            case QEvent::Move: // also when the window manager has framed the window
            case QEvent::ScreenChangeInternal:
            case QEvent::LayoutRequest:
            case QEvent::ParentChange: apply(); break;
            case QEvent::Paint:
                // On the screen, framed where a window manager frames it: the window
                // is the user's to size from now on.
                if (FOpening) {
                    apply();
                    FOpening = false;
                }
                break;
            default: break;
            }
        return QObject::eventFilter(Watched, Event);
    }

private:
    // A window opening larger than the screen holds (a size kept from a larger screen)
    // is fitted to it, and its frame moved onto the work area.
    void fit(const QRect &Available, const QMargins &Frame, const QSize &Least)
    {
        if (!FWindow->isVisible() ||
            (FWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            return;
        const QSize fitted = FWindow->size().boundedTo(Available.size().shrunkBy(Frame)).expandedTo(Least);
        if (fitted == FWindow->size()) return;
        FWindow->resize(fitted);
        const QRect outer(WindowFrameBounds(FWindow).topLeft(), fitted.grownBy(Frame));
        const QPoint inside(
                qBound(Available.left(), outer.left(), qMax(Available.left(), Available.right() - outer.width() + 1)),
                qBound(Available.top(), outer.top(), qMax(Available.top(), Available.bottom() - outer.height() + 1)));
        if (inside != outer.topLeft()) PlaceWindowFrame(FWindow, inside);
    }

    QWidget *FWindow;
    QSize FDesign;
    LeastSizeFrom FFrom = LeastSizeFrom::Design;
    bool FOpening = false; // shown, not yet painted
};

} // namespace

QRect WindowFrameBounds(const QWidget *Window)
{
    if (!Window) return QRect();
    QMargins frame;
    if (knownFrame(Window, frame))
        return QRect(Window->geometry().topLeft() - QPoint(frame.left(), frame.top()), Window->size());
    return QRect(Window->frameGeometry().topLeft(), Window->size());
}

QMargins GuessedFrameMargins(const QWidget *Window)
{
    QMargins frame;
    if (knownFrame(Window, frame)) return frame;
    if (Window) {
        const QVariant last = Window->property(LastFrameProperty);
        if (last.canConvert<QMargins>()) return last.value<QMargins>();
    }
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != Window && knownFrame(w, frame)) return frame;
    return QMargins();
}

void PlaceWindowFrame(QWidget *Window, const QPoint &FramePos, const QSize &ClientSize)
{
    if (!Window) return;
    if (ClientSize.isValid() && !ClientSize.isEmpty()) Window->resize(ClientSize);
    if (!Window->testAttribute(Qt::WA_WState_Created)) {
        // Without a native window yet, a move names the frame's position.
        Window->move(FramePos);
        return;
    }
    // With one, the client area is placed inside the frame the window has or will get.
    QMargins frame;
    if (knownFrame(Window, frame)) {
        moveClientTo(Window, FramePos + QPoint(frame.left(), frame.top()));
        return;
    }
    frame = GuessedFrameMargins(Window);
    moveClientTo(Window, FramePos + QPoint(frame.left(), frame.top()));
    // The frame of another window stands for this one's; with none seen yet, the frame
    // is put in place once known.
    if (frame.isNull() && !(Window->windowFlags() & (Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)))
        PlaceOnceFramed(Window, [FramePos](const QMargins &) { return QRect(FramePos, QSize()); });
}

void PlaceOnceFramed(QWidget *Window, std::function<QRect(const QMargins &Frame)> Bounds)
{
    // Not when the window was moved meanwhile (by the user, or by whoever placed it).
    // Without a native window yet the frame's position was given, else the client's.
    const bool created = Window->testAttribute(Qt::WA_WState_Created);
    const QPoint placed = created ? Window->geometry().topLeft() : Window->pos();
    auto *timer = new QTimer(Window);
    timer->setInterval(50);
    // Counted from the show on; a window never shown gives up after half a minute.
    auto shown = std::make_shared<int>(0), hidden = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, Window, [Window, Bounds, timer, shown, hidden, placed, created] {
        if (!Window->isVisible() && ++*hidden < 600) return;
        QMargins frame;
        const bool known = knownFrame(Window, frame);
        if (!known && Window->isVisible() && ++*shown < 40) return;
        timer->deleteLater();
        if (!known) return;
        // The least size first, for the frame now known: the bounds may need it smaller.
        if (TLeastSizeKeeper *keeper = TLeastSizeKeeper::of(Window)) keeper->apply();
        if ((created ? Window->geometry().topLeft() : Window->windowHandle()->framePosition()) != placed) return;
        const QRect wanted = Bounds(frame);
        if (wanted.size().isValid() && !wanted.size().isEmpty() && wanted.size() != Window->size())
            Window->resize(wanted.size());
        const QPoint client = wanted.topLeft() + QPoint(frame.left(), frame.top());
        if (Window->geometry().topLeft() != client) {
            qCDebug(lcWindowPlacement) << Window->objectName() << "frame corrected to" << wanted.topLeft();
            moveClientTo(Window, client);
        }
    });
    timer->start();
}

QSize MinimumWithin(const QSize &Minimum, const QRect &Available, const QMargins &Frame)
{
    if (!Available.isValid()) return Minimum;
    const QSize room = Available.size().shrunkBy(Frame);
    return Minimum.boundedTo(room.expandedTo(QSize(1, 1)));
}

void KeepLeastSizeOnScreen(QWidget *Window, const QSize &Design, LeastSizeFrom From)
{
    if (!Window) return;
    TLeastSizeKeeper *keeper = TLeastSizeKeeper::of(Window);
    if (!keeper) keeper = new TLeastSizeKeeper(Window);
    keeper->set(Design, From);
}

QRect FirstStartBounds(const QRect &Available, const QSize &Minimum, const QMargins &Frame)
{
    const QSize room = Available.size().shrunkBy(Frame).expandedTo(QSize(1, 1));
    const QSize size = (Available.size() * 2 / 3).expandedTo(Minimum).boundedTo(room);
    const QSize outer = size.grownBy(Frame);
    const QPoint pos = Available.topLeft() +
                       QPoint((Available.width() - outer.width()) / 2, (Available.height() - outer.height()) / 2);
    return QRect(pos, size);
}

QRect NormalFrameBounds(const QWidget *Window)
{
    if (!Window) return QRect();
    if (!(Window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return WindowFrameBounds(Window);
    const QRect normal = Window->normalGeometry();
    const QMargins frame = GuessedFrameMargins(Window);
    return QRect(normal.topLeft() - QPoint(frame.left(), frame.top()), normal.size());
}

TNormalBoundsKeeper::TNormalBoundsKeeper(QWidget *Window) : QObject(Window), m_window(Window)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(300);
    connect(&m_settle, &QTimer::timeout, this, &TNormalBoundsKeeper::noteSettled);
    Window->installEventFilter(this);
}

void TNormalBoundsKeeper::setGiven(const QRect &Bounds) { m_kept = Bounds; }

bool TNormalBoundsKeeper::inNormalState() const
{
    return !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
}

QRect TNormalBoundsKeeper::bounds() const
{
    if (inNormalState() && m_window->isVisible()) return WindowFrameBounds(m_window);
    return m_kept.isValid() ? m_kept : NormalFrameBounds(m_window);
}

bool TNormalBoundsKeeper::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == m_window) switch (Event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange: m_settle.start(); break;
        default: break;
        }
    return QObject::eventFilter(Watched, Event);
}

void TNormalBoundsKeeper::noteSettled()
{
    QMargins frame;
    if (inNormalState() && knownFrame(m_window, frame)) m_kept = WindowFrameBounds(m_window);
}

} // namespace Veltora::Studio
