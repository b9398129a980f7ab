// The design page's tooltip list and the library of tooltip kinds: adding, reordering
// (commands and drag), delete and undelete, clear, duplicate, the tooltip clipboard and
// paste style. The list is a view over the project: its rows are always the project's
// play order, and each row holds a guarded pointer to its tooltip.
#include "shell/_VeltoraStudioMain.h"

#include "document/StudioDocument.h"

#include "app/FormBuilding.h"
#include "app/StudioIcons.h"
#include "app/StudioTooltipIcons.h"
#include "app/_VeltoraSettings.h"
#include "dialogs/_VeltoraMessageDlg.h"
#include "pages/design/_VeltoraFrameTooltipLibraryItem.h"
#include "project/_IntroPlayer.h"
#include "project/_VeltoraClipboard.h"
#include "project/_VeltoraDesignProject.h"
#include "rtl/TypInfo.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {
// Keeps the design page's tooltip list in step with the current project and runs the commands that
// change it. Each row is a TProjectListItem whose name, kind and icon are read from its tooltip,
// and TProjectListDelegate draws it in two lines. The project stays the authority for play order:
// commands change the project first and then move or refill rows, while a drag reorders rows first
// and projectRowsMoved then reorders the project to match and refills the list. A deleted tooltip
// moves into DeletedTipsProject and gets a row in ListBoxUndelete, from which UndeleteTip brings
// it back. Clipboard commands go to a focused text field before they touch tooltips, and
// UpdateListActions recomputes which commands are enabled.
constexpr int DetailRole = Qt::UserRole + 1;
constexpr int IconSize = 32;

struct TKindRow;
const TKindRow &kindRow(const QMetaObject *Meta);

// A row of a tooltip list: the tooltip it shows, cleared when the tooltip is freed.
// What follows from the tooltip's kind (detail line, registry index, icon) and its
// hint are read from the tooltip when asked rather than stored in every row.
class TProjectListItem final : public QListWidgetItem
{
public:
    // The UserType tag is how ListItemTip tells these rows from plain items before it casts them.
    TProjectListItem() : QListWidgetItem(nullptr, QListWidgetItem::UserType) {}
    // A cloned row points at the same tooltip object, not at a copy of it.
    QListWidgetItem *clone() const override
    {
        auto *copy = new TProjectListItem(*this);
        copy->Tip = Tip;
        return copy;
    }
    // Only the tooltip, detail, kind-index and icon roles are computed; the display text is stored
    // by fillRow.
    QVariant data(int Role) const override;
    // Goes null by itself when the tooltip object is destroyed, so a row never points at freed
    // memory; ListItemTip then returns nullptr.
    QPointer<TBaseToolTipObject> Tip;

private:
    // Private so that rows are copied only through clone.
    TProjectListItem(const TProjectListItem &Other) = default;
};

// Two lines per row: the name over the kind's registered name, beside the kind's icon.
class TProjectListDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // 85% of the base size, for example 10 pt becomes 8.5 pt; a font sized in pixels reports no
    // point size, so 8 pt is used instead.
    static QFont detailFont(const QFont &Base)
    {
        QFont f = Base;
        f.setPointSizeF(Base.pointSizeF() > 0 ? Base.pointSizeF() * 0.85 : 8);
        return f;
    }
    // The height the two-line style needs: the text line plus the detail line, each
    // with its margins and padding.
    static int CalcListItemHeight(const QFont &Font)
    {
        // Each line gets half the margins (3) plus the padding (2): a 16 px text line and a 14 px
        // detail line give 21 + 19 = 40, and the icon floor is 32 + 8 = 40.
        constexpr int margins = 2 * 3, padding = 2 * 1;
        const int text = QFontMetrics(Font).height() + margins / 2 + padding;
        const int detail = QFontMetrics(detailFont(Font)).height() + margins / 2 + padding;
        return qMax(text + detail, IconSize + 8);
    }

    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &) const override
    {
        // An option with no width yet falls back to 200; the height depends only on the font,
        // which is why uniform item sizes are enabled on the lists.
        return {Option.rect.width() > 0 ? Option.rect.width() : 200, CalcListItemHeight(Option.font)};
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // initStyleOption fills the copy with the row's own data, so the selection and hover state
        // the style paints belong to this row.
        QStyleOptionViewItem opt = Option;
        initStyleOption(&opt, Index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The row's background (selection, hover) without its text and icon.
        opt.text.clear();
        opt.icon = QIcon();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, Painter, widget);

        // Insets the row by 6 px on the left, 4 on the right and 3 at top and bottom; the icon and
        // both text lines are placed inside this rectangle.
        const QRect r = Option.rect.adjusted(6, 3, -4, -3);
        const QPixmap icon = Index.data(Qt::DecorationRole).value<QIcon>().pixmap(IconSize, IconSize);
        // Centres the icon vertically in the inset rectangle.
        Painter->drawPixmap(r.left(), r.top() + (r.height() - IconSize) / 2, icon);
        const QRect textRect = r.adjusted(IconSize + 8, 0, 0, 0);
        const bool selected = Option.state & QStyle::State_Selected;
        // Text in a disabled list is drawn with the disabled colour group; selected rows use the
        // highlighted-text colour.
        const QPalette::ColorGroup group = Option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const QColor textColour = Option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        QFont font = Option.font;
        font.setBold(true);
        // The name sits bottom-aligned in the upper half and the detail top-aligned in the lower
        // half, so the two lines meet at the middle of the row.
        const int line = textRect.height() / 2;
        Painter->save();
        Painter->setFont(font);
        Painter->setPen(textColour);
        const QString text = Index.data(Qt::DisplayRole).toString();
        Painter->drawText(QRect(textRect.left(), textRect.top(), textRect.width(), line),
                          Qt::AlignLeft | Qt::AlignBottom,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
        const QFont detail = detailFont(Option.font);
        Painter->setFont(detail);
        QColor detailColour = textColour;
        // The detail line is the text colour at 65% opacity, so it reads as secondary.
        detailColour.setAlphaF(0.65f);
        Painter->setPen(detailColour);
        Painter->drawText(
                QRect(textRect.left(), textRect.top() + line, textRect.width(), textRect.height() - line),
                Qt::AlignLeft | Qt::AlignTop,
                QFontMetrics(detail).elidedText(Index.data(DetailRole).toString(), Qt::ElideRight, textRect.width()));
        Painter->restore();
    }
};

