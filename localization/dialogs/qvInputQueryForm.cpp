/*
 * Builds the InputQuery dialog by hand: a wrapping prompt label, an edit box, and OK and Cancel
 * buttons, each placed with absolute geometry taken from the font's average character width and
 * line height. The constructor fixes the client width first, from the button captions and the
 * prompt. It then stacks label, edit and buttons top to bottom, each below the previous one's
 * bottom edge, and finally fixes the dialog size around them. Value reads the edit's current text.
 */
#include "dialogs/qvInputQueryForm.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TqvInputQueryForm::TqvInputQueryForm(const QString &Prompt, const QString &Value, QChar PasswordChar,
                                     const QString &OKText, const QString &CancelText, QWidget *Parent)
    : QDialog(Parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    const QFontMetrics metrics(font());
    // The average character of the 52 letters A..Z and a..z.
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // qMax keeps the unit at least 1, so a font with no measured advance still gives nonzero
    // sizes; if the 52 letters advance 364 pixels, aveWidth is 7.
    const int aveWidth = qMax(1, metrics.horizontalAdvance(letters) / 52);
    const int aveHeight = metrics.height();

    // Buttons are at least 12.5 average characters wide (87 px when aveWidth is 7), widened so
    // each caption, with its & mnemonic markers removed, fits with one average character of
    // padding on each side.
    int buttonWidth = aveWidth * 50 / 4;
    for (const QString &text : {OKText, CancelText})
        buttonWidth = qMax(buttonWidth, metrics.horizontalAdvance(QString(text).remove('&')) + 2 * aveWidth);
    const int margin = aveWidth * 8 / 4;
    // The client area is at least 45 average characters wide and wide enough for both buttons plus
    // 36 pixels; with aveWidth 7 and buttonWidth 87 that is max(315, 210) = 315.
    int clientWidth = qMax(aveWidth * 180 / 4, 2 * buttonWidth + 36);
    const int promptWidth = margin * 2 + metrics.horizontalAdvance(Prompt);
    // A wider prompt widens the form to its own width plus 36, so the one-line prompt fits
    // labelWidth with 36 pixels to spare.
    if (promptWidth >= clientWidth) clientWidth = promptWidth + 36;

    PromptLabel = new QLabel(Prompt, this);
    PromptLabel->setObjectName(QStringLiteral("Prompt"));
    // Plain text shows markup characters in a prompt literally.
    PromptLabel->setTextFormat(Qt::PlainText);
    PromptLabel->setWordWrap(true);
    const int labelWidth = clientWidth - 2 * margin;
    // The height comes from heightForWidth, so a wrapped prompt gets all its lines; the top offset
    // is one line height.
    PromptLabel->setGeometry(margin, aveHeight * 8 / 8, labelWidth, PromptLabel->heightForWidth(labelWidth));

    Edit = new QLineEdit(Value, this);
    Edit->setObjectName(QStringLiteral("Edit"));
    if (!PasswordChar.isNull()) {
        Edit->setEchoMode(QLineEdit::Password);
        // The password character goes through a style sheet property, given as its Unicode code
        // point.
        Edit->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(PasswordChar.unicode()));
    }
    // A QRect's bottom() is its last row, so bottom() + 1 is the first row below the label, and 5
    // more is the gap.
    Edit->setGeometry(margin, PromptLabel->geometry().bottom() + 1 + 5, labelWidth, Edit->sizeHint().height());
    Edit->selectAll();

    const int buttonTop = Edit->geometry().bottom() + 1 + 15;
    ButtonOK = new QPushButton(OKText, this);
    ButtonOK->setObjectName(QStringLiteral("OK"));
    ButtonOK->setDefault(true);
    // The two buttons sit symmetrically about the horizontal centre, with 8 pixels between them.
    ButtonOK->setGeometry(clientWidth / 2 - 4 - buttonWidth, buttonTop, buttonWidth, ButtonOK->sizeHint().height());
    ButtonCancel = new QPushButton(CancelText, this);
    ButtonCancel->setObjectName(QStringLiteral("Cancel"));
    ButtonCancel->setGeometry(clientWidth / 2 + 4, buttonTop, buttonWidth, ButtonCancel->sizeHint().height());
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The form ends 13 pixels below the buttons; a fixed size keeps the absolutely placed controls
    // from being stretched.
    setFixedSize(clientWidth, ButtonOK->geometry().bottom() + 1 + 13);
}

QString TqvInputQueryForm::Value() const { return Edit->text(); }
