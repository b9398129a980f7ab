// The welcome page: the command tiles, the recent files and the favourites (each a
// list of file frames that a header button folds away), the example projects, and the
// reopen drop-down beside the design page's Open button.
#include "shell/_VeltoraStudioMain.h"

#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioIcons.h"
#include "app/_VeltoraSettings.h"
#include "common/qvPlatformExtensions.h"
#include "dialogs/_VeltoraMessageDlg.h"
#include "pages/welcome/_VeltoraFrameFavoriteItem.h"
#include "pages/welcome/_VeltoraFrameRecentFileItemOnWelcome.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The frames of a list's scroll box, in their order.
QList<TFrameFileItem *> listFrames(QScrollArea *Box)
{
    QList<TFrameFileItem *> frames;
    // Only widget items are kept: the column's trailing stretch has no widget, so qobject_cast
    // gets null and skips it. A box whose content has no layout yields an empty list.
    if (QLayout *l = Box->widget()->layout())
        for (int i = 0; i < l->count(); ++i)
            if (auto *f = qobject_cast<TFrameFileItem *>(l->itemAt(i)->widget())) frames.append(f);
    return frames;
}

// Builds an empty list box: a resizable scroll area whose content column holds only a stretch,
// fixed to a frame's width plus 20 pixels. The horizontal bar is off, so frames never scroll
// sideways.
QScrollArea *newListBox(QWidget *Parent, const char *Name)
{
    auto *box = NewNamed<QScrollArea>(Parent, Name);
    box->setWidgetResizable(true);
    box->setFrameShape(QFrame::NoFrame);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setFixedWidth(TFrameFileItem::FrameWidth + 20);
    auto *content = new QWidget(box);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The stretch goes in first; rebuildList inserts frames at indices 0, 1, 2… ahead of it, so
    // the frames stack at the top in list order and the stretch soaks up the spare height.
    column->addStretch(1);
    box->setWidget(content);
    return box;
}

// Sets the toggle's arrow (its style name kept as the system names it) only when it differs.
void setToggleStyle(QToolButton *Button, bool Up)
{
    const QString style = Up ? QStringLiteral("arrowuptoolbutton") : QStringLiteral("arrowdowntoolbutton");
    // The "StyleLookup" property doubles as the fold state: popupRecentFilesClosePopup reads it
    // back to decide whether the recent list is shown again. Returning early leaves an already
    // matching button untouched.
    if (Button->property("StyleLookup").toString() == style) return;
    Button->setProperty("StyleLookup", style);
    Button->setArrowType(Up ? Qt::UpArrow : Qt::DownArrow);
}
} // namespace

