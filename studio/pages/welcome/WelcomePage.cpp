// The welcome page: the command tiles, the recent files and the favourites (each a
// list of file frames that a header button folds away), the example projects, and the
// reopen drop-down beside the design page's Open button.
#include "pages/welcome/WelcomePage.h"

#include "app/ActionHints.h"
#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "app/StudioShell.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "frames/_VeltoraFrameFavoriteItem.h"
#include "frames/_VeltoraFrameRecentFileItemOnWelcome.h"
#include "pages/welcome/UpdateCheckGlyphs.h"
#include "pages/welcome/WelcomeLayout.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace Veltora::Studio {

namespace {
// The least width of the lists beside the tiles: a list frame then shows the shipped
// examples' names whole.
constexpr int ListsLeastWidth = 330;

// The frames of a list's scroll box, in their order.
QList<TFrameFileItem *> listFrames(QScrollArea *Box)
{
    QList<TFrameFileItem *> frames;
    // A content widget without a layout gives an empty list; the trailing stretch has no widget
    // and is skipped.
    if (QLayout *l = Box->widget()->layout())
        for (int i = 0; i < l->count(); ++i)
            if (auto *f = qobject_cast<TFrameFileItem *>(l->itemAt(i)->widget())) frames.append(f);
    return frames;
}

QScrollArea *newListBox(QWidget *Parent, const char *Name)
{
    auto *box = NewNamed<QScrollArea>(Parent, Name);
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The frames take the list's width; a list leaves room for its scroll bar.
    box->setMinimumWidth(TFrameFileItem::MinimumFrameWidth + box->verticalScrollBar()->sizeHint().width());
    auto *content = new QWidget(box);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The trailing stretch keeps the frames packed at the top; rebuildList inserts each frame at
    // its own index, before this stretch.
    column->addStretch(1);
    box->setWidget(content);
    return box;
}

// Sets the toggle's arrow (its style name kept as the system names it) only when it differs.
void setToggleStyle(QToolButton *Button, bool Up)
{
    const QString style = Up ? QStringLiteral("arrowuptoolbutton") : QStringLiteral("arrowdowntoolbutton");
    // "StyleLookup" also serves as the toggle's state: reopenDropDownClosed reads it back to
    // decide whether the recent list shows.
    if (Button->property("StyleLookup").toString() == style) return;
    Button->setProperty("StyleLookup", style);
    Button->setArrowType(Up ? Qt::UpArrow : Qt::DownArrow);
}

// Releases Box's frames, each on its own after the click that may have led here.
void releaseFrames(QScrollArea *Box)
{
    auto *column = qobject_cast<QVBoxLayout *>(Box->widget()->layout());
    const QList<TFrameFileItem *> old = listFrames(Box);
    for (qsizetype i = old.size() - 1; i >= 0; --i) {
        column->removeWidget(old[i]);
        // Hidden now so the frame leaves the list at once, while its deletion waits.
        old[i]->hide();
        old[i]->deleteLater();
    }
}

// Builds Box's frames anew from the first entries of Files that a list shows.
template <class FrameClass>
void rebuildList(QScrollArea *Box, const TRecentlyUsedFiles *Files, const std::function<void(TFrameFileItem *)> &Wire)
{
    releaseFrames(Box);
    auto *column = qobject_cast<QVBoxLayout *>(Box->widget()->layout());
    // Only ShownCount entries become frames, in the list's own order; frame i goes to position i.
    for (int i = 0; i < Files->ShownCount(); ++i) {
        FrameClass *frame = CreateNewRecentFrame<FrameClass>(Files->Items(i)->FileName());
        frame->setParent(Box->widget());
        Wire(frame);
        column->insertWidget(i, frame);
    }
}
} // namespace

