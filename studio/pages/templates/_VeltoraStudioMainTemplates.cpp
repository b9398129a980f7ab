// The templates page: the categories on the left ("All" first), the tiles of the
// selected category on the right; adding the selected tooltip as a template, adding a
// tooltip from a template, editing, deleting and clearing a category. The templates
// file is written after every change of the library.
#include "shell/_VeltoraStudioMain.h"

#include "app/FlowLayout.h"
#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraTemplates.h"
#include "designer/DesignerSurface.h"
#include "dialogs/_VeltoraMessageDlg.h"
#include "dialogs/_VeltoraTemplateProperties.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "pages/templates/_VeltoraFrameTemplateItem.h"
#include "project/_VeltoraDesignProject.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QToolButton>

// Builds the page's widgets once. The "All" row added here stays row 0 for good:
// FillTemplatesCategories only replaces the rows after it, and GetSelectedTemplatesCategory reads
// row 0 as "no category".
void TfrmVeltoraStudioMain::buildTemplatesPage()
{
    auto *title = NewNamed<QLabel>(LayoutTemplates, "LabelTemplatesTitle", QStringLiteral("Templates"));
    title->setProperty("pageTitle", true);
    PanelTemplatesCategories = NewNamed<QWidget>(LayoutTemplates, "PanelTemplatesCategories");
    PanelTemplatesCategories->setFixedWidth(220);
    auto *header = NewNamed<QLabel>(PanelTemplatesCategories, "LabelTemplatesCategories", QStringLiteral("Categories"));
    ListBoxCategories = NewNamed<QListWidget>(PanelTemplatesCategories, "ListBoxCategories");
    ListBoxCategories->addItem(QStringLiteral("All"));
    buttonClearTemplatesCategory = NewNamed<QToolButton>(PanelTemplatesCategories, "buttonClearTemplatesCategory");
    buttonClearTemplatesCategory->setDefaultAction(action(Command::TemplatesClearCategory));
    buttonClearTemplatesCategory->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    VBox(PanelTemplatesCategories,
         {header, ListBoxCategories, HBox(nullptr, {nullptr, buttonClearTemplatesCategory}, 0)}, 0, 6);
    auto *scroll = NewNamed<QScrollArea>(LayoutTemplates, "ScrollBoxTemplates");
    scroll->setWidgetResizable(true);
    LayoutTemplatesList = NewNamed<QWidget>(scroll, "LayoutTemplatesList");
    // Tiles wrap into rows, and with height-for-width on, the scroll area's content grows in
    // height with the number of rows the current width gives.
    auto *tiles = new TFlowLayout(LayoutTemplatesList, 8, 8);
    tiles->setContentsMargins(8, 8, 8, 8);
    tiles->SetHeightForWidth(true);
    scroll->setWidget(LayoutTemplatesList);
    auto *empty = NewNamed<QLabel>(LayoutTemplates, "LabelTemplatesEmpty",
                                   QStringLiteral("Tooltips you add to the templates appear here."));
    empty->setAlignment(Qt::AlignCenter);
    // Its visibility is set by updateTemplateActions after each fill or clear.
    empty->setEnabled(false);
    VBox(LayoutTemplates,
         {title, HBox(nullptr, {PanelTemplatesCategories, VBox(nullptr, {scroll, empty}, 0, 4)}, 0, 8)}, 24, 16);
}

