#pragma once
// The studio's main window: the edited project, the project of deleted tooltips, the
// templates manager and the settings; five pages switched by a side bar, the main
// menu and the action list that carries every command.

#include "app/StudioShell.h"
#include "common/_VeltoraUtils.h"
#include "shell/PlayCommands.h"
#include "text/qvConsts.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QImage;
class TDesignerSurface;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTimer;
class QToolButton;
class TBaseToolTipObject;
class TqvGlyphsLayerManager;
class TqvImageList;
class TqvMultiLayerGlyph;
class TTooltipTemplatesManager;
class TVeltoraAppSettings;
class TVeltoraDesignProject;
class TVerbalix;
class TVerbalixDispatcher;
class TfrmVLTextEditor;
namespace Veltora::Studio {
class CodePage;
class DesignPage;
class SettingsPage;
class TemplatesPage;
class StudioDocument;
class WelcomePage;
class SideBar;
} // namespace Veltora::Studio
enum class TStudioIcon;

class TfrmVeltoraStudioMain final : public QMainWindow, public Veltora::Studio::StudioShell
{
    Q_OBJECT
public:
    using Command = Veltora::Studio::Command;
    using Page = Veltora::Studio::StudioPage;
    static inline const QString NonameProject = QStringLiteral("?Noname.vlproj");
    static inline const QString AppTitle = QStringLiteral("Veltora Studio");

    // Builds the widgets and the translation component; FormCreate does the rest.
    explicit TfrmVeltoraStudioMain(QWidget *parent = nullptr);
    ~TfrmVeltoraStudioMain() override;
    // Start-up: settings, templates, project, dispatcher, timers.
    void FormCreate();

    // The document's projects, kept here for the forms and exports that reach them
    // by these names.
    TVeltoraDesignProject *CurrentProject = nullptr;
    TVeltoraDesignProject *DeletedTipsProject = nullptr;
    TTooltipTemplatesManager *TemplatesManager = nullptr;
    TVeltoraAppSettings *AppSettings = nullptr;
    // The program's arguments, the program first; the first show opens a project
    // named by the first argument.
    QStringList CommandLine;

    // ---- pages ------------------------------------------------------------------
    void SwitchToTab(Page Index, bool CallTabChanged);
    // The page shown (none before the first switch).
    std::optional<Page> VisibleTab() const;
    void TabChanged();
    void SynchNavButtonsWithTabs();
    void ApplyActiveAppTheme();
    void NotifyThemeChange();
    void UpdateStrings();
    static void UpdateShortcutLabels(QObject *Component);
    void DisableMainForm(bool Disable);
    void ShellOpenFile(const QString &FileName);
    void DisplayNotFoundMessage(const QString &Text);
    // Opens the help page of the visible page.
    void OpenPageHelp();
    // The translated text of Key in the window's data (English when missing).
    QString Text(const char *Key, const char *English) const;

    // ---- project workflow -------------------------------------------------------
    bool CanCreateNewProject();
    bool NewProject();
    void LoadProject(const QString &FileName);
    void SaveProject(const QString &FileName, bool AsCopy);
    void MergeProjectFile(const QString &FileName);
    void LoadProjectDelayed(const QString &FileName);
    void SetProjectChanged(bool Changed);
    bool ProjectChanged() const;
    void SetCurrentProjectName(const QString &Name);
    QString CurrentProjectName() const;
    // The open document (from FormCreate on).
    Veltora::Studio::StudioDocument *Document() const { return m_document; }
    QString GetFriendlyProjectName() const;
    void UpdateFormCaptionByCurrentProject();
    int AddTipToProject(TBaseToolTipObject *Tip);
    void DeleteTipFromProject(TBaseToolTipObject *Tip);
    void SynchProjectList();
    void AddFileToRecent(const QString &FileName);
    void SetSelectedElement(TBaseToolTipObject *Tip);
    TBaseToolTipObject *SelectedElement() const;
    // Selects the tooltip of the design page's list row Index.
    void SelectProjectListItem(int Index);
    Veltora::Studio::DesignPage *designPage() const { return m_designPage; }

    // The bodies of the exported functions.
    void LoadProjectEx(const QString &FileName);
    void SaveProjectEx(const QString &FileName, bool AsCopy);
    void MergeProjectFileEx(const QString &FileName);
    int AddTipToProjectEx(TBaseToolTipObject *Tip);
    void DeleteTipFromProjectEx(TBaseToolTipObject *Tip);
    void SynchProjectListEx();
    void LoadAppSettingsEx();
    void SaveAppSettingsEx();

    // Play, preview and publish.
    Veltora::Studio::PlayCommands *playCommands() const { return m_play; }

    // Runs Command, showing any failure in the message box; false when it failed.
    bool RunCommand(const std::function<void()> &Command);
    // Shows an exception that reached the event loop and logs it.
    void MACOSException(const QString &Message);

