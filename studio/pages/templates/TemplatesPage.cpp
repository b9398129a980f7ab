/*
 * Shows the template library as a category list, where row 0 stands for every category, beside a
 * scrolling flow of tiles, and keeps both in step with the shell's templates manager. Choosing a
 * row drops the current tiles, builds one tile per template of that category and stores the choice
 * in the app settings. fillCategories and setSelectedCategory change the row under
 * m_fillingCategories so the row handler stays out, then rebuild the tiles themselves. Tile
 * requests pass through m_shell.runCommand, and each change of the library ends in saveLibrary
 * writing the templates file.
 */
#include "pages/templates/TemplatesPage.h"

#include "app/FlowLayout.h"
#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioShell.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraTemplates.h"
#include "dialogs/_VeltoraTemplateProperties.h"
#include "document/StudioDocument.h"
#include "frames/_VeltoraFrameTemplateItem.h"
#include "project/_VeltoraDesignProject.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>

namespace Veltora::Studio {

// build must run first: connectCommands connects to m_categories, which build creates.
TemplatesPage::TemplatesPage(StudioShell &Shell, QWidget *parent) : QWidget(parent), m_shell(Shell)
{
    setObjectName(QStringLiteral("LayoutTemplates"));
    build();
    connectCommands();
}

void TemplatesPage::build()
{
    auto *title = NewNamed<QLabel>(this, "LabelTemplatesTitle", QStringLiteral("Templates"));
    title->setProperty("pageTitle", true);
    m_categoriesPanel = NewNamed<QWidget>(this, "PanelTemplatesCategories");
    // Only the starting width; setCategoriesWidth replaces it with the value from the settings.
    m_categoriesPanel->setFixedWidth(220);
    auto *header = NewNamed<QLabel>(m_categoriesPanel, "LabelTemplatesCategories", QStringLiteral("Categories"));
    m_categories = NewNamed<QListWidget>(m_categoriesPanel, "ListBoxCategories");
    // Row 0 is the "All" entry: selectedCategory reads it as an empty name, and fillCategories
    // keeps it and only renames it.
    m_categories->addItem(QStringLiteral("All"));
    m_clearCategory = NewNamed<QToolButton>(m_categoriesPanel, "buttonClearTemplatesCategory");
    // The button shares the shell's action, so updateActions enabling or disabling that action
    // also enables or disables the button.
    m_clearCategory->setDefaultAction(m_shell.action(Command::TemplatesClearCategory));
    m_clearCategory->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    VBox(m_categoriesPanel, {header, m_categories, HBox(nullptr, {nullptr, m_clearCategory}, 0)}, 0, 6);
    auto *scroll = NewNamed<QScrollArea>(this, "ScrollBoxTemplates");
    scroll->setWidgetResizable(true);
    m_tileArea = NewNamed<QWidget>(scroll, "LayoutTemplatesList");
    // tiles() reads the page's tiles back from this layout, so a tile only counts once it has been
    // added here.
    auto *flow = new TFlowLayout(m_tileArea, 8, 8);
    flow->setContentsMargins(8, 8, 8, 8);
    flow->SetHeightForWidth(true);
    scroll->setWidget(m_tileArea);
    m_emptyHint = NewNamed<QLabel>(this, "LabelTemplatesEmpty",
                                   QStringLiteral("Tooltips you add to the templates appear here."));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    // Drawn greyed out; whether it shows at all is decided in updateActions.
    m_emptyHint->setEnabled(false);
    VBox(this, {title, HBox(nullptr, {m_categoriesPanel, VBox(nullptr, {scroll, m_emptyHint}, 0, 4)}, 0, 8)}, 24, 16);
}

void TemplatesPage::connectCommands()
{
    // Row is -1 while the list is being emptied. The flag is set while fillCategories or
    // setSelectedCategory move the row, and those rebuild the tiles themselves, so the tiles are
    // never built twice.
    connect(m_categories, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (Row < 0 || m_fillingCategories) return;
        clearTiles();
        showCategoryTiles();
        m_shell.appSettings()->SetLastSelectedTemplatesCategory(selectedCategory());
    });
    m_shell.onCommand(Command::AddToTemplates, [this] { addSelectedToTemplates(); });
    m_shell.onCommand(Command::TemplatesClearCategory, [this] {
        // With no tiles there is nothing to delete, so no question is asked.
        if (tiles().isEmpty()) return;
        if (OurMessageDialog(m_shell.text("IDS_3", "This will delete ALL templates from the selected category! Are "
                                                   "you sure want to continue?"),
                             TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                             TMsgDlgBtn::mbNo) == mrYes)
            clearSelectedCategory();
    });
}

// ---- categories and tiles ------------------------------------------------------------------

