#include "controls/Timer.h"

TTimer::TTimer(TComponent *AOwner) : TFmxObject(AOwner)
{
    FTimer.setInterval(1000);
    // A countdown shows whole seconds: a coarse timer may tick up to 5% early, and nine
    // early ticks end a "9 s" countdown half a second too soon.
    FTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTimer, &QTimer::timeout, this, [this] {
        if (OnTimer) OnTimer(this);
    });
    // Starts once the event loop runs, after the owner has set the timer up.
    QTimer::singleShot(0, this, &TTimer::update);
}

void TTimer::SetEnabled(bool v)
{
    if (FEnabled == v) return;
    FEnabled = v;
    update();
}

void TTimer::SetInterval(int v)
{
    if (v == FTimer.interval()) return;
    FTimer.setInterval(qMax(0, v));
    update();
}

void TTimer::update()
{
    if (FEnabled && FTimer.interval() > 0) {
        if (!FTimer.isActive()) FTimer.start();
    } else {
        FTimer.stop();
    }
}