void TfrmVeltoraStudioMain::buildWelcomePage()
{
    // The page scrolls rather than widening the window beyond its minimum size.
    auto *scroll = NewNamed<QScrollArea>(LayoutWelcome, "ScrollBoxWelcome");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    QWidget *page = NewNamed<QWidget>(scroll, "LayoutWelcomeContent");
    scroll->setWidget(page);
    auto *title = NewNamed<QLabel>(page, "LabelWelcomeTitle", QStringLiteral("Welcome to Veltora Studio"));
    title->setProperty("pageTitle", true);
    title->setCursor(Qt::PointingHandCursor);
    // The welcome line opens the about box.
    title->setProperty("clickable", true);
    // The title carries the about command the way each tile carries its own. Both get this window
    // as their event filter, so a click on either goes through eventFilter.
    Veltora::Studio::setCommandOf(title, Command::HelpAbout);
    struct TTile
    {
        const char *Name, *LabelName, *Text;
        Command Action;
        TStudioIcon Icon;
    };
    // Eight tiles, laid out four to a row; the order here is the reading order on the page.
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
    auto *grid = new QWidget(page);
    auto *cells = new QGridLayout(grid);
    cells->setSpacing(14);
    cells->setContentsMargins(0, 0, 0, 0);
    int n = 0;
    for (const TTile &t : tiles) {
        QFrame *tile = new QFrame(grid);
        tile->setObjectName(QLatin1String(t.Name));
        tile->setProperty("tile", true);
        Veltora::Studio::setCommandOf(tile, t.Action);
        tile->setFixedSize(150, 120);
        tile->setCursor(Qt::PointingHandCursor);
        tile->installEventFilter(this);
        // Each glyph is named after its tile plus "Glyph" (e.g. "RectangleNewProjectGlyph") and
        // drawn at 48 pixels inside the fixed 150×120 tile.
        QWidget *g = glyph(tile, QLatin1String(t.Name) + QStringLiteral("Glyph"), t.Icon, 48);
        auto *label = new QLabel(QString::fromUtf8(t.Text), tile);
        label->setObjectName(QLatin1String(t.LabelName));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        VBox(tile, {HBox(nullptr, {nullptr, g, nullptr}, 0), label}, 10, 6);
        // Row and column come from the running count: n = 5 (Forum) gives row 1, column 1, so the
        // eight tiles fill exactly two rows of four.
        cells->addWidget(tile, n / 4, n % 4);
        ++n;
    }
    title->installEventFilter(this);

    // The lists: recent files and favourites fold into their headers; the examples stay.
    auto *lists = NewNamed<QWidget>(page, "LayoutWelcomeLists");
    // Builds a header row (bold label, toggle button) on lists and writes the button through
    // Button, so the caller's member is set as well. The arrow starts pointing down, matching the
    // lists hidden below.
    const auto header = [lists](const char *Name, const char *LabelName, const char *Text, const char *ButtonName,
                                QToolButton **Button) {
        auto *top = NewNamed<QWidget>(lists, Name);
        auto *label = NewNamed<QLabel>(top, LabelName, QString::fromUtf8(Text));
        label->setProperty("listHeader", true);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        *Button = NewNamed<QToolButton>(top, ButtonName);
        (*Button)->setAutoRaise(true);
        setToggleStyle(*Button, false);
        HBox(top, {label, nullptr, *Button}, 0, 4);
        return top;
    };
    GridPanelLayoutRecentFiles = NewNamed<QWidget>(lists, "GridPanelLayoutRecentFiles");
    LayoutRecentTop =
            header("LayoutRecentTop", "LabelRecentFiles", "Recent Files", "sbExpandLatestFiles", &sbExpandLatestFiles);
    // The header was created on lists; it is moved into its group so it folds and moves with that
    // group.
    LayoutRecentTop->setParent(GridPanelLayoutRecentFiles);
    ScrollRecentFiles = newListBox(GridPanelLayoutRecentFiles, "ScrollRecentFiles");
    VBox(GridPanelLayoutRecentFiles, {LayoutRecentTop, ScrollRecentFiles}, 0, 2);
    LayoutFavorites = NewNamed<QWidget>(lists, "LayoutFavorites");
    LayoutFavoritesTop =
            header("LayoutFavoritesTop", "LabelFavorites", "Favorites", "sbExpandFavorites", &sbExpandFavorites);
    LayoutFavoritesTop->setParent(LayoutFavorites);
    VertScrollBoxFavorites = newListBox(LayoutFavorites, "VertScrollBoxFavorites");
    VBox(LayoutFavorites, {LayoutFavoritesTop, VertScrollBoxFavorites}, 0, 2);
    auto *examplesTop = NewNamed<QLabel>(lists, "LabelExamples", QStringLiteral("Examples"));
    QFont f = examplesTop->font();
    f.setBold(true);
    examplesTop->setFont(f);
    ScrollExamples = newListBox(lists, "ScrollExamples");
    // Even a single example keeps the box at least two frames tall.
    ScrollExamples->setMinimumHeight(TFrameFileItem::FrameHeight * 2);
    VBox(lists, {GridPanelLayoutRecentFiles, LayoutFavorites, examplesTop, ScrollExamples}, 0, 8);
    // Both lists start hidden, so IsRecentFilesExpanded and IsFavoritesExpanded report false until
    // something expands them, which agrees with the down arrows set by header.
    ScrollRecentFiles->hide();
    VertScrollBoxFavorites->hide();

    // The title sits above a row holding the tile grid (pushed to the top of its own column) and
    // the lists column.
    VBox(page, {title, HBox(nullptr, {VBox(nullptr, {grid, nullptr}, 0), lists, nullptr}, 0, 24), nullptr}, 24, 16);
    VBox(LayoutWelcome, {scroll}, 0, 0);
}