// Runs After once a drop on the watched list has been handled by the list itself.
class TDropWatcher final : public QObject
{
public:
    TDropWatcher(QObject *Parent, std::function<void()> After) : QObject(Parent), FAfter(std::move(After)) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The filter still returns the base result, so the list performs the drop itself; the
        // zero-delay timer runs After once that handling is done, and it is tied to this watcher
        // so it dies with it.
        if (Event->type() == QEvent::Drop) QTimer::singleShot(0, this, FAfter);
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FAfter;
};

// Icons are built once per image index and cached for the life of the program; index -1 is asked
// for when a kind is not registered.
QIcon kindIcon(int ImageIndex)
{
    static QHash<int, QIcon> icons;
    auto it = icons.find(ImageIndex);
    if (it == icons.end()) it = icons.insert(ImageIndex, QIcon(TooltipKindPixmap(ImageIndex, IconSize)));
    return *it;
}

// Takes the tooltip at Index out of Project without freeing it; the caller owns it.
TBaseToolTipObject *takeTip(TVeltoraDesignProject *Project, int Index)
{
    // The pointer is read before the entry is deleted, and RemoveComponent comes before Delete so
    // the project lets go of the object.
    TBaseToolTipObject *tip = Project->GetTips(Index);
    Project->RemoveComponent(tip);
    Project->Delete(Index);
    return tip;
}

// The text control of Window that has the focus, when one does.
QWidget *focusedTextControl(const QWidget *Window)
{
    // Only a focus widget inside Window counts, so a text field in another window never takes the
    // list's commands.
    QWidget *f = QApplication::focusWidget();
    if (!f || f->window() != Window) return nullptr;
    if (qobject_cast<QLineEdit *>(f) || qobject_cast<QPlainTextEdit *>(f) || qobject_cast<QTextEdit *>(f)) return f;
    return nullptr;
}
} // namespace

// ---- building ---------------------------------------------------------------------------

