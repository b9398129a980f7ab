/*
 * Copies all six animation settings into another TToolTipAnimation; any other destination goes to
 * TPersistent's default AssignTo.
 */
#include "tooltips/_ToolTipAnimation.h"

void TToolTipAnimation::AssignTo(TPersistent *Dest) const
{
    if (auto *d = qobject_cast<TToolTipAnimation *>(Dest)) {
        d->FDuration = FDuration;
        d->FAnimationType = FAnimationType;
        d->FStartValue = FStartValue;
        d->FStopValue = FStopValue;
        d->FLoop = FLoop;
        d->FAutoReverse = FAutoReverse;
        return;
    }
    TPersistent::AssignTo(Dest);
}
