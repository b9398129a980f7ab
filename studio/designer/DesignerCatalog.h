#pragma once
// What the designer's control combo offers: the tooltip window's controls by their
// display names, sorted, without the controls that are never picked.

#include <QList>
#include <QString>
#include <QStringList>

class TBaseToolTipObject;
class TControl;

// "layoutTooltip": never offered.
const QStringList &ControlsToSkipInCombo();
// The lines "controlName=Display Name".
const QStringList &ControlNamesTranslated();
// The display name of a control name, or the name itself.
QString ControlDisplayName(const QString &Name);

struct TDesignerControlItem
{
    QString Text;
    TControl *Control = nullptr;
};
// The tooltip's controls as the combo lists them after its first item: skipped names
// left out, display names in place of names, sorted by text (ordinal).
QList<TDesignerControlItem> DesignerControlItems(TBaseToolTipObject *Tip);
// The pencil outline of the in-place text edit button.
QString InplaceEditPencilPath();