void TfrmVeltoraStudioMain::buildListAndLibrary()
{
    // The delegate is parented to the list and freed with it.
    listProject->setItemDelegate(new TProjectListDelegate(listProject));
    listProject->setUniformItemSizes(true);
    listProject->setIconSize(QSize(IconSize, IconSize));
    listProject->setSelectionMode(QAbstractItemView::SingleSelection);
    // Dragging moves rows inside this list only; the project is not touched until projectRowsMoved
    // runs.
    listProject->setDragDropMode(QAbstractItemView::InternalMove);
    listProject->setDefaultDropAction(Qt::MoveAction);
    listProject->setContextMenuPolicy(Qt::CustomContextMenu);
    // Drops reach the viewport rather than the list, so the watcher filters the viewport.
    listProject->viewport()->installEventFilter(
            new TDropWatcher(listProject, [this] { RunCommand([this] { projectRowsMoved(); }); }));
    // projectRowsMoved may run more than once for one change; a later pass finds the project
    // already in list order and only refills the list.
    connect(listProject->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        // A move made through the model (not a drop) is followed the same way.
        QTimer::singleShot(0, this, [this] { RunCommand([this] { projectRowsMoved(); }); });
    });

    // The library popup: one frame per registered kind with an icon.
    popupAvailableTips = NewNamed<QFrame>(this, "popupAvailableTips");
    // As a popup the frame closes on any click outside it.
    popupAvailableTips->setWindowFlags(Qt::Popup);
    ScrollBoxLibrary = NewNamed<QScrollArea>(popupAvailableTips, "ScrollBoxLibrary");
    ScrollBoxLibrary->setWidgetResizable(true);
    ScrollBoxLibrary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(ScrollBoxLibrary);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    // The stretch stays last; InitAvailableToolTips inserts frames before it, so they stack from
    // the top.
    column->addStretch(1);
    ScrollBoxLibrary->setWidget(content);
    // Beside the library: adding a tooltip from the templates.
    auto *fromTemplates = NewNamed<QToolButton>(popupAvailableTips, "buttonAddFromTemplates");
    fromTemplates->setDefaultAction(action(Command::AddFromTemplates));
    fromTemplates->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fromTemplates->setAutoRaise(true);
    VBox(popupAvailableTips, {ScrollBoxLibrary, fromTemplates}, 0, 0);

    PopupProjectList = NewNamed<QMenu>(this, "PopupProjectList");
    addCommands(PopupProjectList,
                {Command::AddNewTip, Command::DuplicateTip, Command::SelectedDelete, Command::UndeleteLastTip,
                 std::nullopt, Command::MoveUp, Command::MoveDown, std::nullopt, Command::SelectedCut,
                 Command::SelectedCopy, Command::Paste, Command::PasteStyle, Command::PasteControls, std::nullopt,
                 Command::PreviewSelected, std::nullopt, Command::AddToTemplates});
    PopupPasteDropDown = NewNamed<QMenu>(this, "PopupPasteDropDown");
    addCommands(PopupPasteDropDown, {Command::Paste, Command::PasteStyle, Command::PasteControls});

    // Deleted tooltips, newest first, in a drop-down under buttonUndelete.
    auto *undeleteMenu = NewNamed<QMenu>(this, "PopupUndelete");
    PopupUndelete = undeleteMenu;
    ListBoxUndelete = NewNamed<QListWidget>(undeleteMenu, "ListBoxUndelete");
    ListBoxUndelete->setItemDelegate(new TProjectListDelegate(ListBoxUndelete));
    ListBoxUndelete->setUniformItemSizes(true);
    ListBoxUndelete->setMinimumSize(260, 220);
    auto *undeleteList = new QWidgetAction(undeleteMenu);
    undeleteList->setDefaultWidget(ListBoxUndelete);
    undeleteMenu->addAction(undeleteList);
    // The menu is hidden first, and the row is captured by value because the undelete runs later
    // through RunCommand.
    connect(ListBoxUndelete, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        PopupUndelete->hide();
        const int row = ListBoxUndelete->row(Item);
        // The row is matched to the deleted project by its tooltip, not by position; UndeleteTip
        // ignores any index outside that project.
        RunCommand([this, row] { UndeleteTip(DeletedTipsProject->IndexOfTip(ListItemTip(ListBoxUndelete, row))); });
    });

    const auto dropDown = [this](const char *Name, TStudioIcon Icon, QMenu *Menu, Command Action) {
        auto *b = NewNamed<QToolButton>(LayoutCurrentProject, Name);
        b->setAutoRaise(true);
        b->setIcon(QIcon(StudioIconPixmap(Icon, 32, false)));
        b->setIconSize(QSize(20, 20));
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(Menu);
        // Takes only the part of the action's tooltip before the first '|'.
        b->setToolTip(action(Action)->toolTip().section(QLatin1Char('|'), 0, 0));
        return b;
    };
    sbPasteDropDown = dropDown("sbPasteDropDown", TStudioIcon::Paste, PopupPasteDropDown, Command::Paste);
    buttonUndelete = dropDown("buttonUndelete", TStudioIcon::Undelete, undeleteMenu, Command::UndeleteLastTip);
    // The drop-down button is enabled exactly when the Undelete command is.
    connect(action(Command::UndeleteLastTip), &QAction::enabledChanged, buttonUndelete, &QWidget::setEnabled);
    // The paste and undelete buttons are added only when the panel's layout is a box layout, as a
    // right-aligned row in its second place.
    if (auto *box = qobject_cast<QBoxLayout *>(LayoutCurrentProject->layout())) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(sbPasteDropDown);
        row->addWidget(buttonUndelete);
        box->insertLayout(1, row);
    }
}

