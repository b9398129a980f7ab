// The main window: its widgets, pages, side bar, theme, help, drag and drop, closing.
#include "shell/MainWindowPrivate.h"
#include "shell/PlayCommands.h"

#include "document/StudioDocument.h"
#include "pages/code/CodePage.h"
#include "pages/design/DesignPage.h"
#include "pages/settings/SettingsPage.h"
#include "pages/templates/TemplatesPage.h"
#include "pages/welcome/WelcomePage.h"
#include "shell/SideBar.h"

#include "app/ActionHints.h"
#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioCompileService.h"
#include "app/StudioDialogs.h"
#include "app/StudioHostWindow.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "app/StudioText.h"
#include "app/StudioUpdateCheck.h"
#include "app/StudioWindowShowing.h"
#include "app/WindowPlacement.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraSplash.h"
#include "app/_VeltoraTemplates.h"
#include "designer/DesignerSurface.h"
#include "project/_VeltoraDesignProject.h"
#include "qvComp.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

// Log category under which the main window's messages are filtered and switched on.
Q_LOGGING_CATEGORY(lcStudioMain, "veltora.studio.main")

QPointer<TfrmVeltoraStudioMain> frmVeltoraStudioMain;

// Builds the widget tree only; the header notes that FormCreate later reads the settings and
// templates and opens the project. buildActions must run before buildMenu and before anything
// calls action(), because it fills the command table that action() indexes.
TfrmVeltoraStudioMain::TfrmVeltoraStudioMain(QWidget *parent) : QMainWindow(parent), d(std::make_unique<Private>(*this))
{
    setWindowTitle(AppTitle);
    setAcceptDrops(true);
    CommandLine = QCoreApplication::arguments();
    // Playback gets a way to save the file through the same routine the Save command uses.
    d->m_play = new Veltora::Studio::PlayCommands(*this, [this] { d->actionFileSave(); });
    imglistMain = NewNamed<TqvImageList>(this, "imglistMain");
    // Filled here with false; ApplyActiveAppTheme refills the list with true when the look index
    // is 1.
    FillStudioImageList(imglistMain, false);
    qvGlyphsLayerManager1 = NewNamed<TqvGlyphsLayerManager>(this, "qvGlyphsLayerManager1");
    DefineStudioGlyphLayers(qvGlyphsLayerManager1, imglistMain);
    qvGlyphsLayerManager1->SetActiveLayer(0);

    d->buildActions();
    d->buildMenu();
    d->LayoutMain = NewNamed<QWidget>(this, "LayoutMain");
    setCentralWidget(d->LayoutMain);
    d->m_sideBar = new Veltora::Studio::SideBar(d->LayoutMain, qvGlyphsLayerManager1);
    connect(d->m_sideBar, &Veltora::Studio::SideBar::pageRequested, this,
            [this](Veltora::Studio::StudioPage Target) { SwitchToTab(Target, true); });
    connect(d->m_sideBar, &Veltora::Studio::SideBar::exitRequested, this, [this] { action(Command::Exit)->trigger(); });
    auto *pages = new QWidget(d->LayoutMain);
    d->m_welcomePage = new Veltora::Studio::WelcomePage(*this, qvGlyphsLayerManager1, pages);
    d->m_designPage = new Veltora::Studio::DesignPage(*this, pages);
    d->m_codePage = new Veltora::Studio::CodePage(pages);
    d->m_settingsPage = new Veltora::Studio::SettingsPage(*this, pages);
    // The lambda reads m_templatesPage only when the signal fires, which is after that page is
    // created a few lines below.
    connect(d->m_settingsPage, &Veltora::Studio::SettingsPage::themeChanged, this, [this] {
        d->ApplyActiveAppTheme();
        // The welcome lists and the template tiles take their backgrounds from the look.
        d->m_welcomePage->rebuildLists();
        d->m_templatesPage->applyTheme();
        update();
    });
    d->m_templatesPage = new Veltora::Studio::TemplatesPage(*this, pages);
    // The pages are stacked in one layout, and showOnlyPage keeps just one of them visible.
    VBox(pages, {d->m_welcomePage, d->m_designPage, d->m_codePage, d->m_settingsPage, d->m_templatesPage}, 0, 0);
    HBox(d->LayoutMain, {d->m_sideBar->frame(), pages}, 0, 0);
    d->m_welcomePage->placeReopenButton(d->m_designPage);

    d->m_normalBounds = new Veltora::Studio::TNormalBoundsKeeper(this);
    d->TimerLoadDelayed = NewNamed<QTimer>(this, "TimerLoadDelayed");
    // Named timers the form has always had; only the delayed load is used.
    auto *timerDeleteFrame = NewNamed<QTimer>(this, "TimerDeleteFrame");
    auto *timerBringBackToFront = NewNamed<QTimer>(this, "TimerBringBackToFront");
    const std::pair<QTimer *, int> intervals[] = {
            {d->TimerLoadDelayed, 300}, {timerDeleteFrame, 200}, {timerBringBackToFront, 200}};
    for (const auto &[timer, ms] : intervals) {
        timer->setInterval(ms);
        timer->setSingleShot(true);
    }
    // Hides every page except the welcome page. false only syncs the side bar, so TabChanged's
    // exchange of project text with the code page does not run while the window is still being
    // built.
    SwitchToTab(Page::Welcome, false);

    Lang = new TVerbalix(this);
    Lang->SetName(QStringLiteral("Verbalix_frmVeltoraStudioMain"));
    LoadStudioFormTranslations(this, Lang);
    // The side bar is fitted after the translations are loaded, so fitWidth works on the
    // translated captions.
    d->m_sideBar->fitWidth(Lang);
}

