/*
 * Shows a tooltip template's properties. The name, category and description can be edited, while
 * the image, code and class are shown only. EditTemplateProperties fills the dialog, runs it and
 * writes back only the three editable values. It does so only on OK and only when updateOK still
 * accepts the name. SetLibrary supplies the template manager and the edited item, which updateOK
 * uses to refuse a blank name or one the manager reports as used. The category box lists the
 * manager's categories and also accepts new text.
 */
#include "dialogs/_VeltoraTemplateProperties.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioText.h"
#include "app/StudioTextEdit.h"
#include "app/_VeltoraTemplates.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

TfrmVL_TemplateProperties::TfrmVL_TemplateProperties(QWidget *parent) : TfrmVLDialogTemplate(parent)
{
    setWindowTitle(QStringLiteral("Template Properties"));
    // The fixed size leaves room for the image tab, whose picture SetPicture scales to 380 x 170.
    setFixedSize(420, 348);
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    SetHelpPage(TVL_HelpPageID::Templates);

    auto *labelName = NewNamed<QLabel>(LayoutClient, "LabelTemplateName", QStringLiteral("Template Name:"));
    edTemplateName = NewNamed<QLineEdit>(LayoutClient, "edTemplateName");
    LabelNameInUse = NewNamed<QLabel>(LayoutClient, "LabelNameInUse", QStringLiteral("This name is already in use."));
    LabelNameInUse->setProperty("warning", true);
    LabelNameInUse->hide();
    auto *labelCategory = NewNamed<QLabel>(LayoutClient, "LabelTemplateCategory", QStringLiteral("Category:"));
    cbTemplateCategory = NewNamed<QComboBox>(LayoutClient, "cbTemplateCategory");
    cbTemplateCategory->setEditable(true);
    // NoInsert keeps a typed category out of the list; EditTemplateProperties reads it as text.
    cbTemplateCategory->setInsertPolicy(QComboBox::NoInsert);
    auto *groupDetails = NewNamed<QGroupBox>(LayoutClient, "GroupBoxDetails", QStringLiteral("Details:"));
    TabControlDetails = NewNamed<QTabWidget>(groupDetails, "TabControlDetails");
    imageTemplateBitmap = NewNamed<QLabel>(TabControlDetails, "imageTemplateBitmap");
    imageTemplateBitmap->setAlignment(Qt::AlignCenter);
    // Ignored size policies stop a large picture from pushing against the fixed dialog size.
    imageTemplateBitmap->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    memTemplateData = NewNamed<TStudioPlainTextEdit>(TabControlDetails, "memTemplateData");
    memTemplateData->setReadOnly(true);
    memTemplateData->setLineWrapMode(QPlainTextEdit::NoWrap);
    memDescription = NewNamed<TStudioPlainTextEdit>(TabControlDetails, "memDescription");
    TabControlDetails->addTab(imageTemplateBitmap, QStringLiteral("Image:"));
    TabControlDetails->addTab(memTemplateData, QStringLiteral("Code:"));
    TabControlDetails->addTab(memDescription, QStringLiteral("Description:"));
    VBox(groupDetails, {TabControlDetails}, 6, 0);
    auto *labelClass = NewNamed<QLabel>(LayoutClient, "LabelTemplateClass", QStringLiteral("Template Class:"));
    edTemplateClass = NewNamed<QLineEdit>(LayoutClient, "edTemplateClass");
    edTemplateClass->setReadOnly(true);
    auto *grid = new QGridLayout(LayoutClient);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(labelName, 0, 0);
    grid->addWidget(edTemplateName, 0, 1);
    grid->addWidget(LabelNameInUse, 1, 1);
    grid->addWidget(labelCategory, 2, 0);
    grid->addWidget(cbTemplateCategory, 2, 1);
    grid->addWidget(groupDetails, 3, 0, 1, 2);
    grid->addWidget(labelClass, 4, 0);
    grid->addWidget(edTemplateClass, 4, 1);
    grid->setRowStretch(3, 1);

    // OK stays disabled until updateOK accepts a name.
    buttonOK->setEnabled(false);
    // textEdited fires only for the user's typing; setText in code does not emit it, so
    // EditTemplateProperties calls updateOK itself.
    connect(edTemplateName, &QLineEdit::textEdited, this, [this] { updateOK(); });
    LoadDialogTranslations(false);
}

void TfrmVL_TemplateProperties::SetLibrary(const TTooltipTemplatesManager *Manager, const TTooltipTemplateItem *Edited)
{
    FManager = Manager;
    FEdited = Edited;
    TStringList categories;
    // Without a manager the category list stays empty, and updateOK reports no name as used.
    if (Manager) Manager->ListCategories(&categories);
    // The display name of "no category" is no category one can type.
    QStringList names = categories.Lines();
    names.removeAll(StrNoCategory);
    const QString current = cbTemplateCategory->currentText();
    cbTemplateCategory->clear();
    cbTemplateCategory->addItems(names);
    // clear() empties the edit text, so the typed category is put back after the list is rebuilt.
    cbTemplateCategory->setCurrentText(current);
    updateOK();
}

void TfrmVL_TemplateProperties::SetPicture(const QImage &Picture)
{
    FPicture = Picture;
    const QPixmap pixmap = QPixmap::fromImage(Picture);
    // A null image clears the picture. Any other image is scaled smoothly to fit 380 x 170 while
    // keeping its aspect: 760 x 340 becomes 380 x 170, and 400 x 400 becomes 170 x 170.
    imageTemplateBitmap->setPixmap(
            pixmap.isNull() ? pixmap : pixmap.scaled(380, 170, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfrmVL_TemplateProperties::updateOK()
{
    const QString name = edTemplateName->text();
    // A blank name is never reported as used, so the warning stays hidden, but OK stays off
    // because of the blank test.
    const bool used = FManager && !name.trimmed().isEmpty() && FManager->IsTemplateNameUsed(name, FEdited);
    LabelNameInUse->setVisible(used);
    buttonOK->setEnabled(!name.trimmed().isEmpty() && !used);
}

bool EditTemplateProperties(TTooltipTemplatesManager *Manager, TTooltipTemplateItem *Item)
{
    TfrmVL_TemplateProperties dialog;
    dialog.SetLibrary(Manager, Item);
    dialog.edTemplateName->setText(Item->TemplateName());
    dialog.cbTemplateCategory->setCurrentText(Item->Category());
    // The image is loaded only when its path names an existing file; otherwise the image tab stays
    // empty.
    if (QFileInfo(Item->TipImage()).isFile()) dialog.SetPicture(QImage(Item->TipImage()));
    dialog.memTemplateData->setPlainText(Item->TipData()->Text());
    dialog.edTemplateClass->setText(Item->TipClassName());
    dialog.memDescription->setPlainText(Item->Description());
    dialog.updateOK();
    if (ExecuteStudioDialog(&dialog) != TfrmVLDialogTemplate::mrOK) return false;
    // The runner (or the user) may have left a refused name: nothing changes then.
    dialog.updateOK();
    if (!dialog.buttonOK->isEnabled()) return false;
    // Only the name, category and description are written back; the image, code and class are left
    // unchanged.
    Item->SetTemplateName(dialog.edTemplateName->text());
    Item->SetCategory(dialog.cbTemplateCategory->currentText());
    Item->SetDescription(dialog.memDescription->toPlainText());
    return true;
}