// Can run again: it first deletes every library frame directly under the scroll content and then
// rebuilds one frame per registered kind, skipping kinds marked NoIcon.
void TfrmVeltoraStudioMain::InitAvailableToolTips()
{
    QWidget *content = ScrollBoxLibrary->widget();
    auto *column = qobject_cast<QVBoxLayout *>(content->layout());
    for (TFrameTooltipLibraryItem *frame :
         content->findChildren<TFrameTooltipLibraryItem *>(Qt::FindDirectChildrenOnly))
        SafelyDelete(frame);
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    int placed = 0;
    for (int i = 0; i < registry.Count(); ++i) {
        const TIntroTooltipClassRepositoryInfo &info = registry.GetClassInfos(i);
        if (info.NoIcon) continue;
        TFrameTooltipLibraryItem *frame = CreateNewLibraryItem(info.TipClass);
        frame->setParent(content);
        column->insertWidget(placed++, frame);
    }
    // Room for one frame plus 12 px and the vertical scroll bar.
    const int width =
            TFrameTooltipLibraryItem::FrameWidth + 12 + ScrollBoxLibrary->verticalScrollBar()->sizeHint().width();
    // Each frame takes its height plus 2 px of spacing, plus 12 px of margins, capped at 430: with
    // 60 px frames, 5 kinds give 322, while 8 kinds would need 508, so 430 is used and the list
    // scrolls.
    popupAvailableTips->resize(width, qMin(placed * (TFrameTooltipLibraryItem::FrameHeight + 2) + 12, 430));
}

// A class missing from the registry gets index -1: its frame keeps empty labels and Tag is -1.
TFrameTooltipLibraryItem *TfrmVeltoraStudioMain::CreateNewLibraryItem(const TBaseToolTipObjectClass &TipClass)
{
    auto *frame = new TFrameTooltipLibraryItem(nullptr);
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    const int index = registry.IndexOf(registry.NameByClass(TipClass));
    if (index >= 0) {
        const TIntroTooltipClassRepositoryInfo &info = registry.GetClassInfos(index);
        frame->LabelTooltipName->setText(info.TipClassFriendlyName);
        frame->LabelTooltipDescription->setText(info.TipDescription);
        frame->GlyphTooltipImage->setPixmap(TooltipKindPixmap(info.TipImageIndex, 48));
        frame->TagString = info.TipClassFriendlyName;
    }
    frame->Tag = index;
    // Clicking a frame closes the popup and adds its kind through RunCommand, after the click
    // handler has returned.
    frame->OnAddTip = [this](const TBaseToolTipObjectClass &Kind) {
        popupAvailableTips->hide();
        RunCommand([this, Kind] { AddNewTipClassToProject(Kind); });
    };
    return frame;
}

// ---- rows ----------------------------------------------------------------------------------

TBaseToolTipObject *TfrmVeltoraStudioMain::ListItemTip(const QListWidget *ListBox, int Row)
{
    // Out-of-range rows, a null list, plain rows and rows whose tooltip is gone all give nullptr.
    auto *item = ListBox && Row >= 0 && Row < ListBox->count() ? ListBox->item(Row) : nullptr;
    return item && item->type() == QListWidgetItem::UserType ? static_cast<TProjectListItem *>(item)->Tip.data()
                                                             : nullptr;
}

namespace {
// What a row shows of its kind: the registered name, its registry index and icon
// (looked up once per class while the registry stays as it is).
struct TKindRow
{
    QString Kind;
    int Index = -1;
    QIcon Icon;
};

// The cache is keyed by the tooltip's class and emptied whenever the registry's count differs from
// the count it was built with.
const TKindRow &kindRow(const QMetaObject *Meta)
{
    static QHash<const QMetaObject *, TKindRow> rows;
    static int registryCount = -1;
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    if (registryCount != registry.Count()) {
        rows.clear();
        registryCount = registry.Count();
    }
    // The reference returned points into the cache and may be invalidated by a later call that
    // inserts or clears; callers read one field at once.
    auto it = rows.find(Meta);
    if (it == rows.end()) {
        TKindRow row;
        row.Kind = registry.NameByClass(Meta);
        row.Index = registry.IndexOf(row.Kind);
        // An unregistered class gets the icon for image index -1.
        row.Icon = kindIcon(row.Index >= 0 ? registry.GetClassInfos(row.Index).TipImageIndex : -1);
        it = rows.insert(Meta, row);
    }
    return *it;
}

QVariant TProjectListItem::data(int Role) const
{
    // When the tooltip has been freed, every role falls back to what the item stores, so the row
    // keeps its last text.
    if (TBaseToolTipObject *tip = Tip.data()) {
        switch (Role) {
        case Qt::ToolTipRole: return tip->TooltipName();
        case DetailRole: return kindRow(tip->metaObject()).Kind;
        case Qt::UserRole: return kindRow(tip->metaObject()).Index;
        case Qt::DecorationRole: return kindRow(tip->metaObject()).Icon;
        default: break;
        }
    }
    return QListWidgetItem::data(Role);
}

// Sets what Item shows of Tip; only what differs, so refilling a row in a view is cheap.
void fillRow(TProjectListItem *Item, TBaseToolTipObject *Tip)
{
    if (Item->Tip.data() != Tip) {
        const QMetaObject *before = Item->Tip ? Item->Tip->metaObject() : nullptr;
        Item->Tip = Tip;
        // A row in a view shows another kind: tell the view (the text below tells it too).
        if (before && before != Tip->metaObject() && Item->listWidget()) Item->setData(Qt::UserRole + 9, QVariant());
    }
    // Every tooltip placed in a list is marked as being in the designer.
    Tip->InDesigner = true;
    const QString name = Tip->TooltipName();
    // A tooltip without a name is shown as "<>".
    const QString text = name.isEmpty() ? QStringLiteral("<>") : name;
    // Text is set only when it changed, so unchanged rows emit no change to the view.
    if (Item->text() != text) Item->setText(text);
}
} // namespace

