#pragma once
// A control that shows a picture kept at several screen scales.

#include "controls/Control.h"
#include "rtl/Graphics.h"

class TImage : public TControl
{
    Q_OBJECT
    Q_PROPERTY(TFixedMultiResBitmap *MultiResBitmap READ MultiResBitmap WRITE SetMultiResBitmap)
    Q_PROPERTY(TImageWrapMode WrapMode READ WrapMode WRITE SetWrapMode)
public:
    explicit TImage(TComponent *AOwner = nullptr);

    TFixedMultiResBitmap *MultiResBitmap() const { return FMultiResBitmap; }
    void SetMultiResBitmap(TFixedMultiResBitmap *v) { FMultiResBitmap->Assign(v); }
    TImageWrapMode WrapMode() const { return FWrapMode; }
    void SetWrapMode(TImageWrapMode v);

    // The picture for a screen scale: the smallest scale at or above it, else the largest.
    QImage BitmapForScale(qreal Scale) const;
    void Paint(QPainter &Canvas) override;

private:
    TFixedMultiResBitmap *FMultiResBitmap;
    TImageWrapMode FWrapMode = TImageWrapMode::Fit;
};
