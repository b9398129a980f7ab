#include "app/_VeltoraClickEditor.h"

#include "app/FormBuilding.h"
#include "app/PickerKeys.h"
#include "app/StudioDialogs.h"
#include "app/StudioHostWindow.h"
#include "app/StudioText.h"
#include "app/WindowPlacement.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "common/xscreenshot.h"
#include "platform/PlatformServices.h"
#include "qvLngLnk.h"
#include "rtl/Graphics.h"
#include "tooltips/_VeltoraTargetWinHelper.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QVariantAnimation>
#include <QWindow>

#include <cmath>

Q_LOGGING_CATEGORY(lcClickEditor, "veltora.studio.clickeditor")

namespace {
TScreenClickRunner &clickRunner()
{
    static TScreenClickRunner r;
    return r;
}

// Lets the windows of this and other programs repaint what a hidden window uncovered
// (the server's exposures arrive on their own time).
void settleDesktop() { Delay(150); }

// The pulsing ring: a gradient stroke with a soft shadow, drawn inside its rectangle.
class TClickCircle final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF ring = QRectF(rect()).adjusted(2.5, 2.5, -3.5, -3.5);
        if (ring.width() <= 0 || ring.height() <= 0) return;
        QPen shadow(QColor(0, 0, 0, 153), 3);
        p.setPen(shadow);
        p.drawEllipse(ring.translated(0.7, 0.7));
        QLinearGradient gradient(ring.topLeft(), ring.bottomRight());
        gradient.setColorAt(0, QColor::fromRgba(0xFF0387FCu));
        gradient.setColorAt(1, QColor::fromRgba(0xFFCAFAFEu));
        QPen pen(QBrush(gradient), 3);
        pen.setJoinStyle(Qt::BevelJoin);
        p.setPen(pen);
        p.drawEllipse(ring);
    }
};
} // namespace

TfrmClickCoordinates::TfrmClickCoordinates(QWidget *parent) : QWidget(parent)
{
    // Above everything and outside the window manager's placement, so that it covers
    // every screen; it takes the keyboard itself once mapped.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint);
    // Closing the picker never ends the program, even with the main window hidden.
    setAttribute(Qt::WA_QuitOnClose, false);
    setCursor(Qt::CrossCursor);
    setWindowTitle(QStringLiteral("Click"));
    panelFullScreen = NewNamed<QWidget>(this, "panelFullScreen");
    Label1 = NewNamed<QLabel>(panelFullScreen, "Label1",
                              QStringLiteral("Click anywhere on the desktop to use those coordinates. Press ESC on the "
                                             "keyboard to cancel the selection."));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    QFont header = Label1->font();
    header.setBold(true);
    header.setPointSizeF(header.pointSizeF() * 1.4);
    Label1->setFont(header);
    Label1->setAttribute(Qt::WA_TransparentForMouseEvents);
    VBox(panelFullScreen, {Label1}, 0, 0);
    VBox(this, {panelFullScreen}, 0, 0);
    Circle1 = new TClickCircle(panelFullScreen);
    Circle1->setObjectName(QStringLiteral("Circle1"));
    Circle1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Circle1->hide();
    panelFullScreen->installEventFilter(this);

    // 0 to 35 in 0.3 s and back, until the press.
    FPulse = NewNamed<QVariantAnimation>(this, "animationWidth");
    FPulse->setKeyValueAt(0, 0);
    FPulse->setKeyValueAt(0.5, PulseExtent);
    FPulse->setKeyValueAt(1, 0);
    FPulse->setDuration(600);
    FPulse->setLoopCount(-1);
    connect(FPulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &V) {
        FPulseValue = V.toInt();
        placeCircle();
    });

    // Escape cancels whatever modifier keys are held, and whichever studio window Qt
    // hands it to.
    FKeys = new TPickerKeys([this] { finish(mrCancel); }, this);

    Lang = new TVerbalixLinked(this);
    Lang->SetName(QStringLiteral("Verbalix_frmClickCoordinates"));
    LoadStudioFormTranslations(this, Lang);
}

int TfrmClickCoordinates::CurrentCircleSize() const
{
    // Its width and height run 0 .. 35 while it pulses; at rest it keeps its own size.
    return FPulse->state() == QAbstractAnimation::Running ? FPulseValue : CircleSize;
}

void TfrmClickCoordinates::placeCircle()
{
    // Centred on the point at every frame.
    const int size = CurrentCircleSize();
    Circle1->setGeometry(int(std::lround(ClickX - size / 2.0)), int(std::lround(ClickY - size / 2.0)), size, size);
}

void TfrmClickCoordinates::DisplayClickCircle(double X, double Y)
{
    ClickX = X;
    ClickY = Y;
    placeCircle();
    Circle1->show();
    Circle1->raise();
    FPulse->start();
    QCoreApplication::processEvents();
}

void TfrmClickCoordinates::panelFullScreenMouseDown(double X, double Y)
{
    ClickX = X;
    ClickY = Y;
    FPulse->stop();
    FPulseValue = 0;
    placeCircle();
    ClickedOnForm = true;
    finish(mrOK);
}

void TfrmClickCoordinates::finish(int Result)
{
    ModalResult = Result;
    close();
}