// Appends a row for Tip and returns its index, or -1 for a null Tip; it does not add the tooltip
// to any project.
int TfrmVeltoraStudioMain::AddTipToListBox(TBaseToolTipObject *Tip, QListWidget *ListBox)
{
    if (!Tip) return -1;
    auto *item = new TProjectListItem;
    // Rows may be dragged but are not themselves drop targets.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    fillRow(item, Tip);
    ListBox->addItem(item);
    return ListBox->count() - 1;
}

int TfrmVeltoraStudioMain::AddTipToProjectEx(TBaseToolTipObject *Tip) { return AddTipToListBox(Tip, listProject); }

// Selection is cleared first so nothing stays selected on a row that is about to be reused for
// another tooltip.
void TfrmVeltoraStudioMain::SynchProjectListEx()
{
    SetSelectedElement(nullptr);
    {
        // Every row is set again from the project, in its order; rows of the list are
        // reused where they exist.
        const QSignalBlocker blocker(listProject);
        const int count = CurrentProject->GetTipsCount();
        while (listProject->count() > count) delete listProject->takeItem(listProject->count() - 1);
        listProject->setCurrentRow(-1);
        for (int i = 0; i < count; ++i) {
            QListWidgetItem *item = i < listProject->count() ? listProject->item(i) : nullptr;
            if (item && item->type() == QListWidgetItem::UserType)
                fillRow(static_cast<TProjectListItem *>(item), CurrentProject->GetTips(i));
            else {
                if (item) delete listProject->takeItem(i);
                auto *row = new TProjectListItem;
                row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
                fillRow(row, CurrentProject->GetTips(i));
                listProject->insertItem(i, row);
            }
        }
    }
    SetProjectChanged(true);
}

void TfrmVeltoraStudioMain::AddNewTipClassToProject(const TBaseToolTipObjectClass &TipClass)
{
    // The project creates the tooltip, a row is appended for it, and that row is selected.
    SelectProjectListItem(AddTipToProject(CurrentProject->AddTip(TipClass)));
}

void TfrmVeltoraStudioMain::SelectProjectListItem(int Index)
{
    // An index outside the list is ignored.
    if (Index < 0 || Index >= listProject->count()) return;
    listProject->setCurrentRow(Index);
    // Set explicitly as well, because setCurrentRow emits nothing when the row is already current.
    SetSelectedElement(ListItemTip(listProject, Index));
}

// ---- reordering ------------------------------------------------------------------------------

void TfrmVeltoraStudioMain::moveSelected(int Delta)
{
    PopupProjectList->hide();
    const int from = listProject->currentRow();
    const int to = from + Delta;
    // Both ends are checked against the list and the project: for example, row 2 with Delta -1
    // moves to row 1, while row 0 with Delta -1 does nothing.
    if (from < 0 || to < 0 || to >= listProject->count() || to >= CurrentProject->GetTipsCount()) return;
    TBaseToolTipObject *tip = ListItemTip(listProject, from);
    // The move goes ahead only if the row's tooltip sits at the same index in the project, so list
    // and project are moved in step.
    if (!tip || CurrentProject->IndexOfTip(tip) != from) return;
    CurrentProject->MoveTip(from, to);
    // The row moves with its tooltip; the rest of the list already stands in order.
    {
        // Taking and reinserting the row emits removes and inserts but no rowsMoved, so the drag
        // follow-up is not started.
        const QSignalBlocker blocker(listProject);
        QListWidgetItem *item = listProject->takeItem(from);
        listProject->insertItem(to, item);
    }
    SelectProjectListItem(to);
    SetProjectChanged(true);
}

void TfrmVeltoraStudioMain::projectRowsMoved()
{
    // The project takes the order the list shows, then the list is rebuilt from the
    // project, so what is shown is exactly what plays.
    TBaseToolTipObject *selected = ListItemTip(listProject, listProject->currentRow());
    // target is the next project position to fill. For example, project [A,B,C] and list [C,A,B]:
    // C is found at 2 and moved to 0, then A and B are found in place.
    int target = 0;
    for (int row = 0; row < listProject->count(); ++row) {
        TBaseToolTipObject *tip = ListItemTip(listProject, row);
        // Rows whose tooltip has been freed are skipped.
        if (!tip) continue;
        // Usually just after the place it takes: searched from there.
        int index = -1;
        for (int i = target; i < CurrentProject->GetTipsCount(); ++i)
            if (CurrentProject->GetTips(i) == tip) {
                index = i;
                break;
            }
        // Tooltips in the project but not in the list keep their order after all listed ones.
        if (index < 0) continue; // gone, or listed twice
        if (index != target) CurrentProject->MoveTip(index, target);
        ++target;
    }
    SynchProjectList();
    // The selection is restored by tooltip identity after the list has been refilled.
    const int row = CurrentProject->IndexOfTip(selected);
    if (row >= 0) SelectProjectListItem(row);
    SetProjectChanged(true);
}

