#include "editors/_VeltoraFrameScreenColorPicker.h"

#include "app/FormBuilding.h"
#include "app/PickerKeys.h"
#include "app/StudioText.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraMessageDlg.h"
#include "common/xscreenshot.h"
#include "editors/ColorSelection.h"
#include "platform/PlatformServices.h"
#include "qvLngLnk.h"
#include "rtl/Graphics.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cmath>

Q_LOGGING_CATEGORY(lcScreenColorPicker, "veltora.studio.colorpicker")

QPoint DesktopDevicePixel(const QPointF &Global, const QRect &Screen, qreal Dpr, const QPoint &DesktopTopLeft)
{
    const QPointF device = QPointF(Screen.topLeft()) + (Global - QPointF(Screen.topLeft())) * Dpr;
    return QPoint(int(std::floor(device.x())), int(std::floor(device.y()))) - DesktopTopLeft;
}

namespace {
QRect virtualDesktop()
{
    QRect r;
    for (const QScreen *s : QGuiApplication::screens()) r |= s->geometry();
    return r;
}
} // namespace

// The frozen desktop: one frameless window over every screen that the window manager
// leaves alone; it holds the keyboard and the mouse while it is shown. It is a window
// of the frame's own window, so a modal dialog that hosts the frame (the colour
// dialog, the brush editor) does not block its input.
class TScreenColorPickerForm final : public QWidget
{
public:
    explicit TScreenColorPickerForm(TFrameScreenColorPicker *Frame)
        : QWidget(Frame,
                  Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint),
          FFrame(Frame)
    {
        setObjectName(QStringLiteral("ColorPickerForm"));
        setCursor(Qt::CrossCursor);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.setOpacity(0.9);
        // Each screen's part of the image at that screen's own scale.
        const QImage &shot = FFrame->FScreenshot;
        for (const QScreen *s : QGuiApplication::screens()) {
            const QRect g = s->geometry();
            const QPoint from = DesktopDevicePixel(g.topLeft(), g, s->devicePixelRatio(), FFrame->FDesktopTopLeft);
            const QRect source(
                    from, QSize(qRound(g.width() * s->devicePixelRatio()), qRound(g.height() * s->devicePixelRatio())));
            p.drawImage(QRect(mapFromGlobal(g.topLeft()), g.size()), shot, source);
        }
        // A faint veil shows that the desktop is frozen.
        p.setOpacity(1);
        p.fillRect(rect(), QColor::fromRgba(0x15000000u));
    }
    void mouseReleaseEvent(QMouseEvent *Event) override
    {
        if (Event->button() == Qt::LeftButton)
            FFrame->pickAt(Event->globalPosition());
        else if (Event->button() == Qt::RightButton)
            FFrame->cancel();
    }
    void closeEvent(QCloseEvent *Event) override
    {
        // Closed from outside (the window manager, the session): cancel like Escape.
        if (isVisible() && FFrame->IsPicking()) {
            Event->ignore();
            FFrame->cancel();
            return;
        }
        QWidget::closeEvent(Event);
    }

private:
    TFrameScreenColorPicker *FFrame;
};

TFrameScreenColorPicker::TFrameScreenColorPicker(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameScreenColorPicker1"));
    sbColorPicker = NewNamed<QToolButton>(this, "sbColorPicker");
    sbColorPicker->setIcon(ColorPickerIcon(20));
    sbColorPicker->setToolTip(QStringLiteral("Select color on the screen"));
    sbColorPicker->setFixedSize(30, 30);
    HBox(this, {sbColorPicker}, 0, 0);
    connect(sbColorPicker, &QToolButton::clicked, this, [this] { sbColorPickerClick(); });
    FKeys = new TPickerKeys([this] { cancel(); }, this);
}

TFrameScreenColorPicker::~TFrameScreenColorPicker()
{
    if (IsPicking()) ClosePickerForm();
    delete FClickForm;
}

bool TFrameScreenColorPicker::IsPicking() const { return FClickForm && FClickForm->isVisible(); }

QWidget *TFrameScreenColorPicker::ClickForm() const { return FClickForm; }

