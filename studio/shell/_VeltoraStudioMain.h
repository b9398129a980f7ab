#pragma once
// The studio's main window, a shell around the five pages: side bar, menus, commands,
// page switch, drops and closing. Public names other forms and the exports reach are kept.

#include "app/StudioDialogs.h"
#include "app/StudioShell.h"
#include "common/_VeltoraUtils.h"
#include "text/qvConsts.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QPlainTextEdit;
class TDesignerSurface;
class TVeltoraDesignProject;
class TfrmVLTextEditor;
class TqvImageList;
namespace Veltora::Studio {
class DesignPage;
class PlayCommands;
class TemplatesPage;
class WelcomePage;
} // namespace Veltora::Studio

class TfrmVeltoraStudioMain final : public QMainWindow, public Veltora::Studio::StudioShell
{
    Q_OBJECT
public:
    using Command = Veltora::Studio::Command;
    using Page = Veltora::Studio::StudioPage;
    static inline const QString NonameProject = QStringLiteral("?Noname.vlproj");
    static inline const QString AppTitle = QStringLiteral("Veltora Studio");

    // Builds the widgets; FormCreate reads the settings and templates and opens the project.
    explicit TfrmVeltoraStudioMain(QWidget *parent = nullptr);
    ~TfrmVeltoraStudioMain() override;
    void FormCreate();

    // Fields other forms and the exports reach by these names.
    TVeltoraDesignProject *CurrentProject = nullptr, *DeletedTipsProject = nullptr;
    TTooltipTemplatesManager *TemplatesManager = nullptr;
    TVeltoraAppSettings *AppSettings = nullptr;
    TVerbalix *Lang;
    TVerbalixDispatcher *VerbalixDispatcher1 = nullptr;
    TqvGlyphsLayerManager *qvGlyphsLayerManager1;
    TqvImageList *imglistMain;
    QStringList CommandLine;                        // the program's arguments; the first show opens the first one
    TfrmVLTextEditor *FBuiltInTextEditor = nullptr; // the docked code editor (from FormCreate on)
    QPlainTextEdit *MemoProjectSource = nullptr;
    QMenu *miMainFile, *miMainScenario, *miMainTooltips, *miMainCodeEditor, *miMainHelp;

    // Pages. VisibleTab is none before the first switch.
    void SwitchToTab(Page Index, bool CallTabChanged);
    std::optional<Page> VisibleTab() const;
    Veltora::Studio::WelcomePage *welcomePage() const;
    Veltora::Studio::DesignPage *designPage() const;
    Veltora::Studio::TemplatesPage *templatesPage() const;
    Veltora::Studio::PlayCommands *playCommands() const;
    TDesignerSurface *DesignerSurface() const;
    void UpdateStrings();
    static void UpdateShortcutLabels(QObject *Component);
    void DisableMainForm(bool Disable);
    void DisplayNotFoundMessage(const QString &Text);
    void ShellOpenFile(const QString &FileName);
    // The translated text of Key in the window's data (English when missing).
    QString Text(const char *Key, const char *English) const;
    // A file dialog of the window, titled "Select file name...": files of the type
    // named Files (translated) with Suffix, or all files.
    TFileDialogRequest FileDialogRequest(TFileDialogRequest::TKind Kind, const QString &Files, const QString &Suffix);
    // Runs Command, showing any failure in the message box; false when it failed.
    bool RunCommand(const std::function<void()> &Command);
    // Shows an exception that reached the event loop and logs it.
    void MACOSException(const QString &Message);

    // Project workflow: the open project, its name and changed mark, its list, the selection.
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
    int AddTipToProject(TBaseToolTipObject *Tip);
    void DeleteTipFromProject(TBaseToolTipObject *Tip);
    void SynchProjectList();
    void AddFileToRecent(const QString &FileName);
    void SetSelectedElement(TBaseToolTipObject *Tip);
    TBaseToolTipObject *SelectedElement() const;
    void SelectProjectListItem(int Index); // the design page's list row Index
    // The bodies of the exported functions.
    void LoadProjectEx(const QString &FileName);
    void SaveProjectEx(const QString &FileName, bool AsCopy);
    void MergeProjectFileEx(const QString &FileName);
    int AddTipToProjectEx(TBaseToolTipObject *Tip);
    void DeleteTipFromProjectEx(TBaseToolTipObject *Tip);
    void SynchProjectListEx();
    void LoadAppSettingsEx();
    void SaveAppSettingsEx();

    // What the pages ask of the window.
    Veltora::Studio::StudioDocument *document() const override;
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
    bool isBusy() const override;
    void openProjectDelayed(const QString &FileName) override;
    TVerbalixDispatcher *languageDispatcher() const override { return VerbalixDispatcher1; }
    QImage tooltipPreviewImage() override;
    void addNewTip(TBaseToolTipObject *Tip) override;

protected:
    bool event(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void dragEnterEvent(QDragEnterEvent *Event) override;
    void dragMoveEvent(QDragMoveEvent *Event) override;
    void dropEvent(QDropEvent *Event) override;

private:
    // The shell's parts, and how it builds, wires and drives them (shell/MainWindowPrivate.h).
    class Private;
    std::unique_ptr<Private> d;
};

// The main window; null until it exists and after it is gone.
extern QPointer<TfrmVeltoraStudioMain> frmVeltoraStudioMain;

// Waits while processing events (a nested wait: closing the window is refused meanwhile).
void Delay(int Milliseconds);