// ---- delete, undelete, clear, duplicate ------------------------------------------------------

void TfrmVeltoraStudioMain::DeleteTipFromProjectEx(TBaseToolTipObject *Tip)
{
    // A tooltip that is not in the current project is ignored.
    const int index = CurrentProject->IndexOfTip(Tip);
    if (index < 0) return;
    // The selection is cleared before the tooltip leaves the project, so nothing is left selected
    // that is no longer listed.
    if (SelectedElement() == Tip) SetSelectedElement(nullptr);
    // Kept in the project of deleted tooltips for Undelete, newest first in its list.
    takeTip(CurrentProject, index);
    DeletedTipsProject->AddExistingTip(Tip, true);
    m_document->notifyDeletedTipsChanged();
    AddTipToListBox(Tip, ListBoxUndelete);
    // The new row is appended and then moved to the top, which keeps the undelete list newest
    // first.
    ListBoxUndelete->insertItem(0, ListBoxUndelete->takeItem(ListBoxUndelete->count() - 1));
    {
        const QSignalBlocker blocker(listProject);
        // The row is found by its tooltip rather than by index, and signals are blocked so
        // removing it does not change the selection.
        for (int row = 0; row < listProject->count(); ++row) {
            if (ListItemTip(listProject, row) == Tip) {
                delete listProject->takeItem(row);
                break;
            }
        }
    }
    SetProjectChanged(true);
}

void TfrmVeltoraStudioMain::DeleteSelectedElement()
{
    if (!SelectedElement()) return;
    DeleteTipFromProject(SelectedElement());
    SetSelectedElement(nullptr);
    SetProjectChanged(true);
}

void TfrmVeltoraStudioMain::UndeleteTip(int Index)
{
    // Any index outside the deleted project is ignored, which covers -1 when nothing has been
    // deleted.
    if (Index < 0 || Index >= DeletedTipsProject->GetTipsCount()) return;
    TBaseToolTipObject *tip = DeletedTipsProject->GetTips(Index);
    // The undelete row is removed before the tooltip leaves the deleted project, while both still
    // refer to it.
    for (int row = 0; row < ListBoxUndelete->count(); ++row) {
        if (ListItemTip(ListBoxUndelete, row) == tip) {
            delete ListBoxUndelete->takeItem(row);
            break;
        }
    }
    ListBoxUndelete->setCurrentRow(-1);
    ListBoxUndelete->clearSelection();
    takeTip(DeletedTipsProject, Index);
    m_document->notifyDeletedTipsChanged();
    // The restored tooltip goes back into the current project, but not at its former position;
    // nothing here records that position.
    CurrentProject->AddExistingTip(tip, true);
    AddTipToProject(tip);
    SetProjectChanged(true);
}

void TfrmVeltoraStudioMain::DuplicateSelectedTip()
{
    if (!SelectedElement()) return;
    // A copy through the project's own XML: equal properties, a new object.
    TVeltoraDesignProject temporary;
    temporary.AddExistingTip(SelectedElement(), false);
    const QString xml = temporary.SaveToXML(QStringLiteral("tmp"));
    temporary.ClearTips();
    if (!temporary.LoadFromXML(xml, false, false) || temporary.GetTipsCount() == 0)
        throw Exception(QStringLiteral("The selected tooltip could not be copied."));
    // takeTip detaches the copy so it outlives the temporary project.
    TBaseToolTipObject *copy = takeTip(&temporary, 0);
    // The name gets a suffix, so "Welcome" becomes "Welcome-Copy" with the default text.
    copy->SetTooltipName(copy->TooltipName() + Text("IDS_28", "-Copy"));
    CurrentProject->AddExistingTip(copy, true);
    SelectProjectListItem(AddTipToProject(copy));
}

// ---- clipboard ----------------------------------------------------------------------------------

void TfrmVeltoraStudioMain::PlaceSelectedToClipboard()
{
    if (SelectedElement()) TStagrioClipboard::PlaceTooltip(SelectedElement());
}

