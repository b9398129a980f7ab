#pragma once
// Controls that draw a filled and stroked shape: rectangle, rounded rectangle,
// ellipse, circle and a path from SVG path data. The stroke lies inside the
// control's area (the shape is inset by half the stroke thickness).

#include "controls/Brush.h"
#include "controls/Control.h"
#include "controls/PathData.h"

#include <QPainterPath>

class TShape : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TBrush *Fill READ Fill WRITE SetFill)
    Q_PROPERTY(TStrokeBrush *Stroke READ Stroke WRITE SetStroke)
public:
    explicit TShape(TComponent *AOwner = nullptr);
    void SubObjectChanged(TPersistent *Sub) override;

    TBrush *Fill() const { return FFill; }
    void SetFill(TBrush *v) { FFill->Assign(v); }
    TStrokeBrush *Stroke() const { return FStroke; }
    void SetStroke(TStrokeBrush *v) { FStroke->Assign(v); }

    // The area the outline follows.
    QRectF ShapeRect() const;
    // The outline in control coordinates; Paint fills and strokes it.
    virtual QPainterPath ShapePath() const = 0;
    void Paint(QPainter &Canvas) override;

protected:
    // Fill rule of the outline: even-odd, so a subpath inside another cuts a hole.
    void paintPath(QPainter &Canvas, const QPainterPath &Path) const;

private:
    TBrush *FFill;
    TStrokeBrush *FStroke;
};

class TRectangle : public TShape
{
    Q_OBJECT
    Q_PROPERTY(TCorners Corners READ Corners WRITE SetCorners)
    Q_PROPERTY(TCornerType CornerType READ CornerType WRITE SetCornerType)
    Q_PROPERTY(TSides Sides READ Sides WRITE SetSides)
    Q_PROPERTY(float XRadius READ XRadius WRITE SetXRadius)
    Q_PROPERTY(float YRadius READ YRadius WRITE SetYRadius)
public:
    explicit TRectangle(TComponent *AOwner = nullptr);

    TCorners Corners() const { return FCorners; }
    void SetCorners(TCorners v);
    TCornerType CornerType() const { return FCornerType; }
    void SetCornerType(TCornerType v);
    TSides Sides() const { return FSides; }
    void SetSides(TSides v);
    float XRadius() const { return FXRadius; }
    void SetXRadius(float v);
    float YRadius() const { return FYRadius; }
    void SetYRadius(float v);

    QPainterPath ShapePath() const override;
    void Paint(QPainter &Canvas) override;

protected:
    QPainterPath roundedPath(const QRectF &R, qreal Rx, qreal Ry) const;

private:
    TCorners FCorners;
    TCornerType FCornerType = TCornerType::Round;
    TSides FSides;
    float FXRadius = 0, FYRadius = 0;
};

// A rectangle whose chosen corners are rounded by half its shorter side.
class TRoundRect : public TRectangle
{
    Q_OBJECT
public:
    explicit TRoundRect(TComponent *AOwner = nullptr) : TRectangle(AOwner) {}
    QPainterPath ShapePath() const override;
    void Paint(QPainter &Canvas) override { TShape::Paint(Canvas); }
};

class TEllipse : public TShape
{
    Q_OBJECT
public:
    explicit TEllipse(TComponent *AOwner = nullptr) : TShape(AOwner) {}
    QPainterPath ShapePath() const override;
};

// The largest circle centred in the control.
class TCircle : public TEllipse
{
    Q_OBJECT
public:
    explicit TCircle(TComponent *AOwner = nullptr) : TEllipse(AOwner) {}
    QPainterPath ShapePath() const override;
};

class TPath : public TShape
{
    Q_OBJECT
    Q_PROPERTY(TPathData *Data READ Data WRITE SetData)
    Q_PROPERTY(TPathWrapMode WrapMode READ WrapMode WRITE SetWrapMode)
public:
    explicit TPath(TComponent *AOwner = nullptr);
    void SubObjectChanged(TPersistent *Sub) override;

    TPathData *Data() const { return FData; }
    void SetData(TPathData *v) { FData->Assign(v); }
    TPathWrapMode WrapMode() const { return FWrapMode; }
    void SetWrapMode(TPathWrapMode v);

    // The path data mapped onto the control by the wrap mode (Tile: the original).
    QPainterPath ShapePath() const override;
    void Paint(QPainter &Canvas) override;
    bool PointInObject(const QPointF &LocalPoint) const override;

private:
    TPathData *FData;
    TPathWrapMode FWrapMode = TPathWrapMode::Stretch;
};