    // Components other Parts reach.
    TVerbalix *Lang;
    TVerbalixDispatcher *VerbalixDispatcher1 = nullptr;
    TqvGlyphsLayerManager *qvGlyphsLayerManager1;
    TqvImageList *imglistMain;
    // What the pages ask of the window.
    Veltora::Studio::StudioDocument *document() const override { return m_document; }
    TVeltoraAppSettings *appSettings() const override { return AppSettings; }
    TTooltipTemplatesManager *templatesManager() const override { return TemplatesManager; }
    TVerbalix *lang() const override { return Lang; }
    QString text(const char *Key, const char *English) const override { return Text(Key, English); }
    void showPage(Page Shown) override { SwitchToTab(Shown, true); }
    bool runCommand(const std::function<void()> &Command) override { return RunCommand(Command); }
    QAction *action(Command Id) const override;
    void onCommand(Command Id, std::function<void()> Handler) override;
    void addCommands(QWidget *Menu, std::initializer_list<std::optional<Command>> Ids) override;
    QAction *commandActionOf(const QObject *Widget) const override;
    TqvGlyphsLayerManager *glyphsLayerManager() const override { return qvGlyphsLayerManager1; }
    bool isBusy() const override { return m_play->isBusy(); }
    void openProjectDelayed(const QString &FileName) override;
    TVerbalixDispatcher *languageDispatcher() const override { return VerbalixDispatcher1; }
    QTimer *TimerLoadDelayed, *TimerDeleteFrame, *TimerBringBackToFront;
    QWidget *LayoutMain;
    QWidget *LayoutWelcome, *LayoutVisual, *LayoutCode, *LayoutSettings, *LayoutTemplates;
    // The docked code editor and its memo (from FormCreate on).
    TfrmVLTextEditor *FBuiltInTextEditor = nullptr;
    QPlainTextEdit *MemoProjectSource = nullptr;
    QMenu *miMainFile, *miMainScenario, *miMainTooltips, *miMainCodeEditor, *miMainHelp;

    // ---- welcome page
    Veltora::Studio::WelcomePage *welcomePage() const { return m_welcomePage; }

    // ---- templates page
    Veltora::Studio::TemplatesPage *templatesPage() const { return m_templatesPage; }
    QImage tooltipPreviewImage() override;
    void addNewTip(TBaseToolTipObject *Tip) override;
    TDesignerSurface *DesignerSurface() const;

    // ---- about and update dialogs (_VeltoraStudioMainAbout.cpp)
    void ShowAboutDialog();
    void ShowCheckUpdatesDialog();

protected:
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    // Building (one .cpp per concern).
    void buildActions();
    std::array<QWidget *, Veltora::Studio::StudioPageCount> pageWidgets() const;
    void showOnlyPage(Page Shown);
    void buildMenu();
    void EmbeddTheCodeEditor();
    void applyHints();
    void connectCommands();
    void connectProjectSettings();
    void actionProjectSettings();
    void actionFileSaveAs();
    void actionFileSave();
    void actionFileOpen();
    void actionMergeScript();
    void timerLoadDelayedTimer();
    void loadSettingsAndTemplates();
    void takeOverLegacyWebSettings();
    void followDocument();
    void saveSettingsAndTemplates();
    void applyStoredBounds();
    void languageChanged();
    void setupLanguages();
    static QString GetFirstDraggedFile(const QList<QUrl> &Urls);
    // While an editor works on a live part of the project, keeps Request for its end.
    bool deferWhileEditing(const std::function<void()> &Request);

    Veltora::Studio::StudioDocument *m_document = nullptr;
    Veltora::Studio::SideBar *m_sideBar = nullptr;
    Veltora::Studio::PlayCommands *m_play = nullptr;
    Veltora::Studio::CodePage *m_codePage = nullptr;
    Veltora::Studio::DesignPage *m_designPage = nullptr;
    Veltora::Studio::WelcomePage *m_welcomePage = nullptr;
    Veltora::Studio::SettingsPage *m_settingsPage = nullptr;
    Veltora::Studio::TemplatesPage *m_templatesPage = nullptr;
    bool FHandleDragDirectly = false;
    bool FFirstTimeOnShow = true;
    bool FCreated = false;
    // A close came during a nested wait: the window closes once the wait has ended.
    bool FCloseAfterNestedWaits = false;
    int FTimerLoadDelayedTag = 0;
    QString FTimerLoadDelayedTagString;
    std::array<QAction *, Veltora::Studio::CommandCount> m_commandActions{};
};

// The main window; null until it exists and after it is gone.
extern QPointer<TfrmVeltoraStudioMain> frmVeltoraStudioMain;

// Waits while processing events (a nested wait: closing the window is refused meanwhile).
void Delay(int Milliseconds);
