// The design page: its tool bar, the three panels side by side, the status bar; the
// enabled state of the commands it shows.
#include "pages/design/DesignPage.h"

#include "app/ActionHints.h"
#include "app/FlowLayout.h"
#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioHostWindow.h"
#include "app/StudioIcons.h"
#include "app/StudioShell.h"
#include "app/_VeltoraSettings.h"
#include "document/StudioDocument.h"
#include "inspector/PropertyInspector.h"
#include "pages/design/BitmapRowEditor.h"
#include "pages/design/DesignerPanel.h"
#include "pages/design/TooltipEditCommands.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraClipboard.h"
#include "project/_VeltoraDesignProject.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>

namespace Veltora::Studio {

// The designer panel is created before the bitmap popup and the edit commands: the popup is
// parented to its inspector widget and the commands work on the panel itself.
DesignPage::DesignPage(StudioShell &Shell, QWidget *parent) : QWidget(parent), m_shell(Shell)
{
    setObjectName(QStringLiteral("LayoutVisual"));
    QWidget *toolbar = buildToolBar();
    m_list = new TooltipList(m_shell, this);
    m_designer = new DesignerPanel(m_shell, this);
    m_bitmapRows = new BitmapRowEditor(m_shell, m_designer->inspectorWidget());
    m_editCommands = new TooltipEditCommands(m_shell, *m_designer, this);
    m_statusVisualPage = NewNamed<QStatusBar>(this, "statusVisualPage");
    m_labelLongHint = NewNamed<QLabel>(m_statusVisualPage, "LabelLongHint");
    m_statusVisualPage->addWidget(m_labelLongHint, 1);
    // The panels side by side: the list (with the inspector under it in a narrow page),
    // the designer, the inspector. Their widths follow the page's width as
    // ShareDesignPage shares it; the least widths let the page fit the window's minimum.
    m_panels = NewNamed<QSplitter>(this, "SplitterDesignPanels");
    // No panel can be dragged down to zero width or height.
    m_panels->setChildrenCollapsible(false);
    m_column = NewNamed<QSplitter>(m_panels, "SplitterListAndProperties");
    m_column->setOrientation(Qt::Vertical);
    m_column->setChildrenCollapsible(false);
    m_list->setMinimumWidth(TDesignPanelLimits::ListLeast);
    m_designer->inspectorWidget()->setMinimumWidth(TDesignPanelLimits::InspectorLeast);
    m_column->addWidget(m_list);
    // In the column, extra height goes to the list.
    m_column->setStretchFactor(0, 1);
    m_panels->addWidget(m_column);
    m_panels->addWidget(m_designer->designerWidget());
    m_panels->addWidget(m_designer->inspectorWidget());
    // Extra width goes to the designer, the splitter's second widget.
    m_panels->setStretchFactor(1, 1);
    // Lets sharePanels run on every resize of the splitter.
    m_panels->installEventFilter(this);
    // Stretch 1 on the row holding the splitter gives it all the height between the tool bar and
    // the status bar.
    VBox(this, {toolbar, HBox(nullptr, {m_panels}, 4, 0), m_statusVisualPage}, 0, 0)->setStretch(1, 1);

    // The list and the designer show the same selection; the list's row shows the
    // tooltip's name as the designer changes it.
    connect(m_list, &TooltipList::selectRequested, this, &DesignPage::selectTip);
    connect(m_list, &TooltipList::stateChanged, this, &DesignPage::updateActions);
    connect(m_designer, &DesignerPanel::infoUpdated, m_list, &TooltipList::refreshCurrentRow);
    // What the user sets by hand is kept.
    connect(m_panels, &QSplitter::splitterMoved, this, [this](int, int Handle) { panelDragged(Handle); });
    connect(m_column, &QSplitter::splitterMoved, this, [this] {
        // sharePanels uses this height while the inspector sits under the list; the application
        // settings may be null, so they are checked before writing.
        m_choice.InspectorHeight = m_designer->inspectorWidget()->height();
        if (m_shell.appSettings()) m_shell.appSettings()->SetPropertiesPanelHeight(m_choice.InspectorHeight);
    });
    connect(m_designer->inspector(), &TPropertyInspector::NameWidthChosen, this, [this](int Width) {
        if (m_shell.appSettings()) m_shell.appSettings()->SetPropEditorCol0Width(Width);
    });
}

QWidget *DesignPage::buildToolBar()
{
    auto *toolbar = NewNamed<QWidget>(this, "LayoutDesignToolbar");
    // The buttons go on in a second row when the window is narrower than all of them.
    auto *row = new TFlowLayout(toolbar, 2, 2);
    row->setContentsMargins(4, 4, 4, 4);
    // The Open button keeps a row of its own, where the welcome page puts its reopen
    // drop-down's button beside it.
    auto *open = new QWidget(toolbar);
    // The Open button's wrapper goes into the flow layout as a single item.
    HBox(open, {toolButton(open, Command::FileOpen, TStudioIcon::Open)}, 0, 0);
    for (QWidget *button : {toolButton(toolbar, Command::FileNew, TStudioIcon::New), open,
                            toolButton(toolbar, Command::FileSave, TStudioIcon::Save),
                            toolButton(toolbar, Command::PlayCurrentProject, TStudioIcon::Play),
                            toolButton(toolbar, Command::Publish, TStudioIcon::Publish),
                            toolButton(toolbar, Command::AddNewTip, TStudioIcon::Add),
                            toolButton(toolbar, Command::SelectedDelete, TStudioIcon::Delete),
                            toolButton(toolbar, Command::UndeleteLastTip, TStudioIcon::Undelete),
                            toolButton(toolbar, Command::MoveUp, TStudioIcon::MoveUp),
                            toolButton(toolbar, Command::MoveDown, TStudioIcon::MoveDown),
                            toolButton(toolbar, Command::ClickEditor, TStudioIcon::Pointer),
                            toolButton(toolbar, Command::DisplayXYPopup, TStudioIcon::Design),
                            toolButton(toolbar, Command::SelectAudioForTip, TStudioIcon::Audio),
                            toolButton(toolbar, Command::EditTipAnimation, TStudioIcon::Animation),
                            toolButton(toolbar, Command::EditDimming, TStudioIcon::Dimming)})
        row->addWidget(button);
    return toolbar;
}

QWidget *DesignPage::toolButton(QWidget *Parent, Command Id, TStudioIcon Icon)
{
    QAction *a = m_shell.action(Id);
    auto *button = new QToolButton(Parent);
    // The button's name is "bt" followed by the command's object name without its first six
    // characters.
    button->setObjectName(QStringLiteral("bt") + QLatin1String(commandObjectName(Id)).mid(6));
    button->setAutoRaise(true);
    button->setFixedSize(34, 34);
    auto *g = new TqvMultiLayerGlyph(button);
    g->setObjectName(button->objectName() + QStringLiteral("Glyph"));
    // A 26 x 26 glyph moved to (4, 4) sits centred in the 34 x 34 button: (34 - 26) / 2 = 4.
    g->setFixedSize(26, 26);
    g->SetImageIndex(int(Icon));
    g->SetPathData(StudioIconPath(Icon));
    g->SetLayerManager(m_shell.glyphsLayerManager());
    g->move(4, 4);
    // The button triggers the action and follows its enabled state; the state is also copied once
    // here, since enabledChanged reports only later changes.
    connect(button, &QToolButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::enabledChanged, button, &QWidget::setEnabled);
    button->setEnabled(a->isEnabled());
    setCommandOf(button, Id);
    ShowActionHint(button, a);
    return button;
}

void DesignPage::showLongHint(const QString &Hint) { m_labelLongHint->setText(Hint); }

// Starts the list, the designer and the edit commands, then ties the command states to the
// document's changed mark, selection and deleted tips; the last call sets the states once for the
// document as it is now.
void DesignPage::start()
{
    m_list->start();
    m_designer->start();
    m_editCommands->start();
    StudioDocument *document = m_shell.document();
    connect(document, &StudioDocument::changedMarkChanged, this, [this] {
        m_list->updateCountLabel();
        updateActions();
    });
    connect(document, &StudioDocument::selectionChanged, this, &DesignPage::updateActions);
    connect(document, &StudioDocument::deletedTipsChanged, this, &DesignPage::updateActions);
    updateActions();
}

TDesignerSurface *DesignPage::designerSurface() const { return m_designer->surface(); }

void DesignPage::selectTip(TBaseToolTipObject *Tip)
{
    // The designer gets the tip before the commands are recomputed.
    m_designer->select(Tip);
    // The commands follow the selection on every path.
    updateActions();
}

void DesignPage::updateTexts()
{
    m_designer->updateTexts();
    m_list->updateCountLabel();
}

void DesignPage::applyStoredWidths()
{
    const TVeltoraAppSettings *settings = m_shell.appSettings();
    // The name column's width the user chose reaches the inspector before any rows are listed.
    m_designer->inspector()->SetChosenNameWidth(settings->PropEditorCol0Width());
    // The user's choices, applied as the page's width allows whenever it changes: the
    // settings are read before the page is first laid out.
    const int stored = settings->ProjectListWidth();
    // A stored width of 0 or less means none was stored and ListDefault is used; a positive width
    // below ListLeast is raised to ListLeast.
    m_choice.List = stored > 0 ? qMax(stored, int(TDesignPanelLimits::ListLeast)) : TDesignPanelLimits::ListDefault;
    // A negative stored height is taken as 0.
    m_choice.InspectorHeight = qMax(0, settings->PropertiesPanelHeight());
    sharePanels();
}

// The inspector's parent tells the arrangement: under the list when it belongs to the column,
// beside the designer when it belongs to the outer splitter.
bool DesignPage::inspectorUnderList() const { return m_designer->inspectorWidget()->parentWidget() == m_column; }

bool DesignPage::eventFilter(QObject *Watched, QEvent *Event)
{
    // The base filter's result is returned, so the resize still reaches the splitter.
    if (Watched == m_panels && Event->type() == QEvent::Resize) sharePanels();
    return QWidget::eventFilter(Watched, Event);
}

void DesignPage::sharePanels()
{
    // m_sharing stops a nested call while the inspector is moved and the sizes are set; a width of
    // 0 or less means the page has not been laid out yet.
    if (m_sharing || m_panels->width() <= 0) return;
    const QScopedValueRollback<bool> sharing(m_sharing, true);
    // Shares the splitter's width and the column's height, less its handle, among the panels,
    // given the designer's width for a new tooltip and the user's choices.
    const TDesignPanelSizes s =
            ShareDesignPage(m_panels->width(), m_panels->handleWidth(), m_designer->designerWidthFor(NewTooltipWidth),
                            m_panels->height() - m_column->handleWidth(), m_choice);
    QWidget *inspector = m_designer->inspectorWidget();
    // The inspector moves only when the arrangement changes; addWidget takes it out of the other
    // splitter.
    if (s.Stacked != inspectorUnderList()) {
        if (s.Stacked)
            m_column->addWidget(inspector);
        else
            m_panels->addWidget(inspector);
    }
    if (s.Stacked) {
        // Stacked, the outer splitter holds two widgets and the list gets the column's height left
        // over; e.g. panel height 600, handle 5, inspector 200: list 395.
        m_panels->setSizes({s.List, s.Designer});
        m_column->setSizes({m_panels->height() - m_column->handleWidth() - s.Inspector, s.Inspector});
    } else {
        m_panels->setSizes({s.List, s.Designer, s.Inspector});
    }
}

void DesignPage::panelDragged(int Handle)
{
    // Handle 1 lies between the column and the designer, handle 2 between the designer and the
    // inspector; other indexes are ignored.
    if (Handle != 1 && Handle != 2) return;
    if (inspectorUnderList()) {
        // The column's width serves the inspector as much as the list: kept while the
        // program runs, not as the list's width.
        m_choice.Column = m_column->width();
    } else if (Handle == 1) {
        m_choice.List = m_list->width();
        // Only the list's width goes into the settings; the inspector's width is kept only while
        // the program runs.
        if (m_shell.appSettings()) m_shell.appSettings()->SetProjectListWidth(m_choice.List);
    } else {
        m_choice.Inspector = m_designer->inspectorWidget()->width();
    }
}

// Recomputes the enabled state of every command listed from the document, the selection, the
// list's current row, the clipboard and the busy state; a hidden page disables the commands that
// need the design page.
void DesignPage::updateActions()
{
    StudioDocument *document = m_shell.document();
    // Nothing is changed while no document is open.
    if (!document) return;
    TVeltoraDesignProject *project = document->project();
    TBaseToolTipObject *tip = document->selection();
    const bool design = !isHidden();
    const bool busy = m_shell.isBusy();
    // A selection counts only while it is one of the project's tips.
    const bool selected = tip && project->IndexOfTip(tip) >= 0;
    const int row = m_list->listWidget()->currentRow();
    const int count = m_list->listWidget()->count();
    const bool clipboard = TStagrioClipboard::HasContent();
    const bool tips = project->GetTipsCount() > 0;
    // MoveUp needs a row after the first; MoveDown needs a current row before the last, e.g. with
    // 3 rows only rows 0 and 1, and no row (-1) enables neither.
    const std::pair<Command, bool> rules[] = {
            {Command::AddNewTip, design},
            {Command::MoveUp, design && row > 0},
            {Command::MoveDown, design && row >= 0 && row < count - 1},
            {Command::SelectedDelete, design && selected},
            {Command::SelectedCut, design && selected},
            {Command::SelectedCopy, design && selected},
            {Command::Paste, design && clipboard},
            {Command::PasteStyle, design && clipboard && selected},
            {Command::PasteControls, design && clipboard && selected},
            {Command::ProjectClear, tips},
            {Command::UndeleteLastTip, document->deletedTips()->GetTipsCount() > 0},
            {Command::DuplicateTip, design && selected},
            {Command::AddToTemplates, design && selected},
            {Command::SelectAudioForTip, design && selected},
            {Command::EditTipAnimation, design && selected},
            {Command::PlayCurrentProject, tips && !busy},
            {Command::PlayWithProgress, tips && !busy},
            {Command::PreviewSelected, selected && !busy},
            {Command::Publish, tips && !busy},
    };
    for (const auto &[id, enabled] : rules) m_shell.action(id)->setEnabled(enabled);
    // The list's paste button follows the same rule as Paste but is not tied to its action.
    m_list->pasteButton()->setEnabled(design && clipboard);
    // The edit commands set their own states from the same two conditions.
    m_editCommands->updateActions(design, selected);
}

} // namespace Veltora::Studio