// TemplatesManager, AppSettings and the document are deleted here and each pointer is nulled
// afterwards. CurrentProject and DeletedTipsProject are only nulled, not deleted.
TfrmVeltoraStudioMain::~TfrmVeltoraStudioMain()
{
    // The compile service the studio started ends with it.
    StopStudioCompileService();
    // The settings are not owned by the window's object tree.
    delete TemplatesManager;
    TemplatesManager = nullptr;
    delete AppSettings;
    AppSettings = nullptr;
    delete d->m_document;
    d->m_document = nullptr;
    CurrentProject = DeletedTipsProject = nullptr;
}

Veltora::Studio::StudioDocument *TfrmVeltoraStudioMain::document() const { return d->m_document; }
Veltora::Studio::WelcomePage *TfrmVeltoraStudioMain::welcomePage() const { return d->m_welcomePage; }
Veltora::Studio::DesignPage *TfrmVeltoraStudioMain::designPage() const { return d->m_designPage; }
Veltora::Studio::TemplatesPage *TfrmVeltoraStudioMain::templatesPage() const { return d->m_templatesPage; }
Veltora::Studio::PlayCommands *TfrmVeltoraStudioMain::playCommands() const { return d->m_play; }
bool TfrmVeltoraStudioMain::isBusy() const { return d->m_play->isBusy(); }

QString TfrmVeltoraStudioMain::Text(const char *Key, const char *English) const
{
    // Key is read as Latin-1 and the English fallback as UTF-8.
    return StudioText(Lang, QLatin1String(Key), QString::fromUtf8(English));
}

// ---- pages ------------------------------------------------------------------------

std::array<QWidget *, Veltora::Studio::StudioPageCount> TfrmVeltoraStudioMain::Private::pageWidgets() const
{
    // Ordered as the Page enum: index i holds the widget of Page(i). showOnlyPage, VisibleTab and
    // the F1 help table all rely on this order.
    return {m_welcomePage, m_designPage, m_codePage, m_settingsPage, m_templatesPage};
}

void TfrmVeltoraStudioMain::Private::showOnlyPage(Page Shown)
{
    const auto pages = pageWidgets();
    // Exactly one page stays visible: the one whose index converts to Shown.
    for (std::size_t i = 0; i < pages.size(); ++i) pages[i]->setVisible(Page(i) == Shown);
}

std::optional<TfrmVeltoraStudioMain::Page> TfrmVeltoraStudioMain::VisibleTab() const
{
    const auto pages = d->pageWidgets();
    // isHidden reflects only an explicit hide, so this answers correctly even before the window is
    // on screen, when isVisible would be false for every page. The first page not hidden wins.
    for (std::size_t i = 0; i < pages.size(); ++i)
        if (!pages[i]->isHidden()) return Page(i);
    return std::nullopt;
}