void TfrmVeltoraStudioMain::buildReopenDropDown()
{
    // Beside the design page's Open button: the recent list in a popup.
    popupRecentFiles = NewNamed<QFrame>(this, "popupRecentFiles");
    // As a Qt::Popup, the frame closes itself when the user clicks outside it. The event filter
    // installed below watches it so the list can be handed back.
    popupRecentFiles->setWindowFlags(Qt::Popup);
    PanelRecentFilesPopup = NewNamed<QFrame>(popupRecentFiles, "PanelRecentFilesPopup");
    VBox(popupRecentFiles, {PanelRecentFilesPopup}, 0, 0);
    // A bare layout. connectWelcomePage later adds ScrollRecentFiles to it through
    // PanelRecentFilesPopup->layout(), so it must exist before the first drop-down.
    new QVBoxLayout(PanelRecentFilesPopup);
    btDropDownReopen = NewNamed<QToolButton>(LayoutVisual, "btDropDownReopen");
    btDropDownReopen->setAutoRaise(true);
    btDropDownReopen->setArrowType(Qt::DownArrow);
    btDropDownReopen->setFixedSize(16, 34);
    // The drop-down is moved beside btFileOpen only when that button exists and its parent lays
    // out through a box layout. Otherwise it stays an unplaced child of LayoutVisual.
    if (auto *open = LayoutVisual->findChild<QWidget *>(QStringLiteral("btFileOpen")))
        if (auto *row = qobject_cast<QBoxLayout *>(open->parentWidget()->layout())) {
            btDropDownReopen->setParent(open->parentWidget());
            row->insertWidget(row->indexOf(open) + 1, btDropDownReopen);
        }
    popupRecentFiles->installEventFilter(this);
}

void TfrmVeltoraStudioMain::connectWelcomePage()
{
    // The timer's timeout is the single path from recent-list changes to a rebuild.
    connect(TimerRebuildRecent, &QTimer::timeout, this, [this] { RebuildRecentFilesDropDown(); });
    connect(action(Command::WelcomePageExpandRecentFiles), &QAction::triggered, this, [this] {
        // Expanding one group folds the other, so these actions leave at most one expanded.
        // Example: favourites open, recent clicked → expand is true, favourites fold, recent
        // shows, and the settings record recent true and favourites false.
        const bool expand = !IsRecentFilesExpanded();
        if (expand) ExpandFavorites(false);
        ExpandRecentFiles(expand);
        AppSettings->SetWelcomePageRecentExpanded(expand);
        AppSettings->SetWelcomePageFavoritesExpanded(IsFavoritesExpanded());
    });
    connect(action(Command::WelcomePageExpandFavorites), &QAction::triggered, this, [this] {
        const bool expand = !IsFavoritesExpanded();
        if (expand) ExpandRecentFiles(false);
        ExpandFavorites(expand);
        AppSettings->SetWelcomePageFavoritesExpanded(expand);
        AppSettings->SetWelcomePageRecentExpanded(IsRecentFilesExpanded());
    });
    // The header buttons fire the actions rather than calling the fold methods, so a click and the
    // action share one path, including the saved settings.
    connect(sbExpandLatestFiles, &QToolButton::clicked, action(Command::WelcomePageExpandRecentFiles),
            &QAction::trigger);
    connect(sbExpandFavorites, &QToolButton::clicked, action(Command::WelcomePageExpandFavorites), &QAction::trigger);
    connect(btDropDownReopen, &QToolButton::clicked, this, [this] {
        if (popupRecentFiles->isVisible()) {
            popupRecentFiles->hide();
            return;
        }
        // The popup gets no copy: the same ScrollRecentFiles widget is taken out of its group and
        // shown in the popup panel, whatever the group's fold state.
        GridPanelLayoutRecentFiles->layout()->removeWidget(ScrollRecentFiles);
        ScrollRecentFiles->setParent(PanelRecentFilesPopup);
        PanelRecentFilesPopup->layout()->addWidget(ScrollRecentFiles);
        ScrollRecentFiles->show();
        // Height is ShownCount × FrameHeight + 8, clamped to at least one frame and at most 440
        // pixels. An empty list still gets one frame's height, and long lists scroll inside the
        // 440-pixel cap.
        popupRecentFiles->resize(TFrameFileItem::FrameWidth + 28,
                                 qBound(TFrameFileItem::FrameHeight,
                                        AppSettings->RecentFiles()->ShownCount() * TFrameFileItem::FrameHeight + 8,
                                        440));
        // The popup opens just under the drop-down button, mapped to screen coordinates because a
        // popup is a top-level window.
        popupRecentFiles->move(btDropDownReopen->mapToGlobal(QPoint(0, btDropDownReopen->height())));
        popupRecentFiles->show();
    });
}

