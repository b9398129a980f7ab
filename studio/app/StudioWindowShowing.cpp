/*
 * Helps show studio windows. waitUntilExposed runs a local event loop until the platform window is
 * exposed. runOncePainted runs a callback after the window's first paint, or after a fallback
 * delay. makeUndecorated replaces the system frame with a one-pixel box and a CaptionStrip that
 * paints the window title. TFirstPaintWatch is a child of the window, so it goes with the window
 * if that closes before any paint.
 */
#include "app/StudioWindowShowing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFrame>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace Veltora::Studio {

namespace {
bool isExposed(const QWidget *Window)
{
    return Window && Window->windowHandle() && Window->windowHandle()->isExposed();
}

// Watches the program's paint events until one of Window's widgets paints, then runs
// Then from the event loop and goes.
class TFirstPaintWatch final : public QObject
{
public:
    TFirstPaintWatch(QWidget *Window, std::function<void()> Then, int FallbackMs)
        : QObject(Window), FWindow(Window), FThen(std::move(Then))
    {
        setObjectName(QStringLiteral("FirstPaintWatch")); // tests wait until it has gone
        // The filter is installed on the application because paint events of child widgets do not
        // pass through a filter on the window.
        qApp->installEventFilter(this);
        // The fallback calls done even when no paint is seen; done ignores whichever of the two
        // calls comes second.
        QTimer::singleShot(FallbackMs, this, [this] { done(); });
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Several paints can queue several zero-delay calls before the first one runs; done
        // returns early for all but the first.
        if (Event->type() == QEvent::Paint && !FDone)
            if (auto *w = qobject_cast<QWidget *>(Watched); w && w->window() == FWindow)
                // The rest of this frame is painted and flushed before Then runs.
                QTimer::singleShot(0, this, [this] { done(); });
        return QObject::eventFilter(Watched, Event);
    }

private:
    void done()
    {
        if (FDone) return;
        FDone = true;
        qApp->removeEventFilter(this);
        // Then is moved into a local before deleteLater, so it survives and runs after the watch
        // has stopped filtering.
        const std::function<void()> then = std::move(FThen);
        deleteLater();
        then();
    }

    QWidget *FWindow;
    std::function<void()> FThen;
    bool FDone = false;
};
} // namespace

bool waitUntilExposed(QWidget *Window, int TimeoutMs)
{
    if (isExposed(Window)) return true;
    // The guard becomes null if Window is destroyed during the nested loop, which ends the wait.
    const QPointer<QWidget> guard(Window);
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!guard || isExposed(guard) || elapsed.elapsed() >= TimeoutMs) loop.quit();
    });
    poll.start();
    // User input is held back while waiting; the 5 ms poll checks exposure, destruction and the
    // timeout.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // False on timeout or when the window was destroyed meanwhile.
    return isExposed(guard);
}

void runOncePainted(QWidget *Window, std::function<void()> Then, int FallbackMs)
{
    // The watch is owned by Window and deletes itself once done, so the caller keeps no pointer.
    new TFirstPaintWatch(Window, std::move(Then), FallbackMs);
}

CaptionStrip::CaptionStrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CaptionStrip"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The filter sits on the top-level window, so title changes repaint the strip.
    if (parent) parent->window()->installEventFilter(this);
}

QSize CaptionStrip::sizeHint() const
{
    QFont bold = font();
    bold.setBold(true);
    // The width fits the whole bold title with 8 pixels on each side; the height adds 4 above and
    // 4 below.
    return {QFontMetrics(bold).horizontalAdvance(window()->windowTitle()) + 16, QFontMetrics(bold).height() + 8};
}

bool CaptionStrip::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == window() && Event->type() == QEvent::WindowTitleChange) update();
    return QWidget::eventFilter(Watched, Event);
}

void CaptionStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Highlight));
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(palette().color(QPalette::HighlightedText));
    const QRect text = rect().adjusted(8, 0, -8, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(bold).elidedText(window()->windowTitle(), Qt::ElideRight, text.width()));
}

void makeUndecorated(QWidget *Window, QWidget *Body, QSize BodySize)
{
    // A dialog (kept over its owner by the window manager) that asks for no decorations.
    Window->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *frame = new QFrame(Window);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    auto *strip = new CaptionStrip(frame);
    Body->setParent(frame);
    // Body's fixed size lets the window's fixed size below be computed exactly.
    Body->setFixedSize(BodySize);
    auto *column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(strip);
    column->addWidget(Body);
    auto *outer = new QVBoxLayout(Window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // The extra 2 in each direction is the frame's one-pixel box on both sides: a 300 by 200 body
    // with a 24-pixel strip gives a 302 by 226 window.
    Window->setFixedSize(BodySize.width() + 2, BodySize.height() + strip->sizeHint().height() + 2);
}

} // namespace Veltora::Studio