void TfrmVeltoraStudioMain::SwitchToTab(Page Index, bool CallTabChanged)
{
    const bool code = Index == Page::Code;
    // The splash runs from 0 to 3. When the code page is shown, TabChanged reports steps 1 and 2
    // around serialising the project, and step 3 follows below.
    if (code) ShowVeltoraSplash(TVeltoraActionType::SavingScript, Text("IDS_4", "Preparing the script..."), 0, 3);
    d->showOnlyPage(Index);
    if (CallTabChanged)
        d->TabChanged();
    else
        d->SynchNavButtonsWithTabs();
    ProgressVeltoraSplash(3);
    if (code) HideVeltoraSplash();
}

// Handles two cases. If the code page is now visible, it is filled with the project's XML, or with
// an empty text when there is no project. If the code page was left with edits, its text is parsed
// back into a new project.
void TfrmVeltoraStudioMain::Private::TabChanged()
{
    SynchNavButtonsWithTabs();
    if (!m_codePage->isHidden()) {
        ProgressVeltoraSplash(1);
        m_codePage->showText(q.CurrentProject ? q.CurrentProject->SaveToXML(GetFriendlyProjectName()) : QString());
        ProgressVeltoraSplash(2);
    } else if (m_codePage->isEdited() && q.CurrentProject) {
        // Loaded into a fresh project and swapped only when that succeeds: a text
        // that does not load stays in the editor and the project stays as it was.
        const QString text = m_codePage->text();
        auto fresh = std::make_unique<TVeltoraDesignProject>();
        // RunCommand returns false when the lambda throws, after showing the failure in the
        // message box.
        const bool loaded = q.RunCommand([&] {
            if (!fresh->LoadFromXML(text, false, false))
                throw Exception(q.Text("IDS_ProjectTextNotLoaded", "The project text could not be loaded."));
        });
        if (loaded) {
            // The selection is cleared first, because the selected tip belongs to the project that
            // is about to be replaced.
            q.SetSelectedElement(nullptr);
            // The new project keeps the old file name, so a later Save writes to the same file.
            fresh->SetFileName(q.CurrentProject->FileName());
            m_document->replaceProject(std::move(fresh));
            q.SynchProjectList();
            // The editor is emptied; the next visit to the code page refills it from the new
            // project.
            m_codePage->showText(QString());
        } else {
            // Back to the code page with the text kept for correction.
            const QSignalBlocker blocker(q.MemoProjectSource);
            showOnlyPage(Page::Code);
        }
    }
    // Synced again because the failure branch may have shown the code page again after the first
    // sync.
    SynchNavButtonsWithTabs();
    m_designPage->updateActions();
}

void TfrmVeltoraStudioMain::Private::SynchNavButtonsWithTabs() { m_sideBar->showActive(q.VisibleTab()); }

void TfrmVeltoraStudioMain::Private::ApplyActiveAppTheme()
{
    // Falls back to look 0 while no settings object exists.
    const int look = q.AppSettings ? q.AppSettings->AppThemeIndex() : 0;
    ApplyStudioLook(look);
    // The bitmap glyphs are drawn for the look's background.
    FillStudioImageList(q.imglistMain, look == 1);
    q.qvGlyphsLayerManager1->ConfigurationChanged();
}

QImage TfrmVeltoraStudioMain::tooltipPreviewImage()
{
    // The designer's picture of the tooltip, without the selection frame.
    TDesignerSurface *surface = DesignerSurface();
    if (!surface) return QImage();
    TControl *framed = surface->FramedControl();
    // The frame is removed only for the duration of the grab and then put back on the same
    // control.
    surface->SetSelectionToActiveControl(nullptr);
    const QImage picture = surface->grab().toImage();
    surface->SetSelectionToActiveControl(framed);
    return picture;
}

void TfrmVeltoraStudioMain::addNewTip(TBaseToolTipObject *Tip)
{
    // The project adopts the tip first; then AddTipToProject returns the new row of the design
    // list, which is selected, and the project is marked as changed.
    CurrentProject->AdoptTip(Tip);
    SelectProjectListItem(AddTipToProject(Tip));
    SetProjectChanged(true);
}

