#pragma once
// Forms for qvlang-tool to design, built the way the studio builds its forms: besides
// the localization tests' forms (the dialog template and the dialog inheriting it), a
// form whose button text a test changes as a developer changes the form's code, and a
// dialog that inherits the template and adds nothing to translate.

#include "TestForms.h"

class TfrmToolTest : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmToolTest(const QString &ButtonText)
    {
        auto *layout = new QVBoxLayout(this);
        Label1 = new QLabel("Name:", this);
        Label1->setObjectName("Label1");
        Button1 = new QPushButton(ButtonText, this);
        Button1->setObjectName("Button1");
        layout->addWidget(Label1);
        layout->addWidget(Button1);
        Lang = new TVerbalixLinked(this);
        Lang->SetName("Verbalix_frmToolTest");
    }
    QLabel *Label1;
    QPushButton *Button1;
    TVerbalixLinked *Lang;
};

class TfrmToolPlainDialog : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    using TfrmVLDialogTemplate::TfrmVLDialogTemplate;
};
