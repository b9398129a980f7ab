/*
 * Creates the owned bounds of the original window rectangle and copies published properties onto
 * another object of this class; other destinations go to TPersistent::AssignTo.
 */
#include "_VeltoraTargetWinHelper.h"

#include "rtl/TypInfo.h"

TVeltoraIntroTargetWindowInfo::TVeltoraIntroTargetWindowInfo(QObject *parent)
    : TPersistent(parent), FOriginalWindowRect(new TBounds(this))
{
}

void TVeltoraIntroTargetWindowInfo::AssignTo(TPersistent *Dest) const
{
    if (qobject_cast<TVeltoraIntroTargetWindowInfo *>(Dest)) {
        CopyPublishedProperties(this, Dest);
        return;
    }
    TPersistent::AssignTo(Dest);
}