void TfrmVeltoraStudioMain::UpdateStrings()
{
    sLoadingProject = Text("strsLoadingProject", "Loading script...");
    StrNoCategory = Text("strStrNoCategory", "<No Category>");
    d->applyHints();
    d->m_designPage->updateTexts();
    d->UpdateFormCaptionByCurrentProject();
}

void TfrmVeltoraStudioMain::Private::applyHints()
{
    // Tool buttons show the short part of their action's hint; the status bar the long one.
    for (QToolButton *b : q.findChildren<QToolButton *>())
        if (QAction *a = q.commandActionOf(b)) ShowActionHint(b, a);
}

void TfrmVeltoraStudioMain::UpdateShortcutLabels(QObject *Component)
{
    // Linux's command modifier is Ctrl: the stored shortcuts stand as they are. Labels
    // tagged 444 show their action's shortcut text.
    for (QLabel *label : Component->findChildren<QLabel *>()) {
        // Only labels whose Tag property is 444 and whose Action property holds a QAction are
        // updated; all other labels are left as they are.
        if (label->property("Tag").toInt() != 444) continue;
        if (auto *a = qobject_cast<QAction *>(label->property("Action").value<QObject *>()))
            label->setText(a->shortcut().toString(QKeySequence::NativeText));
    }
}

void TfrmVeltoraStudioMain::DisableMainForm(bool Disable)
{
    // Besides disabling the widgets and menus, every command action gets Suspended set, so code
    // that checks that property can refuse shortcuts that would still reach the actions.
    d->LayoutMain->setEnabled(!Disable);
    d->m_sideBar->frame()->setEnabled(!Disable);
    for (QMenu *m : {miMainFile, miMainScenario, miMainTooltips, miMainCodeEditor, miMainHelp}) m->setEnabled(!Disable);
    for (QAction *a : d->m_commandActions) a->setProperty("Suspended", Disable);
}

void TfrmVeltoraStudioMain::DisplayNotFoundMessage(const QString &SearchText)
{
    // Every "%s" in the translated text is replaced by the search text.
    OurMessageDialog(Text("IDS_17", "The search text \"%s\" not found!").replace(QStringLiteral("%s"), SearchText),
                     TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbOK}, TMsgDlgBtn::mbOK);
    // After the dialog closes, whichever window is active is raised, or this window when none is.
    QWidget *front = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    front->raise();
}

void TfrmVeltoraStudioMain::keyPressEvent(QKeyEvent *Event)
{
    // Only a bare F1 opens help; F1 with any modifier goes to the base handler. The help table
    // below follows the Page order, so pages[int(tab)] picks the help page of the visible tab.
    if (Event->key() == Qt::Key_F1 && Event->modifiers() == Qt::NoModifier) {
        // The help page of the visible page.
        static const TVL_HelpPageID pages[] = {TVL_HelpPageID::Welcome, TVL_HelpPageID::Design, TVL_HelpPageID::Code,
                                               TVL_HelpPageID::Settings, TVL_HelpPageID::Templates};
        if (const std::optional<Page> tab = VisibleTab()) OpenHelpByHelpPageID(pages[int(*tab)]);
        return;
    }
    QMainWindow::keyPressEvent(Event);
}

// ---- drag and drop, open requests --------------------------------------------------------

namespace {
QString firstDraggedFile(const QList<QUrl> &Urls)
{
    // Returns the first local URL that IsOurFile accepts, or an empty string when there is none.
    for (const QUrl &u : Urls)
        if (u.isLocalFile() && IsOurFile(u.toLocalFile())) return u.toLocalFile();
    return QString();
}
} // namespace

void TfrmVeltoraStudioMain::dragEnterEvent(QDragEnterEvent *Event)
{
    // Decided once on enter and reused by dragMoveEvent and dropEvent, so the URL list is not
    // checked again on every move.
    d->FHandleDragDirectly = Event->mimeData()->hasUrls() && !firstDraggedFile(Event->mimeData()->urls()).isEmpty();
    if (d->FHandleDragDirectly)
        Event->acceptProposedAction();
    else
        Event->ignore();
}

