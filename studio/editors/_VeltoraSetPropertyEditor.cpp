/*
 * Shows a set-typed property as a checkable list of all its members, ticked where the current
 * value names them, and makes that the inspector's editor for set rows. Fill builds the list and
 * puts the property name into the title and the header. The All, None and Toggle buttons, and the
 * same three choices in the list's context menu, call ChangeAllChecks. On OK, EditSetPropertyValue
 * replaces Values with the ticked members in list order. The inspector's handler converts the
 * row's comma text into lists on the way in and back into comma text on the way out.
 */
#include "editors/_VeltoraSetPropertyEditor.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioText.h"
#include "inspector/InspectorValues.h"
#include "qvLngLnk.h"
#include "rtl/Classes.h"
#include "rtl/TypInfo.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TfrmVLSetPropertyEditor::TfrmVLSetPropertyEditor(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    resize(368, 308);
    // The %s marks where Fill puts the property name.
    LabelHeader = NewNamed<QLabel>(LayoutClient, "LabelHeader", QStringLiteral("%s value:"));
    ListBoxSetValues = NewNamed<QListWidget>(LayoutClient, "ListBoxSetValues");
    auto *labelCheck = NewNamed<QLabel>(LayoutClient, "LabelCheck", QStringLiteral("Check:"));
    auto *all = NewNamed<QPushButton>(LayoutClient, "ButtonCheckAll", QStringLiteral("All"));
    auto *none = NewNamed<QPushButton>(LayoutClient, "ButtonCheckNone", QStringLiteral("None"));
    auto *toggle = NewNamed<QPushButton>(LayoutClient, "ButtonCheckToggle", QStringLiteral("Toggle"));
    // With ActionsContextMenu, right-clicking the list shows the actions added to it in the loop
    // below.
    ListBoxSetValues->setContextMenuPolicy(Qt::ActionsContextMenu);
    // The buttons, their changes and menuNames share one order; tag counts 0, 1, 2 and indexes
    // menuNames.
    const std::pair<QPushButton *, TCheckChange> buttons[] = {
            {all, TCheckChange::Select}, {none, TCheckChange::Deselect}, {toggle, TCheckChange::Invert}};
    const char *const menuNames[] = {"MenuItemCheckAll", "MenuItemCheckNone", "MenuItemCheckToggle"};
    int tag = 0;
    for (const auto &[button, change] : buttons) {
        button->setAutoDefault(false);
        button->setProperty("Tag", tag);
        connect(button, &QPushButton::clicked, this, [this, c = change] { ChangeAllChecks(c); });
        // The menu item copies the button's text as it stands now, before the translations load.
        QAction *item = NewNamed<QAction>(ListBoxSetValues, menuNames[tag], button->text());
        item->setProperty("Tag", tag++);
        connect(item, &QAction::triggered, this, [this, c = change] { ChangeAllChecks(c); });
        ListBoxSetValues->addAction(item);
    }
    VBox(LayoutClient, {LabelHeader, ListBoxSetValues, HBox(nullptr, {labelCheck, all, none, toggle, nullptr}, 0)}, 0);
    LoadDialogTranslations(true);
}

void TfrmVLSetPropertyEditor::Fill(const TStrings *AllMembers, const TStrings *Values, const QString &PropName)
{
    // E.g. a property shown as Anchors gives "Edit the Anchors property value".
    setWindowTitle(StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Edit the %s property value"))
                           .replace(QStringLiteral("%s"), PropName));
    LabelHeader->setText(LabelHeader->text().replace(QStringLiteral("%s"), PropName));
    ListBoxSetValues->clear();
    // Each member gets one item, ticked when Values holds its name; names in Values that are not
    // members get no item and are lost on OK.
    for (int i = 0; i < AllMembers->Count(); ++i) {
        auto *item = new QListWidgetItem(AllMembers->Strings(i), ListBoxSetValues);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Values->IndexOf(AllMembers->Strings(i)) >= 0 ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TfrmVLSetPropertyEditor::CheckedMembers() const
{
    QStringList result;
    for (int i = 0; i < ListBoxSetValues->count(); ++i)
        if (ListBoxSetValues->item(i)->checkState() == Qt::Checked) result.append(ListBoxSetValues->item(i)->text());
    return result;
}

void TfrmVLSetPropertyEditor::ChangeAllChecks(TCheckChange Change)
{
    for (int i = 0; i < ListBoxSetValues->count(); ++i) {
        QListWidgetItem *item = ListBoxSetValues->item(i);
        // Select ticks every item, Deselect clears every item, Invert ticks exactly the items that
        // were not fully checked.
        const bool on =
                Change == TCheckChange::Select || (Change == TCheckChange::Invert && item->checkState() != Qt::Checked);
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

bool EditSetPropertyValue(const TStrings *AllMembers, TStrings *Values, const QString &PropName)
{
    TfrmVLSetPropertyEditor form;
    form.Fill(AllMembers, Values, PropName);
    // The list takes the focus so the keyboard works in it at once.
    form.ListBoxSetValues->setFocus();
    if (ExecuteStudioDialog(&form) != TfrmVLDialogTemplate::mrOK) return false;
    // Values is cleared only after OK; Cancel leaves it as it was.
    Values->Clear();
    Values->AddStrings(form.CheckedMembers());
    return true;
}

void RegisterSetEditorForInspector()
{
    RegisterPropertyDialog(PropertyDialogKeys::Set, [](TPropertyDialogRequest &Request) {
        TStringList members, values;
        // The list holds every member name of the property's type, in the order that type gives.
        members.AddStrings(GetEnumMemberNames(Request.Prop));
        // The row's text, e.g. "A,C", becomes the ticked names.
        values.SetCommaText(Request.Text);
        // The caption and the header name the row as the inspector shows it.
        const QString name = Request.Caption.isEmpty() ? Request.Prop.Name : Request.Caption;
        if (!EditSetPropertyValue(&members, &values, name)) return false;
        // Joined with commas and no spaces, e.g. ticking A and C gives "A,C".
        Request.Text = values.Lines().join(QLatin1Char(','));
        return true;
    });
}