WelcomePage::WelcomePage(StudioShell &Shell, TqvGlyphsLayerManager *Glyphs, QWidget *parent)
    : QWidget(parent), m_shell(Shell), m_glyphs(Glyphs)
{
    setObjectName(QStringLiteral("LayoutWelcome"));
    // The page scrolls rather than widening the window beyond its minimum size.
    auto *scroll = NewNamed<QScrollArea>(this, "ScrollBoxWelcome");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    QWidget *page = NewNamed<QWidget>(scroll, "LayoutWelcomeContent");
    scroll->setWidget(page);
    auto *title = NewNamed<QLabel>(page, "LabelWelcomeTitle", QStringLiteral("Welcome to the Veltora® Studio!"));
    title->setProperty("pageTitle", true);
    // A narrow window breaks the welcome line rather than widening the page.
    title->setWordWrap(true);
    title->setCursor(Qt::PointingHandCursor);
    // The welcome line opens the about box.
    title->setProperty("clickable", true);
    // setCommandOf ties the line to the about command, which eventFilter triggers on mouse
    // release.
    setCommandOf(title, Command::HelpAbout);
    title->installEventFilter(this);
    // The tiles wrap and narrow before the page would scroll sideways; the lists take the
    // width the tiles leave (see WelcomeLayout).
    auto *body = new WelcomeLayout(nullptr, {QSize(150, 120), 128, 14, 24, ListsLeastWidth});
    buildTiles(page, body);
    auto *lists = NewNamed<QWidget>(page, "LayoutWelcomeLists");
    buildLists(lists);
    body->setLists(lists);
    // The lists take the page's height below the title, so that the examples show as many
    // rows as the window has room for.
    QBoxLayout *column = VBox(page, {title, body}, 24, 16);
    // Index 1 is the WelcomeLayout, which takes all height below the title.
    column->setStretch(1, 1);
    VBox(this, {scroll}, 0, 0);
    buildReopenDropDown();

    m_rebuildRecentTimer = NewNamed<QTimer>(this, "TimerRebuildRecent");
    // Single-shot and restarted by recentFilesChanged, so a burst of changes gives one rebuild.
    // For example, three changes 30 ms apart rebuild once, 100 ms after the last one.
    m_rebuildRecentTimer->setInterval(100);
    m_rebuildRecentTimer->setSingleShot(true);
    connect(m_rebuildRecentTimer, &QTimer::timeout, this, [this] { rebuildRecentFiles(); });
    wireCommands();
}

TqvMultiLayerGlyph *WelcomePage::newGlyph(QWidget *Parent, const QString &Name, TStudioIcon Icon, int Size,
                                          TqvGlyphsLayerManager *Glyphs)
{
    auto *g = new TqvMultiLayerGlyph(Parent);
    g->setObjectName(Name);
    g->setFixedSize(Size, Size);
    // The icon's enum value doubles as the image index, and its path data comes from
    // StudioIconPath.
    g->SetImageIndex(int(Icon));
    g->SetPathData(StudioIconPath(Icon));
    g->SetLayerManager(Glyphs);
    return g;
}

void WelcomePage::buildTiles(QWidget *Page, WelcomeLayout *Layout)
{
    struct TTile
    {
        const char *Name, *LabelName, *Text;
        Command Action;
        TStudioIcon Icon;
    };
    const TTile tiles[] = {
            {"RectangleNewProject", "LabelTileNewProject", "New project", Command::FileNew, TStudioIcon::New},
            {"RectangleOpenProject", "LabelTileOpenProject", "Open project", Command::FileOpen, TStudioIcon::Open},
            {"RectangleIntro", "LabelTileIntro", "Quick intro", Command::HelpQuickIntro, TStudioIcon::Play},
            {"RectangleTooltipsIntro", "LabelTileTooltipsIntro", "Tooltips intro", Command::HelpTooltipsIntro,
             TStudioIcon::Preview},
            {"RectangleExamples", "LabelTileExamples", "Examples", Command::HelpOpenExamples, TStudioIcon::Examples},
            {"RectangleForum", "LabelTileForum", "Forum", Command::HelpForum, TStudioIcon::Forum},
            {"RectangleSupport", "LabelTileSupport", "Support", Command::HelpSupport, TStudioIcon::Support},
            {"RectangleUpdates", "LabelTileUpdates", "Check for updates", Command::HelpCheckUpdates,
             TStudioIcon::Updates},
    };
    QFrame *updates = nullptr;
    for (const TTile &t : tiles) {
        QFrame *tile = new QFrame(Page);
        tile->setObjectName(QLatin1String(t.Name));
        // The "tile" property is what eventFilter looks for before running the command.
        tile->setProperty("tile", true);
        setCommandOf(tile, t.Action);
        // Matches the height WelcomeLayout gives every tile.
        tile->setFixedHeight(120);
        tile->setCursor(Qt::PointingHandCursor);
        tile->installEventFilter(this);
        QWidget *g = newGlyph(tile, QLatin1String(t.Name) + QStringLiteral("Glyph"), t.Icon, 48, m_glyphs);
        auto *label = new QLabel(QString::fromUtf8(t.Text), tile);
        label->setObjectName(QLatin1String(t.LabelName));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        VBox(tile, {HBox(nullptr, {nullptr, g, nullptr}, 0), label}, 10, 6);
        Layout->addTile(tile);
        if (t.Action == Command::HelpCheckUpdates) updates = tile;
    }
    // The glyphs object takes the updates tile as its parent, so it lives as long as that tile.
    m_updateCheck = new UpdateCheckGlyphs(m_shell, updates, m_glyphs);
}