void TfrmVeltoraStudioMain::dragMoveEvent(QDragMoveEvent *Event)
{
    if (!d->FHandleDragDirectly) {
        Event->ignore();
        return;
    }
    // The move is always offered as a copy, so the dragged file is never moved away.
    Event->setDropAction(Qt::CopyAction);
    Event->accept();
}

void TfrmVeltoraStudioMain::dropEvent(QDropEvent *Event)
{
    if (!d->FHandleDragDirectly) return;
    const QString file = firstDraggedFile(Event->mimeData()->urls());
    Event->acceptProposedAction();
    // Opened after the drop has finished, outside the drag's own event handling.
    QTimer::singleShot(0, this, [this, file] { ShellOpenFile(file); });
}

void TfrmVeltoraStudioMain::ShellOpenFile(const QString &FileName)
{
    // While an edit session is open, the whole call is queued and repeated later, and nothing else
    // happens now.
    if (d->deferWhileEditing([this, FileName] { ShellOpenFile(FileName); })) return;
    raise();
    activateWindow();
    // Any suffix other than vlproj (compared without regard to case) only brings the window to the
    // front. CanCreateNewProject decides whether the current project may be given up.
    if (QFileInfo(FileName).suffix().compare(QStringLiteral("vlproj"), Qt::CaseInsensitive) != 0) return;
    if (CanCreateNewProject()) LoadProject(FileName);
}

bool TfrmVeltoraStudioMain::Private::deferWhileEditing(const std::function<void()> &Request)
{
    // True when the request was queued and the caller must stop.
    return TStudioEditSession::Defer(&q, Request);
}

// ---- showing and closing -------------------------------------------------------------------

void TfrmVeltoraStudioMain::showEvent(QShowEvent *Event)
{
    QMainWindow::showEvent(Event);
    // The body runs only on the first show, and only when FCreated is set.
    if (!d->FFirstTimeOnShow || !d->FCreated) return;
    d->FFirstTimeOnShow = false;
    // Argument 0 is the program itself, so argument 1 is the file to open.
    if (CommandLine.size() > 1) {
        const QString file = CommandLine.at(1);
        // Opened once the window is on screen and painted, under the load's splash.
        Veltora::Studio::runOncePainted(this, [this, file] {
            if (IsOurFile(file) && CanCreateNewProject()) LoadProject(file);
        });
    }
    if (NeedToCheckForUpdates(AppSettings->UpdatesCheckSettings(), QDate::currentDate()))
        d->m_welcomePage->startUpdateCheck();
}

bool TfrmVeltoraStudioMain::event(QEvent *Event)
{
    // Status tips of the window's buttons and menu items: the design page's status bar
    // is the window's one.
    if (Event->type() == QEvent::StatusTip && d->m_designPage) {
        // The tip is routed to the design page and the event is consumed, so the base class does
        // not handle it.
        d->m_designPage->showLongHint(static_cast<QStatusTipEvent *>(Event)->tip());
        return true;
    }
    return QMainWindow::event(Event);
}

// Closing passes four gates in order: an open edit session, an active nested wait, the question
// about the current project, and only then saving settings and accepting the close.
void TfrmVeltoraStudioMain::closeEvent(QCloseEvent *Event)
{
    // An editor works on the project: the window closes once it has finished.
    if (d->deferWhileEditing([this] { close(); })) {
        Event->ignore();
        return;
    }
    // A nested wait (a dialog, the splash, playback, Delay) still uses the window: the
    // window closes when it has ended (a terminate request at session end must neither
    // be lost nor end the program before the project's question is asked).
    if (TNestedWait::Active()) {
        Event->ignore();
        // The flag keeps repeated close requests during one wait from queueing more than one
        // deferred close.
        if (!d->FCloseAfterNestedWaits)
            d->FCloseAfterNestedWaits = TNestedWait::Defer(this, [this] {
                d->FCloseAfterNestedWaits = false;
                close();
            });
        return;
    }
    // False means the current project must be kept, so the close is refused.
    if (!CanCreateNewProject()) {
        Event->ignore();
        return;
    }
    // Settings and templates are saved only when FCreated is set.
    if (d->FCreated) d->saveSettingsAndTemplates();
    SetSelectedElement(nullptr);
    Event->accept();
}
