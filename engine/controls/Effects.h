#pragma once
// Effects change how their parent control is drawn. The shadow effect draws a
// blurred, tinted copy of the control (with its children) behind it.

#include "controls/Control.h"

#include <QImage>

class TEffect : public TFmxObject
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(QString Trigger READ Trigger WRITE SetTrigger)
public:
    explicit TEffect(TComponent *AOwner = nullptr) : TFmxObject(AOwner) {}

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    // "IsMouseOver=true" or "IsPressed=true": the effect applies only while the parent
    // control is in that state. Empty: always.
    QString Trigger() const { return FTrigger; }
    void SetTrigger(const QString &v);

    // Enabled, and the trigger (if any) holds for the parent control.
    bool IsActive() const;
    // Room the effect needs around the control.
    virtual qreal Margin() const { return 0; }
    // Draws what goes behind Content, the control drawn at full opacity into an image
    // whose top-left lies at Origin (control coordinates).
    virtual void PaintBehind(QPainter &P, const QImage &Content, const QPointF &Origin, qreal Opacity) const = 0;

protected:
    void changed();

private:
    bool FEnabled = true;
    QString FTrigger;
};

class TShadowEffect : public TEffect
{
    Q_OBJECT
    Q_PROPERTY(float Direction READ Direction WRITE SetDirection)
    Q_PROPERTY(float Distance READ Distance WRITE SetDistance)
    Q_PROPERTY(float Opacity READ Opacity WRITE SetOpacity)
    Q_PROPERTY(TAlphaColor ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(float Softness READ Softness WRITE SetSoftness)
public:
    explicit TShadowEffect(TComponent *AOwner = nullptr) : TEffect(AOwner) {}

    // Degrees, clockwise from the positive x axis (45: down and to the right).
    float Direction() const { return FDirection; }
    void SetDirection(float v) { set(FDirection, v); }
    float Distance() const { return FDistance; }
    void SetDistance(float v) { set(FDistance, v); }
    float Opacity() const { return FOpacity; }
    void SetOpacity(float v) { set(FOpacity, v); }
    TAlphaColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TAlphaColor v);
    // 0 gives a hard shadow; 1 a blur radius of BlurPerSoftness pixels.
    float Softness() const { return FSoftness; }
    void SetSoftness(float v) { set(FSoftness, v); }
    static constexpr qreal BlurPerSoftness = 12;

    QPointF Offset() const;
    qreal Margin() const override;
    void PaintBehind(QPainter &P, const QImage &Content, const QPointF &Origin, qreal Opacity) const override;

private:
    void set(float &field, float v);
    float FDirection = 45, FDistance = 3, FOpacity = 0.6f, FSoftness = 0.3f;
    TAlphaColor FShadowColor = TAlphaColors::Black;
};
