/*
 * Builds the find-and-replace dialog and keeps one shared instance of it. Before a show,
 * PrepareShow copies the options and recent texts from the studio's FindInCodeSettings into the
 * controls. Each button click records the texts, writes the controls back to the settings and
 * calls the stored search function with the replace flags. The function's answer either clears
 * FirstTimeSearch or leads to a not-found message. The window position is read from the settings
 * on show and saved on every close. EditTextToCombo keeps each combo's list newest first, without
 * duplicates.
 */
#include "app/_VeltoraFindDialog.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioText.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "qvLngLnk.h"
#include "qvVerbalixDispatcher.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {
// The cap EditTextToCombo applies to each combo's recent list.
constexpr int MaxRecentTexts = 10;

// A function-local static. As a QPointer it becomes null once the dialog is deleted, so
// FindInCodeDialog then builds a new one.
QPointer<TfrmVeltoraFindDialog> &findDialog()
{
    static QPointer<TfrmVeltoraFindDialog> d;
    return d;
}

QStringList comboItems(const QComboBox *Combo)
{
    QStringList items;
    for (int i = 0; i < Combo->count(); ++i) items.append(Combo->itemText(i));
    return items;
}

void setComboItems(QComboBox *Combo, const QStringList &Items)
{
    const QString current = Combo->currentText();
    Combo->clear();
    Combo->addItems(Items);
    // No item is selected, so the restored edit text is what the box shows, not the first recent
    // entry.
    Combo->setCurrentIndex(-1);
    // Without this, clear() would lose what the user had typed in the box.
    Combo->setEditText(current);
}
} // namespace

void EditTextToCombo(QComboBox *Combo)
{
    const QString text = Combo->currentText();
    if (text.isEmpty()) return;
    QStringList items = comboItems(Combo);
    // Moves an existing entry to the front instead of duplicating it: with items [b, a, c] and
    // text a, the list becomes [a, b, c]. A new text in a full list of 10 pushes the oldest one
    // out.
    items.removeAll(text);
    items.prepend(text);
    while (items.size() > MaxRecentTexts) items.removeLast();
    Combo->clear();
    Combo->addItems(items);
    // Selecting index 0 shows the recorded text again after clear() emptied the box.
    Combo->setCurrentIndex(0);
}