void WelcomePage::buildLists(QWidget *Lists)
{
    // The lists: recent files and favourites fold into their headers; the examples stay.
    // A folding group: a header (a label and its toggle) above the list.
    const auto group = [Lists](const char *Name, const char *TopName, const char *LabelName, const char *Text,
                               const char *ButtonName, QToolButton **Button, const char *BoxName, QScrollArea **Box) {
        auto *g = NewNamed<QWidget>(Lists, Name);
        auto *top = NewNamed<QWidget>(g, TopName);
        auto *label = NewNamed<QLabel>(top, LabelName, QString::fromUtf8(Text));
        label->setProperty("listHeader", true);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        *Button = NewNamed<QToolButton>(top, ButtonName);
        (*Button)->setAutoRaise(true);
        // Groups start folded, with a down arrow; their list boxes are hidden at the end of
        // buildLists.
        setToggleStyle(*Button, false);
        HBox(top, {label, nullptr, *Button}, 0, 4);
        *Box = newListBox(g, BoxName);
        VBox(g, {top, *Box}, 0, 2);
        return g;
    };
    m_recentGroup = group("GridPanelLayoutRecentFiles", "LayoutRecentTop", "LabelRecentFiles", "Recent Files",
                          "sbExpandLatestFiles", &m_expandRecent, "ScrollRecentFiles", &m_recentFiles);
    m_favoritesGroup = group("LayoutFavorites", "LayoutFavoritesTop", "LabelFavorites", "Favorites",
                             "sbExpandFavorites", &m_expandFavorites, "VertScrollBoxFavorites", &m_favorites);
    auto *examplesTop = NewNamed<QLabel>(Lists, "LabelExamples", QStringLiteral("Examples"));
    QFont f = examplesTop->font();
    f.setBold(true);
    examplesTop->setFont(f);
    m_examples = newListBox(Lists, "ScrollExamples");
    // The examples list is never shorter than two frames.
    m_examples->setMinimumHeight(TFrameFileItem::FrameHeight * 2);
    m_listsColumn = VBox(Lists, {m_recentGroup, m_favoritesGroup, examplesTop, m_examples}, 0, 8);
    // The examples fill the column's height; an expanded group shares it (see expandRecentFiles).
    m_listsColumn->setStretchFactor(m_examples, 1);
    m_recentFiles->hide();
    // Hidden lists are not built yet; their frames are made on first unfold or in the drop-down.
    m_favorites->hide();
}

