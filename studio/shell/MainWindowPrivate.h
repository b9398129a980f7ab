#pragma once
// The main window's parts (document, side bar, pages, command actions, the delayed-load
// timer) and the building, wiring and private commands of the shell around them.

#include "shell/_VeltoraStudioMain.h"

#include <array>

class QTimer;
namespace Veltora::Studio {
class CodePage;
class SettingsPage;
class SideBar;
class TNormalBoundsKeeper;
} // namespace Veltora::Studio

class TfrmVeltoraStudioMain::Private
{
public:
    explicit Private(TfrmVeltoraStudioMain &Window) : q(Window) {}

    // Building and wiring (one .cpp of the shell per concern).
    void buildActions();
    void buildMenu();
    void applyHints();
    void EmbeddTheCodeEditor();
    void connectCommands();
    void connectProjectSettings();
    void followDocument();
    void setupLanguages();
    void languageChanged();
    void loadSettingsAndTemplates();
    // Sets a file that failed to load aside; Failure with the name the file now has.
    QString setAsideReport(const QString &FileName, const QString &Failure);
    void takeOverLegacyWebSettings();
    void saveSettingsAndTemplates();
    void applyStoredBounds();
    void applyFirstStartBounds();
    // Pages and the theme.
    std::array<QWidget *, Veltora::Studio::StudioPageCount> pageWidgets() const;
    void showOnlyPage(Page Shown);
    void TabChanged();
    void SynchNavButtonsWithTabs();
    void ApplyActiveAppTheme();
    void ShowAboutDialog();
    void ShowCheckUpdatesDialog();
    // Commands of the project workflow.
    QString GetFriendlyProjectName() const;
    void UpdateFormCaptionByCurrentProject();
    void actionProjectSettings();
    void actionFileSaveAs();
    void actionFileSave();
    void actionFileOpen();
    void actionMergeScript();
    // The request of the open, save and merge dialogs.
    TFileDialogRequest projectFileRequest(TFileDialogRequest::TKind Kind);
    void timerLoadDelayedTimer();
    // While an editor works on a live part of the project, keeps Request for its end.
    bool deferWhileEditing(const std::function<void()> &Request);

    TfrmVeltoraStudioMain &q;
    Veltora::Studio::StudioDocument *m_document = nullptr;
    Veltora::Studio::SideBar *m_sideBar = nullptr;
    Veltora::Studio::PlayCommands *m_play = nullptr;
    Veltora::Studio::CodePage *m_codePage = nullptr;
    Veltora::Studio::DesignPage *m_designPage = nullptr;
    Veltora::Studio::WelcomePage *m_welcomePage = nullptr;
    Veltora::Studio::SettingsPage *m_settingsPage = nullptr;
    Veltora::Studio::TemplatesPage *m_templatesPage = nullptr;
    // The bounds the settings keep, also when the window is closed maximised.
    Veltora::Studio::TNormalBoundsKeeper *m_normalBounds = nullptr;
    std::array<QAction *, Veltora::Studio::CommandCount> m_commandActions{};
    QWidget *LayoutMain = nullptr;
    QTimer *TimerLoadDelayed = nullptr;
    int FTimerLoadDelayedTag = 0;
    QString FTimerLoadDelayedTagString;
    bool FHandleDragDirectly = false, FFirstTimeOnShow = true, FCreated = false;
    // A close came during a nested wait: the window closes once the wait has ended.
    bool FCloseAfterNestedWaits = false;
};