void TfrmVeltoraStudioMain::connectTemplatesPage()
{
    connect(ListBoxCategories, &QListWidget::currentRowChanged, this, [this](int Row) {
        // Row -1 comes while the list is emptied. While FFillingCategories is set, the code that
        // changed the row does the refill itself, so the tiles are not built twice.
        if (Row < 0 || FFillingCategories) return;
        ClearTemplatesDisplay();
        FillTemplatesOfSelectedCategory();
        // An empty string is stored for "All".
        AppSettings->SetLastSelectedTemplatesCategory(GetSelectedTemplatesCategory());
    });
    connect(action(Command::AddToTemplates), &QAction::triggered, this,
            [this] { RunCommand([this] { AddSelectedToTemplates(); }); });
    connect(action(Command::AddFromTemplates), &QAction::triggered, this, [this] {
        m_designPage->tooltipList()->libraryPopup()->hide();
        SwitchToTab(Page::Templates, true);
    });
    connect(action(Command::TemplatesClearCategory), &QAction::triggered, this, [this] {
        RunCommand([this] {
            // With "All" selected the getter returns an empty string, so nothing is cleared even
            // if the action is triggered.
            if (GetSelectedTemplatesCategory().isEmpty()) return;
            if (OurMessageDialog(Text("IDS_3",
                                      "This will delete ALL templates from the selected category! Are you sure "
                                      "want to continue?"),
                                 TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                 TMsgDlgBtn::mbNo) == mrYes)
                ClearSelectedTemplatesCategory();
        });
    });
    // Adding the selected tooltip: in the list's context menu and beside the library.
    QMenu *listMenu = m_designPage->tooltipList()->listMenu();
    listMenu->addSeparator();
    listMenu->addAction(action(Command::AddToTemplates));
    QWidget *library = m_designPage->tooltipList()->libraryPopup();
    // The "from templates" button is added only when the library popup's layout is a box layout;
    // the action works either way.
    if (auto *column = qobject_cast<QBoxLayout *>(library->layout())) {
        auto *fromTemplates = NewNamed<QToolButton>(library, "buttonAddFromTemplates");
        fromTemplates->setDefaultAction(action(Command::AddFromTemplates));
        fromTemplates->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        fromTemplates->setAutoRaise(true);
        column->addWidget(fromTemplates);
    }
}

// ---- categories and tiles ------------------------------------------------------------------

void TfrmVeltoraStudioMain::FillTemplatesCategories()
{
    // The selection is kept by its text, because the rows are about to be rebuilt and the row
    // number would no longer fit.
    const QString selected = GetSelectedTemplatesCategory();
    {
        // The rollback restores the flag when the block ends, so removing rows, setCurrentRow(-1)
        // and addItems fire no refill of their own.
        QScopedValueRollback<bool> filling(FFillingCategories, true);
        while (ListBoxCategories->count() > 1) delete ListBoxCategories->takeItem(ListBoxCategories->count() - 1);
        ListBoxCategories->item(0)->setText(Text("IDS_21", "All"));
        ListBoxCategories->setCurrentRow(-1);
        TStringList categories;
        TemplatesManager->ListCategories(&categories);
        ListBoxCategories->addItems(categories.Lines());
    }
    // A category that is gone, such as one whose last template was deleted, falls back to "All".
    // This call also refills the tiles.
    SetSelectedTemplatesCategory(selected);
}

QString TfrmVeltoraStudioMain::GetSelectedTemplatesCategory() const
{
    const int row = ListBoxCategories->currentRow();
    // Both row 0 ("All") and -1 (nothing selected) give an empty string, which the callers read as
    // every category.
    return row >= 1 ? ListBoxCategories->item(row)->text() : QString();
}

void TfrmVeltoraStudioMain::SetSelectedTemplatesCategory(const QString &Category)
{
    int row = 0;
    // Row 0 is never compared, and an empty or unknown Category keeps row 0 ("All").
    for (int i = 1; i < ListBoxCategories->count() && !Category.isEmpty(); ++i)
        if (ListBoxCategories->item(i)->text() == Category) {
            row = i;
            break;
        }
    {
        // The flag silences the row-change handler, because the refill below runs in every case,
        // including when the row did not change and setCurrentRow emits nothing.
        QScopedValueRollback<bool> filling(FFillingCategories, true);
        ListBoxCategories->setCurrentRow(row);
    }
    ClearTemplatesDisplay();
    FillTemplatesOfSelectedCategory();
    AppSettings->SetLastSelectedTemplatesCategory(GetSelectedTemplatesCategory());
}

QList<TFrameTemplateItem *> TfrmVeltoraStudioMain::TemplateTiles() const
{
    QList<TFrameTemplateItem *> tiles;
    QLayout *flow = LayoutTemplatesList->layout();
    for (int i = 0; i < flow->count(); ++i)
        if (auto *tile = qobject_cast<TFrameTemplateItem *>(flow->itemAt(i)->widget())) tiles.append(tile);
    return tiles;
}