bool TfrmClickCoordinates::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == panelFullScreen && Event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(Event);
        QPointF at = press->position();
        // Qt rounds the pressed pixel to logical units; the pixel itself maps to the
        // point that holds it, truncated like the stored positions.
        if (const auto pixel = PlatformServices::PointerPixelAt(press->globalPosition()))
            at = PhysicalPointToLogical(*pixel, PlatformServices::ScreenMetrics().Screens()) -
                 panelFullScreen->mapToGlobal(QPoint(0, 0));
        panelFullScreenMouseDown(at.x(), at.y());
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

void TfrmClickCoordinates::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!DesktopImage.isNull())
        p.drawImage(QRectF(rect()), DesktopImage);
    else
        p.fillRect(rect(), Qt::black);
    // The panel: the window's background at opacity 0.6.
    QColor veil = palette().color(QPalette::Window);
    veil.setAlphaF(0.6f);
    p.fillRect(rect(), veil);
}

void TfrmClickCoordinates::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    FKeys->Start();
    raise();
    activateWindow();
    grabKeyboardWhenMapped(50);
}

void TfrmClickCoordinates::grabKeyboardWhenMapped(int Attempts)
{
    // A keyboard grab succeeds only once the server shows the window.
    if (!isVisible() || !windowHandle()) return;
    if (windowHandle()->setKeyboardGrabEnabled(true) || Attempts <= 0) return;
    QTimer::singleShot(20, this, [this, Attempts] { grabKeyboardWhenMapped(Attempts - 1); });
}

void TfrmClickCoordinates::hideEvent(QHideEvent *Event)
{
    if (windowHandle()) windowHandle()->setKeyboardGrabEnabled(false);
    FKeys->Stop();
    FPulse->stop();
    QWidget::hideEvent(Event);
    Q_EMIT Finished();
}

// ---- entry points ------------------------------------------------------------------

TScreenClickRunner SetScreenClickRunner(TScreenClickRunner Runner)
{
    return std::exchange(clickRunner(), std::move(Runner));
}

bool ShowScreenClickEditor(const QRectF &Bounds, QPointF &Point)
{
    const TNestedWait wait;
    if (clickRunner()) return clickRunner()(Bounds, Point);
    // Windows hidden just before (the caller's) repaint what they uncovered first, so
    // the image below shows the desktop as it is.
    settleDesktop();
    TfrmClickCoordinates form;
    const QRect frame = Bounds.toAlignedRect();
    // The desktop as it is now, so the window can cover it without a compositor.
    try {
        TBitmap shot;
        TakeScreenshot(&shot);
        form.DesktopImage = shot.Image();
    } catch (const Exception &e) {
        qCWarning(lcClickEditor).noquote() << "The desktop image for the click picker failed:" << e.Message();
    }
    form.setGeometry(frame);
    // The window's coordinates are the desktop's less its origin.
    const QPointF local = Point - QPointF(frame.topLeft());
    form.DisplayClickCircle(local.x(), local.y());
    form.ClickedOnForm = false;
    QEventLoop loop;
    QObject::connect(&form, &TfrmClickCoordinates::Finished, &loop, &QEventLoop::quit);
    form.show();
    if (form.isVisible()) loop.exec();
    form.hide();
    // Likewise for whatever the caller captures or looks up next.
    settleDesktop();
    if (!form.ClickedOnForm) return false;
    Point = QPointF(form.ClickX, form.ClickY) + QPointF(frame.topLeft());
    return true;
}

bool GetScreenOrWindowClick(TTipPositionAnchor Anchor, QPointF &Point, TVeltoraIntroTargetWindowInfo *Info)
{
    QPointer<QWidget> main = StudioMainWindow();
    const bool fullScreen = main && main->isFullScreen();
    bool hidden = false;
    // Hidden, the window would come back wherever the window manager puts it.
    QRect bounds;
    Qt::WindowStates state;
    const auto restore = qScopeGuard([&] {
        if (!main) return;
        if (hidden) {
            Veltora::Studio::PlaceWindowFrame(main, bounds.topLeft(), bounds.size());
            main->setWindowState(state);
            main->show();
        }
        if (fullScreen) {
            Delay(500);
            if (main) main->showFullScreen();
        }
    });
    if (fullScreen) {
        main->showNormal();
        Delay(500);
    }
    if (main && main->isVisible() && StudioAppSettings()->MinimizeOnClickEditor()) {
        bounds = Veltora::Studio::NormalFrameBounds(main);
        state = main->windowState() & ~Qt::WindowActive;
        main->hide();
        hidden = true;
    }
    const bool window = Anchor == TTipPositionAnchor::PointOfWindow;
    QPointF p = window && Info ? QPointF(Info->GetDisplayPoint()) : Point;
    if (!ShowScreenClickEditor(GetMainDisplayBounds(), p)) return false;
    if (window) {
        if (Info) {
            // A new record of the window under the point (also when there is none).
            const TVeltoraIntroTargetWindowInfo picked(int(std::trunc(p.x())), int(std::trunc(p.y())));
            Info->Assign(&picked);
        }
    } else {
        Point = p;
    }
    return true;
}
