// The main window's action list: every command with its caption, shortcut and
// two-part hint ("short|long"; the long part shows in the status bar), and the menu.
#include "shell/MainWindowPrivate.h"

#include "app/FormBuilding.h"
#include "app/StudioIcons.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using Veltora::Studio::Command;
using Veltora::Studio::CommandProperty;

namespace {
// One row per command: its id, group, caption, shortcut, two-part hint and icon, read once by
// buildActions.
struct TActionRow
{
    // The id's numeric value is the slot in m_commandActions. If an id were repeated, the later
    // row would take the slot and the earlier action would remain unreachable through action().
    Command Id;
    // An empty Shortcut gives an empty QKeySequence, which means no shortcut. An empty Hint, as on
    // the properties table row, leaves the tool tip empty.
    const char *Category, *Caption, *Shortcut, *Hint;
    // Stored on the action both as its icon and as the integer Icon property.
    TStudioIcon Icon;
};

// Shortcuts are stored with Ctrl, as the platform's command modifier.
const TActionRow ActionRows[] = {
        {Command::FileNew, "File", "New", "Ctrl+N", "New project|Create new project", TStudioIcon::New},
        {Command::FileOpen, "File", "Open", "Ctrl+O", "Open|Open project from the file on the disk", TStudioIcon::Open},
        {Command::FileSave, "File", "Save", "Ctrl+S", "Save|Save the current file to the disk", TStudioIcon::Save},
        {Command::FileSaveAs, "File", "Save As...", "Ctrl+Shift+S",
         "Save As|Save the current file under different name", TStudioIcon::SaveAs},
        {Command::Exit, "File", "Exit", "", "Exit|Exit application", TStudioIcon::Exit},
        {Command::PlayCurrentProject, "File", "Play", "F9", "Play|Play the current project scenario",
         TStudioIcon::Play},
        {Command::PlayWithProgress, "File", "Play with Progress", "Shift+F9",
         "Play with progress|Play the scenario with a window that counts the tooltips and can stop", TStudioIcon::Play},
        {Command::MergeScript, "File", "Merge", "Ctrl+M", "Merge|Insert elements from another script file",
         TStudioIcon::Merge},
        {Command::ProjectSettings, "File", "Settings", "F10",
         "Project Settings|Configure settings for the current project", TStudioIcon::ProjectSettings},
        {Command::ProjectAudioSettings, "File", "Audio", "F11",
         "Project audio|Configure background audio settings for the whole project", TStudioIcon::Audio},
        {Command::Publish, "File", "Publish", "Ctrl+P", "Publish|Publish the current project for stand-alone player",
         TStudioIcon::Publish},
        {Command::AddNewTip, "ProjectTree", "Add", "Ctrl+A", "Add new tooltip|Add new tooltip to the current project",
         TStudioIcon::Add},
        {Command::SelectedDelete, "ProjectTree", "Delete", "Ctrl+Del",
         "Delete|Delete the selected tooltip from the project", TStudioIcon::Delete},
        {Command::ProjectClear, "ProjectTree", "Clear", "", "Clear|Remove all items from the current project",
         TStudioIcon::Clear},
        {Command::MoveUp, "ProjectTree", "Move Up", "Ctrl+Up", "Move Up|Move the selected element one step up",
         TStudioIcon::MoveUp},
        {Command::MoveDown, "ProjectTree", "Move Down", "Ctrl+Down",
         "Move Down|Move the selected element one step down", TStudioIcon::MoveDown},
        {Command::SelectedCut, "ProjectTree", "Cut", "Ctrl+X", "Cut|Cut the selected element to the clipboard",
         TStudioIcon::Cut},
        {Command::SelectedCopy, "ProjectTree", "Copy", "Ctrl+C", "Copy|Copy the selected element into the clipboard",
         TStudioIcon::Copy},
        {Command::Paste, "ProjectTree", "Tooltip", "Ctrl+V", "Paste|Paste element from the clipboard",
         TStudioIcon::Paste},
        {Command::PasteStyle, "ProjectTree", "Style", "Ctrl+Shift+V",
         "Paste Style|Paste tooltip's design properties from the clipboard", TStudioIcon::Paste},
        {Command::PasteControls, "ProjectTree", "Style of Controls", "",
         "Paste Style of Controls|Paste the design of tooltip controls from the clipboard", TStudioIcon::Paste},
        {Command::DuplicateTip, "ProjectTree", "Duplicate", "", "Duplicate|Duplicate the selected tooltip",
         TStudioIcon::Duplicate},
        {Command::UndeleteLastTip, "ProjectTree", "Undelete", "Ctrl+Z", "Undelete|Undelete the last deleted tip",
         TStudioIcon::Undelete},
        {Command::PreviewSelected, "ProjectTree", "Preview", "", "Preview|Play current tooltip only",
         TStudioIcon::Preview},
        {Command::ClickEditor, "Editor", "", "", "Edit position|Edit the selected tooltip pointer position",
         TStudioIcon::Pointer},
        {Command::DisplayXYPopup, "Editor", "", "", "Edit position|Edit the selected tooltip pointer position",
         TStudioIcon::Pointer},
        {Command::SelectAudioForTip, "Editor", "", "",
         "Configure audio|Configure audio settings for the selected tooltip", TStudioIcon::Audio},
        {Command::EditTipAnimation, "Editor", "", "", "Edit animation|Configure settings for the tooltip's animation",
         TStudioIcon::Animation},
        {Command::EditDimming, "Editor", "", "", "Dimming|Configure the dimming settings for the selected tooltip",
         TStudioIcon::Dimming},
        {Command::BitmapEditorClear, "BitmapEditor", "Clear", "", "Clear|Clear the bitmap", TStudioIcon::Clear},
        {Command::BitmapEditorLoadFile, "BitmapEditor", "Load...", "", "Load|Load bitmap image from the file on disk",
         TStudioIcon::Open},
        {Command::HelpContents, "Help", "Contents", "", "Help contents|Display help contents", TStudioIcon::Help},
        {Command::HelpProperties, "Help", "Properties Table", "", "", TStudioIcon::Help},
        {Command::HelpQuickIntro, "Help", "Intro", "", "Quick Intro|Display intro tour", TStudioIcon::Play},
        {Command::HelpTooltipsIntro, "Help", "Tooltips", "", "Tooltips intro|Display intro for the available tooltips",
         TStudioIcon::Preview},
        {Command::HelpOpenExamples, "Help", "Examples", "", "Examples|Open examples folder", TStudioIcon::Examples},
        {Command::HelpForum, "Help", "Forum", "", "Forum|Open web forum", TStudioIcon::Forum},
        {Command::HelpSupport, "Help", "Support", "", "Support|Display support page", TStudioIcon::Support},
        {Command::HelpCheckUpdates, "Help", "Updates", "", "Check updates|Check for available updates",
         TStudioIcon::Updates},
        {Command::HelpAbout, "Help", "About", "", "About|About application", TStudioIcon::Information},
        {Command::WelcomePageExpandRecentFiles, "WelcomePage", "", "",
         "Recent files|Show or hide the list of recent files", TStudioIcon::Open},
        {Command::WelcomePageExpandFavorites, "WelcomePage", "", "",
         "Favorites|Show or hide the list of favorite files", TStudioIcon::Open},
        {Command::WelcomePageAddToFavorites, "WelcomePage", "Add to Favorites", "",
         "Add to favorites|Add the recent file to the favorites list", TStudioIcon::Add},
        {Command::WelcomePageRemoveFromFavorites, "WelcomePage", "Remove", "",
         "Remove from Favorites|Remove the selected file from the Favorites list", TStudioIcon::Delete},
        {Command::AppSettings, "Settings", "SETTINGS", "", "Settings|Configure the application settings",
         TStudioIcon::Settings},
        {Command::Templates, "Settings", "TEMPLATES", "", "Templates|Manage tooltip templates", TStudioIcon::Templates},
        {Command::AppSettingsIconsFill, "Settings", "Fill...", "", "Fill|Edit icon fill settings", TStudioIcon::Design},
        {Command::AppSettingsIconsStroke, "Settings", "Stroke...", "", "Stroke|Edit icons stroke settings",
         TStudioIcon::Design},
        {Command::ResetIconBrushes, "Settings", "Reset", "", "Reset|Reset customization to the default value",
         TStudioIcon::Undelete},
        {Command::AddToTemplates, "Templates", "Add to Templates", "",
         "Add to Templates|Add the selected tooltip to the Templates", TStudioIcon::Templates},
        {Command::AddFromTemplates, "Templates", "Add from Templates", "",
         "Add from Templates|Add new tooltip from the Templates", TStudioIcon::Templates},
        {Command::TemplatesClearCategory, "Templates", "Clear", "",
         "Clear category|Deletes all templates from the selected category", TStudioIcon::Clear},
};

} // namespace

