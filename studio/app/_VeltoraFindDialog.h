#pragma once
// The "Find and Replace" dialog of the text, code and rich-text editors. It edits
// the search options and recent texts of the settings and runs each step through
// FindInCodeSettings.FindInCodeFunction, which the editor that opens it sets: it
// knows nothing of the editor it searches.

#include "app/_VeltoraDialogTemplate.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class TFindInCodeSettings;

class TfrmVeltoraFindDialog final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraFindDialog(QWidget *parent = nullptr);

    // Replace mode shows the replacement row and the two replace buttons.
    bool ReplaceAllowed = false;
    bool FirstTimeSearch = true;

    void SettingsToControls(const TFindInCodeSettings *Settings);
    void ControlsToSettings(TFindInCodeSettings *Settings) const;
    void UpdateButtons();
    // Prepares a show: options, lists, rows and buttons.
    void PrepareShow();
    // A click on Find Next (0), Replace (1) or Replace All (2).
    void RunStep(int Kind);

    QComboBox *edFindText, *edReplaceText;
    QLabel *LabelFind, *LabelReplace;
    QGroupBox *GroupOptions, *GroupDirection, *GroupScope, *GroupOrigin;
    QCheckBox *CheckBoxCaseSensitive, *CheckBoxPromptOnReplace, *CheckBoxWholeWord, *CheckBoxWrapSearch;
    QRadioButton *RadioButtonForward, *RadioButtonBackward, *RadioButtonScopeSelected, *RadioButtonScopeGlobal,
            *RadioButtonOriginCursor, *RadioButtonOriginEntire;
    QPushButton *ButtonFindNext, *ButtonReplace, *ButtonReplaceAll;

protected:
    void showEvent(QShowEvent *Event) override;
    void done(int Result) override;
};

// Records the box's current text at the top of its recent list (at most 10, newest
// first); an empty text changes nothing.
void EditTextToCombo(QComboBox *Combo);
// Shows the dialog modally with Text (when not empty) in the find box.
void DisplayFindInCodeDialog(const QString &Text, bool ReplaceMode);
// The one dialog, created on first use (null before).
TfrmVeltoraFindDialog *FindInCodeDialog(bool Create = true);
// Frees the dialog (tests; the main window's end frees it with the window).
void FreeFindInCodeDialog();
