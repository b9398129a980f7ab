#pragma once
// The play, preview, intro and publish commands of the main window. While one of them
// runs the window is busy: the commands that would re-enter are disabled.

#include <QObject>

#include <functional>

class TfrmVeltoraStudioMain;
class TVeltoraDesignProject;

namespace Veltora::Studio {

class PlayCommands final : public QObject
{
    Q_OBJECT
public:
    // SaveProject is the window's save routine (publishing saves a changed project first).
    PlayCommands(TfrmVeltoraStudioMain &Window, std::function<void()> SaveProject);
    // Wires the commands to the window's actions.
    void connectCommands();
    void playCurrentProject(bool WithProgress);
    void previewSelected();
    void publishProject();
    // Plays the intro project FileName (a plain name) from the resources folder.
    void playProjectFromResources(const QString &FileName);
    bool isBusy() const { return m_busy; }

private:
    // Runs Play with the re-entering commands disabled; hides the window meanwhile
    // when MayHide and the settings ask; the window comes back on every path.
    void runBusy(bool MayHide, const std::function<void()> &Play);
    // Enables the commands a running scenario or publish holds back.
    void updateCommandStates();
    // Where Played may log when it plays from ProjectFile ("" for a project never
    // saved): only a regular ".log" file reached without a link, a relative name in the
    // project's folder, and a file outside that folder only when the user agrees (else
    // it plays without a log).
    // The open project's file; "" while it was never saved.
    QString projectFile() const;
    void settlePlaybackLog(TVeltoraDesignProject &Played, const QString &ProjectFile);

    TfrmVeltoraStudioMain &m_window;
    std::function<void()> m_saveProject;
    bool m_busy = false;
};

} // namespace Veltora::Studio
