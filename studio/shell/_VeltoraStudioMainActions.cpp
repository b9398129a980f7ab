// The main window's action list: every command with its caption, shortcut and
// two-part hint ("short|long"; the long part shows in the status bar), and the menu.
#include "shell/_VeltoraStudioMain.h"

#include "app/FormBuilding.h"
#include "app/StudioIcons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
struct TActionRow
{
    const char *Name, *Category, *Caption, *Shortcut, *Hint;
    TStudioIcon Icon;
};

// Shortcuts are stored with Ctrl, as the platform's command modifier.
const TActionRow ActionRows[] = {
    {"actionFileNew", "File", "New", "Ctrl+N", "New project|Create new project", TStudioIcon::New},
    {"actionFileOpen", "File", "Open", "Ctrl+O", "Open|Open project from the file on the disk", TStudioIcon::Open},
    {"actionFileSave", "File", "Save", "Ctrl+S", "Save|Save the current file to the disk", TStudioIcon::Save},
    {"actionFileSaveAs", "File", "Save As...", "Ctrl+Shift+S", "Save As|Save the current file under different name",
     TStudioIcon::SaveAs},
    {"actionExit", "File", "Exit", "", "Exit|Exit application", TStudioIcon::Exit},
    {"actionPlayCurrentProject", "File", "Play", "F9", "Play|Play the current project scenario", TStudioIcon::Play},
    {"actionPlayWithProgress", "File", "Play with Progress", "Shift+F9",
     "Play with progress|Play the scenario with a window that counts the tooltips and can stop", TStudioIcon::Play},
    {"actionMergeScript", "File", "Merge", "Ctrl+M", "Merge|Insert elements from another script file",
     TStudioIcon::Merge},
    {"actionProjectSettings", "File", "Settings", "F10", "Project Settings|Configure settings for the current project",
     TStudioIcon::ProjectSettings},
    {"actionProjectAudioSettings", "File", "Audio", "F11",
     "Project audio|Configure background audio settings for the whole project", TStudioIcon::Audio},
    {"actionPublish", "File", "Publish", "Ctrl+P", "Publish|Publish the current project for stand-alone player",
     TStudioIcon::Publish},
    {"actionAddNewTip", "ProjectTree", "Add", "Ctrl+A", "Add new tooltip|Add new tooltip to the current project",
     TStudioIcon::Add},
    {"actionSelectedDelete", "ProjectTree", "Delete", "Ctrl+Del", "Delete|Delete the selected tooltip from the project",
     TStudioIcon::Delete},
    {"actionProjectClear", "ProjectTree", "Clear", "", "Clear|Remove all items from the current project",
     TStudioIcon::Clear},
    {"actionMoveUp", "ProjectTree", "Move Up", "Ctrl+Up", "Move Up|Move the selected element one step up",
     TStudioIcon::MoveUp},
    {"actionMoveDown", "ProjectTree", "Move Down", "Ctrl+Down", "Move Down|Move the selected element one step down",
     TStudioIcon::MoveDown},
    {"actionSelectedCut", "ProjectTree", "Cut", "Ctrl+X", "Cut|Cut the selected element to the clipboard",
     TStudioIcon::Cut},
    {"actionSelectedCopy", "ProjectTree", "Copy", "Ctrl+C", "Copy|Copy the selected element into the clipboard",
     TStudioIcon::Copy},
    {"actionPaste", "ProjectTree", "Tooltip", "Ctrl+V", "Paste|Paste element from the clipboard", TStudioIcon::Paste},
    {"actionPasteStyle", "ProjectTree", "Style", "Ctrl+Shift+V",
     "Paste Style|Paste tooltip's design properties from the clipboard", TStudioIcon::Paste},
    {"actionPasteControls", "ProjectTree", "Style of Controls", "",
     "Paste Style of Controls|Paste the design of tooltip controls from the clipboard", TStudioIcon::Paste},
    {"actionDuplicateTip", "ProjectTree", "Duplicate", "", "Duplicate|Duplicate the selected tooltip",
     TStudioIcon::Duplicate},
    {"actionUndeleteLastTip", "ProjectTree", "Undelete", "Ctrl+Z", "Undelete|Undelete the last deleted tip",
     TStudioIcon::Undelete},
    {"actionPreviewSelected", "ProjectTree", "Preview", "", "Preview|Play current tooltip only", TStudioIcon::Preview},
    {"actionClickEditor", "Editor", "", "", "Edit position|Edit the selected tooltip pointer position",
     TStudioIcon::Pointer},
    {"actionDisplayXYPopup", "Editor", "", "", "Edit position|Edit the selected tooltip pointer position",
     TStudioIcon::Pointer},
    {"actionSelectAudioForTip", "Editor", "", "", "Configure audio|Configure audio settings for the selected tooltip",
     TStudioIcon::Audio},
    {"actionEditTipAnimation", "Editor", "", "", "Edit animation|Configure settings for the tooltip's animation",
     TStudioIcon::Animation},
    {"actionEditDimming", "Editor", "", "", "Dimming|Configure the dimming settings for the selected tooltip",
     TStudioIcon::Dimming},
    {"actionBitmapEditorClear", "BitmapEditor", "Clear", "", "Clear|Clear the bitmap", TStudioIcon::Clear},
    {"actionBitmapEditorLoadFile", "BitmapEditor", "Load...", "", "Load|Load bitmap image from the file on disk",
     TStudioIcon::Open},
    {"ActionHelpContents", "Help", "Contents", "", "Help contents|Display help contents", TStudioIcon::Help},
    {"ActionHelpProperties", "Help", "Properties Table", "", "", TStudioIcon::Help},
    {"ActionHelpQuickIntro", "Help", "Intro", "", "Quick Intro|Display intro tour", TStudioIcon::Play},
    {"ActionHelpTooltipsIntro", "Help", "Tooltips", "", "Tooltips intro|Display intro for the available tooltips",
     TStudioIcon::Preview},
    {"ActionHelpOpenExamples", "Help", "Examples", "", "Examples|Open examples folder", TStudioIcon::Examples},
    {"ActionHelpForum", "Help", "Forum", "", "Forum|Open web forum", TStudioIcon::Forum},
    {"ActionHelpSupport", "Help", "Support", "", "Support|Display support page", TStudioIcon::Support},
    {"ActionHelpCheckUpdates", "Help", "Updates", "", "Check updates|Check for available updates",
     TStudioIcon::Updates},
    {"ActionHelpAbout", "Help", "About", "", "About|About application", TStudioIcon::Information},
    {"ActionWelcomePageExpandRecentFiles", "WelcomePage", "", "", "", TStudioIcon::Open},
    {"ActionWelcomePageExpandFavorites", "WelcomePage", "", "", "", TStudioIcon::Open},
    {"ActionWelcomePageAddToFavorites", "WelcomePage", "Add to Favorites", "",
     "Add to favorites|Add the recent file to the favorites list", TStudioIcon::Add},
    {"ActionWelcomePageRemoveFromFavorites", "WelcomePage", "Remove", "",
     "Remove from Favorites|Remove the selected file from the Favorites list", TStudioIcon::Delete},
    {"ActionAppSettings", "Settings", "SETTINGS", "", "Settings|Configure the application settings",
     TStudioIcon::Settings},
    {"ActionTemplates", "Settings", "TEMPLATES", "", "Templates|Manage tooltip templates", TStudioIcon::Templates},
    {"ActionAppSettingsIconsFill", "Settings", "Fill...", "", "Fill|Edit icon fill settings", TStudioIcon::Design},
    {"ActionAppSettingsIconsStroke", "Settings", "Stroke...", "", "Stroke|Edit icons stroke settings",
     TStudioIcon::Design},
    {"ActionResetIconBrushes", "Settings", "Reset", "", "Reset|Reset customization to the default value",
     TStudioIcon::Undelete},
    {"ActionAddToTemplates", "Templates", "Add to Templates", "", "Add to Templates|Add the selected tooltip to the Templates",
     TStudioIcon::Templates},
    {"ActionAddFromTemplates", "Templates", "Add from Templates", "",
     "Add from Templates|Add new tooltip from the Templates", TStudioIcon::Templates},
    {"ActionTemplatesClearCategory", "Templates", "Clear", "",
     "Clear category|Deletes all templates from the selected category", TStudioIcon::Clear},
};