void TfrmVeltoraStudioMain::ClearTemplatesDisplay()
{
    // Each tile is released on its own, after the click that may have led here.
    const QList<TFrameTemplateItem *> tiles = TemplateTiles();
    for (qsizetype i = tiles.size() - 1; i >= 0; --i) {
        LayoutTemplatesList->layout()->removeWidget(tiles[i]);
        // Hidden now so the tile vanishes at once, although the deletion waits.
        tiles[i]->hide();
        tiles[i]->deleteLater();
    }
    // With no tiles left, this disables the clear command.
    updateTemplateActions();
}

void TfrmVeltoraStudioMain::FillTemplatesOfSelectedCategory()
{
    const QString category = GetSelectedTemplatesCategory();
    TTooltipTemplateItems *items = TemplatesManager->Templates();
    for (int i = 0; i < items->Count(); ++i) {
        TTooltipTemplateItem *item = items->Items(i);
        // The filter compares the row's text with the template's CategoryDisplayName, not with
        // Category.
        if (!category.isEmpty() && category != item->CategoryDisplayName()) continue;
        TFrameTemplateItem *tile = CreateTemplateFrame(item);
        // Each tile hands itself or its template to these handlers, and each handler runs through
        // RunCommand.
        tile->OnSelect = [this](TTooltipTemplateItem *Item) {
            RunCommand([this, Item] {
                AddNewTipFromTemplate(Item);
                SwitchToTab(Page::Design, true);
            });
        };
        tile->OnProperties = [this](TFrameTemplateItem *Tile, TTooltipTemplateItem *Item) {
            RunCommand([this, Tile, Item] { EditTemplate(Tile, Item); });
        };
        tile->OnDelete = [this](TFrameTemplateItem *Tile) {
            RunCommand([this, Tile] { DeleteTemplateByFrame(Tile, true); });
        };
        // CreateTemplateFrame returns a tile with no parent, so the tile is parented here. It
        // needs an explicit show because a child added to a widget already on screen stays hidden
        // until shown.
        tile->setParent(LayoutTemplatesList);
        LayoutTemplatesList->layout()->addWidget(tile);
        tile->show();
    }
    updateTemplateActions();
}

void TfrmVeltoraStudioMain::updateTemplateActions()
{
    // With "All" selected one click would empty every category: clearing is for one
    // chosen category only.
    action(Command::TemplatesClearCategory)
            ->setEnabled(!TemplateTiles().isEmpty() && ListBoxCategories->currentRow() >= 1);
    // The empty-page hint shows only when the whole library has no templates, not when just the
    // selected category is empty.
    if (auto *empty = LayoutTemplates->findChild<QLabel *>(QStringLiteral("LabelTemplatesEmpty")))
        empty->setVisible(TemplatesManager && TemplatesManager->Templates()->Count() == 0);
}

void TfrmVeltoraStudioMain::SaveTemplatesFile()
{
    // mkpath creates the storage folder and any missing parents before the file is written.
    QDir().mkpath(GetAppStorageFolder());
    TemplatesManager->SaveToXMLFile(GetTemplatesFileName());
}

// ---- commands ------------------------------------------------------------------------------

void TfrmVeltoraStudioMain::AddSelectedToTemplates()
{
    TBaseToolTipObject *tip = SelectedElement();
    // With no tooltip selected the command does nothing.
    if (!tip) return;
    TfrmVL_TemplateProperties dialog(this);
    dialog.SetLibrary(TemplatesManager, nullptr);
    dialog.edTemplateClass->setText(GlobalRegisteredIntroClasses().NameByClass(tip->metaObject()));
    {
        TVeltoraDesignProject temporary;
        // A scratch project turns the selected tip alone into the XML shown in the dialog.
        // ClearTips then takes the tip back out before the scratch project goes out of scope.
        temporary.AddExistingTip(tip, false);
        dialog.memTemplateData->setPlainText(
                temporary.SaveToXML(dialog.edTemplateClass->text() + QStringLiteral("_Template")));
        temporary.ClearTips();
    }
    dialog.SetPicture(TooltipPreviewImage());
    if (ExecuteStudioDialog(&dialog) != TfrmVLDialogTemplate::mrOK) return;
    dialog.updateOK();
    // updateOK runs again after OK, and a disabled OK button is read as a duplicate name. The
    // exception carries the name in place of %s and leaves through RunCommand.
    if (!dialog.buttonOK->isEnabled())
        throw ETemplateError(Text("IDS_63", "A template named \"%s\" already exists.")
                                     .replace(QStringLiteral("%s"), dialog.edTemplateName->text()));
    TemplatesManager->AddTemplateItem(tip, dialog.edTemplateName->text(), dialog.cbTemplateCategory->currentText(),
                                      dialog.memTemplateData->toPlainText(), dialog.memDescription->toPlainText(),
                                      dialog.Picture());
    // The category shown stays selected. The file is written last: a failure to write
    // it is reported with the page already showing the library as it is.
    FillTemplatesCategories();
    SaveTemplatesFile();
}

