// The project settings command, and the editors the inspector opens from here.
#include "app/_VeltoraMessageDlg.h"
#include "dialogs/_VeltoraProjectSettings.h"
#include "editors/_VeltoraSVGPathDataEditor.h"
#include "editors/_VeltoraSetPropertyEditor.h"
#include "editors/_VeltoraTextEditor.h"
#include "pages/design/DesignPage.h"
#include "pages/design/DesignerPanel.h"
#include "project/_VeltoraDesignProject.h"
#include "rtl/Geometry.h"
#include "shell/MainWindowPrivate.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>

// Registers the inspector's SVG, text and set editors, then runs the settings command through
// RunCommand so that its errors are shown.
void TfrmVeltoraStudioMain::Private::connectProjectSettings()
{
    RegisterSVGEditorForInspector();
    RegisterTextEditorForInspector();
    RegisterSetEditorForInspector();
    connect(q.action(Command::ProjectSettings), &QAction::triggered, &q,
            [this] { q.RunCommand([this] { actionProjectSettings(); }); });
}

void TfrmVeltoraStudioMain::Private::actionProjectSettings()
{
    if (!q.CurrentProject) return;
    const QRectF old = q.CurrentProject->OriginalScreenSize()->Rect();
    // The dialog gets the friendly name of the current file as the project name.
    q.CurrentProject->SetProjectName(GetFriendlyProjectName());
    const bool ok = ConfigureProjectOptions(q.CurrentProject);
    // The main window is raised again whether or not the dialog was accepted; a cancel changes
    // nothing more.
    q.raise();
    q.activateWindow();
    if (!ok) return;
    q.SetProjectChanged(true);
    const QRectF now = q.CurrentProject->OriginalScreenSize()->Rect();
    // Tip positions change only when the screen rectangle differs, there are tips to move and the
    // user agrees.
    if (now == old || q.CurrentProject->GetTipsCount() == 0) return;
    if (OurMessageDialog(
                q.Text("IDS_6", "The screen resolution settings for the project have been changed! Do you wish "
                                "to update the tooltips positions accordingly?"),
                TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo) != mrYes)
        return;
    // Sizes are cut to whole pixels. The old and new width and height, with each tip's relative
    // flags, go to GetUpdatedPositionValue.
    const int oldWidth = int(old.width()), oldHeight = int(old.height());
    const int newWidth = int(now.width()), newHeight = int(now.height());
    for (int i = 0; i < q.CurrentProject->GetTipsCount(); ++i) {
        TBaseToolTipObject *tip = q.CurrentProject->GetTips(i);
        tip->SetTipPointerLeft(TVeltoraDesignProject::GetUpdatedPositionValue(tip->TipPointerLeft(), oldWidth, newWidth,
                                                                              tip->UseLeftRelativeToWidth()));
        tip->SetTipPointerTop(TVeltoraDesignProject::GetUpdatedPositionValue(tip->TipPointerTop(), oldHeight, newHeight,
                                                                             tip->UseTopRelativeToHeight()));
        // The designer's info for the selected tip is refreshed so that it shows the moved
        // position.
        if (tip == q.SelectedElement()) m_designPage->designer()->updateInfoOfSelected();
        q.SetProjectChanged(true);
    }
}
