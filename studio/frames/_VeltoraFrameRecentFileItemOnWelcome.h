#pragma once
// A recent file on the welcome page: its action button adds the file to the favourites.

#include "frames/_VeltoraFrameFileItem.h"

class TFrameRecentFileItemOnWelcome final : public TFrameFileItem
{
    Q_OBJECT
public:
    explicit TFrameRecentFileItemOnWelcome(QWidget *Parent = nullptr);
};
