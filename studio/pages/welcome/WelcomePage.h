#pragma once
// The welcome page: the command tiles, the recent files and the favourites (each a
// list of file frames that a header button folds away), the example projects, the
// update check's state on its tile, and the reopen drop-down that lends the recent
// list to the design page's Open button.

#include <QString>
#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QFrame;
class QScrollArea;
class QTimer;
class QToolButton;
class TqvGlyphsLayerManager;
class TqvMultiLayerGlyph;
enum class TStudioIcon;

namespace Veltora::Studio {

class StudioShell;
class UpdateCheckGlyphs;
class WelcomeLayout;

class WelcomePage final : public QWidget
{
    Q_OBJECT
public:
    // Named "LayoutWelcome"; its glyphs follow Glyphs.
    WelcomePage(StudioShell &Shell, TqvGlyphsLayerManager *Glyphs, QWidget *parent = nullptr);

    // Puts the reopen drop-down's button beside the "btFileOpen" button inside Toolbar.
    void placeReopenButton(QWidget *Toolbar);
    // Builds the lists from the settings and folds them as the settings say (at start-up).
    void applySettings();
    // Builds every list anew (their frames follow the look).
    void rebuildLists();
    // The recent list changed: it is built anew shortly (once for several changes).
    void recentFilesChanged();
    // Starts the automatic update check; its state shows on the updates tile.
    void startUpdateCheck();

    // Opens an entry of the recent list (or of the favourites); a missing file is
    // offered for removal from that list.
    void openRecentFile(const QString &FileName, bool FromFavorites = false);
    void addToFavorites(const QString &FileName);
    void removeFromFavorites(const QString &FileName);
    bool isRecentFilesExpanded() const;
    bool isFavoritesExpanded() const;
    // The example projects of the resources folder, by name.
    static QStringList exampleProjects();

    // A layered glyph named Name showing Icon at Size pixels.
    static TqvMultiLayerGlyph *newGlyph(QWidget *Parent, const QString &Name, TStudioIcon Icon, int Size,
                                        TqvGlyphsLayerManager *Glyphs);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    // The tiles, built on Page and laid out by Layout.
    void buildTiles(QWidget *Page, WelcomeLayout *Layout);
    void buildLists(QWidget *Lists);
    void buildReopenDropDown();
    void wireCommands();
    void toggleReopenDropDown();
    void reopenDropDownClosed();
    // A list's frames are built only while it shows: folded, it keeps none.
    void rebuildRecentFiles();
    void rebuildFavorites();
    void buildRecentFiles();
    void buildFavorites();
    void rebuildWhenShown(QScrollArea *Box, bool &Built, void (WelcomePage::*Build)());
    void fillExamples();
    void expandRecentFiles(bool Expand);
    void expandFavorites(bool Expand);

    StudioShell &m_shell;
    TqvGlyphsLayerManager *m_glyphs;
    UpdateCheckGlyphs *m_updateCheck = nullptr;
    QTimer *m_rebuildRecentTimer = nullptr;
    QScrollArea *m_recentFiles = nullptr, *m_favorites = nullptr, *m_examples = nullptr;
    QWidget *m_recentGroup = nullptr, *m_favoritesGroup = nullptr;
    QBoxLayout *m_listsColumn = nullptr;
    QToolButton *m_expandRecent = nullptr, *m_expandFavorites = nullptr;
    QToolButton *m_reopenButton = nullptr;
    bool m_recentBuilt = false, m_favoritesBuilt = false;
    QFrame *m_reopenPopup = nullptr, *m_reopenPanel = nullptr;
};

} // namespace Veltora::Studio
