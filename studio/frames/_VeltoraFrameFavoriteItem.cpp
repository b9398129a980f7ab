/*
 * Sets up a file item showing the favourite icon and a delete button.
 */
#include "frames/_VeltoraFrameFavoriteItem.h"

#include "app/StudioIcons.h"

TFrameFavoriteFileItem::TFrameFavoriteFileItem(QWidget *Parent) : TFrameFileItem(Parent)
{
    SetIcons(TStudioIcon::Favorite, TStudioIcon::Delete);
}
