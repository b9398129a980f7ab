#pragma once
// A rectangle the user moves by dragging its inside and resizes by dragging its
// grab handles; OnTrack reports every step.

#include "controls/Control.h"

class TSelection : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TAlphaColor Color READ Color WRITE SetColor)
    Q_PROPERTY(float GripSize READ GripSize WRITE SetGripSize)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(float MinSize READ MinSize WRITE SetMinSize)
    Q_PROPERTY(bool Proportional READ Proportional WRITE SetProportional)
    Q_PROPERTY(bool ShowHandles READ ShowHandles WRITE SetShowHandles)
public:
    enum class TGrabHandle
    {
        None,
        LeftTop,
        Top,
        RightTop,
        Right,
        RightBottom,
        Bottom,
        LeftBottom,
        Left
    };

    explicit TSelection(TComponent *AOwner = nullptr);

    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor v);
    // Half the side of a grab handle.
    float GripSize() const { return FGripSize; }
    void SetGripSize(float v);
    // Without the frame (the handles still show when ShowHandles is set).
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool v);
    float MinSize() const { return FMinSize; }
    void SetMinSize(float v) { FMinSize = v; }
    bool Proportional() const { return FProportional; }
    void SetProportional(bool v) { FProportional = v; }
    bool ShowHandles() const { return FShowHandles; }
    void SetShowHandles(bool v);

    TNotifyEvent OnTrack;

    QRectF HandleRect(TGrabHandle Handle) const;
    TGrabHandle HandleAt(const QPointF &LocalPoint) const;
    TGrabHandle HotHandle() const { return FHotHandle; }

    void Paint(QPainter &Canvas) override;
    bool PointInObject(const QPointF &LocalPoint) const override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P) override;
    void MouseMove(Qt::KeyboardModifiers Shift, const QPointF &P) override;
    void MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, const QPointF &P) override;
    void DoMouseLeave() override;

protected:
    // Draws one grab handle; Hot is the handle under the mouse.
    virtual void DrawHandle(QPainter &Canvas, const QRectF &R, TGrabHandle Handle, bool Hot);

private:
    TAlphaColor FColor = 0xFF1072C5u;
    float FGripSize = 3, FMinSize = 15;
    bool FHideSelection = false, FProportional = false, FShowHandles = true;
    TGrabHandle FHotHandle = TGrabHandle::None, FDragHandle = TGrabHandle::None;
    bool FDragging = false;
    QPointF FDragStart; // in the parent's coordinates
    QRectF FStartBounds;
};
