// Message and input dialogs whose captions and buttons come from the component's
// dialog captions, so that they show in the active language.
#include "qvComp.h"

#include "dialogs/qvInputQueryForm.h"
#include "dialogs/qvMessageDialog.h"

#include <QGuiApplication>

// Looks the key up in the dialog captions, which can come from another component when borrowing is
// on, and uses Default whenever the answer is empty. With FRaiseExc set, a missing key throws from
// the lookup and never reaches the fallback.
QString TqvCustomLang::DialogCaption(const QString &Key, const QString &Default) const
{
    const QString text = GetTextFrom(DlgsCaptions(), Key, true);
    return text.isEmpty() ? Default : text;
}

// Every other MessageDlg variant in this file ends up here. The help context, position and help
// file are accepted only for signature compatibility and have no effect on the dialog shown.
TModalResult TqvCustomLang::MessageDlgPosHelp(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                              int HelpCtx, int X, int Y, const QString &HelpFileName,
                                              std::optional<TMsgDlgBtn> DefaultButton) const
{
    Q_UNUSED(HelpCtx);
    Q_UNUSED(X);
    Q_UNUSED(Y);
    Q_UNUSED(HelpFileName);
    TqvMessageDialogTexts texts;
    // A custom dialog has no translated caption of its own, so it takes the application's display
    // name instead.
    if (DlgType == TMsgDlgType::mtCustom) {
        texts.Caption = QGuiApplication::applicationDisplayName();
    } else {
        const int index = int(DlgType); // Warning, Error, Information, Confirm lead the dialog captions
        texts.Caption = DialogCaption(StandardDialogKey(index), StandardDialogDefault(index));
    }
    // Each button's caption is resolved when the dialog asks for it. A button with no translated
    // caption falls back to ButtonCaptionDefault, so every button gets some text.
    texts.ButtonText = [this](TMsgDlgBtn button) {
        return DialogCaption(ButtonCaptionKey(button), ButtonCaptionDefault(button));
    };
    return qvExecuteMessageDialog(Msg, DlgType, Buttons, DefaultButton, texts);
}

TModalResult TqvCustomLang::MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                                       std::optional<TMsgDlgBtn> DefaultButton) const
{
    // The position -1, -1 and an empty help file only fill the signature, because
    // MessageDlgPosHelp ignores them.
    return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, -1, -1, QString(), DefaultButton);
}

TModalResult TqvCustomLang::MessageDlgPos(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                                          int X, int Y, std::optional<TMsgDlgBtn> DefaultButton) const
{
    return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, X, Y, QString(), DefaultButton);
}

TModalResult TqvCustomLang::MessageDlgTimeOut(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                              int HelpCtx, int, std::optional<TMsgDlgBtn> DefaultButton) const
{
    // The timeout argument is unnamed and dropped, so the dialog stays open until the user answers
    // it.
    return MessageDlg(Msg, DlgType, Buttons, HelpCtx, DefaultButton);
}

TModalResult TqvCustomLang::MessageDlgPosTimeOut(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                                 int HelpCtx, int X, int Y, int,
                                                 std::optional<TMsgDlgBtn> DefaultButton) const
{
    return MessageDlgPos(Msg, DlgType, Buttons, HelpCtx, X, Y, DefaultButton);
}

TModalResult TqvCustomLang::MessageDlgPosHelpTimeOut(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                                     int HelpCtx, int X, int Y, const QString &HelpFileName, int,
                                                     std::optional<TMsgDlgBtn> DefaultButton) const
{
    return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, X, Y, HelpFileName, DefaultButton);
}

TModalResult TqvCustomLang::MessageDlgWithCheck(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                                                int HelpCtx, const QString &, bool &,
                                                std::optional<TMsgDlgBtn> DefaultButton) const
{
    // The check box text and flag are unnamed and ignored, so the caller's bool is left as it was.
    return MessageDlg(Msg, DlgType, Buttons, HelpCtx, DefaultButton);
}

// No dialog object is ever built here; callers always get nullptr.
QObject *TqvCustomLang::CreateMessageDialog(const QString &, TMsgDlgType, TMsgDlgButtons) const { return nullptr; }

void TqvCustomLang::ShowMessagePos(const QString &Msg, int X, int Y) const
{
    // mtCustom makes the caption the application's display name, and the only button is OK, which
    // is also the default.
    MessageDlgPos(Msg, TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, 0, X, Y, TMsgDlgBtn::mbOK);
}

void TqvCustomLang::ShowMessageFmt(const QString &Format, const QStringList &Args) const
{
    // Args are substituted into Format first, then the result is shown like any plain message.
    ShowMessage(FormatText(Format, Args));
}

QString TqvCustomLang::InputBox(const QString &Caption, const QString &Prompt, const QString &Default,
                                QChar PasswordChar) const
{
    // InputQuery writes Value only when the user accepts, so a cancelled box returns Default
    // unchanged.
    QString value = Default;
    InputQuery(Caption, Prompt, value, PasswordChar);
    return value;
}

bool TqvCustomLang::InputQuery(const QString &Caption, const QString &Prompt, QString &Value, QChar PasswordChar) const
{
    // The form's OK and Cancel buttons get the same translated captions that message dialogs use.
    TqvInputQueryForm form(
            Prompt, Value, PasswordChar,
            DialogCaption(ButtonCaptionKey(TMsgDlgBtn::mbOK), ButtonCaptionDefault(TMsgDlgBtn::mbOK)),
            DialogCaption(ButtonCaptionKey(TMsgDlgBtn::mbCancel), ButtonCaptionDefault(TMsgDlgBtn::mbCancel)));
    // The window caption is set by property name; if the form has no writable string property
    // called "Caption", the call does nothing.
    SetObjectStrProperty(&form, QStringLiteral("Caption"), Caption);
    // Value is written only on acceptance, so a cancelled query leaves the caller's text
    // untouched.
    if (form.exec() != QDialog::Accepted) return false;
    Value = form.Value();
    return true;
}

TModalResult TqvCustomLang::TaskMessageDlg(const QString &Title, const QString &Msg, TMsgDlgType DlgType,
                                           TMsgDlgButtons Buttons, int HelpCtx,
                                           std::optional<TMsgDlgBtn> DefaultButton) const
{
    Q_UNUSED(Title); // the translated box has its own caption per message type
    // Unlike MessageDlg, a missing default button becomes OK here rather than staying unset.
    return MessageDlgPosHelp(Msg, DlgType, Buttons, HelpCtx, -1, -1, QString(),
                             DefaultButton.value_or(TMsgDlgBtn::mbOK));
}
