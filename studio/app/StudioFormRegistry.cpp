#include "app/StudioFormRegistry.h"

#include "app/_VeltoraPlaySplash.h"
#include "app/_VeltoraSplash.h"
#include "dialogs/_VeltoraMessageDlg.h"
#include "mainwindow/_VeltoraStudioMain.h"
#include "qvDesignFormRegistry.h"

const QList<TStudioFormEntry> &StudioFormEntries()
{
    static const QList<TStudioFormEntry> entries = {
        StudioFormEntry<TfrmVeltoraStudioMain>(),
        StudioFormEntry<TFormOurMessageDlg>(),
        StudioFormEntry<TfrmVeltoraSplash>(),
        StudioFormEntry<TfrmVeltoraPlaySplash>(),
    };
    return entries;
}

void RegisterStudioDesignForms(TqvDesignFormRegistry &Registry)
{
    for (const TStudioFormEntry &e : StudioFormEntries()) {
        Registry.Register({e.ClassName, e.AncestorClassName, [create = e.Create] {
                               TqvDesignedForm designed;
                               std::unique_ptr<QWidget> form = create(designed.Lang);
                               designed.Form = std::move(form);
                               return designed;
                           }});
    }
}
