// Play, preview, the help menu's intro projects and publishing. Every command plays a
// copy read back from the project's own XML, so playback never changes the edited
// objects; the main window comes back, the splash goes and the copy is freed on every
// path.
#include "shell/_VeltoraStudioMain.h"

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
const QString PlayFileFilter = QStringLiteral("Veltora Studio Play Files (*.vlplay)|*.vlplay|All Files (*.*)|*.*");

// Loads Xml into a fresh project; a text that does not read back is reported.
std::unique_ptr<TVeltoraDesignProject> projectCopy(const QString &Xml)
{
    auto copy = std::make_unique<TVeltoraDesignProject>();
    if (!copy->LoadFromXML(Xml, false, false))
        throw Exception(QStringLiteral("The project could not be read back from its own text; nothing was played."));
    return copy;
}
} // namespace

void TfrmVeltoraStudioMain::updateCommandStates()
{
    for (const Command id : {Command::FileNew, Command::FileOpen, Command::MergeScript, Command::Exit,
                             Command::HelpQuickIntro, Command::HelpTooltipsIntro})
        action(id)->setEnabled(!FBusy);
    m_designPage->updateActions();
}

void TfrmVeltoraStudioMain::connectPlayCommands()
{
    onCommand(Command::PlayCurrentProject, [this] { PlayCurrentProject(false); });
    onCommand(Command::PlayWithProgress, [this] { PlayCurrentProject(true); });
    onCommand(Command::PreviewSelected, [this] { PreviewSelected(); });
    onCommand(Command::Publish, [this] { PublishProject(); });
    onCommand(Command::HelpQuickIntro, [this] {
        SwitchToTab(Page::Design, true);
        PlayProjectFromResources(Text("IDS_0", "IntroForVeltora_MAC.vlproj"));
    });
    onCommand(Command::HelpTooltipsIntro,
              [this] { PlayProjectFromResources(Text("IDS_48", "TypeOfTooltipsIntro_MAC.vlproj")); });
    // Nothing is configured: the studio's own local service is the address (the update
    // check then asks it too).
    StudioServiceBaseAddress();
}

void TfrmVeltoraStudioMain::runBusy(bool MayHide, const std::function<void()> &Play)
{
    if (FBusy) return;
    FBusy = true;
    updateCommandStates();
    bool hidden = false;
    const auto restore = qScopeGuard([&] {
        FBusy = false;
        HideVeltoraSplash();
        if (hidden) show();
        raise();
        activateWindow();
        updateCommandStates();
    });
    if (MayHide && AppSettings->MinimizeOnPlayback()) {
        hide();
        hidden = true;
    }
    Play();
}

void TfrmVeltoraStudioMain::PlayCurrentProject(bool WithProgress)
{
    if (FBusy || !CurrentProject || CurrentProject->GetTipsCount() == 0) return;
    std::unique_ptr<TVeltoraDesignProject> copy;
    {
        const auto hideSplash = qScopeGuard([] { HideVeltoraSplash(); });
        ShowVeltoraSplash(TVeltoraActionType::SavingScript, Text("IDS_4", "Preparing the script..."), 0, 2);
        const QString xml = CurrentProject->SaveToXML(QString());
        ProgressVeltoraSplash(1);
        copy = projectCopy(xml);
        ProgressVeltoraSplash(2);
    }
    runBusy(true, [&] { PlayProjectWithSplash(copy.get(), !WithProgress, this); });
}

void TfrmVeltoraStudioMain::PreviewSelected()
{
    TBaseToolTipObject *selected = SelectedElement();
    if (FBusy || !selected || CurrentProject->IndexOfTip(selected) < 0) return;
    // One tooltip with the project's screen size, scale and scaling flag, nothing else
    // of the project (its audio and log stay at the new project's defaults).
    auto preview = std::make_unique<TVeltoraDesignProject>();
    preview->AddExistingTip(selected, false);
    preview->SetOriginalScreenSize(CurrentProject->OriginalScreenSize());
    preview->SetOriginalScale(CurrentProject->OriginalScale());
    preview->SetScaleTootipSizes(CurrentProject->ScaleTootipSizes());
    const QString xml = preview->SaveToXML(QStringLiteral("tmp"));
    preview->ClearTips();
    if (!preview->LoadFromXML(xml, false, false) || preview->GetTipsCount() == 0)
        throw Exception(
                QStringLiteral("The selected tooltip could not be read back from its own text; nothing was played."));
    runBusy(true, [&] { PlayProjectWithSplash(preview.get(), true, this); });
}

void TfrmVeltoraStudioMain::PlayProjectFromResources(const QString &FileName)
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
    runBusy(false, [&] {
        const TNestedWait wait;
        TIntroPlayer::PlayFileProj(file, this);
    });
}

void TfrmVeltoraStudioMain::PublishProject()
{
    if (FBusy || !CurrentProject || CurrentProject->GetTipsCount() == 0) return;
    // The save routine itself, not its action (which may be disabled).
    if (!QFileInfo(CurrentProjectName()).isFile() || ProjectChanged()) actionFileSave();
    if (!QFileInfo(CurrentProjectName()).isFile() || ProjectChanged()) return;

    const QFileInfo project(CurrentProject->FileName().isEmpty() ? CurrentProjectName() : CurrentProject->FileName());
    TFileDialogRequest request;
    request.Kind = TFileDialogRequest::Save;
    request.Parent = this;
    request.Title = QStringLiteral("Select file name...");
    request.Filter = PlayFileFilter;
    request.DefaultSuffix = QStringLiteral("vlplay");
    request.InitialFolder = project.absolutePath();
    request.FileName = project.completeBaseName() + QStringLiteral(".vlplay");
    const QString target = RunFileDialog(request);
    if (target.isEmpty()) return;

    FBusy = true;
    updateCommandStates();
    const auto restore = qScopeGuard([&] {
        FBusy = false;
        HideVeltoraSplash();
        updateCommandStates();
    });
    ShowVeltoraSplash(TVeltoraActionType::PublishingScript, Text("IDS_8", "Publishing the script..."), 0, 6);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QString xml = CurrentProject->SaveToXML(CurrentProject->ProjectName());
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
                Text("IDS_22", "Please make sure you are connected to the Internet!").toUtf8();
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
        throw EPublishError(QStringLiteral("The compile service sent no playable file; nothing was written."));
    ProgressVeltoraSplash(5);
    CreatePlayFile(reply, target);
    ProgressVeltoraSplash(6);
}
