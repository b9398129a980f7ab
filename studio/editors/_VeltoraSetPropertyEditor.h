#pragma once
// Edits a set-typed property's value as a list of checkable members.

#include "app/_VeltoraDialogTemplate.h"

class QLabel;
class QListWidget;
class TStrings;

enum class TCheckChange
{
    Select,
    Deselect,
    Invert
};

class TfrmVLSetPropertyEditor final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVLSetPropertyEditor(QWidget *parent = nullptr);
    // Lists AllMembers, ticking those Values names.
    void Fill(const TStrings *AllMembers, const TStrings *Values, const QString &PropName);
    // The ticked members in type order.
    QStringList CheckedMembers() const;
    void ChangeAllChecks(TCheckChange Change);

    QLabel *LabelHeader;
    QListWidget *ListBoxSetValues;

private:
    QString FHeaderFormat;
};

// True on OK; Values then holds the ticked members in the order of AllMembers.
bool EditSetPropertyValue(const TStrings *AllMembers, TStrings *Values, const QString &PropName);
// Makes the dialog the editor of the inspector's set rows.
void RegisterSetEditorForInspector();