const char *const FileMenu[] = {"actionFileNew", "actionFileOpen", "actionFileSave", "actionFileSaveAs", "",
                                "actionMergeScript", "", "actionExit"};
const char *const ScenarioMenu[] = {"actionPlayCurrentProject", "actionPlayWithProgress", "actionPublish", "", "actionProjectSettings",
                                    "actionProjectAudioSettings"};
const char *const TooltipsMenu[] = {"actionAddNewTip", "actionDuplicateTip", "actionSelectedDelete",
                                    "actionUndeleteLastTip", "actionProjectClear", "", "actionMoveUp",
                                    "actionMoveDown", "", "actionSelectedCut", "actionSelectedCopy", "actionPaste",
                                    "actionPasteStyle", "actionPasteControls", "", "actionPreviewSelected", "",
                                    "ActionAddToTemplates", "ActionAddFromTemplates"};
const char *const HelpMenu[] = {"ActionHelpContents", "ActionHelpProperties", "", "ActionHelpQuickIntro",
                                "ActionHelpTooltipsIntro", "ActionHelpOpenExamples", "", "ActionHelpForum",
                                "ActionHelpSupport", "ActionHelpCheckUpdates", "", "ActionHelpAbout"};
} // namespace

void TfrmVeltoraStudioMain::buildActions()
{
    for (const TActionRow &row : ActionRows) {
        QAction *a = NewNamed<QAction>(this, row.Name, QString::fromUtf8(row.Caption));
        a->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(QString::fromUtf8(row.Hint));
        a->setProperty("Category", QString::fromLatin1(row.Category));
        a->setProperty("Icon", int(row.Icon));
        a->setIcon(QIcon(StudioIconPixmap(row.Icon, 32, false)));
        addAction(a);
        Actions.insert(QLatin1String(row.Name), a);
    }
}

void TfrmVeltoraStudioMain::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    miMainFile = NewNamed<QMenu>(bar, "miMainFile", QStringLiteral("File"));
    miMainScenario = NewNamed<QMenu>(bar, "miMainScenario", QStringLiteral("Scenario"));
    miMainTooltips = NewNamed<QMenu>(bar, "miMainTooltips", QStringLiteral("Tooltips"));
    miMainCodeEditor = NewNamed<QMenu>(bar, "miMainCodeEditor", QStringLiteral("Code Editor"));
    miMainHelp = NewNamed<QMenu>(bar, "miMainHelp", QStringLiteral("Help"));
    const auto fill = [this](QMenu *Menu, const auto &Names) {
        for (const char *n : Names) {
            if (*n) Menu->addAction(Actions.value(QLatin1String(n)));
            else Menu->addSeparator();
        }
    };
    fill(miMainFile, FileMenu);
    fill(miMainScenario, ScenarioMenu);
    fill(miMainTooltips, TooltipsMenu);
    fill(miMainHelp, HelpMenu);
    for (QMenu *m : {miMainFile, miMainScenario, miMainTooltips, miMainCodeEditor, miMainHelp}) bar->addMenu(m);
}