void TfrmVeltoraStudioMain::clipboardCommand(const char *Command)
{
    // A focused text field takes the command for its own text.
    if (QWidget *text = focusedTextControl(this)) {
        // Command is the name of the text control's own slot (undo, cut, copy, paste), so the
        // field edits its own text.
        QMetaObject::invokeMethod(text, Command);
        return;
    }
    const QByteArray command(Command);
    if (command == "undo") {
        PopupProjectList->hide();
        // Undo restores the tooltip at the end of the deleted project; when that project is empty
        // the index is -1 and nothing happens.
        UndeleteTip(DeletedTipsProject->GetTipsCount() - 1);
        return;
    }
    PopupProjectList->hide();
    if (command == "copy") {
        PlaceSelectedToClipboard();
    } else if (command == "cut") {
        PlaceSelectedToClipboard();
        DeleteSelectedElement();
    } else if (command == "paste") {
        PopupPasteDropDown->hide();
        std::unique_ptr<TBaseToolTipObject> tip = TStagrioClipboard::GetTooltip();
        // An empty clipboard does nothing, while content that cannot be read as a tooltip raises
        // an error.
        if (!tip) {
            if (TStagrioClipboard::HasContent())
                throw Exception(Text("IDS_ClipboardUnreadable",
                                     "The clipboard holds no tooltip of a kind this program can read."));
            return;
        }
        // Ownership passes from the unique_ptr to the current project.
        TBaseToolTipObject *pasted = tip.release();
        CurrentProject->AddExistingTip(pasted, true);
        AddTipToProject(pasted);
        SetProjectChanged(true);
    }
}

void TfrmVeltoraStudioMain::pasteStyle(bool Controls)
{
    PopupProjectList->hide();
    PopupPasteDropDown->hide();
    TBaseToolTipObject *selected = SelectedElement();
    // With nothing selected the clipboard is not read at all.
    if (!selected) return;
    std::unique_ptr<TBaseToolTipObject> pasted = TStagrioClipboard::GetTooltip();
    if (!pasted) {
        if (TStagrioClipboard::HasContent())
            throw Exception(
                    Text("IDS_ClipboardUnreadable", "The clipboard holds no tooltip of a kind this program can read."));
        return;
    }
    if (Controls) {
        // Same-named controls of the two windows; what the selected tooltip does not
        // save (its texts among them) is left alone.
        TCommonCustomForm *source = pasted->ContainerForm();
        TCommonCustomForm *dest = selected->ContainerForm();
        if (source && dest) {
            // Only named components that are controls on the pasted form and have a control of the
            // same name on the selected tooltip are copied; names in the selected tooltip's
            // no-save list are skipped.
            for (QObject *component : source->findChildren<QObject *>()) {
                const auto *named = qobject_cast<TComponent *>(component);
                if (!named || named->Name().isEmpty()) continue;
                auto *target = qobject_cast<TControl *>(selected->GetControlByName(named->Name()));
                if (!target || !qobject_cast<TControl *>(component)) continue;
                if (selected->NoSaveControls()->IndexOf(named->Name()) >= 0) continue;
                CopyObjectProperties(component, target, selected, true);
            }
        }
    } else {
        // The design only: the pasted copy first takes the selected tooltip's identity,
        // texts, pointer position, target window and audio, so copying it over changes
        // nothing of those.
        const auto keep = [](const QObject *From, QObject *To) {
            if (From && To)
                CopyPublishedProperties(From, To, [](const QString &Name) {
                    return !PasteStyleKeptProperties().contains(Name, Qt::CaseInsensitive);
                });
        };
        keep(selected, pasted.get());
        // The dimmed background's hole follows the tooltip's own pointer.
        keep(TIntroPlayer::DimmedBackgroundOf(selected), TIntroPlayer::DimmedBackgroundOf(pasted.get()));
        // The pasted copy, now carrying the selected tooltip's kept properties, is copied onto the
        // selected tooltip; the copy itself is freed when the unique_ptr goes out of scope.
        CopyObjectProperties(pasted.get(), selected, nullptr, false);
    }
    const int row = listProject->currentRow();
    // Deselecting and reselecting the same row makes everything that shows the selected tooltip
    // reload it after the change.
    SetSelectedElement(nullptr);
    SelectProjectListItem(row);
    SetProjectChanged(true);
}

// ---- commands and their enabled state -------------------------------------------------------

