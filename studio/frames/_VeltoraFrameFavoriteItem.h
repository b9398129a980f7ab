#pragma once
// A favourite file on the welcome page: its action button removes it from the favourites.

#include "frames/_VeltoraFrameFileItem.h"

class TFrameFavoriteFileItem final : public TFrameFileItem
{
    Q_OBJECT
public:
    explicit TFrameFavoriteFileItem(QWidget *Parent = nullptr);
};
