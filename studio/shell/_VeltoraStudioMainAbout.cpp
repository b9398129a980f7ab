// The Help menu's about box and update dialog: each created, shown modally and freed,
// after which the main window comes to the front again.
#include "shell/_VeltoraStudioMain.h"

#include "app/StudioDialogs.h"
#include "dialogs/_VeltoraAbout.h"
#include "dialogs/_VeltoraCheckUpdates.h"

#include <QAction>

void TfrmVeltoraStudioMain::ShowAboutDialog()
{
    {
        TfrmVeltoraAbout about(this);
        ExecuteStudioDialog(&about);
    }
    raise();
    activateWindow();
}

void TfrmVeltoraStudioMain::ShowCheckUpdatesDialog()
{
    {
        TfrmVL_CheckUpdates dialog(this);
        ExecuteStudioDialog(&dialog);
    }
    raise();
    activateWindow();
}
