#pragma once
// Small forms built the way the studio builds its forms: stock Qt widgets named as the
// stored keys name them, and one translation component.

#include "qvComp.h"
#include "qvLngLnk.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>

// The delimiter of every stored translation line, and a line made of its fields.
inline const QChar D(1);
inline QString line(const QStringList &fields) { return fields.join(D) + D; }

inline void setLanguages(TqvCustomLang *lang, const QString &commaNames)
{
    TStringList names;
    names.SetCommaText(commaNames);
    lang->SetLangNames(&names);
}

// The dialog template: OK and Cancel, and a linked component that merges the data of
// derived dialogs into its own.
class TfrmVLDialogTemplate : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVLDialogTemplate(QWidget *parent = nullptr) : QDialog(parent)
    {
        auto *layout = new QVBoxLayout(this);
        buttonOK = new QPushButton("OK", this);
        buttonOK->setObjectName("buttonOK");
        buttonCancel = new QPushButton("Cancel", this);
        buttonCancel->setObjectName("buttonCancel");
        layout->addWidget(buttonOK);
        layout->addWidget(buttonCancel);
        Lang = new TVerbalixLinked(this);
        Lang->SetName("Verbalix_frmVLDialogTemplate");
        Lang->SetIsInheritedOwner(true);
    }
    QPushButton *buttonOK, *buttonCancel;
    TVerbalixLinked *Lang;
};

class TfrmVeltoraInsertURL : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVeltoraInsertURL(QWidget *parent = nullptr) : TfrmVLDialogTemplate(parent)
    {
        Label1 = new QLabel("URL:", this);
        Label1->setObjectName("Label1");
        Label2 = new QLabel(this);
        Label2->setObjectName("Label2");
        pbProtocol = new QComboBox(this);
        pbProtocol->setObjectName("pbProtocol");
        edURL = new QLineEdit(this);
        edURL->setObjectName("edURL");
        layout()->addWidget(Label1);
        layout()->addWidget(pbProtocol);
        layout()->addWidget(edURL);
        layout()->addWidget(Label2);
    }
    QLabel *Label1, *Label2;
    QComboBox *pbProtocol;
    QLineEdit *edURL;
};

// A main window with the component that holds every list.
class TfrmTestMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmTestMain(QWidget *parent = nullptr) : QMainWindow(parent)
    {
        Lang = new TVerbalix(this);
        Lang->SetName("Verbalix_frmTestMain");
    }
    TVerbalix *Lang;
};

// A frame: what lies inside belongs to it, not to the form that holds it.
class TFrame : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};