void TemplatesPage::fillCategories()
{
    // Read before the list is emptied, because emptying it loses the current row.
    const QString selected = selectedCategory();
    {
        const QScopedValueRollback<bool> filling(m_fillingCategories, true);
        while (m_categories->count() > 1) delete m_categories->takeItem(m_categories->count() - 1);
        m_categories->item(0)->setText(m_shell.text("IDS_21", "All"));
        m_categories->setCurrentRow(-1);
        TStringList categories;
        m_shell.templatesManager()->ListCategories(&categories);
        m_categories->addItems(categories.Lines());
    }
    // Outside the guard, because setSelectedCategory sets its own guard and reloads the tiles. A
    // category that is no longer listed falls back to "All".
    setSelectedCategory(selected);
}

QString TemplatesPage::selectedCategory() const
{
    const int row = m_categories->currentRow();
    // Row 0 ("All") and row -1 (nothing selected) both give an empty name, which showCategoryTiles
    // reads as every category.
    return row >= 1 ? m_categories->item(row)->text() : QString();
}

void TemplatesPage::setSelectedCategory(const QString &Category)
{
    int row = 0;
    // The search starts at row 1, so "All" is never matched by name. An empty Category skips the
    // loop and leaves row 0.
    for (int i = 1; i < m_categories->count() && !Category.isEmpty(); ++i)
        if (m_categories->item(i)->text() == Category) {
            row = i;
            break;
        }
    {
        const QScopedValueRollback<bool> filling(m_fillingCategories, true);
        // The handler is kept out so the tiles below are rebuilt exactly once, even when the row
        // did not change.
        m_categories->setCurrentRow(row);
    }
    clearTiles();
    showCategoryTiles();
    m_shell.appSettings()->SetLastSelectedTemplatesCategory(selectedCategory());
}

QList<TFrameTemplateItem *> TemplatesPage::tiles() const
{
    QList<TFrameTemplateItem *> shown;
    QLayout *flow = m_tileArea->layout();
    for (int i = 0; i < flow->count(); ++i)
        if (auto *tile = qobject_cast<TFrameTemplateItem *>(flow->itemAt(i)->widget())) shown.append(tile);
    return shown;
}

void TemplatesPage::applyTheme()
{
    for (TFrameTemplateItem *tile : tiles()) tile->Adapt2AppSettings();
}

void TemplatesPage::setCategoriesWidth(int Width) { m_categoriesPanel->setFixedWidth(Width); }

void TemplatesPage::releaseTile(TFrameTemplateItem *Tile)
{
    // Released after the click that may have led here has returned.
    m_tileArea->layout()->removeWidget(Tile);
    // Hidden at once because deleteLater only destroys the tile once control is back in the event
    // loop.
    Tile->hide();
    Tile->deleteLater();
}

void TemplatesPage::clearTiles()
{
    const QList<TFrameTemplateItem *> shown = tiles();
    for (qsizetype i = shown.size() - 1; i >= 0; --i) releaseTile(shown[i]);
    // With the tiles gone, the clear action is disabled.
    updateActions();
}

void TemplatesPage::showCategoryTiles()
{
    const QString category = selectedCategory();
    TTooltipTemplateItems *items = m_shell.templatesManager()->Templates();
    for (int i = 0; i < items->Count(); ++i) {
        TTooltipTemplateItem *item = items->Items(i);
        // An empty category lets every template through; otherwise the template's display name
        // must equal the text shown in the list.
        if (!category.isEmpty() && category != item->CategoryDisplayName()) continue;
        // The new tile has no parent until setParent below puts it on the page.
        TFrameTemplateItem *tile = CreateTemplateFrame(item);
        connect(tile, &TFrameTemplateItem::selectRequested, this, [this](TTooltipTemplateItem *Item) {
            // After the tooltip is added, the shell switches to the Design page.
            m_shell.runCommand([this, Item] {
                addTipFromTemplate(Item);
                m_shell.showPage(StudioPage::Design);
            });
        });
        connect(tile, &TFrameTemplateItem::propertiesRequested, this,
                [this](TFrameTemplateItem *Tile, TTooltipTemplateItem *Item) {
                    m_shell.runCommand([this, Tile, Item] { editTemplate(Tile, Item); });
                });
        // The tile asks for confirmation before sending this request; deleteTemplateByFrame
        // reloads the categories if this was the last tile shown.
        connect(tile, &TFrameTemplateItem::deleteRequested, this, [this](TFrameTemplateItem *Tile) {
            m_shell.runCommand([this, Tile] { deleteTemplateByFrame(Tile, true); });
        });
        tile->setParent(m_tileArea);
        m_tileArea->layout()->addWidget(tile);
        tile->show();
    }
    updateActions();
}

void TemplatesPage::updateActions()
{
    // Whatever the tiles shown: with "All" selected, clearing (after its question)
    // empties the whole library.
    m_shell.action(Command::TemplatesClearCategory)->setEnabled(!tiles().isEmpty());
    const TTooltipTemplatesManager *library = m_shell.templatesManager();
    // The hint shows only when the whole library is empty, not when just the selected category has
    // no tiles.
    m_emptyHint->setVisible(library && library->Templates()->Count() == 0);
}

