/*
 * Maps the system's message-dialog types and buttons onto a QMessageBox and runs it. Each
 * requested kind becomes a push button with that kind's role and object name. The button is
 * remembered by pointer, to answer its modal result, and by kind number, to pick the default and
 * escape buttons.
 */
#include "dialogs/qvMessageDialog.h"

#include <QHash>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Kinds not listed here get ActionRole.
QMessageBox::ButtonRole roleOf(TMsgDlgBtn button)
{
    switch (button) {
    case TMsgDlgBtn::mbOK: return QMessageBox::AcceptRole;
    case TMsgDlgBtn::mbCancel: return QMessageBox::RejectRole;
    case TMsgDlgBtn::mbYes:
    case TMsgDlgBtn::mbYesToAll:
    case TMsgDlgBtn::mbAll: return QMessageBox::YesRole;
    case TMsgDlgBtn::mbNo:
    case TMsgDlgBtn::mbNoToAll: return QMessageBox::NoRole;
    case TMsgDlgBtn::mbHelp: return QMessageBox::HelpRole;
    default: return QMessageBox::ActionRole;
    }
}

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

TModalResult qvExecuteMessageDialog(const QString &Message, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                    std::optional<TMsgDlgBtn> DefaultButton, const TqvMessageDialogTexts &Texts)
{
    // An empty set is treated as OK alone.
    if (Buttons.IsEmpty()) Buttons = {TMsgDlgBtn::mbOK};
    QMessageBox box(iconOf(DlgType), Texts.Caption, Message);
    box.setTextFormat(Qt::PlainText); // a message is text, never markup
    QHash<const QAbstractButton *, TModalResult> results;
    QHash<int, QPushButton *> byKind;
    // Walks the kinds in enum order up to mbClose, so buttons are added in that order however the
    // set was built; StandardButtonNames is indexed by the same number.
    for (int b = 0; b <= int(TMsgDlgBtn::mbClose); ++b) {
        const auto kind = TMsgDlgBtn(b);
        if (!Buttons.Contains(kind)) continue;
        QPushButton *button = box.addButton(Texts.ButtonText(kind), roleOf(kind));
        button->setObjectName(StandardButtonNames().at(b));
        results.insert(button, ModalResultOf(kind));
        byKind.insert(b, button);
    }
    // A default button that is not among the shown buttons is ignored, leaving the box's own
    // choice.
    if (DefaultButton && byKind.contains(int(*DefaultButton))) box.setDefaultButton(byKind.value(int(*DefaultButton)));
    for (TMsgDlgBtn escape : {TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbOK})
        if (byKind.contains(int(escape))) {
            box.setEscapeButton(byKind.value(int(escape)));
            break;
        }
    box.exec();
    // A box closed without a click gives a null clickedButton, which is not a key of results and
    // so answers mrCancel.
    return results.value(box.clickedButton(), mrCancel);
}
