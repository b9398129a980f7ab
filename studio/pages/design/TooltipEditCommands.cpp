// The design page's commands that edit the selected tooltip through an editor of its
// own (pointer position, dimming, audio, animation) and the project's background audio.
#include "pages/design/TooltipEditCommands.h"

#include "app/StudioHostWindow.h"
#include "app/StudioShell.h"
#include "app/_VeltoraClickEditor.h"
#include "document/StudioDocument.h"
#include "editors/_VeltoraAnimationSettings.h"
#include "editors/_VeltoraAudioSettings.h"
#include "editors/_VeltoraDimmedBGSettings.h"
#include "editors/_VeltoraEditPointerPos.h"
#include "pages/design/DesignerPanel.h"
#include "project/_VeltoraDesignProject.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace {
// The tooltip's published dimmed background, or null.
TDimmedDesktopBackground *dimmedBackgroundOf(TBaseToolTipObject *Tip)
{
    if (!Tip) return nullptr;
    // The property is looked up by name among the tooltip's published class properties. A kind
    // that publishes no DimmedBG yields null, which keeps Edit Dimming disabled.
    const auto prop = GetPropInfo(Tip, QStringLiteral("DimmedBG"), TTypeKinds{TTypeKind::tkClass});
    return prop ? qobject_cast<TDimmedDesktopBackground *>(GetObjectProp(Tip, *prop)) : nullptr;
}
} // namespace

namespace Veltora::Studio {

TooltipEditCommands::TooltipEditCommands(StudioShell &Shell, DesignerPanel &Designer, QObject *parent)
    : QObject(parent), m_shell(Shell), m_designer(Designer)
{}

// The project is marked changed for any Tip. The designer is refreshed only while Tip is still the
// document's selection.
void TooltipEditCommands::tipChanged(TBaseToolTipObject *Tip) const
{
    m_shell.document()->setChanged(true);
    if (m_shell.document()->selection() != Tip) return;
    // The inspector is refilled only when the control it edits is the tooltip itself.
    if (m_designer.editingControlForOI() == Tip) m_designer.comboSelectedControlChange();
    m_designer.updateInfoOfSelected();
}

void TooltipEditCommands::start()
{
    StudioDocument *document = m_shell.document();
    QWidget *window = m_designer.designerWidget()->window();
    // The document and window are captured once into every handler, so start must run after the
    // shell's document exists.
    m_shell.onCommand(Command::ClickEditor, [this, document] {
        // The pointer is guarded, so tip is tested again after the picker or editor returns: it
        // becomes null if the tooltip was freed meanwhile.
        QPointer<TBaseToolTipObject> tip = document->selection();
        // While another edit session is active, these commands do nothing.
        if (!tip || TStudioEditSession::Active()) return;
        // The screen picker starts from the tooltip's current pointer position.
        QPointF point(tip->TipPointerLeft(), tip->TipPointerTop());
        if (!GetScreenOrWindowClick(TTipPositionAnchor::PointOnScreen, point, nullptr) || !tip) return;
        // Fractional coordinates are cut toward zero: 120.7 becomes 120, and -3.4 becomes -3.
        tip->SetTipPointerLeft(int(std::trunc(point.x())));
        tip->SetTipPointerTop(int(std::trunc(point.y())));
        tipChanged(tip);
    });
    m_shell.onCommand(Command::DisplayXYPopup, [this, document, window] {
        QPointer<TBaseToolTipObject> tip = document->selection();
        if (!tip || TStudioEditSession::Active()) return;
        if (ShowTipPointerEditor(tip) && tip) tipChanged(tip);
        // The main window is raised and activated whether or not the editor reported a change.
        window->raise();
        window->activateWindow();
    });
    m_shell.onCommand(Command::EditDimming, [this, document] {
        QPointer<TBaseToolTipObject> tip = document->selection();
        // With no selection, dimmedBackgroundOf returns null, so the command returns early.
        TDimmedDesktopBackground *dimmed = dimmedBackgroundOf(tip);
        if (!dimmed || TStudioEditSession::Active()) return;
        if (EditDimmedBackground(dimmed) && tip) tipChanged(tip);
    });
    m_shell.onCommand(Command::ProjectAudioSettings, [document, window] {
        // Project audio belongs to no tooltip, so only the document is marked changed, with no
        // designer refresh.
        if (ConfigureAudioSettings(document->project()->ProjectAudio(), window)) document->setChanged(true);
    });
    m_shell.onCommand(Command::SelectAudioForTip, [this, document, window] {
        TBaseToolTipObject *tip = document->selection();
        // Audio and animation edits skip the edit-session check and tipChanged. They refresh only
        // the selected tooltip's summary.
        if (!tip || !ConfigureAudioSettings(tip->AudioContent(), window)) return;
        document->setChanged(true);
        m_designer.updateInfoOfSelected();
    });
    m_shell.onCommand(Command::EditTipAnimation, [this, document, window] {
        TBaseToolTipObject *tip = document->selection();
        if (!tip || !ConfigureAnimationSettings(tip->Animation(), tip, window)) return;
        m_designer.updateInfoOfSelected();
        document->setChanged(true);
    });
}

void TooltipEditCommands::updateActions(bool Design, bool Selected) const
{
    // Idle means the shell is not busy and no edit session is active.
    const bool idle = !m_shell.isBusy() && !TStudioEditSession::Active();
    m_shell.action(Command::ClickEditor)->setEnabled(Design && Selected && idle);
    m_shell.action(Command::DisplayXYPopup)->setEnabled(Design && Selected && idle);
    // Dimming does not require the design page. It needs only a selected tooltip whose kind
    // publishes a DimmedBG object.
    m_shell.action(Command::EditDimming)
            ->setEnabled(Selected && idle && dimmedBackgroundOf(m_shell.document()->selection()));
}

} // namespace Veltora::Studio
