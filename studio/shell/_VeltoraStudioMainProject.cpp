// The main window's project workflow: new, open, save, save as, merge, the changed
// mark and the caption, the tooltip list, and the failure net of every command.
#include "shell/MainWindowPrivate.h"
#include "shell/PlayCommands.h"

#include "document/StudioDocument.h"
#include "pages/design/DesignPage.h"
#include "pages/design/DesignerPanel.h"
#include "pages/design/TooltipList.h"

#include "app/FileFilters.h"
#include "app/FilePaths.h"
#include "app/StudioDialogs.h"
#include "app/WriteRefusal.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraSplash.h"
#include "common/qvPlatformExtensions.h"
#include "pages/welcome/WelcomePage.h"
#include "project/_VeltoraDesignProject.h"
#include "qvComp.h"
#include "rtl/FileWrite.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLoggingCategory>
#include <QTimer>

// Runs the window's project commands against a StudioDocument, which holds the open project, its
// file name, its changed mark and its selection; the window's getters read it, and followDocument
// mirrors its signals into CurrentProject, the save action and the caption. Each command runs
// through RunCommand, which turns a thrown error into a logged message and a dialog. Opening reads
// into a fresh project and swaps it in only once it has loaded. Save As and delayed opens go
// through TimerLoadDelayed, whose tag picks saving (1) or loading (0). Merging moves tips from a
// temporary project into the current one.
Q_LOGGING_CATEGORY(lcStudioProject, "veltora.studio.project")

TFileDialogRequest TfrmVeltoraStudioMain::FileDialogRequest(TFileDialogRequest::TKind Kind, const QString &Files,
                                                            const QString &Suffix)
{
    TFileDialogRequest r;
    r.Kind = Kind;
    r.Parent = this;
    r.Title = Text("IDS_SelectFileName", "Select file name...");
    // The filter holds two entries joined by '|': the given files with "*." plus Suffix (for
    // "vlproj", "*.vlproj"), then all files. Only a save dialog gets the default suffix.
    r.Filter = FileFilterEntry(Files, {QStringLiteral("*.") + Suffix}) + QLatin1Char('|') +
               FileFilterEntry(Text("IDS_AllFiles", "All Files"), {QStringLiteral("*.*")});
    if (Kind == TFileDialogRequest::Save) r.DefaultSuffix = Suffix;
    return r;
}

