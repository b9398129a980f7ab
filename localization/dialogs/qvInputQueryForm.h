#pragma once
// The small form of InputQuery: a prompt, an edit box and OK and Cancel, laid out in
// units of the form font's average character size.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TqvInputQueryForm : public QDialog
{
    Q_OBJECT
public:
    // A null PasswordChar shows the text; any other hides it behind that character.
    TqvInputQueryForm(const QString &Prompt, const QString &Value, QChar PasswordChar, const QString &OKText,
                      const QString &CancelText, QWidget *Parent = nullptr);
    QString Value() const;

    QLabel *PromptLabel;
    QLineEdit *Edit;
    QPushButton *ButtonOK, *ButtonCancel;
};
