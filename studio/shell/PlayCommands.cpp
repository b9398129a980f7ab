// Play, preview, the help menu's intro projects and publishing. Every command plays a
// copy read back from the project's own XML, so playback never changes the edited
// objects; the main window comes back, the splash goes and the copy is freed on every
// path.
#include "shell/PlayCommands.h"

#include "shell/_VeltoraStudioMain.h"

#include "app/FilePaths.h"
#include "app/StudioCompileService.h"
#include "app/StudioDialogs.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraPlaySplash.h"
#include "app/_VeltoraSettings.h"
#include "app/_VeltoraSplash.h"
#include "common/_VeltoraWebRequests.h"
#include "common/qvPlatformExtensions.h"
#include "pages/design/DesignPage.h"
#include "project/_IntroPlayer.h"
#include "project/_VeltoraDesignProject.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>

Q_LOGGING_CATEGORY(lcStudioPlay, "veltora.studio.play")

namespace {
// Loads Xml into a fresh project; a text that does not read back is reported.
std::unique_ptr<TVeltoraDesignProject> projectCopy(const QString &Xml)
{
    auto copy = std::make_unique<TVeltoraDesignProject>();
    if (!copy->LoadFromXML(Xml, false, false))
        throw Exception(QStringLiteral("The project could not be read back from its own text; nothing was played."));
    return copy;
}

// True when File lies in Folder or below it, links on the way followed.
bool liesInside(const QString &File, const QString &Folder)
{
    if (Folder.isEmpty()) return false;
    const QString folder = QFileInfo(Folder).canonicalFilePath();
    if (folder.isEmpty()) return false;
    const QString parent = ResolvedPath(QFileInfo(File).absolutePath());
    return parent == folder ||
           parent.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}
} // namespace

