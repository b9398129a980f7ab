// The Help menu's about box and update dialog: each created, shown modally and freed,
// after which the main window comes to the front again.
#include "shell/MainWindowPrivate.h"

#include "app/StudioDialogs.h"
#include "dialogs/_VeltoraAbout.h"
#include "dialogs/_VeltoraCheckUpdates.h"

#include <QAction>

void TfrmVeltoraStudioMain::Private::ShowAboutDialog()
{
    {
        TfrmVeltoraAbout about(&q);
        ExecuteStudioDialog(&about);
    }
    q.raise();
    q.activateWindow();
}

void TfrmVeltoraStudioMain::Private::ShowCheckUpdatesDialog()
{
    {
        TfrmVL_CheckUpdates dialog(&q);
        ExecuteStudioDialog(&dialog);
    }
    q.raise();
    q.activateWindow();
}
