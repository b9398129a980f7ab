#pragma once
// The base of the retained control model: named objects in a tree (TFmxObject) and
// visual controls with float geometry (TControl). A tooltip window's content is a
// tree of these; files store them by name.

#include "controls/FmxTypes.h"
#include "rtl/Classes.h"
#include "rtl/Geometry.h"

#include <QPointF>
#include <functional>

class QPainter;
class TControl;

// Event handlers are plain callbacks (TNotifyEvent in rtl/Classes.h).
using TMouseEvent =
        std::function<void(QObject *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, float X, float Y)>;

// A component that takes part in a tree of controls. Tooltips derive from it too.
class TFmxObject : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString StyleName READ StyleName WRITE SetStyleName)
public:
    explicit TFmxObject(TComponent *AOwner = nullptr) : TComponent(AOwner) {}
    QString StyleName() const { return FStyleName; }
    void SetStyleName(const QString &v) { FStyleName = v; }

    // Child objects of the tree, in order (their paint and z order).
    QList<TFmxObject *> Children() const;
    int ChildrenCount() const { return Children().size(); }
    TFmxObject *ParentObject() const { return qobject_cast<TFmxObject *>(parent()); }
    // Moves this object under NewParent (appended last).
    void SetParentObject(QObject *NewParent);
    // A component stream nests the direct child components of the tree; a form held
    // by this object is a window of its own and is not among them.
    QList<TComponent *> GetChildren() const override;
    // Moves this object to the end (front) or start (back) of its parent's children.
    void BringToFront();
    void SendToBack();

    // Something below this object changed its look; the window showing the tree
    // repaints. Bubbles up to the form.
    virtual void ContentChanged();
    // A child control changed its size, alignment, margins or visibility.
    virtual void ChildGeometryChanged(TControl *Child) {}

private:
    QString FStyleName;
};