void WelcomePage::buildReopenDropDown()
{
    // The recent list in a popup, shown by a button beside the design page's Open button.
    m_reopenPopup = NewNamed<QFrame>(this, "popupRecentFiles");
    // As a popup it closes on a click outside; its Hide event, watched below, puts the recent list
    // back.
    m_reopenPopup->setWindowFlags(Qt::Popup);
    m_reopenPanel = NewNamed<QFrame>(m_reopenPopup, "PanelRecentFilesPopup");
    VBox(m_reopenPopup, {m_reopenPanel}, 0, 0);
    // The panel needs a layout, because toggleReopenDropDown adds the recent list box to it.
    new QVBoxLayout(m_reopenPanel);
    m_reopenPopup->installEventFilter(this);
    m_reopenButton = NewNamed<QToolButton>(this, "btDropDownReopen");
    m_reopenButton->setAutoRaise(true);
    m_reopenButton->setArrowType(Qt::DownArrow);
    m_reopenButton->setToolTip(QStringLiteral("Reopen|Open one of the recent files"));
    m_reopenButton->setFixedSize(16, 34);
    // Stays hidden until placeReopenButton finds the Open button.
    m_reopenButton->hide();
    connect(m_reopenButton, &QToolButton::clicked, this, [this] { toggleReopenDropDown(); });
}

void WelcomePage::placeReopenButton(QWidget *Toolbar)
{
    // If there is no "btFileOpen" child, or its row has no box layout, the button stays hidden.
    if (auto *open = Toolbar->findChild<QWidget *>(QStringLiteral("btFileOpen")))
        if (auto *row = qobject_cast<QBoxLayout *>(open->parentWidget()->layout())) {
            m_reopenButton->setParent(open->parentWidget());
            row->insertWidget(row->indexOf(open) + 1, m_reopenButton);
            m_reopenButton->show();
        }
}

void WelcomePage::wireCommands()
{
    m_shell.onCommand(Command::WelcomePageExpandRecentFiles, [this] {
        // Only one group is open at a time: expanding one folds the other first. For example, with
        // the favourites open, the recent command folds them, opens the recent files, and saves
        // recent=true, favourites=false.
        const bool expand = !isRecentFilesExpanded();
        if (expand) expandFavorites(false);
        expandRecentFiles(expand);
        m_shell.appSettings()->SetWelcomePageRecentExpanded(expand);
        m_shell.appSettings()->SetWelcomePageFavoritesExpanded(isFavoritesExpanded());
    });
    m_shell.onCommand(Command::WelcomePageExpandFavorites, [this] {
        const bool expand = !isFavoritesExpanded();
        if (expand) expandRecentFiles(false);
        expandFavorites(expand);
        m_shell.appSettings()->SetWelcomePageFavoritesExpanded(expand);
        m_shell.appSettings()->SetWelcomePageRecentExpanded(isRecentFilesExpanded());
    });
    // The toggle buttons go through the shell's actions, so a click and the command share one
    // path.
    connect(m_expandRecent, &QToolButton::clicked, m_shell.action(Command::WelcomePageExpandRecentFiles),
            &QAction::trigger);
    connect(m_expandFavorites, &QToolButton::clicked, m_shell.action(Command::WelcomePageExpandFavorites),
            &QAction::trigger);
    ShowActionHint(m_expandRecent, m_shell.action(Command::WelcomePageExpandRecentFiles));
    ShowActionHint(m_expandFavorites, m_shell.action(Command::WelcomePageExpandFavorites));
}

