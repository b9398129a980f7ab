/*
 * Ties a TForm's position, client size and style to one lazily created TFormWidget, and passes
 * that widget's events on to the form's callbacks. Geometry flows both ways. The overriding
 * setters push values to the widget through placeWidget. The widget reports resizes and moves back
 * through WidgetGeometryChanged. The FSyncing flag keeps each direction from echoing into the
 * other. Whether a transparent form is translucent or shaped is decided once, in Widget(), from
 * CompositorActive(); a process-wide query can override that answer. The Do* methods are the
 * widget's entry points, and each one calls the matching handler when it is set.
 */
#include "controls/FormWindow.h"

#include "controls/FormWidget.h"
#include "platform/PlatformServices.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

namespace {
std::function<bool()> &compositorQuery()
{
    // A function-local static, so there is one query for the whole process and it is built on
    // first use; an empty function means no override is installed.
    static std::function<bool()> query;
    return query;
}
} // namespace

void TForm::SetCompositorQuery(std::function<bool()> Query) { compositorQuery() = std::move(Query); }

bool TForm::CompositorActive()
{
    // An installed query wins; otherwise the display server is asked. Each call asks anew, but
    // Widget() calls this only when it creates the window.
    if (compositorQuery()) return compositorQuery()();
    return PlatformServices::DisplayServer().CompositorActive();
}

TForm::TForm(TComponent *AOwner)
    : TCommonCustomForm(AOwner), FFill(new TBrush(TBrushKind::Solid, TAlphaColors::White, this))
{
    // Any change to the fill brush repaints the window. Before the widget exists, Invalidate does
    // nothing.
    connect(FFill, &TBrush::Changed, this, &TForm::Invalidate);
}

TForm::~TForm()
{
    // The handlers may reach into a derived window that is already gone.
    OnShow = OnHide = OnActivate = OnResize = OnSystemHide = nullptr;
    OnKeyDown = nullptr;
    OnCloseQuery = nullptr;
    OnMouseDown = nullptr;
    // The QPointer yields null if the widget was already destroyed, and deleting null does
    // nothing.
    delete FWidget.data();
}

void TForm::SetFormStyle(TFormStyle v)
{
    if (FFormStyle == v) return;
    FFormStyle = v;
    // Without a widget the style is only stored; Widget() applies it when the window is made.
    if (!FWidget) return;
    const bool shown = FWidget->isVisible();
    FWidget->setWindowFlag(Qt::WindowStaysOnTopHint, v == TFormStyle::StayOnTop);
    if (shown) FWidget->show(); // changing window flags hides the window
}

QWidget *TForm::Widget()
{
    if (!FWidget) {
        // Set only here, so a later change of Transparency does not switch an existing widget
        // between translucent and shaped.
        FTranslucent = FTransparency && CompositorActive();
        FWidget = new TFormWidget(this, FTranslucent);
        FWidget->setWindowTitle(Caption());
        FWidget->setWindowFlag(Qt::WindowStaysOnTopHint, FFormStyle == TFormStyle::StayOnTop);
        // The new widget takes the form's current Left, Top and client size.
        placeWidget();
    }
    return FWidget;
}

void TForm::placeWidget()
{
    if (!FWidget) return;
    // While the flag is set, any resize or move event delivered during setGeometry returns at once
    // from WidgetGeometryChanged, instead of writing the values back and firing OnResize.
    FSyncing = true;
    FWidget->setGeometry(Left(), Top(), ClientWidth(), ClientHeight());
    FSyncing = false;
}

void TForm::SetClientWidth(int v)
{
    TCommonCustomForm::SetClientWidth(v);
    // While the widget is reporting its geometry, the base setter only stores the value; pushing
    // it back would place the window again.
    if (!FSyncing) placeWidget();
}

void TForm::SetClientHeight(int v)
{
    TCommonCustomForm::SetClientHeight(v);
    if (!FSyncing) placeWidget();
}

