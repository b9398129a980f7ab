#pragma once
// Animations change a float property of their parent object over time: the
// property is named by path ("Opacity", "Position.X"), the value runs from
// StartValue to StopValue in Duration seconds, optionally back again
// (AutoReverse) and over and over (Loop). OnProcess runs after every step.

#include "controls/Control.h"

#include <QBasicTimer>
#include <QElapsedTimer>

class TAnimation : public TFmxObject
{
    Q_OBJECT
    Q_PROPERTY(TAnimationType AnimationType READ AnimationType WRITE SetAnimationType)
    Q_PROPERTY(bool AutoReverse READ AutoReverse WRITE SetAutoReverse)
    Q_PROPERTY(float Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(float Duration READ Duration WRITE SetDuration)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(TInterpolationType Interpolation READ Interpolation WRITE SetInterpolation)
    Q_PROPERTY(bool Inverse READ Inverse WRITE SetInverse)
    Q_PROPERTY(bool Loop READ Loop WRITE SetLoop)
public:
    explicit TAnimation(TComponent *AOwner = nullptr);

    TAnimationType AnimationType() const { return FAnimationType; }
    void SetAnimationType(TAnimationType v) { FAnimationType = v; }
    bool AutoReverse() const { return FAutoReverse; }
    void SetAutoReverse(bool v) { FAutoReverse = v; }
    float Delay() const { return FDelay; }
    void SetDelay(float v) { FDelay = v; }
    float Duration() const { return FDuration; }
    void SetDuration(float v) { FDuration = v; }
    // Enabling a loaded animation starts it, disabling stops it.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool v);
    TInterpolationType Interpolation() const { return FInterpolation; }
    void SetInterpolation(TInterpolationType v) { FInterpolation = v; }
    // Runs from StopValue to StartValue.
    bool Inverse() const { return FInverse; }
    void SetInverse(bool v) { FInverse = v; }
    bool Loop() const { return FLoop; }
    void SetLoop(bool v) { FLoop = v; }

    bool Running() const { return FRunning; }
    // The eased progress 0..1 of the current step.
    float NormalizedTime() const { return FNormalizedTime; }
    virtual void Start();
    // Stops and sets the end value.
    virtual void Stop();
    // Stops where it is.
    void StopAtCurrent();
    // Advances the animation by Seconds; the timer calls it, tests may too.
    void ProcessTick(double Seconds);

    TNotifyEvent OnProcess;
    TNotifyEvent OnFinish;

protected:
    // Applies the progress T (0..1, already eased) to the animated property.
    virtual void ProcessAnimation(float T) = 0;
    virtual void FirstFrame() {}
    void timerEvent(QTimerEvent *Event) override;

private:
    float ease(float t) const;
    void onTimer();
    TAnimationType FAnimationType = TAnimationType::In;
    bool FAutoReverse = false;
    float FDelay = 0, FDuration = 0.2f;
    bool FEnabled = false;
    TInterpolationType FInterpolation = TInterpolationType::Linear;
    bool FInverse = false, FLoop = false;
    bool FRunning = false;
    double FTime = 0;
    float FNormalizedTime = 0;
    // A timer id, not an object: every tooltip window holds a dozen animations that
    // mostly never run.
    QBasicTimer FTimer;
    QElapsedTimer FClock;
};

class TFloatAnimation : public TAnimation
{
    Q_OBJECT
    Q_PROPERTY(QString PropertyName READ PropertyName WRITE SetPropertyName)
    Q_PROPERTY(bool StartFromCurrent READ StartFromCurrent WRITE SetStartFromCurrent)
    Q_PROPERTY(float StartValue READ StartValue WRITE SetStartValue)
    Q_PROPERTY(float StopValue READ StopValue WRITE SetStopValue)
public:
    explicit TFloatAnimation(TComponent *AOwner = nullptr) : TAnimation(AOwner) {}

    QString PropertyName() const { return FPropertyName; }
    void SetPropertyName(const QString &v) { FPropertyName = v; }
    bool StartFromCurrent() const { return FStartFromCurrent; }
    void SetStartFromCurrent(bool v) { FStartFromCurrent = v; }
    float StartValue() const { return FStartValue; }
    void SetStartValue(float v) { FStartValue = v; }
    float StopValue() const { return FStopValue; }
    void SetStopValue(float v) { FStopValue = v; }

protected:
    void ProcessAnimation(float T) override;
    void FirstFrame() override;

private:
    QString FPropertyName;
    bool FStartFromCurrent = false;
    float FStartValue = 0, FStopValue = 0;
};