bool WelcomePage::eventFilter(QObject *Watched, QEvent *Event)
{
    // Any hiding of the popup, whether by an outside click or a frame's click, returns the list to
    // its group.
    if (Watched == m_reopenPopup && Event->type() == QEvent::Hide) reopenDropDownClosed();
    // The tiles and the welcome line run their commands.
    if (Event->type() == QEvent::MouseButtonRelease) {
        if (auto *w = qobject_cast<QWidget *>(Watched);
            w && (w->property("tile").toBool() || w->property("clickable").toBool())) {
            if (QAction *a = m_shell.commandActionOf(w)) a->trigger();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

void WelcomePage::toggleReopenDropDown()
{
    // A second click on the button closes the drop-down.
    if (m_reopenPopup->isVisible()) {
        m_reopenPopup->hide();
        return;
    }
    if (!m_recentBuilt) buildRecentFiles();
    // The same list box moves from its group into the popup and is shown there even if the group
    // is folded.
    m_recentGroup->layout()->removeWidget(m_recentFiles);
    m_recentFiles->setParent(m_reopenPanel);
    m_reopenPanel->layout()->addWidget(m_recentFiles);
    m_recentFiles->show();
    // The height is one frame per shown file plus 8, kept between one frame's height and 440. An
    // empty recent list still gets one frame's height, and a long one is capped and scrolls.
    m_reopenPopup->resize(TFrameFileItem::FrameWidth + 28,
                          qBound(TFrameFileItem::FrameHeight,
                                 m_shell.appSettings()->RecentFiles()->ShownCount() * TFrameFileItem::FrameHeight + 8,
                                 440));
    m_reopenPopup->move(m_reopenButton->mapToGlobal(QPoint(0, m_reopenButton->height())));
    m_reopenPopup->show();
}

void WelcomePage::reopenDropDownClosed()
{
    // The list goes back under its header, shown only while the group is expanded.
    if (m_recentFiles->parentWidget() != m_reopenPanel) return;
    m_reopenPanel->layout()->removeWidget(m_recentFiles);
    m_recentFiles->setParent(m_recentGroup);
    m_recentGroup->layout()->addWidget(m_recentFiles);
    // The toggle's style is read rather than isRecentFilesExpanded, because the popup showed the
    // box and so changed its hidden state.
    m_recentFiles->setVisible(m_expandRecent->property("StyleLookup").toString() ==
                              QStringLiteral("arrowuptoolbutton"));
}

void WelcomePage::rebuildWhenShown(QScrollArea *Box, bool &Built, void (WelcomePage::*Build)())
{
    // A folded list builds its frames when it unfolds (or shows in the drop-down).
    Built = false;
    // isHidden tracks only an explicit hide, so a list unfolded on a page that is not on screen is
    // still rebuilt now.
    if (Box->isHidden())
        releaseFrames(Box);
    else
        (this->*Build)();
}

void WelcomePage::rebuildRecentFiles()
{
    rebuildWhenShown(m_recentFiles, m_recentBuilt, &WelcomePage::buildRecentFiles);
}

void WelcomePage::rebuildFavorites() { rebuildWhenShown(m_favorites, m_favoritesBuilt, &WelcomePage::buildFavorites); }

void WelcomePage::buildRecentFiles()
{
    // The flag is set first, so a nested rebuild request finds the list already counted as built.
    m_recentBuilt = true;
    rebuildList<TFrameRecentFileItemOnWelcome>(
            m_recentFiles, m_shell.appSettings()->RecentFiles(), [this](TFrameFileItem *f) {
                f->OnClick = [this](const QString &File) {
                    // The popup closes first if the click came from the drop-down, which moves the
                    // list back under its header.
                    m_reopenPopup->hide();
                    m_shell.runCommand([this, File] { openRecentFile(File); });
                };
                f->OnAction = [this](const QString &File) {
                    m_shell.runCommand([this, File] { addToFavorites(File); });
                };
                ShowActionHint(f->SpeedButtonFrameAction, m_shell.action(Command::WelcomePageAddToFavorites));
            });
}

void WelcomePage::buildFavorites()
{
    m_favoritesBuilt = true;
    rebuildList<TFrameFavoriteFileItem>(m_favorites, m_shell.appSettings()->Favorites(), [this](TFrameFileItem *f) {
        // Passing true means a missing favourite is offered for removal from the favourites, not
        // from the recent files.
        f->OnClick = [this](const QString &File) { m_shell.runCommand([this, File] { openRecentFile(File, true); }); };
        f->OnAction = [this](const QString &File) { m_shell.runCommand([this, File] { removeFromFavorites(File); }); };
        ShowActionHint(f->SpeedButtonFrameAction, m_shell.action(Command::WelcomePageRemoveFromFavorites));
    });
}

QStringList WelcomePage::exampleProjects()
{
    QStringList files;
    const QDir folder(GetExamplesFolder());
    // Only *.vlproj files in the examples folder are listed, sorted by name.
    for (const QString &name : folder.entryList({QStringLiteral("*.vlproj")}, QDir::Files, QDir::Name))
        files.append(folder.filePath(name));
    return files;
}

void WelcomePage::fillExamples()
{
    TRecentlyUsedFiles examples;
    // The entry limit is turned off so every example project is listed.
    examples.LimitEntries = false;
    const QStringList files = exampleProjects();
    for (qsizetype i = files.size() - 1; i >= 0; --i) examples.Add(files[i], true);
    rebuildList<TFrameRecentFileItemOnWelcome>(m_examples, &examples, [this](TFrameFileItem *f) {
        f->SetIcons(TStudioIcon::Examples, TStudioIcon::Open);
        // Examples get no add-to-favourites button and their own icons.
        f->SpeedButtonFrameAction->hide();
        f->OnClick = [this](const QString &File) {
            // Example files open directly, with no check that they exist.
            m_shell.runCommand([this, File] { m_shell.openProjectDelayed(File); });
        };
    });
}

// isHidden gives the folded state even while the page itself is not shown.
bool WelcomePage::isRecentFilesExpanded() const { return !m_recentFiles->isHidden(); }
bool WelcomePage::isFavoritesExpanded() const { return !m_favorites->isHidden(); }

void WelcomePage::expandRecentFiles(bool Expand)
{
    if (Expand && !m_recentBuilt) buildRecentFiles();
    m_recentFiles->setVisible(Expand);
    // A stretch of 1 lets the open list share the column's height with the examples.
    m_listsColumn->setStretchFactor(m_recentGroup, Expand ? 1 : 0);
    setToggleStyle(m_expandRecent, Expand);
}

void WelcomePage::expandFavorites(bool Expand)
{
    if (Expand && !m_favoritesBuilt) buildFavorites();
    m_favorites->setVisible(Expand);
    m_listsColumn->setStretchFactor(m_favoritesGroup, Expand ? 1 : 0);
    setToggleStyle(m_expandFavorites, Expand);
}

void WelcomePage::openRecentFile(const QString &FileName, bool FromFavorites)
{
    // isFile is false for a missing path and for a directory; both lead to the removal question.
    if (QFileInfo(FileName).isFile()) {
        m_shell.openProjectDelayed(FileName);
        return;
    }
    // A missing file is taken off the list it was clicked in.
    const QString question =
            FromFavorites ? m_shell.text("IDS_62", "File \"%s\" not found! Remove it from the favorites list?")
                          : m_shell.text("IDS_52", "File \"%s\" not found! Remove it from the recent files list?");
    if (OurMessageDialog(QString(question).replace(QStringLiteral("%s"), FileName), TMsgDlgType::mtError,
                         TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes) != mrYes)
        return;
    TVeltoraAppSettings *settings = m_shell.appSettings();
    TRecentlyUsedFiles *list = FromFavorites ? settings->Favorites() : settings->RecentFiles();
    const int index = list->IndexOf(FileName);
    // A file no longer on the list deletes nothing, but the list is still rebuilt.
    if (index >= 0) list->Delete(index);
    if (FromFavorites)
        rebuildFavorites();
    else
        rebuildRecentFiles();
}

void WelcomePage::addToFavorites(const QString &FileName)
{
    m_shell.appSettings()->Favorites()->Add(FileName, true);
    // A folded favourites list only releases its frames here and builds them on the next unfold.
    rebuildFavorites();
}

void WelcomePage::removeFromFavorites(const QString &FileName)
{
    TRecentlyUsedFiles *favorites = m_shell.appSettings()->Favorites();
    const int index = favorites->IndexOf(FileName);
    if (index >= 0) favorites->Delete(index);
    rebuildFavorites();
}

void WelcomePage::rebuildLists()
{
    rebuildRecentFiles();
    rebuildFavorites();
    fillExamples();
}

void WelcomePage::applySettings()
{
    rebuildLists();
    const TVeltoraAppSettings *settings = m_shell.appSettings();
    // The favourites take precedence: if both were saved as expanded, only the favourites open.
    expandFavorites(settings->WelcomePageFavoritesExpanded());
    expandRecentFiles(!settings->WelcomePageFavoritesExpanded() && settings->WelcomePageRecentExpanded());
}

// Restarts the 100 ms timer, so closely spaced changes rebuild the recent list once.
void WelcomePage::recentFilesChanged() { m_rebuildRecentTimer->start(); }

void WelcomePage::startUpdateCheck() { m_updateCheck->startCheck(); }

} // namespace Veltora::Studio
