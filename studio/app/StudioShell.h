#pragma once
// What a page may ask of the window that hosts it. The pages sit below the main
// window (they never include it); the window implements this interface and hands it
// to each page it builds, so a page reaches the document, the settings, the
// templates and the commands without knowing the window's class.

#include "app/StudioCommands.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QImage;
class QWidget;
class TBaseToolTipObject;
class TTooltipTemplatesManager;
class TVeltoraAppSettings;
class TVerbalix;
class TVerbalixDispatcher;
class TqvGlyphsLayerManager;

namespace Veltora::Studio {

class StudioDocument;

class StudioShell
{
public:
    virtual ~StudioShell() = default;

    // ---- what every page uses
    virtual StudioDocument *document() const = 0;
    virtual TVeltoraAppSettings *appSettings() const = 0;
    virtual TTooltipTemplatesManager *templatesManager() const = 0;
    // The window's translation component (its texts looked up by key, "IDS_4" ...).
    virtual TVerbalix *lang() const = 0;
    // The translated text of Key (English when missing).
    virtual QString text(const char *Key, const char *English) const = 0;
    virtual void showPage(StudioPage Page) = 0;
    // Runs Command, showing any failure in the message box; false when it failed.
    virtual bool runCommand(const std::function<void()> &Command) = 0;

    // ---- commands: every command has its action from the window's start on
    virtual QAction *action(Command Id) const = 0;
    // Connects the command to Handler, run through runCommand.
    virtual void onCommand(Command Id, std::function<void()> Handler) = 0;
    // Adds the commands' actions to a menu or widget; an empty entry is a separator.
    virtual void addCommands(QWidget *Menu, std::initializer_list<std::optional<Command>> Ids) = 0;
    // The command a widget was marked with by setCommandOf (null when none).
    virtual QAction *commandActionOf(const QObject *Widget) const = 0;

    // ---- the welcome page's needs
    // Loads FileName shortly after, once the open project's unsaved changes are settled
    // (nothing is loaded when the user keeps the open project).
    virtual void openProjectDelayed(const QString &FileName) = 0;

    // ---- the design page's needs
    // The glyph layers the icons are drawn with: layer 1 draws the simplified icons with
    // the user's brushes, layer 2 keeps their defaults.
    virtual TqvGlyphsLayerManager *glyphsLayerManager() const = 0;
    // A scenario plays or a publish runs: play, preview and publish wait.
    virtual bool isBusy() const = 0;

    // ---- the settings page's needs
    // Switches the language of every form and loads translation files.
    virtual TVerbalixDispatcher *languageDispatcher() const = 0;

    // ---- the templates page's needs
    // The designer's picture of the selected tooltip, without the selection frame.
    virtual QImage tooltipPreviewImage() = 0;
    // Takes Tip over into the open project: listed, selected, the project marked changed.
    virtual void addNewTip(TBaseToolTipObject *Tip) = 0;
};

// Marks a widget as standing for a command (a tool button, a welcome tile).
inline void setCommandOf(QObject *Widget, Command Id) { Widget->setProperty(CommandProperty, int(Id)); }

} // namespace Veltora::Studio