void TfrmVeltoraStudioMain::popupRecentFilesClosePopup()
{
    // The list goes back under its header, shown only while the group is expanded.
    if (ScrollRecentFiles->parentWidget() != PanelRecentFilesPopup) return;
    // The guard above makes a second close do nothing, so the list is never added to its group's
    // layout twice. Visibility is then restored from the arrow style that ExpandRecentFiles keeps
    // in step.
    PanelRecentFilesPopup->layout()->removeWidget(ScrollRecentFiles);
    ScrollRecentFiles->setParent(GridPanelLayoutRecentFiles);
    GridPanelLayoutRecentFiles->layout()->addWidget(ScrollRecentFiles);
    ScrollRecentFiles->setVisible(sbExpandLatestFiles->property("StyleLookup").toString() ==
                                  QStringLiteral("arrowuptoolbutton"));
}

namespace {
template <class FrameClass>
void rebuildList(QScrollArea *Box, TRecentlyUsedFiles *Files, const std::function<void(TFrameFileItem *)> &Wire)
{
    // Every frame on the list is replaced on each rebuild. Frames are hidden at once so they
    // vanish immediately, even though deleteLater frees them only once control returns to the
    // event loop.
    auto *column = qobject_cast<QVBoxLayout *>(Box->widget()->layout());
    const QList<TFrameFileItem *> old = listFrames(Box);
    // Each frame is released on its own, after the click that may have led here.
    for (qsizetype i = old.size() - 1; i >= 0; --i) {
        column->removeWidget(old[i]);
        old[i]->hide();
        old[i]->deleteLater();
    }
    // Only the first ShownCount entries get frames. An empty list leaves just the stretch. Each
    // frame is parented to the content widget and wired before it enters the column.
    for (int i = 0; i < Files->ShownCount(); ++i) {
        FrameClass *frame = CreateNewRecentFrame<FrameClass>(Files->Items(i)->FileName());
        frame->setParent(Box->widget());
        Wire(frame);
        column->insertWidget(i, frame);
    }
}
} // namespace

void TfrmVeltoraStudioMain::RebuildRecentFilesDropDown()
{
    rebuildList<TFrameRecentFileItemOnWelcome>(
            ScrollRecentFiles, AppSettings->RecentFiles(), [this](TFrameFileItem *f) {
                // The popup is hidden first, since the clicked frame may be sitting in the
                // drop-down rather than on the page.
                f->OnClick = [this](const QString &File) {
                    popupRecentFiles->hide();
                    RunCommand([this, File] { OpenRecentFile(File, false); });
                };
                f->OnAction = [this](const QString &File) { RunCommand([this, File] { AddToFavorites(File); }); };
                // Only the part of the action's tooltip before the first '|' is used; a tooltip
                // without '|' is used whole.
                f->SpeedButtonFrameAction->setToolTip(
                        action(Command::WelcomePageAddToFavorites)->toolTip().section(QLatin1Char('|'), 0, 0));
            });
}

void TfrmVeltoraStudioMain::RebuildFavoritesList()
{
    // Favourite frames open with FromFavorites set, so a missing file is offered for removal from
    // the favourites rather than from the recent list.
    rebuildList<TFrameFavoriteFileItem>(VertScrollBoxFavorites, AppSettings->Favorites(), [this](TFrameFileItem *f) {
        f->OnClick = [this](const QString &File) { RunCommand([this, File] { OpenRecentFile(File, true); }); };
        f->OnAction = [this](const QString &File) { RunCommand([this, File] { RemoveFromFavorites(File); }); };
        f->SpeedButtonFrameAction->setToolTip(
                action(Command::WelcomePageRemoveFromFavorites)->toolTip().section(QLatin1Char('|'), 0, 0));
    });
}

QStringList TfrmVeltoraStudioMain::ExampleProjects()
{
    // Full paths of the regular *.vlproj files in the examples folder, sorted by name. A missing
    // or empty folder gives an empty list.
    QStringList files;
    const QDir folder(GetExamplesFolder());
    for (const QString &name : folder.entryList({QStringLiteral("*.vlproj")}, QDir::Files, QDir::Name))
        files.append(folder.filePath(name));
    return files;
}