void TForm::SetLeft(int v)
{
    TCommonCustomForm::SetLeft(v);
    if (!FSyncing) placeWidget();
}

void TForm::SetTop(int v)
{
    TCommonCustomForm::SetTop(v);
    if (!FSyncing) placeWidget();
}

void TForm::WidgetGeometryChanged(const QRect &Geometry)
{
    if (FSyncing) return;
    FSyncing = true;
    // Calls the base setters directly, which skips the overrides and their calls to placeWidget.
    TCommonCustomForm::SetLeft(Geometry.left());
    TCommonCustomForm::SetTop(Geometry.top());
    TCommonCustomForm::SetClientWidth(Geometry.width());
    TCommonCustomForm::SetClientHeight(Geometry.height());
    FSyncing = false;
    // Fires for moves as well as resizes, because moveEvent also reports through here.
    if (OnResize) OnResize(this);
}

void TForm::Show()
{
    QWidget *w = Widget();
    if (FPosition == TFormPosition::ScreenCenter || FPosition == TFormPosition::DesktopCenter) {
        QRect area;
        if (FPosition == TFormPosition::DesktopCenter) {
            // The united rectangle of all screens. Example: two 1920x1080 screens side by side
            // give 3840x1080, and a 640x480 form lands at Left 1600, Top 300.
            for (const QScreen *s : QGuiApplication::screens()) area = area.united(s->geometry());
        } else if (const QScreen *s = QGuiApplication::primaryScreen()) {
            area = s->geometry();
        }
        // With no screen the area stays empty, and the stored Left and Top are kept.
        if (!area.isEmpty()) {
            // Goes through the overriding setters, so the widget is placed before show(). Integer
            // division: a form larger than the area gets a negative offset.
            SetLeft(area.left() + (area.width() - ClientWidth()) / 2);
            SetTop(area.top() + (area.height() - ClientHeight()) / 2);
        }
    }
    w->show();
}

void TForm::Hide()
{
    if (FWidget) FWidget->hide();
}

bool TForm::Close()
{
    // A refusal leaves the window as it is; closing only hides the window and does not delete the
    // form.
    if (!DoCloseQuery()) return false;
    Hide();
    return true;
}

// False until the widget has been created.
bool TForm::Visible() const { return FWidget && FWidget->isVisible(); }

void TForm::BringWindowToFront()
{
    if (FWidget) FWidget->raise();
}

void TForm::Activate()
{
    if (!FWidget) return;
    FWidget->raise();
    FWidget->activateWindow();
}

bool TForm::Active() const { return FWidget && FWidget->isActiveWindow(); }

void TForm::Invalidate()
{
    if (FWidget) FWidget->update();
}

QRegion TForm::WindowShape(const QImage &Rendered) const
{
    // The alpha mask becomes a one-bit bitmap and then a region in the image's device pixels,
    // which applyShape expects.
    return QRegion(QBitmap::fromImage(Rendered.createAlphaMask(Qt::ThresholdAlphaDither)));
}

void TForm::DoShow()
{
    if (OnShow) OnShow(this);
}

void TForm::DoHide()
{
    if (OnHide) OnHide(this);
}

void TForm::DoSystemHide()
{
    // Without OnSystemHide, a minimise is reported to the form as an ordinary hide.
    if (OnSystemHide)
        OnSystemHide(this);
    else
        DoHide();
}

void TForm::DoActivate()
{
    if (OnActivate) OnActivate(this);
}

void TForm::DoKeyDown(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, KeyChar, Shift);
}

bool TForm::DoCloseQuery()
{
    bool canClose = true;
    // The handler may set the flag to false; with no handler, closing is allowed.
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

void TForm::DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P)
{
    // The point is in client coordinates, narrowed to float for the callback.
    if (OnMouseDown) OnMouseDown(this, Button, Shift, float(P.x()), float(P.y()));
}
