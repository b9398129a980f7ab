// The design page's placement commands: the pointer position by a click on the
// desktop, the pointer position dialog and the dimmed background editor; and the
// requests that wait while an editor works on a live part of the project.
#include "shell/_VeltoraStudioMain.h"

#include "app/StudioHostWindow.h"
#include "dialogs/_VeltoraClickEditor.h"
#include "editors/_VeltoraDimmedBGSettings.h"
#include "editors/_VeltoraEditPointerPos.h"
#include "project/_VeltoraDesignProject.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>

#include <cmath>

namespace {
// The tooltip's published dimmed background, or null.
TDimmedDesktopBackground *dimmedBackgroundOf(TBaseToolTipObject *Tip)
{
    if (!Tip) return nullptr;
    const auto prop = GetPropInfo(Tip, QStringLiteral("DimmedBG"), TTypeKinds{TTypeKind::tkClass});
    return prop ? qobject_cast<TDimmedDesktopBackground *>(GetObjectProp(Tip, *prop)) : nullptr;
}
} // namespace

void TfrmVeltoraStudioMain::connectPlacementCommands()
{
    // Disabled whole, so that no shortcut reaches a command meanwhile.
    SetStudioMainWindow(this, [this](bool Disable) {
        DisableMainForm(Disable);
        setEnabled(!Disable);
    });
    // After each: the project is marked changed and the selected tooltip's summary
    // (and its inspector when it shows the tooltip itself) follow.
    const auto changed = [this](TBaseToolTipObject *Tip) {
        SetProjectChanged(true);
        if (SelectedElement() == Tip && GetEditingControlForOI() == Tip) comboSelectedControlChange();
        if (SelectedElement() == Tip) UpdateInfoOfSelected();
    };
    onCommand(Command::ClickEditor, [this, changed] {
        QPointer<TBaseToolTipObject> tip = SelectedElement();
        if (!tip || TStudioEditSession::Active()) return;
        QPointF point(tip->TipPointerLeft(), tip->TipPointerTop());
        if (!GetScreenOrWindowClick(TTipPositionAnchor::PointOnScreen, point, nullptr) || !tip) return;
        tip->SetTipPointerLeft(int(std::trunc(point.x())));
        tip->SetTipPointerTop(int(std::trunc(point.y())));
        changed(tip);
    });
    onCommand(Command::DisplayXYPopup, [this, changed] {
        QPointer<TBaseToolTipObject> tip = SelectedElement();
        if (!tip || TStudioEditSession::Active()) return;
        if (ShowTipPointerEditor(tip) && tip) changed(tip);
        raise();
        activateWindow();
    });
    onCommand(Command::EditDimming, [this, changed] {
        QPointer<TBaseToolTipObject> tip = SelectedElement();
        TDimmedDesktopBackground *dimmed = dimmedBackgroundOf(tip);
        if (!dimmed || TStudioEditSession::Active()) return;
        if (EditDimmedBackground(dimmed) && tip) changed(tip);
    });
}

void TfrmVeltoraStudioMain::updatePlacementActions()
{
    const bool design = !LayoutVisual->isHidden();
    const bool selected = SelectedElement() && CurrentProject && CurrentProject->IndexOfTip(SelectedElement()) >= 0;
    const bool idle = !FBusy && !TStudioEditSession::Active();
    action(Command::ClickEditor)->setEnabled(design && selected && idle);
    action(Command::DisplayXYPopup)->setEnabled(design && selected && idle);
    action(Command::EditDimming)->setEnabled(selected && idle && dimmedBackgroundOf(SelectedElement()));
}

bool TfrmVeltoraStudioMain::deferWhileEditing(const std::function<void()> &Request)
{
    return TStudioEditSession::Defer(this, Request);
}
