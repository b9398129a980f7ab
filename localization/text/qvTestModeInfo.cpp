/*
 * Copies all five test-mode fields from another TTestModeInfo; any other source goes to the base
 * Assign.
 */
#include "text/qvTestModeInfo.h"

void TTestModeInfo::Assign(const TPersistent *Source)
{
    if (auto *src = qobject_cast<const TTestModeInfo *>(Source)) {
        FActive = src->FActive;
        FPaddingChar = src->FPaddingChar;
        FExpandCharsPercent = src->FExpandCharsPercent;
        FExpandWidthPercent = src->FExpandWidthPercent;
        FKind = src->FKind;
        return;
    }
    TPersistent::Assign(Source);
}