namespace Veltora::Studio {

PlayCommands::PlayCommands(TfrmVeltoraStudioMain &Window, std::function<void()> SaveProject)
    : QObject(&Window), m_window(Window), m_saveProject(std::move(SaveProject))
{}

QString PlayCommands::projectFile() const
{
    const QString name = m_window.CurrentProjectName();
    return name.contains(QLatin1Char('?')) ? QString() : name;
}

void PlayCommands::updateCommandStates()
{
    for (const Command id : {Command::FileNew, Command::FileOpen, Command::MergeScript, Command::Exit,
                             Command::HelpQuickIntro, Command::HelpTooltipsIntro})
        m_window.action(id)->setEnabled(!m_busy);
    m_window.designPage()->updateActions();
}

void PlayCommands::connectCommands()
{
    m_window.onCommand(Command::PlayCurrentProject, [this] { playCurrentProject(false); });
    m_window.onCommand(Command::PlayWithProgress, [this] { playCurrentProject(true); });
    m_window.onCommand(Command::PreviewSelected, [this] { previewSelected(); });
    m_window.onCommand(Command::Publish, [this] { publishProject(); });
    m_window.onCommand(Command::HelpQuickIntro, [this] {
        m_window.SwitchToTab(StudioPage::Design, true);
        playProjectFromResources(m_window.Text("IDS_0", "IntroForVeltora_MAC.vlproj"));
    });
    m_window.onCommand(Command::HelpTooltipsIntro,
                       [this] { playProjectFromResources(m_window.Text("IDS_48", "TypeOfTooltipsIntro_MAC.vlproj")); });
    // Nothing is configured: the studio's own local service is the address (the update
    // check then asks it too).
    StudioServiceBaseAddress();
}

void PlayCommands::settlePlaybackLog(TVeltoraDesignProject &Played, const QString &ProjectFile)
{
    Played.RestrictLogToLogFiles = true;
    const QString folder = ProjectFile.isEmpty() ? QString() : QFileInfo(ProjectFile).absolutePath();
    Played.PlayingFileLocation = folder;
    const QString name = Played.LogFilePath();
    if (name.isEmpty()) return;
    // The file asked about is the file written, wherever the studio's working folder is:
    // its folders with their links resolved, the file itself as named (a link there is
    // refused when the log is opened).
    const QString target = FileInResolvedFolder(name);
    Played.LogSettings()->SetFileName(target);
    // A name the log rules refuse is refused by the playback with its reason; nothing to ask.
    if (!target.endsWith(QLatin1String(".log"), Qt::CaseInsensitive) || liesInside(target, folder)) return;
    const int answer = OurMessageDialog(
            m_window.Text("IDS_PlayLogOutside", "The project writes its playback log to \"%s\", outside the "
                                                "project's folder. Write the log there? No plays the scenario without "
                                                "a log.")
                    .replace(QStringLiteral("%s"), QDir::toNativeSeparators(target)),
            TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo);
    if (answer != mrYes) {
        qCInfo(lcStudioPlay).noquote() << "Playing without the log outside the project's folder:" << target;
        Played.LogSettings()->SetEnableLogging(false);
    }
}

void PlayCommands::runBusy(bool MayHide, const std::function<void()> &Play)
{
    if (m_busy) return;
    m_busy = true;
    updateCommandStates();
    bool hidden = false;
    const auto restore = qScopeGuard([&] {
        m_busy = false;
        HideVeltoraSplash();
        if (hidden) m_window.show();
        m_window.raise();
        m_window.activateWindow();
        updateCommandStates();
    });
    if (MayHide && m_window.AppSettings->MinimizeOnPlayback()) {
        m_window.hide();
        hidden = true;
    }
    Play();
}

void PlayCommands::playCurrentProject(bool WithProgress)
{
    if (m_busy || !m_window.CurrentProject || m_window.CurrentProject->GetTipsCount() == 0) return;
    std::unique_ptr<TVeltoraDesignProject> copy;
    {
        const auto hideSplash = qScopeGuard([] { HideVeltoraSplash(); });
        ShowVeltoraSplash(TVeltoraActionType::SavingScript, m_window.Text("IDS_4", "Preparing the script..."), 0, 2);
        const QString xml = m_window.CurrentProject->SaveToXML(QString());
        ProgressVeltoraSplash(1);
        copy = projectCopy(xml);
        ProgressVeltoraSplash(2);
    }
    settlePlaybackLog(*copy, projectFile());
    runBusy(true, [&] { PlayProjectWithSplash(copy.get(), !WithProgress, &m_window); });
}

void PlayCommands::previewSelected()
{
    TBaseToolTipObject *selected = m_window.SelectedElement();
    if (m_busy || !selected || m_window.CurrentProject->IndexOfTip(selected) < 0) return;
    // One tooltip with the project's screen size, scale and scaling flag, nothing else
    // of the project (its audio and log stay at the new project's defaults).
    auto preview = std::make_unique<TVeltoraDesignProject>();
    preview->AddExistingTip(selected, false);
    preview->SetOriginalScreenSize(m_window.CurrentProject->OriginalScreenSize());
    preview->SetOriginalScale(m_window.CurrentProject->OriginalScale());
    preview->SetScaleTootipSizes(m_window.CurrentProject->ScaleTootipSizes());
    const QString xml = preview->SaveToXML(QStringLiteral("tmp"));
    preview->ClearTips();
    if (!preview->LoadFromXML(xml, false, false) || preview->GetTipsCount() == 0)
        throw Exception(
                QStringLiteral("The selected tooltip could not be read back from its own text; nothing was played."));
    settlePlaybackLog(*preview, projectFile());
    runBusy(true, [&] { PlayProjectWithSplash(preview.get(), true, &m_window); });
}

void PlayCommands::playProjectFromResources(const QString &FileName)
{
    // The name comes from a translation: only a plain project file name inside the
    // resources folder is played.
    const QString name = FileName.trimmed();
    const bool plain = !name.isEmpty() && QFileInfo(name).fileName() == name && name != QLatin1String(".") &&
                       name != QLatin1String("..") && !name.contains(QLatin1Char('\\')) &&
                       name.endsWith(QLatin1String(".vlproj"), Qt::CaseInsensitive) && name.size() > 7;
    if (!plain) throw Exception(QStringLiteral("\"%1\" is not the name of an intro project.").arg(FileName));
    const QString file = QDir(TPlatformExtensions::GetAppResourcesFolder()).filePath(name);
    if (!QFileInfo(file).isFile()) throw Exception(QStringLiteral("The intro project \"%1\" was not found.").arg(file));
    auto intro = std::make_unique<TVeltoraDesignProject>();
    if (!intro->LoadFromXMLFile(file, false, false)) return;
    settlePlaybackLog(*intro, file);
    runBusy(false, [&] {
        const TNestedWait wait;
        TIntroPlayer::PlayProjectProj(intro.get(), {}, &m_window);
    });
}

void PlayCommands::publishProject()
{
    if (m_busy || !m_window.CurrentProject || m_window.CurrentProject->GetTipsCount() == 0) return;
    // The save routine itself, not its action (which may be disabled).
    if (!QFileInfo(m_window.CurrentProjectName()).isFile() || m_window.ProjectChanged()) m_saveProject();
    if (!QFileInfo(m_window.CurrentProjectName()).isFile() || m_window.ProjectChanged()) return;

    const QFileInfo project(m_window.CurrentProject->FileName().isEmpty() ? m_window.CurrentProjectName()
                                                                          : m_window.CurrentProject->FileName());
    TFileDialogRequest request = m_window.FileDialogRequest(TFileDialogRequest::Save,
                                                            m_window.Text("IDS_PlayFiles", "Veltora Studio Play Files"),
                                                            QStringLiteral("vlplay"));
    request.InitialFolder = project.absolutePath();
    request.FileName = project.completeBaseName() + QStringLiteral(".vlplay");
    const QString target = RunFileDialog(request);
    if (target.isEmpty()) return;

    m_busy = true;
    updateCommandStates();
    const auto restore = qScopeGuard([&] {
        m_busy = false;
        HideVeltoraSplash();
        updateCommandStates();
    });
    ShowVeltoraSplash(TVeltoraActionType::PublishingScript, m_window.Text("IDS_8", "Publishing the script..."), 0, 6);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString xml = m_window.CurrentProject->SaveToXML(m_window.CurrentProject->ProjectName());
    ProgressVeltoraSplash(1);
    QByteArray script;
    {
        std::unique_ptr<TVeltoraDesignProject> copy = projectCopy(xml);
        ProgressVeltoraSplash(2);
        QBuffer stream(&script);
        stream.open(QIODevice::WriteOnly);
        copy->WriteToPlayerFormatStream(&stream);
        ProgressVeltoraSplash(3);
    }
    QByteArray reply;
    try {
        const QString failure = EnsureStudioCompileService();
        if (!failure.isEmpty()) throw EHTTPRequestError(failure);
        reply = SendOurScript(QString::fromUtf8(script));
    } catch (const EHTTPRequestError &e) {
        // A connection that failed: the message and the hint to check the network.
        reply = QByteArrayLiteral("ERROR: ") + e.Message().toUtf8() + '\r' +
                m_window.Text("IDS_22", "Please make sure you are connected to the Internet!").toUtf8();
    } catch (const Exception &e) {
        reply = QByteArrayLiteral("ERROR: ") + e.Message().toUtf8();
    }
    ProgressVeltoraSplash(4);
    if (reply.startsWith("ERROR: ")) {
        HideVeltoraSplash();
        qCWarning(lcStudioPlay).noquote() << "Publishing failed:" << QString::fromUtf8(reply.mid(7));
        OurErrorDlgNoAsk(QString::fromUtf8(reply.mid(7)));
        return;
    }
    // Only a reply shaped like a playable file is stored, atomically.
    if (!IsPlayableFileReply(reply))
        throw EPublishError(
                m_window.Text("IDS_NoPlayableFile", "The compile service sent no playable file; nothing was written."));
    ProgressVeltoraSplash(5);
    CreatePlayFile(reply, target);
    ProgressVeltoraSplash(6);
}

} // namespace Veltora::Studio