TfrmVeltoraFindDialog::TfrmVeltoraFindDialog(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Find and Replace"));
    resize(544, 372);
    LabelFind = NewNamed<QLabel>(LayoutClient, "LabelFind", QStringLiteral("Find what:"));
    edFindText = NewNamed<QComboBox>(LayoutClient, "edFindText");
    LabelReplace = NewNamed<QLabel>(LayoutClient, "LabelReplace", QStringLiteral("Replace with:"));
    edReplaceText = NewNamed<QComboBox>(LayoutClient, "edReplaceText");
    for (QComboBox *c : {edFindText, edReplaceText}) {
        c->setEditable(true);
        // Enter does not add typed text to the list; texts are recorded only through
        // EditTextToCombo when a step runs.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(320);
    }
    GroupOptions = NewNamed<QGroupBox>(LayoutClient, "GroupOptions", QStringLiteral("Options:"));
    CheckBoxCaseSensitive =
            NewNamed<QCheckBox>(GroupOptions, "CheckBoxCaseSensitive", QStringLiteral("Case sensitive"));
    CheckBoxPromptOnReplace =
            NewNamed<QCheckBox>(GroupOptions, "CheckBoxPromptOnReplace", QStringLiteral("Prompt on replace"));
    CheckBoxWholeWord = NewNamed<QCheckBox>(GroupOptions, "CheckBoxWholeWord", QStringLiteral("Whole words only"));
    VBox(GroupOptions, {CheckBoxCaseSensitive, CheckBoxPromptOnReplace, CheckBoxWholeWord, nullptr});
    GroupDirection = NewNamed<QGroupBox>(LayoutClient, "GroupDirection", QStringLiteral("Direction:"));
    RadioButtonForward = NewNamed<QRadioButton>(GroupDirection, "RadioButtonForward", QStringLiteral("Forward"));
    RadioButtonBackward = NewNamed<QRadioButton>(GroupDirection, "RadioButtonBackward", QStringLiteral("Backward"));
    CheckBoxWrapSearch = NewNamed<QCheckBox>(GroupDirection, "CheckBoxWrapSearch", QStringLiteral("Wrap around"));
    VBox(GroupDirection, {RadioButtonForward, RadioButtonBackward, CheckBoxWrapSearch, nullptr});
    GroupScope = NewNamed<QGroupBox>(LayoutClient, "GroupScope", QStringLiteral("Scope:"));
    RadioButtonScopeSelected =
            NewNamed<QRadioButton>(GroupScope, "RadioButtonScopeSelected", QStringLiteral("Selected text"));
    RadioButtonScopeGlobal = NewNamed<QRadioButton>(GroupScope, "RadioButtonScopeGlobal", QStringLiteral("Global"));
    VBox(GroupScope, {RadioButtonScopeSelected, RadioButtonScopeGlobal, nullptr});
    GroupOrigin = NewNamed<QGroupBox>(LayoutClient, "GroupOrigin", QStringLiteral("Origin:"));
    RadioButtonOriginCursor =
            NewNamed<QRadioButton>(GroupOrigin, "RadioButtonOriginCursor", QStringLiteral("From cursor"));
    RadioButtonOriginEntire =
            NewNamed<QRadioButton>(GroupOrigin, "RadioButtonOriginEntire", QStringLiteral("Entire scope"));
    VBox(GroupOrigin, {RadioButtonOriginCursor, RadioButtonOriginEntire, nullptr});

    auto *grid = new QGridLayout;
    grid->addWidget(LabelFind, 0, 0);
    grid->addWidget(edFindText, 0, 1);
    grid->addWidget(LabelReplace, 1, 0);
    grid->addWidget(edReplaceText, 1, 1);
    auto *groups = new QGridLayout;
    groups->addWidget(GroupOptions, 0, 0);
    groups->addWidget(GroupDirection, 0, 1);
    groups->addWidget(GroupScope, 1, 0);
    groups->addWidget(GroupOrigin, 1, 1);
    VBox(LayoutClient, {grid, groups, nullptr}, 0, 10);

    // The strip: Find Next (default), Replace, Replace All, and the base's Cancel.
    buttonOK->hide();
    buttonOK->setDefault(false);
    ButtonFindNext = NewNamed<QPushButton>(LayoutButtons, "ButtonFindNext", QStringLiteral("Find Next"));
    ButtonReplace = NewNamed<QPushButton>(LayoutButtons, "ButtonReplace", QStringLiteral("Replace"));
    ButtonReplaceAll = NewNamed<QPushButton>(LayoutButtons, "ButtonReplaceAll", QStringLiteral("Replace All"));
    // The strip is the base's horizontal box layout.
    auto *strip = static_cast<QBoxLayout *>(LayoutButtons->layout());
    // Positions 1 to 3 put the new buttons after the strip's first item and ahead of the hidden OK
    // and Cancel.
    strip->insertWidget(1, ButtonFindNext);
    strip->insertWidget(2, ButtonReplace);
    strip->insertWidget(3, ButtonReplaceAll);
    ButtonFindNext->setDefault(true);
    // Disabled until UpdateButtons finds a search function and the texts it needs.
    for (QPushButton *b : {ButtonFindNext, ButtonReplace, ButtonReplaceAll}) b->setEnabled(false);
    connect(ButtonFindNext, &QPushButton::clicked, this, [this] { RunStep(0); });
    connect(ButtonReplace, &QPushButton::clicked, this, [this] { RunStep(1); });
    connect(ButtonReplaceAll, &QPushButton::clicked, this, [this] { RunStep(2); });
    connect(edFindText, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    connect(edReplaceText, &QComboBox::editTextChanged, this, [this] { UpdateButtons(); });
    // False: this dialog's caption is translated, since nothing sets it in code.
    LoadDialogTranslations(false);
}

void TfrmVeltoraFindDialog::SettingsToControls(const TFindInCodeSettings *Settings)
{
    setComboItems(edFindText, Settings->LastSearchTexts()->Lines());
    setComboItems(edReplaceText, Settings->LastReplaceTexts()->Lines());
    const TFindInCodeOptions o = Settings->FindInCodeOptions();
    CheckBoxCaseSensitive->setChecked(o.Contains(TFindInCodeOption::CaseSensitive));
    CheckBoxWholeWord->setChecked(o.Contains(TFindInCodeOption::WholeWord));
    CheckBoxPromptOnReplace->setChecked(o.Contains(TFindInCodeOption::PropmptOnReplace));
    // Each radio pair is set on both sides, so one member is always checked; Forward, Global and
    // From cursor stand for the option being absent.
    const bool backward = o.Contains(TFindInCodeOption::Backward);
    RadioButtonBackward->setChecked(backward);
    RadioButtonForward->setChecked(!backward);
    CheckBoxWrapSearch->setChecked(o.Contains(TFindInCodeOption::WrapAtEnd));
    const bool selected = o.Contains(TFindInCodeOption::SelectedTextOnly);
    RadioButtonScopeSelected->setChecked(selected);
    RadioButtonScopeGlobal->setChecked(!selected);
    const bool entire = o.Contains(TFindInCodeOption::OriginEntireScope);
    RadioButtonOriginEntire->setChecked(entire);
    RadioButtonOriginCursor->setChecked(!entire);
}

void TfrmVeltoraFindDialog::ControlsToSettings(TFindInCodeSettings *Settings) const
{
    // The stored lists are the combos' items, which include what EditTextToCombo just recorded.
    TStringList search, replace;
    search.AddStrings(comboItems(edFindText));
    replace.AddStrings(comboItems(edReplaceText));
    Settings->SetLastSearchTexts(&search);
    Settings->SetLastReplaceTexts(&replace);
    TFindInCodeOptions o;
    // Only one member of each radio pair maps to an option; the other member's state is the
    // option's absence.
    const std::pair<const QAbstractButton *, TFindInCodeOption> map[] = {
            {CheckBoxCaseSensitive, TFindInCodeOption::CaseSensitive},
            {CheckBoxWholeWord, TFindInCodeOption::WholeWord},
            {CheckBoxPromptOnReplace, TFindInCodeOption::PropmptOnReplace},
            {RadioButtonBackward, TFindInCodeOption::Backward},
            {CheckBoxWrapSearch, TFindInCodeOption::WrapAtEnd},
            {RadioButtonScopeSelected, TFindInCodeOption::SelectedTextOnly},
            {RadioButtonOriginEntire, TFindInCodeOption::OriginEntireScope}};
    for (const auto &[button, option] : map)
        if (button->isChecked()) o.Include(option);
    Settings->SetFindInCodeOptions(o);
}

void TfrmVeltoraFindDialog::UpdateButtons()
{
    // Find needs both a search function in the settings and a find text. Replace and Replace All
    // also need a replacement text, so an empty replacement keeps them disabled.
    const bool find =
            bool(StudioAppSettings()->FindInCodeSettings()->FindInCodeFunction) && !edFindText->currentText().isEmpty();
    const bool replace = find && !edReplaceText->currentText().isEmpty();
    ButtonFindNext->setEnabled(find);
    ButtonReplace->setEnabled(replace);
    ButtonReplaceAll->setEnabled(replace);
}

void TfrmVeltoraFindDialog::PrepareShow()
{
    // Reset so that the first step of this show honours OriginEntireScope.
    FirstTimeSearch = true;
    LabelReplace->setVisible(ReplaceAllowed);
    edReplaceText->setVisible(ReplaceAllowed);
    ButtonReplace->setVisible(ReplaceAllowed);
    ButtonReplaceAll->setVisible(ReplaceAllowed);
    // The typed find text is held across the reload of lists and options, then put back.
    const QString find = edFindText->currentText();
    SettingsToControls(StudioAppSettings()->FindInCodeSettings());
    edFindText->setEditText(find);
    UpdateButtons();
}

void TfrmVeltoraFindDialog::showEvent(QShowEvent *Event)
{
    const TFindInCodeSettings *s = StudioAppSettings()->FindInCodeSettings();
    // A size of 0 x 0 keeps the current size; a stored position of 0, 0 centres the dialog.
    PlaceAt(s->LastFormLeft(), s->LastFormTop(), 0, 0);
    TfrmVLDialogTemplate::showEvent(Event);
    edFindText->setFocus();
    // Selecting all means typing replaces the previous text.
    edFindText->lineEdit()->selectAll();
}

void TfrmVeltoraFindDialog::done(int Result)
{
    TFindInCodeSettings *s = StudioAppSettings()->FindInCodeSettings();
    // Saved on every close: Cancel, Escape and the close box all reach done() through the base's
    // reject().
    s->SetLastFormLeft(x());
    s->SetLastFormTop(y());
    TfrmVLDialogTemplate::done(Result);
}

void TfrmVeltoraFindDialog::RunStep(int Kind)
{
    // Does nothing while there is no search function or no find text.
    if (!ButtonFindNext->isEnabled()) return;
    // The texts are captured before EditTextToCombo rebuilds the lists.
    const QString findText = edFindText->currentText(), replaceText = edReplaceText->currentText();
    EditTextToCombo(edFindText);
    // The replacement text is recorded only by Replace and Replace All.
    if (Kind > 0) EditTextToCombo(edReplaceText);
    TFindInCodeSettings *s = StudioAppSettings()->FindInCodeSettings();
    ControlsToSettings(s);
    // With Entire scope checked, the first step searches the whole scope; later clicks drop the
    // option and save the settings without it, so they continue from the cursor.
    if (!FirstTimeSearch) {
        // Later steps continue from the cursor.
        TFindInCodeOptions o = s->FindInCodeOptions();
        o.Exclude(TFindInCodeOption::OriginEntireScope);
        s->SetFindInCodeOptions(o);
    }
    // The search may show a prompt; the function is copied so that the editor may
    // replace the stored one meanwhile.
    const TFindInCodeFunction search = s->FindInCodeFunction;
    // The third argument is true for Replace and Replace All; the fourth only for Replace All. A
    // missing function counts as not found.
    const bool found = search && search(findText, replaceText, Kind > 0, Kind == 2);
    if (found) {
        FirstTimeSearch = false;
        return;
    }
    // The found-nothing message substitutes the search text for "%s" in the translated text.
    OurMessageDialog(StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("The search text \"%s\" not found!"))
                             .replace(QStringLiteral("%s"), findText),
                     TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
    // Brings the dialog back above the editor after the message box closes.
    raise();
}

TfrmVeltoraFindDialog *FindInCodeDialog(bool Create)
{
    // Created only when asked to and when no instance exists.
    if (!findDialog() && Create) {
        // No parent widget: a child of the main window would be disabled with it while
        // an editor runs its own session. It is freed with the main window when there
        // is one, and kept above whichever editor opens it.
        findDialog() = new TfrmVeltoraFindDialog();
        if (TVerbalixDispatcher *d = StudioDispatcher())
            if (QObject *main = d->parent())
                QObject::connect(main, &QObject::destroyed, [] { FreeFindInCodeDialog(); });
    }
    return findDialog();
}

// The pointer's data is null when no dialog exists, so this does nothing then.
void FreeFindInCodeDialog() { delete findDialog().data(); }

void DisplayFindInCodeDialog(const QString &Text, bool ReplaceMode)
{
    // Held as a QPointer so the raise below is skipped if that window was deleted meanwhile.
    QPointer<QWidget> active = QApplication::activeWindow();
    TfrmVeltoraFindDialog *dialog = FindInCodeDialog();
    // Set before PrepareShow, which shows or hides the replace row and buttons by this flag.
    dialog->ReplaceAllowed = ReplaceMode;
    // An empty text keeps the previous one.
    if (!Text.isEmpty()) dialog->edFindText->setEditText(Text);
    dialog->PrepareShow();
    ExecuteStudioDialog(dialog);
    if (active) active->raise();
}
