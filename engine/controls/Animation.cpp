/*
 * Drives an animation from a 16 ms QBasicTimer. Each tick measures the real time elapsed with
 * QElapsedTimer, adds it to the accumulated time and subtracts the delay. It then folds that time
 * into one period (twice the duration with auto-reverse), eases it and passes the 0..1 result to
 * ProcessAnimation. Start resets the time and applies the first frame. Stop applies the end value
 * and fires OnProcess, then OnFinish; StopAtCurrent only halts. TFloatAnimation looks up its
 * property path on the parent and interpolates between StartValue and StopValue.
 */
#include "controls/Animation.h"

#include "rtl/TypInfo.h"

#include <QEasingCurve>
#include <QTimerEvent>
#include <cmath>

namespace {
// About sixty steps a second. Each step's length comes from FClock, so timer jitter does not
// change the speed.
constexpr int kFrameMilliseconds = 16;
}

TAnimation::TAnimation(TComponent *AOwner) : TFmxObject(AOwner) {}

void TAnimation::timerEvent(QTimerEvent *Event)
{
    // Only this animation's own timer is handled here; other timer ids go to the base class.
    if (Event->timerId() == FTimer.timerId())
        onTimer();
    else
        TFmxObject::timerEvent(Event);
}

void TAnimation::SetEnabled(bool v)
{
    if (FEnabled == v) return;
    FEnabled = v;
    // While loading, the flag is only stored, so the order in which properties are set cannot
    // start a run early.
    if (IsLoading()) return;
    if (v)
        Start();
    else
        Stop();
}

void TAnimation::Start()
{
    FTime = 0;
    FNormalizedTime = 0;
    FRunning = true;
    // FirstFrame runs before any value is written, so StartFromCurrent reads the property before
    // the first step overwrites it.
    FirstFrame();
    // With no delay the eased start value is applied at once; with a delay the property keeps its
    // value until the delay has passed.
    if (FDelay <= 0) ProcessAnimation(ease(0));
    FClock.start();
    FTimer.start(kFrameMilliseconds, this);
}

void TAnimation::Stop()
{
    // A second Stop does nothing, so OnFinish fires once per run.
    if (!FRunning) return;
    FTimer.stop();
    FRunning = false;
    // The end value: the stop value, or back at the start after a reverse run.
    ProcessAnimation(ease(FAutoReverse ? 0 : 1));
    if (OnProcess) OnProcess(this);
    if (OnFinish) OnFinish(this);
}

void TAnimation::StopAtCurrent()
{
    // No end value is written and no events fire; Running becomes false, so a later Stop does
    // nothing either.
    FTimer.stop();
    FRunning = false;
}

void TAnimation::onTimer()
{
    // restart() returns the milliseconds since the last start or restart and resets the clock, so
    // this is exactly the length of this step.
    const double seconds = FClock.restart() / 1000.0;
    ProcessTick(seconds);
}

void TAnimation::ProcessTick(double Seconds)
{
    if (!FRunning) return;
    FTime += Seconds;
    // t counts from the end of the delay; before then nothing changes.
    const double t = FTime - FDelay;
    if (t < 0) return;
    const double period = FAutoReverse ? 2.0 * FDuration : FDuration;
    // A zero or negative duration stops at once instead of dividing by zero below. A run without
    // Loop stops once t reaches the period, and Stop writes the exact end value.
    if (period <= 0 || (!FLoop && t >= period)) {
        Stop();
        return;
    }
    // Example: Duration 0.2 with AutoReverse gives a period of 0.4; with Loop at t = 0.5, fmod
    // gives 0.1 and the phase is 0.5.
    double phase = std::fmod(t, period) / FDuration; // 0..1, or 0..2 with auto-reverse
    // The second half runs backwards: a phase of 1.5 becomes 0.5.
    if (phase > 1) phase = 2 - phase;
    FNormalizedTime = ease(float(phase));
    ProcessAnimation(FNormalizedTime);
    if (OnProcess) OnProcess(this);
}

float TAnimation::ease(float t) const
{
    // Inverse mirrors the progress before the curve is applied, so the curve shape acts on the
    // mirrored progress.
    if (FInverse) t = 1 - t;
    if (FInterpolation == TInterpolationType::Linear) return t;
    // One row per interpolation and one column per animation type (In, Out, InOut), indexed by the
    // enum values. The Linear row is never reached because of the early return above.
    static const QEasingCurve::Type curves[][3] = {
            {QEasingCurve::Linear, QEasingCurve::Linear, QEasingCurve::Linear},
            {QEasingCurve::InQuad, QEasingCurve::OutQuad, QEasingCurve::InOutQuad},
            {QEasingCurve::InCubic, QEasingCurve::OutCubic, QEasingCurve::InOutCubic},
            {QEasingCurve::InQuart, QEasingCurve::OutQuart, QEasingCurve::InOutQuart},
            {QEasingCurve::InQuint, QEasingCurve::OutQuint, QEasingCurve::InOutQuint},
            {QEasingCurve::InSine, QEasingCurve::OutSine, QEasingCurve::InOutSine},
            {QEasingCurve::InExpo, QEasingCurve::OutExpo, QEasingCurve::InOutExpo},
            {QEasingCurve::InCirc, QEasingCurve::OutCirc, QEasingCurve::InOutCirc},
            {QEasingCurve::InElastic, QEasingCurve::OutElastic, QEasingCurve::InOutElastic},
            {QEasingCurve::InBack, QEasingCurve::OutBack, QEasingCurve::InOutBack},
            {QEasingCurve::InBounce, QEasingCurve::OutBounce, QEasingCurve::InOutBounce},
    };
    return float(QEasingCurve(curves[int(FInterpolation)][int(FAnimationType)]).valueForProgress(t));
}

// ---- float animation ------------------------------------------------------------------

void TFloatAnimation::FirstFrame()
{
    // Only a path that resolves to a float property replaces StartValue; otherwise StartValue
    // stays as it is.
    if (!FStartFromCurrent) return;
    if (auto target = ResolvePropPath(parent(), FPropertyName); target && target->Prop.Kind == TTypeKind::tkFloat)
        FStartValue = float(GetFloatProp(target->Instance, target->Prop));
}

void TFloatAnimation::ProcessAnimation(float T)
{
    // The property is looked up at every step: the parent may change meanwhile.
    auto target = ResolvePropPath(parent(), FPropertyName);
    if (!target || target->Prop.Kind != TTypeKind::tkFloat || !target->Prop.Writable()) return;
    // Example: StartValue 10, StopValue 30, T 0.25 gives 15.
    SetFloatProp(target->Instance, target->Prop, FStartValue + (FStopValue - FStartValue) * T);
}
