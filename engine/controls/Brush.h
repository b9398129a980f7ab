#pragma once
// Fills and strokes of shapes as persistent values: a brush (none, solid colour,
// gradient or bitmap) and a stroke brush that adds thickness, dash, cap and join.

#include "controls/FmxTypes.h"
#include "rtl/Geometry.h"
#include "rtl/Graphics.h"

#include <QBrush>
#include <QPen>

// One colour stop of a gradient; Offset runs from 0 to 1.
class TGradientPoint : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(TAlphaColor Color READ Color WRITE SetColor)
    Q_PROPERTY(float Offset READ Offset WRITE SetOffset)
public:
    explicit TGradientPoint(TCollection *Collection = nullptr) : TCollectionItem(Collection) {}
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor v);
    float Offset() const { return FOffset; }
    void SetOffset(float v);

private:
    TAlphaColor FColor = TAlphaColors::Black;
    float FOffset = 0;
};

class TGradientPoints : public TCollection
{
    Q_OBJECT
public:
    explicit TGradientPoints(QObject *parent = nullptr);
    TGradientPoint *Points(int i) const { return static_cast<TGradientPoint *>(Items(i)); }
    void Update(TCollectionItem *) override
    {
        NotifyParentOfChange();
        Q_EMIT Changed();
    }

Q_SIGNALS:
    void Changed();
};

// A linear gradient runs from StartPosition to StopPosition, both relative to the
// filled rectangle (0..1); a radial one from the centre outwards.
class TGradient : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TGradientPoints *Points READ Points WRITE SetPoints)
    Q_PROPERTY(TGradientStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(TPosition *StartPosition READ StartPosition WRITE SetStartPosition)
    Q_PROPERTY(TPosition *StopPosition READ StopPosition WRITE SetStopPosition)
public:
    explicit TGradient(QObject *parent = nullptr);
    void Assign(const TPersistent *Source) override;
    void SubObjectChanged(TPersistent *Sub) override;

    TGradientPoints *Points() const { return FPoints; }
    void SetPoints(TGradientPoints *v) { FPoints->Assign(v); }
    TGradientStyle Style() const { return FStyle; }
    void SetStyle(TGradientStyle v);
    TPosition *StartPosition() const { return FStartPosition; }
    void SetStartPosition(TPosition *v) { FStartPosition->Assign(v); }
    TPosition *StopPosition() const { return FStopPosition; }
    void SetStopPosition(TPosition *v) { FStopPosition->Assign(v); }

    // Two stops: Color at offset 0 and Color1 at offset 1.
    void SetColors(TAlphaColor Color, TAlphaColor Color1);
    QGradient ToQGradient(const QRectF &Rect) const;

Q_SIGNALS:
    void Changed();

private:
    TGradientPoints *FPoints;
    TGradientStyle FStyle = TGradientStyle::Linear;
    TPosition *FStartPosition, *FStopPosition;
};

// The picture of a bitmap brush and how it covers the filled rectangle.
class TBrushBitmap : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TBitmap *Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(TWrapMode WrapMode READ WrapMode WRITE SetWrapMode)
public:
    explicit TBrushBitmap(QObject *parent = nullptr);
    void Assign(const TPersistent *Source) override;
    void SubObjectChanged(TPersistent *Sub) override;

    TBitmap *Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap *v) { FBitmap->Assign(v); }
    TWrapMode WrapMode() const { return FWrapMode; }
    void SetWrapMode(TWrapMode v);

    // Qt::NoBrush for an empty bitmap.
    QBrush ToQBrush(const QRectF &Rect) const;

Q_SIGNALS:
    void Changed();

private:
    TBitmap *FBitmap;
    TWrapMode FWrapMode = TWrapMode::Tile;
};

// A brush makes its gradient and its bitmap only when they are first asked for: a
// tooltip holds dozens of brushes, nearly all of them plain colours, and until then a
// shared gradient and bitmap holding the defaults stand in for them when read.
class TBrush : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TBrushBitmap *Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(TAlphaColor Color READ Color WRITE SetColor)
    Q_PROPERTY(TGradient *Gradient READ Gradient WRITE SetGradient)
    Q_PROPERTY(TBrushKind Kind READ Kind WRITE SetKind)
public:
    TBrush(TBrushKind Kind, TAlphaColor Color, QObject *parent = nullptr);
    explicit TBrush(QObject *parent = nullptr) : TBrush(TBrushKind::Solid, TAlphaColors::White, parent) {}
    void Assign(const TPersistent *Source) override;
    void SubObjectChanged(TPersistent *Sub) override;
    const TPersistent *UnmadeSubObject(const char *PropName) const override;

    TBrushKind Kind() const { return FKind; }
    void SetKind(TBrushKind v);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor v);
    // Made on first use, to be changed at will.
    TGradient *Gradient() const;
    void SetGradient(TGradient *v) { Gradient()->Assign(v); }
    TBrushBitmap *Bitmap() const;
    void SetBitmap(TBrushBitmap *v) { Bitmap()->Assign(v); }
    // Whether the gradient or the bitmap has been made.
    bool HasOwnGradient() const { return FGradient != nullptr; }
    bool HasOwnBitmap() const { return FBitmap != nullptr; }

    // Qt::NoBrush for kind None, a bitmap kind without a picture and Resource.
    QBrush ToQBrush(const QRectF &Rect) const;

Q_SIGNALS:
    void Changed();

private:
    // The gradient and bitmap to read: this brush's own or the shared defaults.
    const TGradient *gradient() const;
    const TBrushBitmap *bitmap() const;

    TBrushKind FKind;
    TAlphaColor FColor;
    mutable TGradient *FGradient = nullptr;
    mutable TBrushBitmap *FBitmap = nullptr;
};

class TStrokeBrush : public TBrush
{
    Q_OBJECT
    Q_PROPERTY(TStrokeCap Cap READ Cap WRITE SetCap)
    Q_PROPERTY(TStrokeDash Dash READ Dash WRITE SetDash)
    Q_PROPERTY(TStrokeJoin Join READ Join WRITE SetJoin)
    Q_PROPERTY(float Thickness READ Thickness WRITE SetThickness)
public:
    TStrokeBrush(TBrushKind Kind, TAlphaColor Color, QObject *parent = nullptr) : TBrush(Kind, Color, parent) {}
    explicit TStrokeBrush(QObject *parent = nullptr) : TStrokeBrush(TBrushKind::Solid, TAlphaColors::Black, parent) {}
    void Assign(const TPersistent *Source) override;

    TStrokeCap Cap() const { return FCap; }
    void SetCap(TStrokeCap v);
    TStrokeDash Dash() const { return FDash; }
    void SetDash(TStrokeDash v);
    TStrokeJoin Join() const { return FJoin; }
    void SetJoin(TStrokeJoin v);
    float Thickness() const { return FThickness; }
    void SetThickness(float v);

    // Qt::NoPen for kind None or a thickness of 0.
    QPen ToQPen(const QRectF &Rect) const;

private:
    TStrokeCap FCap = TStrokeCap::Flat;
    TStrokeDash FDash = TStrokeDash::Solid;
    TStrokeJoin FJoin = TStrokeJoin::Miter;
    float FThickness = 1;
};

inline QColor ToQColor(TAlphaColor c) { return QColor::fromRgba(c.Value); }