void TfrmVeltoraStudioMain::FillExamplesList()
{
    TRecentlyUsedFiles examples;
    // A throwaway list, used only to feed rebuildList, with LimitEntries turned off. The files are
    // added from last to first.
    examples.LimitEntries = false;
    const QStringList files = ExampleProjects();
    for (qsizetype i = files.size() - 1; i >= 0; --i) examples.Add(files[i], true);
    rebuildList<TFrameRecentFileItemOnWelcome>(ScrollExamples, &examples, [this](TFrameFileItem *f) {
        f->SetIcons(TStudioIcon::Examples, TStudioIcon::Open);
        // Examples can't be added to or removed from anything, so their action button is hidden. A
        // click loads the project directly, without OpenRecentFile's missing-file prompt.
        f->SpeedButtonFrameAction->hide();
        f->OnClick = [this](const QString &File) {
            RunCommand([this, File] {
                if (CanCreateNewProject()) LoadProjectDelayed(File);
            });
        };
    });
}

// isHidden reflects only the widget's own hide/show, so the answer holds even while the welcome
// page itself is not on screen.
bool TfrmVeltoraStudioMain::IsRecentFilesExpanded() const { return !ScrollRecentFiles->isHidden(); }
bool TfrmVeltoraStudioMain::IsFavoritesExpanded() const { return !VertScrollBoxFavorites->isHidden(); }

void TfrmVeltoraStudioMain::ExpandRecentFiles(bool Expand)
{
    // Visibility and arrow style change together; popupRecentFilesClosePopup depends on the style
    // to restore visibility.
    ScrollRecentFiles->setVisible(Expand);
    setToggleStyle(sbExpandLatestFiles, Expand);
}

void TfrmVeltoraStudioMain::ExpandFavorites(bool Expand)
{
    VertScrollBoxFavorites->setVisible(Expand);
    setToggleStyle(sbExpandFavorites, Expand);
}

void TfrmVeltoraStudioMain::OpenRecentFile(const QString &FileName, bool FromFavorites)
{
    // An existing regular file is loaded only if CanCreateNewProject allows it; if it refuses,
    // nothing else happens.
    if (QFileInfo(FileName).isFile()) {
        if (CanCreateNewProject()) LoadProjectDelayed(FileName);
        return;
    }
    // A missing file is taken off the list it was clicked in.
    const QString question = FromFavorites
                                     ? Text("IDS_62", "File \"%s\" not found! Remove it from the favorites list?")
                                     : Text("IDS_52", "File \"%s\" not found! Remove it from the recent files list?");
    // "%s" is replaced in a copy of the translated text. Any answer but Yes leaves the list
    // untouched.
    if (OurMessageDialog(QString(question).replace(QStringLiteral("%s"), FileName), TMsgDlgType::mtError,
                         TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes) != mrYes)
        return;
    TRecentlyUsedFiles *list = FromFavorites ? AppSettings->Favorites() : AppSettings->RecentFiles();
    // A file already gone from the list is skipped, but the list is rebuilt either way.
    const int index = list->IndexOf(FileName);
    if (index >= 0) list->Delete(index);
    if (FromFavorites)
        RebuildFavoritesList();
    else
        RebuildRecentFilesDropDown();
}

void TfrmVeltoraStudioMain::AddToFavorites(const QString &FileName)
{
    // The favourites frames are rebuilt right away so the new entry shows.
    AppSettings->Favorites()->Add(FileName, true);
    RebuildFavoritesList();
}

void TfrmVeltoraStudioMain::RemoveFromFavorites(const QString &FileName)
{
    // Removing a file that isn't listed changes nothing but still rebuilds the frames.
    const int index = AppSettings->Favorites()->IndexOf(FileName);
    if (index >= 0) AppSettings->Favorites()->Delete(index);
    RebuildFavoritesList();
}

void TfrmVeltoraStudioMain::RefreshWelcomeLists()
{
    // Rebuilds all three lists, so every frame is recreated with the current look.
    RebuildRecentFilesDropDown();
    RebuildFavoritesList();
    FillExamplesList();
}