void TfrmVeltoraStudioMain::AddNewTipFromTemplate(TTooltipTemplateItem *Item)
{
    if (!Item) return;
    TVeltoraDesignProject temporary;
    try {
        // A template that loads no tips is ignored silently; an XML error becomes an Exception
        // naming the template.
        if (!temporary.LoadFromXML(Item->TipData()->Text(), false, false) || temporary.GetTipsCount() == 0) return;
    } catch (const EVeltoraXMLDocError &e) {
        throw Exception(
                QStringLiteral("The template \"%1\" cannot be used. %2").arg(Item->TemplateName(), e.Message()));
    }
    // Only the first tip is used. It is taken out of the scratch project, both as a component and
    // from its tip list, before CurrentProject receives it.
    TBaseToolTipObject *tip = temporary.GetTips(0);
    temporary.RemoveComponent(tip);
    temporary.Delete(0);
    CurrentProject->AddExistingTip(tip, true);
    SelectProjectListItem(AddTipToProject(tip));
    SetProjectChanged(true);
}

void TfrmVeltoraStudioMain::EditTemplate(TFrameTemplateItem *Tile, TTooltipTemplateItem *Item)
{
    // The old category is kept to detect whether the dialog moved the template.
    const QString category = Item->Category();
    if (!EditTemplateProperties(TemplatesManager, Item)) return;
    // After a move, the category list is rebuilt, since a category may appear or vanish, and the
    // template's new category is selected so the edited template stays in view. Otherwise only
    // this tile is redrawn.
    if (Item->Category() != category) {
        FillTemplatesCategories();
        SetSelectedTemplatesCategory(Item->CategoryDisplayName());
    } else if (Tile) {
        Tile->Template2UI();
    }
    SaveTemplatesFile();
}

void TfrmVeltoraStudioMain::DeleteTemplateByFrame(TFrameTemplateItem *Tile, bool RefreshWhenEmpty)
{
    TemplatesManager->DeleteTemplate(Tile->Template());
    // The tile is detached from the template the library just dropped.
    Tile->SetTemplate(nullptr);
    LayoutTemplatesList->layout()->removeWidget(Tile);
    Tile->hide();
    // Released after the click handler that asked for it has returned.
    Tile->deleteLater();
    // When the last tile in view goes, the category list is refilled; an emptied category
    // disappears and the selection falls back to "All".
    if (RefreshWhenEmpty && TemplateTiles().isEmpty()) FillTemplatesCategories();
    updateTemplateActions();
    SaveTemplatesFile();
}

void TfrmVeltoraStudioMain::ClearSelectedTemplatesCategory()
{
    // Only the tiles in view are deleted. The clear command is enabled only with a category row
    // selected, so these are that category's templates.
    const QList<TFrameTemplateItem *> tiles = TemplateTiles();
    for (qsizetype i = tiles.size() - 1; i >= 0; --i) {
        TemplatesManager->DeleteTemplate(tiles[i]->Template());
        tiles[i]->SetTemplate(nullptr);
        LayoutTemplatesList->layout()->removeWidget(tiles[i]);
        tiles[i]->hide();
        tiles[i]->deleteLater();
    }
    // The emptied category leaves the list, and the selection falls back to "All".
    FillTemplatesCategories();
    SaveTemplatesFile();
}

QImage TfrmVeltoraStudioMain::TooltipPreviewImage()
{
    // The designer's picture of the tooltip, without the selection frame.
    TDesignerSurface *surface = DesignerSurface();
    // Without a designer surface the dialog gets a null picture.
    if (!surface) return QImage();
    TControl *framed = surface->FramedControl();
    // The selection is cleared so that the grab has no selection frame, and it is put back
    // afterwards.
    surface->SetSelectionToActiveControl(nullptr);
    const QImage picture = surface->grab().toImage();
    surface->SetSelectionToActiveControl(framed);
    return picture;
}
