#pragma once
// The small dialog in which the rich-text editor asks for a link target: an edit box
// and a protocol picker that swaps the scheme at the front of the address. An empty
// target tells the caller to remove the link.

#include "app/_VeltoraDialogTemplate.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TfrmVeltoraInsertURL final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraInsertURL(QWidget *parent = nullptr);

    // An existing target: the caption says "Edit URL" and the box holds it.
    void SetURL(const QString &URL);
    QString URL() const;
    // The chosen protocol in place of the address's scheme.
    void pbProtocolChange();

    QLabel *Label1, *Label2;
    QLineEdit *edURL;
    QComboBox *pbProtocol;

protected:
    void showEvent(QShowEvent *Event) override;
};

// True, with the edited text in URL, when the user closes with OK.
bool EnterURL(QString &URL, QWidget *Parent = nullptr);