void TemplatesPage::saveLibrary()
{
    // Creates the storage folder if it is missing, so the XML file can be written into it.
    QDir().mkpath(GetAppStorageFolder());
    m_shell.templatesManager()->SaveToXMLFile(GetTemplatesFileName());
}

// ---- commands ------------------------------------------------------------------------------

void TemplatesPage::addSelectedToTemplates()
{
    // With no tooltip selected, the command does nothing.
    TBaseToolTipObject *tip = m_shell.document()->selection();
    if (!tip) return;
    TTooltipTemplatesManager *library = m_shell.templatesManager();
    TfrmVL_TemplateProperties dialog(window());
    dialog.SetLibrary(library, nullptr);
    dialog.edTemplateClass->setText(GlobalRegisteredIntroClasses().NameByClass(tip->metaObject()));
    {
        // The tooltip is serialised through a short-lived project. The root name is the class name
        // plus "_Template", for example "TFoo" gives "TFoo_Template". The project's tips are
        // cleared before it goes out of scope.
        TVeltoraDesignProject temporary;
        temporary.AddExistingTip(tip, false);
        dialog.memTemplateData->setPlainText(
                temporary.SaveToXML(dialog.edTemplateClass->text() + QStringLiteral("_Template")));
        temporary.ClearTips();
    }
    dialog.SetPicture(m_shell.tooltipPreviewImage());
    // Cancelling leaves the library untouched.
    if (ExecuteStudioDialog(&dialog) != TfrmVLDialogTemplate::mrOK) return;
    // The name is checked again after the dialog closes. If OK is disabled, an ETemplateError is
    // thrown with "%s" replaced by the entered name, and nothing is added.
    dialog.updateOK();
    if (!dialog.buttonOK->isEnabled())
        throw ETemplateError(m_shell.text("IDS_63", "A template named \"%s\" already exists.")
                                     .replace(QStringLiteral("%s"), dialog.edTemplateName->text()));
    library->AddTemplateItem(tip, dialog.edTemplateName->text(), dialog.cbTemplateCategory->currentText(),
                             dialog.memTemplateData->toPlainText(), dialog.memDescription->toPlainText(),
                             dialog.Picture());
    // The category shown stays selected. The file is written last: a failure to write
    // it is reported with the page already showing the library as it is.
    fillCategories();
    saveLibrary();
}

void TemplatesPage::addTipFromTemplate(TTooltipTemplateItem *Item)
{
    if (!Item) return;
    TVeltoraDesignProject temporary;
    try {
        // When the data does not load, or holds no tooltip, nothing happens. XML errors are
        // rethrown with the template's name in front of their message.
        if (!temporary.LoadFromXML(Item->TipData()->Text(), false, false) || temporary.GetTipsCount() == 0) return;
    } catch (const EVeltoraXMLDocError &e) {
        throw Exception(
                QStringLiteral("The template \"%1\" cannot be used. %2").arg(Item->TemplateName(), e.Message()));
    }
    // Only the first tooltip is used. It is taken out of the temporary project before that project
    // is destroyed, then handed to the shell.
    TBaseToolTipObject *tip = temporary.GetTips(0);
    temporary.RemoveComponent(tip);
    temporary.Delete(0);
    m_shell.addNewTip(tip);
}

void TemplatesPage::editTemplate(TFrameTemplateItem *Tile, TTooltipTemplateItem *Item)
{
    // The category from before the edit, used to tell whether the edit moved the template.
    const QString category = Item->Category();
    if (!EditTemplateProperties(m_shell.templatesManager(), Item)) return;
    // When the category changed, the list is reloaded and the new category is selected, so the
    // tile shows up where the template now lives; otherwise only this tile is refreshed.
    if (Item->Category() != category) {
        fillCategories();
        setSelectedCategory(Item->CategoryDisplayName());
    } else if (Tile) {
        Tile->Template2UI();
    }
    saveLibrary();
}

void TemplatesPage::deleteTemplateByFrame(TFrameTemplateItem *Tile, bool RefreshWhenEmpty)
{
    // Once the library entry is gone, the tile is given a null template; Template2UI returns early
    // on null.
    m_shell.templatesManager()->DeleteTemplate(Tile->Template());
    Tile->SetTemplate(nullptr);
    releaseTile(Tile);
    // When the last tile of a category goes, the list is reloaded. If that category is no longer
    // listed, the selection falls back to "All".
    if (RefreshWhenEmpty && tiles().isEmpty()) fillCategories();
    updateActions();
    saveLibrary();
}

void TemplatesPage::clearSelectedCategory()
{
    const QList<TFrameTemplateItem *> shown = tiles();
    // Every shown tile's template is deleted. With "All" selected, this empties the whole library.
    for (qsizetype i = shown.size() - 1; i >= 0; --i) {
        m_shell.templatesManager()->DeleteTemplate(shown[i]->Template());
        shown[i]->SetTemplate(nullptr);
        releaseTile(shown[i]);
    }
    fillCategories();
    saveLibrary();
}

} // namespace Veltora::Studio