void TfrmVeltoraStudioMain::Private::buildActions()
{
    for (const TActionRow &row : ActionRows) {
        // Each action is named through commandObjectName, so the command can be found by its
        // object name.
        QAction *a = NewNamed<QAction>(&q, Veltora::Studio::commandObjectName(row.Id), QString::fromUtf8(row.Caption));
        a->setShortcut(QKeySequence(QString::fromLatin1(row.Shortcut)));
        // WindowShortcut makes a shortcut fire while focus is anywhere in this window, not only
        // when a menu holding the action is open.
        a->setShortcutContext(Qt::WindowShortcut);
        a->setToolTip(QString::fromUtf8(row.Hint));
        a->setProperty("Category", QString::fromLatin1(row.Category));
        a->setProperty("Icon", int(row.Icon));
        a->setIcon(StudioIcon(row.Icon));
        // Adding the action to the window lets its shortcut work even when the action is in no
        // menu, as with the Editor and WelcomePage rows.
        q.addAction(a);
        m_commandActions[std::size_t(row.Id)] = a;
    }
    // Every Command slot must be filled by some row. A command without a row leaves a null slot,
    // and this assertion stops debug builds.
    Q_ASSERT(std::all_of(m_commandActions.begin(), m_commandActions.end(), [](QAction *a) { return a != nullptr; }));
}

