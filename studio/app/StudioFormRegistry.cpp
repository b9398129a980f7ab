/*
 * Builds the single list of studio form rows and hands it to a design form registry. Each row
 * pairs a form's class name with the registered form it inherits from, if any. StudioFormEntries
 * creates the list once, on its first call, as a function-local static and returns it by
 * reference. RegisterStudioDesignForms walks the list in order and gives each row a factory. That
 * factory builds the form offscreen and returns it together with its translation component.
 */
#include "app/StudioFormRegistry.h"

#include "app/_VeltoraClickEditor.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraFindDialog.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraPlaySplash.h"
#include "app/_VeltoraSplash.h"
#include "dialogs/_VeltoraAbout.h"
#include "dialogs/_VeltoraCheckUpdates.h"
#include "dialogs/_VeltoraProjectSettings.h"
#include "dialogs/_VeltoraTemplateProperties.h"
#include "editors/ColorSelection.h"
#include "editors/_VeltoraAnimationSettings.h"
#include "editors/_VeltoraAudioSettings.h"
#include "editors/_VeltoraBrushEditor.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraDimmedBGSettings.h"
#include "editors/_VeltoraEditPointerPos.h"
#include "editors/_VeltoraMultiResBitmapEditor.h"
#include "editors/_VeltoraSVGPathDataEditor.h"
#include "editors/_VeltoraSetPropertyEditor.h"
#include "editors/_VeltoraTextEditor.h"
#include "frames/_VeltoraFrameTemplateItem.h"
#include "qvDesignFormRegistry.h"
#include "richtext/_VeltoraEditListStyle.h"
#include "richtext/_VeltoraEditParaStyle.h"
#include "richtext/_VeltoraInsertURL.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "shell/_VeltoraStudioMain.h"

const QList<TStudioFormEntry> &StudioFormEntries()
{
    // A row without an argument has the empty ancestor. Each ancestor that is named appears
    // earlier in the list: TfrmVLDialogTemplate comes before TfrmVLTextEditor, and
    // TfrmVLTextEditor comes before TfrmVLSVGPathEditor and TfrmVLRTFEditor. Each class's name
    // comes from its staticMetaObject. So every listed type needs Qt meta-object data, a
    // constructor taking a parent pointer, and a Lang member.
    static const QList<TStudioFormEntry> entries = {
            StudioFormEntry<TfrmVeltoraStudioMain>(),
            StudioFormEntry<TFormOurMessageDlg>(),
            StudioFormEntry<TfrmVeltoraSplash>(),
            StudioFormEntry<TfrmVeltoraPlaySplash>(),
            StudioFormEntry<TfrmVLDialogTemplate>(),
            StudioFormEntry<TfrmVLTextEditor>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVeltoraFindDialog>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVLSetPropertyEditor>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVeltoraProjectSettings>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVLSVGPathEditor>("TfrmVLTextEditor"),
            StudioFormEntry<TfrmSelectColor>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVL_TemplateProperties>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVeltoraAbout>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVL_CheckUpdates>("TfrmVLDialogTemplate"),
            StudioFormEntry<TFrameTemplateItem>(),
            StudioFormEntry<TBrushDesigner>("TfrmVLDialogTemplate"),
            StudioFormEntry<TFMXColorSelection>(),
            StudioFormEntry<TfrmVLRTFEditor>("TfrmVLTextEditor"),
            StudioFormEntry<TfrmVeltoraEditParaStyle>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVeltoraEditListStyle>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVeltoraInsertURL>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmClickCoordinates>(),
            StudioFormEntry<TfrmVeltoraEditPointerPos>("TfrmVLDialogTemplate"),
            StudioFormEntry<TformVeltoraDimmedBGSettings>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVeltoraAudioSettings>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVeltoraAnimationSettings>("TfrmVLDialogTemplate"),
            StudioFormEntry<TfrmVeltoraEditMultiResBmp>("TfrmVLDialogTemplate"),
    };
    return entries;
}

void RegisterStudioDesignForms(TqvDesignFormRegistry &Registry)
{
    for (const TStudioFormEntry &e : StudioFormEntries()) {
        // The lambda captures a copy of the row's builder, so every call of the registered factory
        // builds a new, separate form.
        Registry.Register({e.ClassName, e.AncestorClassName, [create = e.Create] {
                               TqvDesignedForm designed;
                               // The builder sets designed.Lang through its reference parameter to
                               // the form's own Lang member, before the form is moved into
                               // designed.
                               std::unique_ptr<QWidget> form = create(designed.Lang);
                               // The form was built with a null parent, so from here the
                               // unique_ptr in designed is its only owner.
                               designed.Form = std::move(form);
                               return designed;
                           }});
    }
}
