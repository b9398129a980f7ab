#pragma once
// A form shown as a window of its own: one frameless top-level widget paints the
// control tree and hands mouse, key and hover events to the controls. A transparent
// form is translucent where a compositing manager runs; without one it is shaped
// with a window mask. That choice is made once, before the native window exists.

#include "controls/Brush.h"
#include "controls/Form.h"

#include <QPointer>
#include <QRegion>
#include <functional>

class QImage;
class QPainter;
class QWidget;
class TFormWidget;

class TForm : public TCommonCustomForm
{
    Q_OBJECT
    Q_PROPERTY(TFmxFormBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(TBrush *Fill READ Fill WRITE SetFill)
    Q_PROPERTY(TFormStyle FormStyle READ FormStyle WRITE SetFormStyle)
    Q_PROPERTY(TFormPosition Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool Transparency READ Transparency WRITE SetTransparency)
public:
    explicit TForm(TComponent *AOwner = nullptr);
    ~TForm() override;

    TFmxFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFmxFormBorderStyle v) { FBorderStyle = v; }
    // The background of a form that is not transparent.
    TBrush *Fill() const { return FFill; }
    void SetFill(TBrush *v) { FFill->Assign(v); }
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle v);
    // Designed keeps Left and Top; ScreenCenter centres the window on the primary
    // screen when it is shown; DesktopCenter on the whole desktop.
    TFormPosition Position() const { return FPosition; }
    void SetPosition(TFormPosition v) { FPosition = v; }
    // Only the controls are drawn; the rest of the window shows what lies behind.
    bool Transparency() const { return FTransparency; }
    void SetTransparency(bool v) { FTransparency = v; }

    void SetClientWidth(int v) override;
    void SetClientHeight(int v) override;
    void SetLeft(int v) override;
    void SetTop(int v) override;

    // The window; created (hidden) on first use.
    QWidget *Widget();
    bool HasWidget() const { return !FWidget.isNull(); }
    // Translucent (compositor) rather than shaped; fixed when the widget is created.
    bool IsTranslucent() const { return FTranslucent; }
    void Show();
    void Hide();
    // Asks OnCloseQuery, then hides the window; false when the handler refused.
    bool Close();
    bool Visible() const;
    void BringWindowToFront();
    // Makes this the active window (keyboard input goes here).
    void Activate();
    bool Active() const;
    void Invalidate() override;

    // ---- event handlers (plain callbacks; Sender is the form)
    TNotifyEvent OnShow, OnHide, OnActivate, OnResize;
    // The window manager hid the window (minimised it, "show desktop"); without this
    // handler OnHide is called instead.
    TNotifyEvent OnSystemHide;
    // Key is a key code (13 Enter, 27 Escape, else Qt's key); a handler may set it to 0.
    std::function<void(QObject *Sender, int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift)> OnKeyDown;
    std::function<void(QObject *Sender, bool &CanClose)> OnCloseQuery;
    // A press on the form where no control takes the mouse.
    TMouseEvent OnMouseDown;

    // ---- drawing hooks for derived windows
    // Drawn before the controls (the form's own background).
    virtual void PaintBackground(QPainter &Canvas) {}
    // Without a compositor: the part of a transparent window that is shown, from
    // the window drawn with its alpha, in the pixels of Rendered (which carries the
    // window's device pixel ratio). The default keeps what is at least half opaque.
    virtual QRegion WindowShape(const QImage &Rendered) const;

    // Whether a compositing manager runs; asked once per window. Tests and the
    // platform layer may replace the question; an empty function restores it.
    static void SetCompositorQuery(std::function<bool()> Query);
    static bool CompositorActive();

    // Called by the widget.
    void DoShow();
    void DoHide();
    void DoSystemHide();
    void DoActivate();
    void DoKeyDown(int &Key, QChar &KeyChar, Qt::KeyboardModifiers Shift);
    bool DoCloseQuery();
    void DoMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P);
    void WidgetGeometryChanged(const QRect &Geometry);

private:
    void placeWidget();
    TFmxFormBorderStyle FBorderStyle = TFmxFormBorderStyle::None;
    TBrush *FFill;
    TFormStyle FFormStyle = TFormStyle::Normal;
    TFormPosition FPosition = TFormPosition::Designed;
    bool FTransparency = true;
    bool FTranslucent = false;
    bool FSyncing = false;
    QPointer<TFormWidget> FWidget;
};