bool TFrameScreenColorPicker::sbColorPickerClick()
{
    if (IsPicking()) return true;
    sbColorPicker->setCursor(Qt::CrossCursor);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TBitmap shot;
    try {
        TakeScreenshot(&shot);
    } catch (const Exception &e) {
        qCWarning(lcScreenColorPicker, "The desktop could not be captured: %s", qUtf8Printable(e.Message()));
        sbColorPicker->unsetCursor();
        // The message is a keyed text of the dialog that hosts the picker.
        auto *host = qobject_cast<TfrmVLDialogTemplate *>(window());
        OurErrorDlgNoAsk(StudioText(host ? host->Lang : nullptr, QStringLiteral("IDS_CaptureFailed"),
                                    QStringLiteral("The screen could not be captured: %s"))
                                 .replace(QStringLiteral("%s"), e.Message()));
        return false;
    }
    FScreenshot = shot.Image();
    const QRect desktop = virtualDesktop();
    FDesktopTopLeft = desktop.topLeft();
    if (!FClickForm) FClickForm = new TScreenColorPickerForm(this);
    FClickForm->setGeometry(desktop);
    FClickForm->show();
    FClickForm->raise();
    FClickForm->activateWindow();
    FClickForm->grabMouse(Qt::CrossCursor);
    FClickForm->grabKeyboard();
    // Keys pressed while the studio still has the keyboard must not reach the dialog
    // under the layer (Escape would close it and leave the layer up).
    FKeys->Start();
    FGrabTries = 0;
    grabInput();
    sbColorPicker->unsetCursor();
    return true;
}

void TFrameScreenColorPicker::grabInput()
{
    // The X server refuses a grab on a window it has not mapped yet, and another
    // program may hold the keyboard for a moment: try again until both are ours, so
    // that Escape and a click reach the layer whichever program has the focus.
    if (!IsPicking()) return;
    QWindow *window = FClickForm->windowHandle();
    const bool keyboard = window && window->setKeyboardGrabEnabled(true);
    const bool mouse = window && window->setMouseGrabEnabled(true);
    if (keyboard && mouse) return;
    if (++FGrabTries > 100) {
        qCWarning(lcScreenColorPicker, "The picker could not take the %s", keyboard ? "mouse" : "keyboard");
        return;
    }
    QTimer::singleShot(30, this, &TFrameScreenColorPicker::grabInput);
}

TAlphaColor TFrameScreenColorPicker::GetClickedColor(const QPointF &GlobalPos) const
{
    const QScreen *screen = QGuiApplication::screenAt(GlobalPos.toPoint());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen || FScreenshot.isNull()) return TAlphaColors::Black;
    // The pixel under the pointer when it is the one at GlobalPos: Qt's rounded logical
    // position may name its neighbour at a fractional scale.
    const std::optional<QPoint> pointer = PlatformServices::PointerPixelAt(GlobalPos);
    const QPoint pixel =
            pointer ? *pointer - FDesktopTopLeft
                    : DesktopDevicePixel(GlobalPos, screen->geometry(), screen->devicePixelRatio(), FDesktopTopLeft);
    if (!FScreenshot.rect().contains(pixel)) return TAlphaColors::Black;
    return FScreenshot.pixel(pixel) | 0xFF000000u;
}

void TFrameScreenColorPicker::ClosePickerForm()
{
    if (!FClickForm) return;
    FKeys->Stop();
    if (QWindow *window = FClickForm->windowHandle()) {
        window->setKeyboardGrabEnabled(false);
        window->setMouseGrabEnabled(false);
    }
    FClickForm->releaseKeyboard();
    FClickForm->releaseMouse();
    FClickForm->hide();
    FScreenshot = QImage();
}

void TFrameScreenColorPicker::pickAt(const QPointF &GlobalPos)
{
    const TAlphaColor color = GetClickedColor(GlobalPos);
    ClosePickerForm();
    if (ColorPropertyOwner && !ColorPropertyName.isEmpty()) {
        // Only a property the host publishes receives the colour.
        const QMetaObject *meta = ColorPropertyOwner->metaObject();
        const int index = meta->indexOfProperty(ColorPropertyName.toLatin1().constData());
        if (index >= 0 && meta->property(index).isWritable())
            meta->property(index).write(ColorPropertyOwner, QVariant::fromValue(color));
    }
    Q_EMIT ColorPicked(color);
}

void TFrameScreenColorPicker::cancel()
{
    ClosePickerForm();
    if (OnCancelColorPicker) OnCancelColorPicker();
    Q_EMIT PickCancelled();
}