void TfrmVeltoraStudioMain::connectListCommands()
{
    onCommand(Command::AddNewTip, [this] {
        // The command toggles the library popup: a second use closes it.
        if (popupAvailableTips->isVisible()) {
            popupAvailableTips->hide();
            return;
        }
        // The library is built lazily, the first time it is shown.
        if (!ScrollBoxLibrary->widget()->findChild<TFrameTooltipLibraryItem *>()) InitAvailableToolTips();
        // The items were made under the look of their first showing; take the current one.
        for (TFrameTooltipLibraryItem *frame : ScrollBoxLibrary->widget()->findChildren<TFrameTooltipLibraryItem *>())
            frame->ThemeChanged();
        auto *anchor = findChild<QToolButton *>(QStringLiteral("btAddNewTip"));
        const QPoint at =
                anchor && anchor->isVisible() ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
        popupAvailableTips->move(at);
        popupAvailableTips->show();
    });
    onCommand(Command::AddFromTemplates, [this] {
        popupAvailableTips->hide();
        SwitchToTab(Page::Templates, true);
    });
    onCommand(Command::MoveUp, [this] { moveSelected(-1); });
    onCommand(Command::MoveDown, [this] { moveSelected(+1); });
    onCommand(Command::SelectedDelete, [this] {
        // Ignored while a text field has the focus, so the Delete key edits the text instead.
        if (focusedTextControl(this)) return;
        PopupProjectList->hide();
        if (!SelectedElement()) return;
        if (OurMessageDialog(Text("IDS_16", "Delete the selected tooltip from the project?"), TMsgDlgType::mtWarning,
                             TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo) == mrYes)
            DeleteSelectedElement();
    });
    onCommand(Command::ProjectClear, [this] {
        if (OurMessageDialog(Text("IDS_5", "Delete all elements from the project?"), TMsgDlgType::mtWarning,
                             TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo) != mrYes)
            return;
        while (CurrentProject->GetTipsCount() > 0) DeleteTipFromProject(CurrentProject->GetTips(0));
        SetSelectedElement(nullptr);
        SetProjectChanged(true);
    });
    onCommand(Command::UndeleteLastTip, [this] { clipboardCommand("undo"); });
    onCommand(Command::DuplicateTip, [this] {
        PopupProjectList->hide();
        if (!SelectedElement()) return;
        DuplicateSelectedTip();
        SetProjectChanged(true);
    });
    onCommand(Command::SelectedCopy, [this] { clipboardCommand("copy"); });
    onCommand(Command::SelectedCut, [this] { clipboardCommand("cut"); });
    onCommand(Command::Paste, [this] { clipboardCommand("paste"); });
    onCommand(Command::PasteStyle, [this] { pasteStyle(false); });
    onCommand(Command::PasteControls, [this] { pasteStyle(true); });

    connect(listProject, &QListWidget::currentRowChanged, this,
            [this](int Row) { SetSelectedElement(ListItemTip(listProject, Row)); });
    // A right-click selects the row under the pointer before the menu opens; a second request
    // closes an open menu.
    connect(listProject, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        if (QListWidgetItem *item = listProject->itemAt(Pos)) {
            listProject->setCurrentItem(item);
            item->setSelected(true);
        }
        if (PopupProjectList->isVisible())
            PopupProjectList->hide();
        else
            PopupProjectList->popup(listProject->viewport()->mapToGlobal(Pos + QPoint(0, 1)));
    });
    // Clipboard changes re-evaluate the paste commands.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TfrmVeltoraStudioMain::UpdateListActions);
    // Without settings the library uses theme index 0.
    SetLibraryThemeSource([this] { return AppSettings ? AppSettings->AppThemeIndex() : 0; });
    UpdateListActions();
}

void TfrmVeltoraStudioMain::UpdateListActions()
{
    // Does nothing until the actions and the list exist.
    if (!action(Command::AddNewTip) || !listProject) return;
    const bool design = !LayoutVisual->isHidden();
    // Counts as selected only when the selected tooltip is in the current project.
    const bool selected =
            SelectedElement() != nullptr && CurrentProject && CurrentProject->IndexOfTip(SelectedElement()) >= 0;
    const int row = listProject->currentRow();
    const int count = listProject->count();
    // Paste needs only some clipboard content; whether it holds a readable tooltip is checked when
    // pasting.
    const bool clipboard = TStagrioClipboard::HasContent();
    const bool tips = CurrentProject && CurrentProject->GetTipsCount() > 0;
    const std::pair<Command, bool> rules[] = {
            {Command::AddNewTip, design},
            {Command::MoveUp, design && row > 0},
            {Command::MoveDown, design && row >= 0 && row < count - 1},
            {Command::SelectedDelete, design && selected},
            {Command::SelectedCut, design && selected},
            {Command::SelectedCopy, design && selected},
            {Command::Paste, design && clipboard},
            {Command::PasteStyle, design && clipboard && selected},
            {Command::PasteControls, design && clipboard && selected},
            {Command::ProjectClear, tips},
            {Command::UndeleteLastTip, DeletedTipsProject && DeletedTipsProject->GetTipsCount() > 0},
            {Command::DuplicateTip, design && selected},
            {Command::AddToTemplates, design && selected},
            {Command::SelectAudioForTip, design && selected},
            {Command::EditTipAnimation, design && selected},
            {Command::PlayCurrentProject, tips && !FBusy},
            {Command::PlayWithProgress, tips && !FBusy},
            {Command::PreviewSelected, selected && !FBusy},
            {Command::Publish, tips && !FBusy},
            {Command::FileNew, !FBusy},
            {Command::FileOpen, !FBusy},
            {Command::MergeScript, !FBusy},
            {Command::Exit, !FBusy},
            {Command::HelpQuickIntro, !FBusy},
            {Command::HelpTooltipsIntro, !FBusy},
    };
    for (const auto &[id, enabled] : rules) action(id)->setEnabled(enabled);
    // The paste drop-down follows Paste's rule.
    if (sbPasteDropDown) sbPasteDropDown->setEnabled(design && clipboard);
    updatePlacementActions();
}
