/*
 * Creates the two owned string lists and copies every published property from another
 * TToolTipAudio; any other source goes to TPersistent::Assign.
 */
#include "_ToolTipAudio.h"

#include "rtl/TypInfo.h"

TToolTipAudio::TToolTipAudio(QObject *parent)
    : TPersistent(parent), FContent(new TStringList(this)), FTextToSpeechContent(new TStringList(this))
{
}

void TToolTipAudio::Assign(const TPersistent *Source)
{
    if (qobject_cast<const TToolTipAudio *>(Source)) {
        CopyPublishedProperties(Source, this);
        return;
    }
    TPersistent::Assign(Source);
}
