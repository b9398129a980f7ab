#include "controls/FormWidget.h"

#include "controls/Control.h"
#include "controls/FormWindow.h"
#include "platform/PlatformServices.h"
#include "rtl/LogCategories.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <QtDebug>
#include <QtMath>

namespace {
// Handlers are the system's code; a failure in one must not cross the event loop.
template <typename F>
void guarded(F &&f)
{
    try {
        f();
    } catch (const Exception &e) {
        qCWarning(lcControls).noquote() << "Window event handler failed:" << e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcControls).noquote() << "Window event handler failed:" << e.what();
    }
}
} // namespace

TFormWidget::TFormWidget(TForm *Form, bool Translucent)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint), FForm(Form), FTranslucent(Translucent)
{
    // Must precede the native window: X11 picks the visual (with alpha) at creation.
    if (Translucent) setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void TFormWidget::paintForm(QPainter &P) const
{
    P.setRenderHint(QPainter::Antialiasing);
    FForm->PaintBackground(P);
    for (TControl *c : FForm->Controls()) c->PaintTo(P, 1.0);
}

QImage TFormWidget::Render() const
{
    // One image pixel per pixel of the window, also at a fractional ratio: an image
    // drawn at another ratio is resampled, and its text and outline come out soft.
    const qreal ratio = devicePixelRatioF();
    QImage image(qCeil(width() * ratio), qCeil(height() * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    if (!FForm->Transparency()) image.fill(Qt::white);
    QPainter p(&image);
    if (!FForm->Transparency()) p.fillRect(rect(), FForm->Fill()->ToQBrush(rect()));
    paintForm(p);
    return image;
}

void TFormWidget::paintEvent(QPaintEvent *)
{
    guarded([this] {
        QPainter p(this);
        if (FTranslucent) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(rect(), Qt::transparent);
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            paintForm(p);
            return;
        }
        if (!FForm->Transparency()) {
            p.fillRect(rect(), Qt::white);
            p.fillRect(rect(), FForm->Fill()->ToQBrush(rect()));
            paintForm(p);
            return;
        }
        // No compositor: the window is cut to the shape of what it shows. Painting is
        // clipped to the mask in force when it began, so a shape that grew here (a
        // control fading in) is painted once more, under the new mask.
        const QImage image = Render();
        if (applyShape(image)) QTimer::singleShot(0, this, [this] { update(); });
        p.drawImage(0, 0, image);
    });
}

bool TFormWidget::applyShape(const QImage &Rendered)
{
    if (FTranslucent || !FForm->Transparency()) return false;
    // In the image's pixels, the window's own: Qt's mask is in logical pixels and at
    // a fractional ratio cannot follow an outline drawn at the screen's resolution.
    QRegion shape = FForm->WindowShape(Rendered);
    if (shape.isEmpty()) shape = QRegion(0, 0, 1, 1); // Qt takes an empty mask for none
    const WId window = winId();
    // A window made anew (new flags) comes without the shape.
    if (FShapeSet && shape == FShape && window == FShapedWindow) return false;
    FShape = shape;
    FShapeSet = true;
    FShapedWindow = window;
    if (!PlatformServices::DisplayServer().ShapeWindow(TWindowNumber(window), shape)) {
        const qreal ratio = Rendered.devicePixelRatio();
        setMask(ratio == 1 ? shape : QTransform::fromScale(1 / ratio, 1 / ratio).map(shape));
    }
    return true;
}

void TFormWidget::setHovered(TControl *Control)
{
    if (FHovered == Control) return;
    if (FHovered) {
        TControl *old = FHovered;
        FHovered = nullptr;
        guarded([old] { old->DoMouseLeave(); });
    }
    FHovered = Control;
    if (Control) guarded([Control] { Control->DoMouseEnter(); });
}

void TFormWidget::mousePressEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    TControl *hit = FForm->ObjectAtPoint(pos);
    setHovered(hit);
    if (!hit) {
        guarded([&] { FForm->DoMouseDown(event->button(), event->modifiers(), pos); });
        return;
    }
    FCaptured = hit;
    guarded([&] { hit->MouseDown(event->button(), event->modifiers(), hit->AbsoluteToLocal(pos)); });
}

void TFormWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    if (FCaptured) {
        TControl *c = FCaptured;
        guarded([&] { c->MouseMove(event->modifiers(), c->AbsoluteToLocal(pos)); });
        return;
    }
    TControl *hit = FForm->ObjectAtPoint(pos);
    setHovered(hit);
    if (hit) guarded([&] { hit->MouseMove(event->modifiers(), hit->AbsoluteToLocal(pos)); });
}

void TFormWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QPointF pos = event->position();
    QPointer<TControl> c = FCaptured;
    FCaptured = nullptr;
    if (!c) return;
    guarded([&] { c->MouseUp(event->button(), event->modifiers(), c->AbsoluteToLocal(pos)); });
    // A click is a press and a release on the same control.
    if (c && event->button() == Qt::LeftButton && FForm->ObjectAtPoint(pos) == c) guarded([&] { c->Click(); });
    if (!c) return;
    setHovered(FForm->ObjectAtPoint(pos));
}

void TFormWidget::leaveEvent(QEvent *)
{
    if (!FCaptured) setHovered(nullptr);
}

void TFormWidget::keyPressEvent(QKeyEvent *event)
{
    int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        key = TVirtualKeys::vkReturn;
    else if (key == Qt::Key_Escape)
        key = TVirtualKeys::vkEscape;
    QChar keyChar = event->text().isEmpty() ? QChar() : event->text().at(0);
    guarded([&] { FForm->DoKeyDown(key, keyChar, event->modifiers()); });
}

void TFormWidget::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    guarded([&] { canClose = FForm->DoCloseQuery(); });
    if (!canClose) event->ignore();
}

void TFormWidget::showEvent(QShowEvent *)
{
    FSystemHidden = false;
    // Cut before the window is mapped: it never shows as a full rectangle.
    guarded([this] { applyShape(Render()); });
    guarded([this] { FForm->DoShow(); });
}

void TFormWidget::hideEvent(QHideEvent *event)
{
    FCaptured = nullptr;
    setHovered(nullptr);
    // A spontaneous hide comes from the window system (a minimise), not from our code.
    if (event->spontaneous()) {
        systemHidden();
        return;
    }
    guarded([this] { FForm->DoHide(); });
}

void TFormWidget::systemHidden()
{
    if (FSystemHidden) return;
    FSystemHidden = true;
    guarded([this] { FForm->DoSystemHide(); });
}

void TFormWidget::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) guarded([this] { FForm->DoActivate(); });
    if (event->type() == QEvent::WindowStateChange) {
        if (windowState() & Qt::WindowMinimized)
            systemHidden();
        else
            FSystemHidden = false;
    }
}

void TFormWidget::resizeEvent(QResizeEvent *)
{
    guarded([this] { FForm->WidgetGeometryChanged(geometry()); });
}

void TFormWidget::moveEvent(QMoveEvent *)
{
    guarded([this] { FForm->WidgetGeometryChanged(geometry()); });
}
