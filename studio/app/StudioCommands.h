#pragma once
// The studio's commands: one identifier per action of the main window, so that a
// misspelt command does not compile. Every action keeps its object name
// ("actionFileNew", ...): translation data and hints key on those names.

#include <array>

namespace Veltora::Studio {

enum class Command : int
{
    FileNew,
    FileOpen,
    FileSave,
    FileSaveAs,
    Exit,
    PlayCurrentProject,
    PlayWithProgress,
    MergeScript,
    ProjectSettings,
    ProjectAudioSettings,
    Publish,
    AddNewTip,
    SelectedDelete,
    ProjectClear,
    MoveUp,
    MoveDown,
    SelectedCut,
    SelectedCopy,
    Paste,
    PasteStyle,
    PasteControls,
    DuplicateTip,
    UndeleteLastTip,
    PreviewSelected,
    ClickEditor,
    DisplayXYPopup,
    SelectAudioForTip,
    EditTipAnimation,
    EditDimming,
    BitmapEditorClear,
    BitmapEditorLoadFile,
    HelpContents,
    HelpProperties,
    HelpQuickIntro,
    HelpTooltipsIntro,
    HelpOpenExamples,
    HelpForum,
    HelpSupport,
    HelpCheckUpdates,
    HelpAbout,
    WelcomePageExpandRecentFiles,
    WelcomePageExpandFavorites,
    WelcomePageAddToFavorites,
    WelcomePageRemoveFromFavorites,
    AppSettings,
    Templates,
    AppSettingsIconsFill,
    AppSettingsIconsStroke,
    ResetIconBrushes,
    AddToTemplates,
    AddFromTemplates,
    TemplatesClearCategory,
};

inline constexpr int CommandCount = int(Command::TemplatesClearCategory) + 1;

namespace detail {
// Indexed by Command; the names are contracts of the translation data.
inline constexpr std::array<const char *, CommandCount> CommandObjectNames = {
        "actionFileNew",
        "actionFileOpen",
        "actionFileSave",
        "actionFileSaveAs",
        "actionExit",
        "actionPlayCurrentProject",
        "actionPlayWithProgress",
        "actionMergeScript",
        "actionProjectSettings",
        "actionProjectAudioSettings",
        "actionPublish",
        "actionAddNewTip",
        "actionSelectedDelete",
        "actionProjectClear",
        "actionMoveUp",
        "actionMoveDown",
        "actionSelectedCut",
        "actionSelectedCopy",
        "actionPaste",
        "actionPasteStyle",
        "actionPasteControls",
        "actionDuplicateTip",
        "actionUndeleteLastTip",
        "actionPreviewSelected",
        "actionClickEditor",
        "actionDisplayXYPopup",
        "actionSelectAudioForTip",
        "actionEditTipAnimation",
        "actionEditDimming",
        "actionBitmapEditorClear",
        "actionBitmapEditorLoadFile",
        "ActionHelpContents",
        "ActionHelpProperties",
        "ActionHelpQuickIntro",
        "ActionHelpTooltipsIntro",
        "ActionHelpOpenExamples",
        "ActionHelpForum",
        "ActionHelpSupport",
        "ActionHelpCheckUpdates",
        "ActionHelpAbout",
        "ActionWelcomePageExpandRecentFiles",
        "ActionWelcomePageExpandFavorites",
        "ActionWelcomePageAddToFavorites",
        "ActionWelcomePageRemoveFromFavorites",
        "ActionAppSettings",
        "ActionTemplates",
        "ActionAppSettingsIconsFill",
        "ActionAppSettingsIconsStroke",
        "ActionResetIconBrushes",
        "ActionAddToTemplates",
        "ActionAddFromTemplates",
        "ActionTemplatesClearCategory",
};
} // namespace detail

// The object name of the command's action.
constexpr const char *commandObjectName(Command Id) { return detail::CommandObjectNames[std::size_t(Id)]; }

// The property by which a widget that stands for a command (a tool button, a welcome
// tile) names it.
inline constexpr const char *CommandProperty = "Command";

// The main window's pages, in the order of the side bar.
enum class StudioPage : int
{
    Welcome,
    Design,
    Code,
    Settings,
    Templates
};
inline constexpr int StudioPageCount = int(StudioPage::Templates) + 1;

} // namespace Veltora::Studio