// No range check: Id must be a Command that has a row, or the slot is null or out of range.
QAction *TfrmVeltoraStudioMain::action(Command Id) const { return d->m_commandActions[std::size_t(Id)]; }

void TfrmVeltoraStudioMain::onCommand(Command Id, std::function<void()> Handler)
{
    // Each call adds one more connection, so all handlers registered for a command run on trigger.
    // Each handler runs through RunCommand, which shows its failure in the message box.
    connect(action(Id), &QAction::triggered, this, [this, Handler = std::move(Handler)] { RunCommand(Handler); });
}

void TfrmVeltoraStudioMain::addCommands(QWidget *Menu, std::initializer_list<std::optional<Command>> Ids)
{
    for (const std::optional<Command> &id : Ids) {
        // An empty entry becomes a separator only on a QMenu; on other widgets it is skipped. For
        // example, the File list gives New, Open, Save, Save As, a separator, Merge, a separator,
        // Exit.
        if (id)
            Menu->addAction(action(*id));
        else if (auto *menu = qobject_cast<QMenu *>(Menu))
            menu->addSeparator();
    }
}

QAction *TfrmVeltoraStudioMain::commandActionOf(const QObject *Widget) const
{
    const QVariant id = Widget->property(CommandProperty);
    // A widget without the command property yields null; otherwise its integer is converted to a
    // Command and looked up.
    return id.isValid() ? action(Command(id.toInt())) : nullptr;
}

void TfrmVeltoraStudioMain::Private::buildMenu()
{
    QMenuBar *bar = q.menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    q.miMainFile = NewNamed<QMenu>(bar, "miMainFile", QStringLiteral("File"));
    q.miMainScenario = NewNamed<QMenu>(bar, "miMainScenario", QStringLiteral("Scenario"));
    q.miMainTooltips = NewNamed<QMenu>(bar, "miMainTooltips", QStringLiteral("Tooltips"));
    // The Code Editor menu gets no commands in buildMenu.
    q.miMainCodeEditor = NewNamed<QMenu>(bar, "miMainCodeEditor", QStringLiteral("Code Editor"));
    q.miMainHelp = NewNamed<QMenu>(bar, "miMainHelp", QStringLiteral("Help"));
    // A named nullopt keeps the separator entries readable in the lists below.
    const std::nullopt_t separator = std::nullopt;
    q.addCommands(q.miMainFile, {Command::FileNew, Command::FileOpen, Command::FileSave, Command::FileSaveAs, separator,
                                 Command::MergeScript, separator, Command::Exit});
    q.addCommands(q.miMainScenario, {Command::PlayCurrentProject, Command::PlayWithProgress, Command::Publish,
                                     separator, Command::ProjectSettings, Command::ProjectAudioSettings});
    q.addCommands(q.miMainTooltips,
                  {Command::AddNewTip, Command::DuplicateTip, Command::SelectedDelete, Command::UndeleteLastTip,
                   Command::ProjectClear, separator, Command::MoveUp, Command::MoveDown, separator,
                   Command::SelectedCut, Command::SelectedCopy, Command::Paste, Command::PasteStyle,
                   Command::PasteControls, separator, Command::PreviewSelected, separator, Command::AddToTemplates,
                   Command::AddFromTemplates});
    q.addCommands(q.miMainHelp, {Command::HelpContents, Command::HelpProperties, separator, Command::HelpQuickIntro,
                                 Command::HelpTooltipsIntro, Command::HelpOpenExamples, separator, Command::HelpForum,
                                 Command::HelpSupport, Command::HelpCheckUpdates, separator, Command::HelpAbout});
    // The menus appear on the bar in this order, which is independent of the order they were
    // created above.
    for (QMenu *m : {q.miMainFile, q.miMainScenario, q.miMainTooltips, q.miMainCodeEditor, q.miMainHelp})
        bar->addMenu(m);
}
