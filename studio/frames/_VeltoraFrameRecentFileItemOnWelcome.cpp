/*
 * Gives the recent-file frame the open icon and an add action glyph.
 */
#include "frames/_VeltoraFrameRecentFileItemOnWelcome.h"

#include "app/StudioIcons.h"

TFrameRecentFileItemOnWelcome::TFrameRecentFileItemOnWelcome(QWidget *Parent) : TFrameFileItem(Parent)
{
    SetIcons(TStudioIcon::Open, TStudioIcon::Add);
}