// Returns true only when Command ran to its end. An EFileWriteError, an Exception or a
// std::exception is reported and gives false; any other thrown type passes on to the caller.
bool TfrmVeltoraStudioMain::RunCommand(const std::function<void()> &Command)
{
    try {
        Command();
        return true;
    } catch (const EFileWriteError &e) {
        // The writer's message is English: the user reads the file and the reason in the
        // studio's language, the log keeps the writer's words.
        qCWarning(lcStudioProject).noquote() << e.Message();
        // "%s" becomes the file name with native separators, and the refusal text built from the
        // error's reason follows on its own line.
        OurErrorDlgNoAsk(Text("IDS_FileNotSaved", "The file \"%s\" cannot be saved.")
                                 .replace(QStringLiteral("%s"), QDir::toNativeSeparators(e.FileName())) +
                         QLatin1Char('\n') + WriteRefusalText(Lang, e.FileName(), e.Reason()));
    } catch (const Exception &e) {
        MACOSException(e.Message());
    } catch (const std::exception &e) {
        MACOSException(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

void TfrmVeltoraStudioMain::MACOSException(const QString &Message)
{
    // Shown and logged, never dropped; the window keeps its state.
    qCWarning(lcStudioProject).noquote() << Message;
    OurErrorDlgNoAsk(Message);
}

void TfrmVeltoraStudioMain::Private::connectCommands()
{
    q.onCommand(Command::FileNew, [this] {
        if (q.CanCreateNewProject() && q.NewProject()) q.SwitchToTab(Page::Design, true);
    });
    q.onCommand(Command::FileOpen, [this] { actionFileOpen(); });
    q.onCommand(Command::FileSave, [this] { actionFileSave(); });
    q.onCommand(Command::FileSaveAs, [this] { actionFileSaveAs(); });
    q.onCommand(Command::MergeScript, [this] { actionMergeScript(); });
    q.onCommand(Command::Exit, [this] { q.close(); });
    q.onCommand(Command::AppSettings, [this] { q.SwitchToTab(Page::Settings, true); });
    q.onCommand(Command::Templates, [this] { q.SwitchToTab(Page::Templates, true); });
    q.onCommand(Command::HelpContents, [] { OpenHelpIndexPage(); });
    q.onCommand(Command::HelpProperties, [] { OpenPropertiesManual(); });
    q.onCommand(Command::HelpOpenExamples, [] { TPlatformExtensions::OpenFolder(GetExamplesFolder()); });
    q.onCommand(Command::HelpForum, [] { OpenForumPage(); });
    q.onCommand(Command::HelpSupport, [] { OpenSupportPage(); });
    m_designPage->start();
    m_play->connectCommands();
    // The delayed load or save runs under RunCommand, so a failure in it is shown instead of
    // leaving the timer's slot.
    connect(TimerLoadDelayed, &QTimer::timeout, &q, [this] { q.RunCommand([this] { timerLoadDelayedTimer(); }); });
    // Save starts disabled; the changedMarkChanged connection in followDocument enables it once
    // the mark is set.
    q.action(Command::FileSave)->setEnabled(false);
}

// ---- the changed mark and the caption ------------------------------------------------

QString TfrmVeltoraStudioMain::Private::GetFriendlyProjectName() const
{
    return GetFriendlyProjectNameByFileName(q.CurrentProjectName());
}

// A window without a document counts as unchanged.
bool TfrmVeltoraStudioMain::ProjectChanged() const { return d->m_document && d->m_document->isChanged(); }

QString TfrmVeltoraStudioMain::CurrentProjectName() const
{
    return d->m_document ? d->m_document->fileName() : QString();
}

TBaseToolTipObject *TfrmVeltoraStudioMain::SelectedElement() const
{
    return d->m_document ? d->m_document->selection() : nullptr;
}

void TfrmVeltoraStudioMain::Private::followDocument()
{
    // The title, the commands and the contract fields follow the document.
    using Veltora::Studio::StudioDocument;
    q.CurrentProject = m_document->project();
    q.DeletedTipsProject = m_document->deletedTips();
    // replaceProject swaps the document's project, so CurrentProject is refreshed on each swap and
    // not only read once above.
    connect(m_document, &StudioDocument::projectReplaced, &q,
            [this](TVeltoraDesignProject *Project) { q.CurrentProject = Project; });
    connect(m_document, &StudioDocument::changedMarkChanged, &q, [this](bool Changed) {
        q.action(Command::FileSave)->setEnabled(Changed);
        UpdateFormCaptionByCurrentProject();
    });
    connect(m_document, &StudioDocument::fileNameChanged, &q, [this] { UpdateFormCaptionByCurrentProject(); });
}

void TfrmVeltoraStudioMain::Private::UpdateFormCaptionByCurrentProject()
{
    // For AppTitle "Studio" and a changed project named "Demo", the title becomes "Studio -
    // [Demo*]".
    const QString name = GetFriendlyProjectName() + (q.ProjectChanged() ? QStringLiteral("*") : QString());
    q.setWindowTitle(q.AppTitle + QStringLiteral(" - [%1]").arg(name));
}

// Assumes the document exists. Its mark signal then updates the save action and the caption.
void TfrmVeltoraStudioMain::SetProjectChanged(bool Changed) { d->m_document->setChanged(Changed); }

void TfrmVeltoraStudioMain::SetCurrentProjectName(const QString &Name) { d->m_document->setFileName(Name); }

void TfrmVeltoraStudioMain::AddFileToRecent(const QString &FileName)
{
    AppSettings->RecentFiles()->Add(FileName, true);
    d->m_welcomePage->recentFilesChanged();
}

// ---- the design page's list and selection ---------------------------------------------

int TfrmVeltoraStudioMain::AddTipToProject(TBaseToolTipObject *Tip)
{
    // The Ex variant only lists the tip; this one also sets the changed mark.
    const int index = AddTipToProjectEx(Tip);
    SetProjectChanged(true);
    return index;
}

int TfrmVeltoraStudioMain::AddTipToProjectEx(TBaseToolTipObject *Tip)
{
    return d->m_designPage->tooltipList()->addTipToList(Tip);
}

void TfrmVeltoraStudioMain::DeleteTipFromProject(TBaseToolTipObject *Tip) { DeleteTipFromProjectEx(Tip); }

void TfrmVeltoraStudioMain::DeleteTipFromProjectEx(TBaseToolTipObject *Tip)
{
    d->m_designPage->tooltipList()->deleteTip(Tip);
}

void TfrmVeltoraStudioMain::SynchProjectList() { SynchProjectListEx(); }

void TfrmVeltoraStudioMain::SynchProjectListEx() { d->m_designPage->tooltipList()->synchList(); }

void TfrmVeltoraStudioMain::SetSelectedElement(TBaseToolTipObject *Tip) { d->m_designPage->selectTip(Tip); }

void TfrmVeltoraStudioMain::SelectProjectListItem(int Index)
{
    d->m_designPage->tooltipList()->selectProjectListItem(Index);
}

TDesignerSurface *TfrmVeltoraStudioMain::DesignerSurface() const { return d->m_designPage->designerSurface(); }

// ---- new, open, save, merge -------------------------------------------------------------

bool TfrmVeltoraStudioMain::CanCreateNewProject()
{
    if (!ProjectChanged()) return true;
    // No is the default button. No discards the changes and allows the new project; Cancel, or
    // closing the dialog, gives false.
    const int answer = OurMessageDialog(
            Text("IDS_55", "The current project was changed! Save changes?"), TMsgDlgType::mtWarning,
            TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}, TMsgDlgBtn::mbNo);
    if (answer == mrNo) return true;
    if (answer != mrYes) return false;
    // A failed save keeps the project: the failure is shown and nothing is replaced.
    if (!RunCommand([this] { d->actionFileSave(); })) return false;
    // Saving a name that holds '?' only opens Save As, which schedules the write on the timer. The
    // mark is then still set here, so false is returned.
    return !ProjectChanged();
}

bool TfrmVeltoraStudioMain::NewProject()
{
    // The selection is cleared before the project it points into is replaced.
    SetSelectedElement(nullptr);
    auto fresh = std::make_unique<TVeltoraDesignProject>();
    fresh->SetOriginalScale(TPlatformExtensions::GetCurrentScreenScale());
    d->m_document->replaceProject(std::move(fresh));
    // The deleted tips belong to the old project and are dropped with it; the document is notified
    // so its views follow.
    DeletedTipsProject->ClearTips();
    d->m_document->notifyDeletedTipsChanged();
    // Cleared after the swap, so the fresh project starts unchanged.
    SetProjectChanged(false);
    SetCurrentProjectName(NonameProject);
    return true;
}

void TfrmVeltoraStudioMain::LoadProjectEx(const QString &FileName)
{
    // One name per file, whatever folder the studio was started in.
    const QString file = FileInResolvedFolder(FileName);
    // A missing file is skipped with no message.
    if (!QFileInfo(file).isFile()) return;
    // Read into a fresh project: the open project is replaced only by one that loaded.
    auto fresh = std::make_unique<TVeltoraDesignProject>();
    fresh->SetOriginalScale(TPlatformExtensions::GetCurrentScreenScale());
    bool loaded = false;
    try {
        loaded = fresh->LoadFromXMLFile(file, true, false);
    } catch (const EVeltoraProjectVersionError &) {
        HideVeltoraSplash();
        const int answer = OurMessageDialog(
                Text("IDS_43",
                     "The project file was created in a newer version of the application! Opening this project "
                     "may result in the loss of important information. Continue?"),
                TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo);
        if (answer != mrYes) return;
        // The forced load (third argument true) starts again on a new project, not on the one the
        // first attempt threw in.
        fresh = std::make_unique<TVeltoraDesignProject>();
        fresh->SetOriginalScale(TPlatformExtensions::GetCurrentScreenScale());
        loaded = fresh->LoadFromXMLFile(file, true, true);
    } catch (...) {
        HideVeltoraSplash();
        throw;
    }
    HideVeltoraSplash();
    // A load that returns false leaves the open project untouched.
    if (!loaded) return;
    // NewProject first resets the selection, the deleted tips and the name; the loaded project
    // then replaces the blank one it made.
    NewProject();
    d->m_document->replaceProject(std::move(fresh));
    SetCurrentProjectName(file);
    SynchProjectList();
    // Cleared after the name and the list are set, so the opened project shows as unchanged.
    SetProjectChanged(false);
    SwitchToTab(Page::Design, true);
    AddFileToRecent(file);
}

void TfrmVeltoraStudioMain::LoadProject(const QString &FileName)
{
    // RunCommand shows any error; the caller does not learn whether the load succeeded.
    RunCommand([&] { LoadProjectEx(FileName); });
}

void TfrmVeltoraStudioMain::SaveProjectEx(const QString &FileName, bool AsCopy)
{
    const QString file = FileInResolvedFolder(FileName);
    // The name, the recent entry and the mark change only once the file is written.
    CurrentProject->SaveToXMLFile(file);
    // A copy is only written; the document keeps its name and its mark.
    if (AsCopy) return;
    SetCurrentProjectName(file);
    AddFileToRecent(file);
    SetProjectChanged(false);
}

void TfrmVeltoraStudioMain::SaveProject(const QString &FileName, bool AsCopy) { SaveProjectEx(FileName, AsCopy); }

void TfrmVeltoraStudioMain::MergeProjectFileEx(const QString &FileName)
{
    const QString file = FileInResolvedFolder(FileName);
    if (!QFileInfo(file).isFile()) return;
    // The temporary project is freed on every path.
    TVeltoraDesignProject merged;
    merged.LoadFromXMLFile(file, false, false);
    // Each pass takes the first tip until none are left: with three tips, index 0 is moved three
    // times.
    while (merged.GetTipsCount() > 0) {
        TBaseToolTipObject *tip = merged.GetTips(0);
        // The temporary project stops being the tip's parent before it is removed from that
        // project and adopted by the current one.
        tip->setParent(nullptr);
        merged.Delete(0);
        CurrentProject->AdoptTip(tip);
        // AddTipToProject lists each merged tip and sets the changed mark.
        AddTipToProject(tip);
    }
}

void TfrmVeltoraStudioMain::MergeProjectFile(const QString &FileName) { MergeProjectFileEx(FileName); }

void TfrmVeltoraStudioMain::LoadProjectDelayed(const QString &FileName)
{
    // Tag 0 means load; actionFileSaveAs sets 1 for a save.
    d->FTimerLoadDelayedTag = 0;
    d->FTimerLoadDelayedTagString = FileName;
    // The load waits for the timer and runs from the event loop, after the caller has returned.
    d->TimerLoadDelayed->start();
}

void TfrmVeltoraStudioMain::openProjectDelayed(const QString &FileName)
{
    // Asks about unsaved changes first; a cancel leaves the timer idle.
    if (CanCreateNewProject()) LoadProjectDelayed(FileName);
}

void TfrmVeltoraStudioMain::Private::timerLoadDelayedTimer()
{
    // Stopped first, so the timer fires once per request.
    TimerLoadDelayed->stop();
    // The name is taken and cleared, so a later tick with no new request finds an empty name.
    const QString file = std::exchange(FTimerLoadDelayedTagString, QString());
    // The tag is left as it was; LoadProjectDelayed sets it back to 0 for the next load.
    if (FTimerLoadDelayedTag != 0)
        q.SaveProject(file, false);
    else if (QFileInfo::exists(file))
        q.LoadProject(file);
}

TFileDialogRequest TfrmVeltoraStudioMain::Private::projectFileRequest(TFileDialogRequest::TKind Kind)
{
    return q.FileDialogRequest(Kind, q.Text("IDS_ProjectFiles", "Veltora Studio Project Files"),
                               QStringLiteral("vlproj"));
}

void TfrmVeltoraStudioMain::Private::actionFileOpen()
{
    const QString file = RunFileDialog(projectFileRequest(TFileDialogRequest::Open));
    // The dialog comes before the unsaved-changes question, so cancelling the dialog asks nothing.
    if (!file.isEmpty() && q.CanCreateNewProject()) q.LoadProject(file);
}

void TfrmVeltoraStudioMain::Private::actionFileSave()
{
    // A name that holds '?' counts as unnamed and goes to Save As.
    if (!q.CurrentProjectName().contains(QLatin1Char('?')))
        q.SaveProject(q.CurrentProjectName(), false);
    else
        actionFileSaveAs();
}

void TfrmVeltoraStudioMain::Private::actionFileSaveAs()
{
    TFileDialogRequest r = projectFileRequest(TFileDialogRequest::Save);
    // Only a named project fills in the dialog's folder and file name.
    if (!q.CurrentProjectName().contains(QLatin1Char('?'))) {
        const QFileInfo info(q.CurrentProjectName());
        r.InitialFolder = info.absolutePath();
        r.FileName = info.fileName();
    }
    const QString file = RunFileDialog(r);
    if (file.isEmpty()) return;
    // The write is deferred to the timer, which runs it through RunCommand. Tag 1 makes
    // timerLoadDelayedTimer save instead of load.
    FTimerLoadDelayedTag = 1;
    FTimerLoadDelayedTagString = file;
    TimerLoadDelayed->start();
}

void TfrmVeltoraStudioMain::Private::actionMergeScript()
{
    const QString file = RunFileDialog(projectFileRequest(TFileDialogRequest::Open));
    // Merging asks nothing about unsaved changes: the tips join the open project and mark it
    // changed.
    if (!file.isEmpty()) q.MergeProjectFile(file);
}