// A visual control. Controls belong to the form (or other component) above them;
// their names are unique within it. Geometry is in the parent's coordinates.
class TControl : public TFmxObject
{
    Q_OBJECT
    Q_PROPERTY(TAlignLayout Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool ClipChildren READ ClipChildren WRITE SetClipChildren)
    Q_PROPERTY(int Cursor READ Cursor WRITE SetCursor)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(float Height READ Height WRITE SetHeight)
    Q_PROPERTY(bool HitTest READ HitTest WRITE SetHitTest)
    Q_PROPERTY(TBounds *Margins READ Margins WRITE SetMargins)
    Q_PROPERTY(float Opacity READ Opacity WRITE SetOpacity)
    Q_PROPERTY(TBounds *Padding READ Padding WRITE SetPadding)
    Q_PROPERTY(TPosition *Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(float Width READ Width WRITE SetWidth)
public:
    explicit TControl(TComponent *AOwner = nullptr);
    void SubObjectChanged(TPersistent *Sub) override;
    bool OwnsComponents() const override { return false; }

    TAlignLayout Align() const { return FAlign; }
    void SetAlign(TAlignLayout v);
    bool ClipChildren() const { return FClipChildren; }
    void SetClipChildren(bool v);
    int Cursor() const { return FCursor; }
    void SetCursor(int v) { FCursor = v; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    float Width() const { return FWidth; }
    void SetWidth(float v);
    float Height() const { return FHeight; }
    void SetHeight(float v);
    bool HitTest() const { return FHitTest; }
    void SetHitTest(bool v) { FHitTest = v; }
    TBounds *Margins() const { return FMargins; }
    void SetMargins(TBounds *v) { FMargins->Assign(v); }
    TBounds *Padding() const { return FPadding; }
    void SetPadding(TBounds *v) { FPadding->Assign(v); }
    TPosition *Position() const { return FPosition; }
    void SetPosition(TPosition *v) { FPosition->Assign(v); }
    float Opacity() const { return FOpacity; }
    void SetOpacity(float v);
    bool Visible() const { return FVisible; }
    void SetVisible(bool v);

    QList<TControl *> Controls() const;
    TControl *ParentControl() const { return qobject_cast<TControl *>(parent()); }
    QRectF BoundsRect() const { return QRectF(FPosition->X(), FPosition->Y(), FWidth, FHeight); }
    void SetBounds(float X, float Y, float AWidth, float AHeight);
    void SetBoundsRect(const QRectF &R) { SetBounds(float(R.x()), float(R.y()), float(R.width()), float(R.height())); }
    // The control's own area in its coordinates.
    QRectF LocalRect() const { return QRectF(0, 0, FWidth, FHeight); }
    // Opacity times the opacity of every control above it.
    float AbsoluteOpacity() const;
    // Between this control's coordinates and those of the form (or top of the tree).
    QPointF LocalToAbsolute(const QPointF &P) const;
    QPointF AbsoluteToLocal(const QPointF &P) const;
    QRectF AbsoluteRect() const { return QRectF(LocalToAbsolute(QPointF()), QSizeF(FWidth, FHeight)); }

    // Layout is held while a file or stream updates many properties at once.
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();
    bool IsUpdating() const { return FUpdating > 0; }
    void Repaint() { changed(); }
    // Lays out the aligned child controls inside this control's padding.
    void Realign();

    // ---- painting: Paint draws the control itself in its own coordinates; the
    // painter's opacity is already the control's absolute opacity.
    virtual void Paint(QPainter &Canvas) {}
    // Draws the control and its children (effects included); P is in the parent's
    // coordinates, ParentOpacity the absolute opacity of the parent.
    void PaintTo(QPainter &P, qreal ParentOpacity = 1.0);

    // ---- mouse: points are in the control's coordinates.
    virtual bool PointInObject(const QPointF &LocalPoint) const { return LocalRect().contains(LocalPoint); }
    // The front-most visible, enabled, hit-testable control at LocalPoint: this
    // control or one below it; null when none.
    TControl *ObjectAtPoint(const QPointF &LocalPoint);
    bool IsMouseOver() const { return FIsMouseOver; }
    bool IsPressed() const { return FPressed; }
    virtual void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P);
    virtual void MouseMove(Qt::KeyboardModifiers Shift, const QPointF &P);
    virtual void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P);
    virtual void Click();
    virtual void DoMouseEnter();
    virtual void DoMouseLeave();
    // Only the control hit gets the mouse; its handlers are plain callbacks.
    TNotifyEvent OnClick;
    TMouseEvent OnMouseDown, OnMouseUp;
    TNotifyEvent OnMouseEnter, OnMouseLeave;

    void ContentChanged() override;
    void ChildGeometryChanged(TControl *Child) override;

Q_SIGNALS:
    // Geometry or appearance changed; the window that shows the tree repaints.
    void Changed(TControl *control);

protected:
    void changed();
    // Size, place, alignment, margins or visibility changed.
    void geometryChanged(bool SizeChanged);
    void childEvent(QChildEvent *event) override;

private:
    friend void AlignControls(TFmxObject *, const QList<TControl *> &, const QRectF &, const QRectF &);
    void setAlignedBounds(const QRectF &R);
    void paintContent(QPainter &P, qreal Opacity);
    TAlignLayout FAlign = TAlignLayout::None;
    bool FClipChildren = false;
    int FCursor = 0;
    bool FEnabled = true;
    float FWidth = 100, FHeight = 100, FOpacity = 1;
    bool FHitTest = true, FVisible = true;
    bool FIsMouseOver = false, FPressed = false;
    // Created in the constructor's body: child events arrive while they are made.
    TBounds *FMargins = nullptr, *FPadding = nullptr;
    TPosition *FPosition = nullptr;
    int FUpdating = 0;
    bool FRealigning = false;
    bool FPlacing = false; // the parent's layout is moving this control
};

// Lays Controls out in ClientRect (the parent's area inside its padding) by their
// Align, in the class library's order: the Most* sides first, then top, bottom,
// left and right (each group in order of the controls' current places), then the
// remaining alignments in what is left. Contents uses FullRect, the parent's whole
// area. Invisible controls take no space.
void AlignControls(TFmxObject *Parent, const QList<TControl *> &Controls, const QRectF &ClientRect,
                   const QRectF &FullRect);
