#pragma once
// The template properties dialog: name, category, description, and (read only) the
// preview picture, the tooltip's data and its class. Adding a template and editing
// one both use it; OK is enabled only for a name that is not blank and not in use.

#include "app/_VeltoraDialogTemplate.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TTooltipTemplateItem;
class TTooltipTemplatesManager;

class TfrmVL_TemplateProperties final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    explicit TfrmVL_TemplateProperties(QWidget *parent = nullptr);

    // Fills the category box from Manager's categories; names in use by templates of
    // Manager other than Edited are refused.
    void SetLibrary(const TTooltipTemplatesManager *Manager, const TTooltipTemplateItem *Edited);
    void SetPicture(const QImage &Picture);
    QImage Picture() const { return FPicture; }
    // Enables OK for a usable name and explains a refused one.
    void updateOK();

    QLineEdit *edTemplateName, *edTemplateClass;
    QComboBox *cbTemplateCategory;
    QTabWidget *TabControlDetails;
    QLabel *imageTemplateBitmap, *LabelNameInUse;
    QPlainTextEdit *memTemplateData, *memDescription;

private:
    const TTooltipTemplatesManager *FManager = nullptr;
    const TTooltipTemplateItem *FEdited = nullptr;
    QImage FPicture;
};

// Edits Item's name, category and description; true on OK.
bool EditTemplateProperties(TTooltipTemplatesManager *Manager, TTooltipTemplateItem *Item);
