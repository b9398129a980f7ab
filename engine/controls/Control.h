#pragma once
// The base of the retained control model: named objects in a tree (TFmxObject) and
// visual controls with float geometry (TControl). A tooltip window's content is a
// tree of these; files store them by name.

#include "FmxTypes.h"
#include "rtl/Classes.h"
#include "rtl/Geometry.h"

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

private:
    QString FStyleName;
};

// A visual control. Controls belong to the form (or other component) above them;
// their names are unique within it.
class TControl : public TFmxObject
{
    Q_OBJECT
    Q_PROPERTY(TAlignLayout Align READ Align WRITE SetAlign)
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
    bool OwnsComponents() const override { return false; }

    TAlignLayout Align() const { return FAlign; }
    void SetAlign(TAlignLayout v);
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

    // Layout is held while a file or stream updates many properties at once.
    void BeginUpdate() { ++FUpdating; }
    void EndUpdate();
    bool IsUpdating() const { return FUpdating > 0; }
    void Repaint() { Q_EMIT Changed(this); }

Q_SIGNALS:
    // Geometry or appearance changed; the window that shows the tree repaints.
    void Changed(TControl *control);

protected:
    void changed();

private:
    TAlignLayout FAlign = TAlignLayout::None;
    bool FEnabled = true;
    float FWidth = 100, FHeight = 100, FOpacity = 1;
    bool FHitTest = true, FVisible = true;
    TBounds *FMargins, *FPadding;
    TPosition *FPosition;
    int FUpdating = 0;
};
