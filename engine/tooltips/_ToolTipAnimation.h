/*
 * Holds a tooltip's animation settings as six published properties. Their plain accessors store
 * any value unchecked, so keeping the ranges sensible is up to the caller. AssignTo copies all six
 * settings to another instance.
 */
#pragma once
// How a tooltip window comes onto the screen: the kind and timing of its animation.

#include "common/_VeltoraEnums.h"
#include "rtl/Classes.h"

class TToolTipAnimation : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(float Duration READ Duration WRITE SetDuration)
    Q_PROPERTY(TTipAnimation AnimationType READ AnimationType WRITE SetAnimationType)
    Q_PROPERTY(float StartValue READ StartValue WRITE SetStartValue)
    Q_PROPERTY(float StopValue READ StopValue WRITE SetStopValue)
    Q_PROPERTY(bool Loop READ Loop WRITE SetLoop)
    Q_PROPERTY(bool AutoReverse READ AutoReverse WRITE SetAutoReverse)
public:
    explicit TToolTipAnimation(QObject *parent = nullptr) : TPersistent(parent) {}

    float Duration() const { return FDuration; }
    void SetDuration(float v) { FDuration = v; }
    TTipAnimation AnimationType() const { return FAnimationType; }
    void SetAnimationType(TTipAnimation v) { FAnimationType = v; }
    float StartValue() const { return FStartValue; }
    void SetStartValue(float v) { FStartValue = v; }
    float StopValue() const { return FStopValue; }
    void SetStopValue(float v) { FStopValue = v; }
    bool Loop() const { return FLoop; }
    void SetLoop(bool v) { FLoop = v; }
    bool AutoReverse() const { return FAutoReverse; }
    void SetAutoReverse(bool v) { FAutoReverse = v; }

protected:
    void AssignTo(TPersistent *Dest) const override;

private:
    // Nothing here rejects a negative duration or a start value above the stop value.
    float FDuration = 0;
    TTipAnimation FAnimationType = TTipAnimation::None;
    // A fresh instance runs from 0 to 1 over a zero duration, with AnimationType None and no
    // looping or reversing.
    float FStartValue = 0, FStopValue = 1.0f;
    bool FLoop = false, FAutoReverse = false;
};
