#pragma once
// The message dialog behind the translation component's MessageDlg family: a Qt
// message box with the system's buttons, in the texts the caller gives, answering the
// system's modal results.

#include "text/qvConsts.h"

#include <QString>
#include <functional>
#include <optional>

class QMessageBox;

struct TqvMessageDialogTexts
{
    QString Caption;
    // The caption of each button ("&Yes", "Abbrechen", ...).
    std::function<QString(TMsgDlgBtn)> ButtonText;
};

// Shows the dialog modally and answers the chosen button's modal result. Escape
// chooses Cancel, else No, else OK when the dialog has one; a dialog closed without a
// button answers mrCancel. No buttons at all show OK.
TModalResult qvExecuteMessageDialog(const QString &Message, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                    std::optional<TMsgDlgBtn> DefaultButton, const TqvMessageDialogTexts &Texts);
