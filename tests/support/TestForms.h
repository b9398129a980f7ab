#pragma once
// Small forms built the way the studio builds its forms: stock Qt widgets named as the
// stored keys name them, and one translation component.

#include "TestSupport.h"
#include "qvComp.h"
#include "qvLngLnk.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

// The delimiter of every stored translation line, and a line made of its fields.
inline const QChar D(1);
inline QString line(const QStringList &fields) { return fields.join(D) + D; }
// The message of the exception F raises; empty when it raises none.
inline QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QString();
}

// The same from "key|text1|text2".
inline QString bars(const QString &fields) { return QString(fields).replace('|', D) + D; }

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

// A small translated form: a label, a combo box, a list, and a linked component. Its
// subclasses are forms of their own classes.
class TfrmSmall : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmSmall(QWidget *parent = nullptr) : QWidget(parent)
    {
        Label1 = new QLabel("Name:", this);
        Label1->setObjectName("Label1");
        Combo1 = new QComboBox(this);
        Combo1->setObjectName("Combo1");
        Combo1->addItems({"Light", "Dark", "System"});
        List1 = new QListWidget(this);
        List1->setObjectName("List1");
        List1->addItems({"First", "Second"});
        Lang = new TVerbalixLinked(this);
        Lang->SetName("Verbalix");
    }
    QLabel *Label1;
    QComboBox *Combo1;
    QListWidget *List1;
    TVerbalixLinked *Lang;
};

class TfrmSettingsPage : public TfrmSmall
{
    Q_OBJECT
public:
    using TfrmSmall::TfrmSmall;
};

class TfrmAboutBox : public TfrmSmall
{
    Q_OBJECT
public:
    using TfrmSmall::TfrmSmall;
};

class TfrmFindText : public TfrmSmall
{
    Q_OBJECT
public:
    using TfrmSmall::TfrmSmall;
};

// Links a form's component to a dispatcher the way loading a form does: the link is
// read with the stored data, registration happens once the data is loaded.
inline void loadLinked(TqvCustomLang *lang, TqvCustomDispatcher *dispatcher)
{
    lang->SetLoading(true);
    lang->SetLangDispatcher(dispatcher);
    lang->SetLoading(false);
    lang->Loaded();
}

// Classes the default global exclusion list names.
class TVirtualImageListItem : public QObject
{
    Q_OBJECT
};

// A component with an action whose texts it may show.
class TTestAction : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Hint MEMBER Hint)
public:
    using TComponent::TComponent;
    QString Caption, Hint;
};

class TTestActionButton : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption)
    Q_PROPERTY(QString Hint MEMBER Hint)
    Q_PROPERTY(TTestAction *Action MEMBER Action)
public:
    using TComponent::TComponent;
    QString Caption, Hint;
    TTestAction *Action = nullptr;
};

// A component of the system's own with a collection of columns (a width and a text).
class TTestColumn : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(QString Text MEMBER Text)
public:
    using TCollectionItem::TCollectionItem;
    int Width = 10;
    QString Text;
};

class TTestGrid : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TCollection *Columns READ Columns)
public:
    TTestGrid() : FColumns(new TCollection(CollectionItemFactory<TTestColumn>(), this)) {}
    TCollection *Columns() const { return FColumns; }
    TTestColumn *Column(int i) const { return static_cast<TTestColumn *>(FColumns->Items(i)); }

private:
    TCollection *FColumns;
};
