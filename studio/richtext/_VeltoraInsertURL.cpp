#include "richtext/_VeltoraInsertURL.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioText.h"
#include "qvLngLnk.h"
#include "richtext/RichTextEditing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TfrmVeltoraInsertURL::TfrmVeltoraInsertURL(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Insert URL"));
    resize(486, 141);
    Label1 = NewNamed<QLabel>(LayoutClient, "Label1", QStringLiteral("URL:"));
    edURL = NewNamed<QLineEdit>(LayoutClient, "edURL");
    edURL->setText(QStringLiteral("https://"));
    pbProtocol = NewNamed<QComboBox>(LayoutClient, "pbProtocol");
    pbProtocol->addItems(RichTextEditing::UrlProtocols());
    pbProtocol->setCurrentIndex(0);
    Label2 = NewNamed<QLabel>(LayoutClient, "Label2",
                              QStringLiteral("To remove the current URL, set the URL to an empty string."));
    auto *row = new QHBoxLayout;
    FillBox(row, {Label1, edURL, pbProtocol}, 0, 6);
    row->setStretch(1, 1);
    VBox(LayoutClient, {row, Label2, nullptr}, 0, 8);
    connect(pbProtocol, &QComboBox::activated, this, [this] { pbProtocolChange(); });
    LoadDialogTranslations(false);
}

void TfrmVeltoraInsertURL::SetURL(const QString &URL)
{
    if (URL.isEmpty()) return;
    setWindowTitle(StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Edit URL")));
    edURL->setText(URL);
}

QString TfrmVeltoraInsertURL::URL() const { return edURL->text(); }

void TfrmVeltoraInsertURL::pbProtocolChange()
{
    edURL->setText(RichTextEditing::ChangeUrlProtocol(edURL->text(), pbProtocol->currentText()));
}

void TfrmVeltoraInsertURL::showEvent(QShowEvent *Event)
{
    TfrmVLDialogTemplate::showEvent(Event);
    // Selecting the whole text lets the first keystroke replace the prefill or the old target.
    edURL->setFocus();
    edURL->selectAll();
}

bool EnterURL(QString &URL, QWidget *Parent)
{
    TfrmVeltoraInsertURL form(Parent);
    form.SetURL(URL);
    if (ExecuteStudioDialog(&form) != TfrmVLDialogTemplate::mrOK) return false;
    URL = form.URL();
    return true;
}
