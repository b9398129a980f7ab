// The design page's tooltip list and the library of tooltip kinds: adding, reordering
// (commands and drag), delete and undelete, clear, duplicate, the tooltip clipboard and
// paste style. The list is a view over the project: its rows are always the project's
// play order, and each row holds a guarded pointer to its tooltip.
#include "pages/design/TooltipList.h"

#include "app/StudioShell.h"
#include "document/StudioDocument.h"

#include "app/ActionHints.h"
#include "app/FormBuilding.h"
#include "app/StudioIcons.h"
#include "app/StudioTooltipIcons.h"
#include "app/_VeltoraMessageDlg.h"
#include "common/_VeltoraUtils.h"
#include "frames/_VeltoraFrameTooltipLibraryItem.h"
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

using Veltora::Studio::Command;
using Veltora::Studio::StudioDocument;
using Veltora::Studio::TooltipList;

namespace {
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
    TProjectListItem() : QListWidgetItem(nullptr, QListWidgetItem::UserType) {}
    QListWidgetItem *clone() const override
    {
        auto *copy = new TProjectListItem(*this);
        copy->Tip = Tip;
        return copy;
    }
    QVariant data(int Role) const override;
    QPointer<TBaseToolTipObject> Tip;

private:
    TProjectListItem(const TProjectListItem &Other) = default;
};

// Two lines per row: the name over the kind's registered name, beside the kind's icon.
class TProjectListDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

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
        constexpr int margins = 2 * 3, padding = 2 * 1;
        const int text = QFontMetrics(Font).height() + margins / 2 + padding;
        const int detail = QFontMetrics(detailFont(Font)).height() + margins / 2 + padding;
        return qMax(text + detail, IconSize + 8);
    }

    // As wide as the icon: the list gives each row its whole width, and a row that asked
    // for the width the list had before a vertical scroll bar took part of it would
    // make the list scroll sideways.
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &) const override
    {
        return {IconSize + 8, CalcListItemHeight(Option.font)};
    }

    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QStyleOptionViewItem opt = Option;
        initStyleOption(&opt, Index);
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        // The row's background (selection, hover) without its text and icon.
        opt.text.clear();
        opt.icon = QIcon();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, Painter, widget);

        const QRect r = Option.rect.adjusted(6, 3, -4, -3);
        const QPixmap icon = Index.data(Qt::DecorationRole).value<QIcon>().pixmap(IconSize, IconSize);
        Painter->drawPixmap(r.left(), r.top() + (r.height() - IconSize) / 2, icon);
        const QRect textRect = r.adjusted(IconSize + 8, 0, 0, 0);
        const bool selected = Option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = Option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        const QColor textColour = Option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        QFont font = Option.font;
        font.setBold(true);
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
        if (Event->type() == QEvent::Drop) QTimer::singleShot(0, this, FAfter);
        return QObject::eventFilter(Watched, Event);
    }

private:
    std::function<void()> FAfter;
};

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
    TBaseToolTipObject *tip = Project->GetTips(Index);
    Project->RemoveComponent(tip);
    Project->Delete(Index);
    return tip;
}

// The text control of Window that has the focus, when one does.
QWidget *focusedTextControl(const QWidget *Window)
{
    QWidget *f = QApplication::focusWidget();
    if (!f || f->window() != Window) return nullptr;
    if (qobject_cast<QLineEdit *>(f) || qobject_cast<QPlainTextEdit *>(f) || qobject_cast<QTextEdit *>(f)) return f;
    return nullptr;
}
} // namespace

// ---- building ---------------------------------------------------------------------------

TooltipList::TooltipList(StudioShell &Shell, QWidget *parent) : QWidget(parent), m_shell(Shell)
{
    setObjectName(QStringLiteral("LayoutCurrentProject"));
    auto *listHeader = NewNamed<QLabel>(this, "LabelProjectTips", QStringLiteral("Tooltips"));
    m_listProject = NewNamed<QListWidget>(this, "listProject");
    m_labelTooltipsCount = NewNamed<QLabel>(this, "LabelTooltipsCount");
    VBox(this, {listHeader, m_listProject, m_labelTooltipsCount}, 6, 4);
    buildListAndLibrary();
}

void TooltipList::buildListAndLibrary()
{
    m_listProject->setItemDelegate(new TProjectListDelegate(m_listProject));
    m_listProject->setUniformItemSizes(true);
    m_listProject->setIconSize(QSize(IconSize, IconSize));
    m_listProject->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listProject->setDragDropMode(QAbstractItemView::InternalMove);
    m_listProject->setDefaultDropAction(Qt::MoveAction);
    m_listProject->setContextMenuPolicy(Qt::CustomContextMenu);
    m_listProject->viewport()->installEventFilter(
            new TDropWatcher(m_listProject, [this] { m_shell.runCommand([this] { projectRowsMoved(); }); }));
    connect(m_listProject->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        // A move made through the model (not a drop) is followed the same way.
        QTimer::singleShot(0, this, [this] { m_shell.runCommand([this] { projectRowsMoved(); }); });
    });

    // The library popup: one frame per registered kind with an icon.
    m_popupAvailableTips = NewNamed<QFrame>(this, "popupAvailableTips");
    m_popupAvailableTips->setWindowFlags(Qt::Popup);
    m_scrollBoxLibrary = NewNamed<QScrollArea>(m_popupAvailableTips, "ScrollBoxLibrary");
    m_scrollBoxLibrary->setWidgetResizable(true);
    m_scrollBoxLibrary->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(m_scrollBoxLibrary);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    column->addStretch(1);
    m_scrollBoxLibrary->setWidget(content);
    // Beside the library: adding a tooltip from the templates.
    auto *fromTemplates = NewNamed<QToolButton>(m_popupAvailableTips, "buttonAddFromTemplates");
    fromTemplates->setDefaultAction(m_shell.action(Command::AddFromTemplates));
    fromTemplates->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fromTemplates->setAutoRaise(true);
    VBox(m_popupAvailableTips, {m_scrollBoxLibrary, fromTemplates}, 0, 0);

    m_popupProjectList = NewNamed<QMenu>(this, "PopupProjectList");
    m_shell.addCommands(m_popupProjectList,
                        {Command::AddNewTip, Command::DuplicateTip, Command::SelectedDelete, Command::UndeleteLastTip,
                         std::nullopt, Command::MoveUp, Command::MoveDown, std::nullopt, Command::SelectedCut,
                         Command::SelectedCopy, Command::Paste, Command::PasteStyle, Command::PasteControls,
                         std::nullopt, Command::PreviewSelected, std::nullopt, Command::AddToTemplates});
    m_popupPasteDropDown = NewNamed<QMenu>(this, "PopupPasteDropDown");
    m_shell.addCommands(m_popupPasteDropDown, {Command::Paste, Command::PasteStyle, Command::PasteControls});

    // Deleted tooltips, newest first, in a drop-down under buttonUndelete.
    m_popupUndelete = NewNamed<QMenu>(this, "PopupUndelete");
    m_listBoxUndelete = NewNamed<QListWidget>(m_popupUndelete, "ListBoxUndelete");
    m_listBoxUndelete->setItemDelegate(new TProjectListDelegate(m_listBoxUndelete));
    m_listBoxUndelete->setUniformItemSizes(true);
    m_listBoxUndelete->setMinimumSize(260, 220);
    auto *undeleteList = new QWidgetAction(m_popupUndelete);
    undeleteList->setDefaultWidget(m_listBoxUndelete);
    m_popupUndelete->addAction(undeleteList);
    connect(m_listBoxUndelete, &QListWidget::itemClicked, this, [this](QListWidgetItem *Item) {
        m_popupUndelete->hide();
        const int row = m_listBoxUndelete->row(Item);
        m_shell.runCommand(
                [this, row] { undeleteTip(deletedTips()->IndexOfTip(listItemTip(m_listBoxUndelete, row))); });
    });

    const auto dropDown = [this](const char *Name, TStudioIcon Icon, QMenu *Menu, Command Action) {
        auto *b = NewNamed<QToolButton>(this, Name);
        b->setAutoRaise(true);
        b->setIcon(StudioIcon(Icon));
        b->setIconSize(QSize(20, 20));
        b->setPopupMode(QToolButton::InstantPopup);
        b->setMenu(Menu);
        ShowActionHint(b, m_shell.action(Action));
        return b;
    };
    m_sbPasteDropDown = dropDown("sbPasteDropDown", TStudioIcon::Paste, m_popupPasteDropDown, Command::Paste);
    m_buttonUndelete = dropDown("buttonUndelete", TStudioIcon::Undelete, m_popupUndelete, Command::UndeleteLastTip);
    connect(m_shell.action(Command::UndeleteLastTip), &QAction::enabledChanged, m_buttonUndelete, &QWidget::setEnabled);
    // Beside the list's heading, which leaves the list the height of a row more.
    auto *box = static_cast<QBoxLayout *>(layout());
    QWidget *heading = box->itemAt(0)->widget();
    box->removeWidget(heading);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(heading, 1);
    row->addWidget(m_sbPasteDropDown);
    row->addWidget(m_buttonUndelete);
    box->insertLayout(0, row);
}

// ---- what the list reaches ------------------------------------------------------------------

TVeltoraDesignProject *TooltipList::project() const { return m_shell.document()->project(); }
TVeltoraDesignProject *TooltipList::deletedTips() const { return m_shell.document()->deletedTips(); }
TBaseToolTipObject *TooltipList::selectedTip() const { return m_shell.document()->selection(); }
void TooltipList::setChanged() const { m_shell.document()->setChanged(true); }
QString TooltipList::text(const char *Key, const char *English) const { return m_shell.text(Key, English); }

void TooltipList::updateCountLabel()
{
    m_labelTooltipsCount->setText(
            text("IDS_49", "Tooltips: %d").replace(QStringLiteral("%d"), QString::number(m_listProject->count())));
}

void TooltipList::initAvailableToolTips()
{
    QWidget *content = m_scrollBoxLibrary->widget();
    auto *column = qobject_cast<QVBoxLayout *>(content->layout());
    for (TFrameTooltipLibraryItem *frame :
         content->findChildren<TFrameTooltipLibraryItem *>(Qt::FindDirectChildrenOnly))
        SafelyDelete(frame);
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    int placed = 0;
    for (int i = 0; i < registry.Count(); ++i) {
        const TIntroTooltipClassRepositoryInfo &info = registry.GetClassInfos(i);
        if (info.NoIcon) continue;
        TFrameTooltipLibraryItem *frame = createNewLibraryItem(info.TipClass);
        frame->setParent(content);
        column->insertWidget(placed++, frame);
    }
    const int width =
            TFrameTooltipLibraryItem::FrameWidth + 12 + m_scrollBoxLibrary->verticalScrollBar()->sizeHint().width();
    m_popupAvailableTips->resize(width, qMin(placed * (TFrameTooltipLibraryItem::FrameHeight + 2) + 12, 430));
}

TFrameTooltipLibraryItem *TooltipList::createNewLibraryItem(const TBaseToolTipObjectClass &TipClass)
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
    frame->OnAddTip = [this](const TBaseToolTipObjectClass &Kind) {
        m_popupAvailableTips->hide();
        m_shell.runCommand([this, Kind] { addNewTipClassToProject(Kind); });
    };
    return frame;
}

// ---- rows ----------------------------------------------------------------------------------

TBaseToolTipObject *TooltipList::listItemTip(const QListWidget *ListBox, int Row)
{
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

const TKindRow &kindRow(const QMetaObject *Meta)
{
    static QHash<const QMetaObject *, TKindRow> rows;
    static int registryCount = -1;
    const TIntroTooltipClassesRepository &registry = GlobalRegisteredIntroClasses();
    if (registryCount != registry.Count()) {
        rows.clear();
        registryCount = registry.Count();
    }
    auto it = rows.find(Meta);
    if (it == rows.end()) {
        TKindRow row;
        row.Kind = registry.NameByClass(Meta);
        row.Index = registry.IndexOf(row.Kind);
        row.Icon = kindIcon(row.Index >= 0 ? registry.GetClassInfos(row.Index).TipImageIndex : -1);
        it = rows.insert(Meta, row);
    }
    return *it;
}

QVariant TProjectListItem::data(int Role) const
{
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
    Tip->InDesigner = true;
    const QString name = Tip->TooltipName();
    const QString text = name.isEmpty() ? QStringLiteral("<>") : name;
    if (Item->text() != text) Item->setText(text);
}
} // namespace

int TooltipList::addTipToListBox(TBaseToolTipObject *Tip, QListWidget *ListBox)
{
    if (!Tip) return -1;
    auto *item = new TProjectListItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    fillRow(item, Tip);
    ListBox->addItem(item);
    return ListBox->count() - 1;
}

int TooltipList::addTipToList(TBaseToolTipObject *Tip) { return addTipToListBox(Tip, m_listProject); }

int TooltipList::addTip(TBaseToolTipObject *Tip)
{
    const int index = addTipToList(Tip);
    setChanged();
    return index;
}

void TooltipList::refreshCurrentRow(TBaseToolTipObject *Tip)
{
    if (QListWidgetItem *item = m_listProject->currentItem()) {
        const QString name = Tip->TooltipName().isEmpty() ? QStringLiteral("<>") : Tip->TooltipName();
        item->setText(name);
        item->setToolTip(name);
    }
}

void TooltipList::synchList()
{
    Q_EMIT selectRequested(nullptr);
    {
        // Every row is set again from the project, in its order; rows of the list are
        // reused where they exist.
        const QSignalBlocker blocker(m_listProject);
        const int count = project()->GetTipsCount();
        while (m_listProject->count() > count) delete m_listProject->takeItem(m_listProject->count() - 1);
        m_listProject->setCurrentRow(-1);
        for (int i = 0; i < count; ++i) {
            QListWidgetItem *item = i < m_listProject->count() ? m_listProject->item(i) : nullptr;
            if (item && item->type() == QListWidgetItem::UserType)
                fillRow(static_cast<TProjectListItem *>(item), project()->GetTips(i));
            else {
                if (item) delete m_listProject->takeItem(i);
                auto *row = new TProjectListItem;
                row->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
                fillRow(row, project()->GetTips(i));
                m_listProject->insertItem(i, row);
            }
        }
    }
    showSelection(selectedTip());
    setChanged();
}

void TooltipList::showSelection(TBaseToolTipObject *Tip)
{
    const QSignalBlocker blocker(m_listProject);
    for (int row = 0; Tip && row < m_listProject->count(); ++row)
        if (listItemTip(m_listProject, row) == Tip) {
            m_listProject->setCurrentRow(row);
            return;
        }
    m_listProject->setCurrentRow(-1);
    m_listProject->clearSelection();
}

void TooltipList::addNewTipClassToProject(const TBaseToolTipObjectClass &TipClass)
{
    selectProjectListItem(addTip(project()->AddTip(TipClass)));
}

void TooltipList::selectProjectListItem(int Index)
{
    if (Index < 0 || Index >= m_listProject->count()) return;
    m_listProject->setCurrentRow(Index);
    Q_EMIT selectRequested(listItemTip(m_listProject, Index));
}

// ---- reordering ------------------------------------------------------------------------------

void TooltipList::moveSelected(int Delta)
{
    m_popupProjectList->hide();
    const int from = m_listProject->currentRow();
    const int to = from + Delta;
    if (from < 0 || to < 0 || to >= m_listProject->count() || to >= project()->GetTipsCount()) return;
    TBaseToolTipObject *tip = listItemTip(m_listProject, from);
    if (!tip || project()->IndexOfTip(tip) != from) return;
    project()->MoveTip(from, to);
    // The row moves with its tooltip; the rest of the list already stands in order.
    {
        const QSignalBlocker blocker(m_listProject);
        QListWidgetItem *item = m_listProject->takeItem(from);
        m_listProject->insertItem(to, item);
    }
    selectProjectListItem(to);
    setChanged();
}

void TooltipList::projectRowsMoved()
{
    // The project takes the order the list shows, then the list is rebuilt from the
    // project, so what is shown is exactly what plays.
    TBaseToolTipObject *selected = listItemTip(m_listProject, m_listProject->currentRow());
    int target = 0;
    for (int row = 0; row < m_listProject->count(); ++row) {
        TBaseToolTipObject *tip = listItemTip(m_listProject, row);
        if (!tip) continue;
        // Usually just after the place it takes: searched from there.
        int index = -1;
        for (int i = target; i < project()->GetTipsCount(); ++i)
            if (project()->GetTips(i) == tip) {
                index = i;
                break;
            }
        if (index < 0) continue; // gone, or listed twice
        if (index != target) project()->MoveTip(index, target);
        ++target;
    }
    synchList();
    const int row = project()->IndexOfTip(selected);
    if (row >= 0) selectProjectListItem(row);
    setChanged();
}

// ---- delete, undelete, clear, duplicate ------------------------------------------------------

void TooltipList::deleteTip(TBaseToolTipObject *Tip)
{
    const int index = project()->IndexOfTip(Tip);
    if (index < 0) return;
    if (selectedTip() == Tip) Q_EMIT selectRequested(nullptr);
    // Kept in the project of deleted tooltips for Undelete, newest first in its list.
    takeTip(project(), index);
    deletedTips()->AdoptTip(Tip);
    m_shell.document()->notifyDeletedTipsChanged();
    addTipToListBox(Tip, m_listBoxUndelete);
    m_listBoxUndelete->insertItem(0, m_listBoxUndelete->takeItem(m_listBoxUndelete->count() - 1));
    {
        const QSignalBlocker blocker(m_listProject);
        for (int row = 0; row < m_listProject->count(); ++row) {
            if (listItemTip(m_listProject, row) == Tip) {
                delete m_listProject->takeItem(row);
                break;
            }
        }
    }
    // A removed current row hands the highlight to its neighbour: the list shows the
    // selected tooltip again.
    showSelection(selectedTip());
    setChanged();
}

void TooltipList::deleteSelectedElement()
{
    if (!selectedTip()) return;
    deleteTip(selectedTip());
    Q_EMIT selectRequested(nullptr);
    setChanged();
}

void TooltipList::undeleteTip(int Index)
{
    if (Index < 0 || Index >= deletedTips()->GetTipsCount()) return;
    TBaseToolTipObject *tip = deletedTips()->GetTips(Index);
    for (int row = 0; row < m_listBoxUndelete->count(); ++row) {
        if (listItemTip(m_listBoxUndelete, row) == tip) {
            delete m_listBoxUndelete->takeItem(row);
            break;
        }
    }
    m_listBoxUndelete->setCurrentRow(-1);
    m_listBoxUndelete->clearSelection();
    takeTip(deletedTips(), Index);
    m_shell.document()->notifyDeletedTipsChanged();
    project()->AdoptTip(tip);
    addTip(tip);
    setChanged();
}

void TooltipList::duplicateSelectedTip()
{
    if (!selectedTip()) return;
    // A copy through the project's own XML: equal properties, a new object.
    TVeltoraDesignProject temporary;
    temporary.AddExistingTip(selectedTip(), false);
    const QString xml = temporary.SaveToXML(QStringLiteral("tmp"));
    temporary.ClearTips();
    if (!temporary.LoadFromXML(xml, false, false) || temporary.GetTipsCount() == 0)
        throw Exception(QStringLiteral("The selected tooltip could not be copied."));
    TBaseToolTipObject *copy = takeTip(&temporary, 0);
    copy->SetTooltipName(copy->TooltipName() + text("IDS_28", "-Copy"));
    project()->AdoptTip(copy);
    selectProjectListItem(addTip(copy));
}

// ---- clipboard ----------------------------------------------------------------------------------

void TooltipList::placeSelectedToClipboard()
{
    if (selectedTip()) TStagrioClipboard::PlaceTooltip(selectedTip());
}

void TooltipList::clipboardCommand(const char *Command)
{
    // A focused text field takes the command for its own text.
    if (QWidget *text = focusedTextControl(window())) {
        QMetaObject::invokeMethod(text, Command);
        return;
    }
    const QByteArray command(Command);
    if (command == "undo") {
        m_popupProjectList->hide();
        undeleteTip(deletedTips()->GetTipsCount() - 1);
        return;
    }
    m_popupProjectList->hide();
    if (command == "copy") {
        placeSelectedToClipboard();
    } else if (command == "cut") {
        placeSelectedToClipboard();
        deleteSelectedElement();
    } else if (command == "paste") {
        m_popupPasteDropDown->hide();
        std::unique_ptr<TBaseToolTipObject> tip = TStagrioClipboard::GetTooltip();
        if (!tip) {
            if (TStagrioClipboard::HasContent())
                throw Exception(text("IDS_ClipboardUnreadable",
                                     "The clipboard holds no tooltip of a kind this program can read."));
            return;
        }
        TBaseToolTipObject *pasted = tip.release();
        project()->AdoptTip(pasted);
        addTip(pasted);
        setChanged();
    }
}

const QStringList &TooltipList::pasteStyleKeptProperties()
{
    // What Paste Style never copies: the tooltip's identity, its texts, where it points
    // (pointer, corner, centring, anchor and their flags), its target window and audio.
    static const QStringList kept = {
            QStringLiteral("Name"),
            QStringLiteral("Tag"),
            QStringLiteral("TooltipID"),
            QStringLiteral("TooltipName"),
            QStringLiteral("Header"),
            QStringLiteral("Description"),
            QStringLiteral("HeaderRTF"),
            QStringLiteral("DescriptionRTF"),
            QStringLiteral("NextOnTimerString"),
            QStringLiteral("TipPointerLeft"),
            QStringLiteral("TipPointerTop"),
            QStringLiteral("UseLeftRelativeToWidth"),
            QStringLiteral("UseTopRelativeToHeight"),
            QStringLiteral("DesignTimePointerPosition"),
            QStringLiteral("ScreenCenter"),
            QStringLiteral("PointToScreenCenter"),
            QStringLiteral("PositionAnchor"),
            QStringLiteral("TargetWindowInfo"),
            QStringLiteral("AudioContent"),
    };
    return kept;
}

void TooltipList::pasteStyle(bool Controls)
{
    m_popupProjectList->hide();
    m_popupPasteDropDown->hide();
    TBaseToolTipObject *selected = selectedTip();
    if (!selected) return;
    std::unique_ptr<TBaseToolTipObject> pasted = TStagrioClipboard::GetTooltip();
    if (!pasted) {
        if (TStagrioClipboard::HasContent())
            throw Exception(
                    text("IDS_ClipboardUnreadable", "The clipboard holds no tooltip of a kind this program can read."));
        return;
    }
    if (Controls) {
        // Same-named controls of the two windows; what the selected tooltip does not
        // save (its texts among them) is left alone.
        TCommonCustomForm *source = pasted->ContainerForm();
        TCommonCustomForm *dest = selected->ContainerForm();
        if (source && dest) {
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
                    return !pasteStyleKeptProperties().contains(Name, Qt::CaseInsensitive);
                });
        };
        keep(selected, pasted.get());
        // The dimmed background's hole follows the tooltip's own pointer.
        keep(TIntroPlayer::DimmedBackgroundOf(selected), TIntroPlayer::DimmedBackgroundOf(pasted.get()));
        CopyObjectProperties(pasted.get(), selected, nullptr, false);
    }
    const int row = m_listProject->currentRow();
    Q_EMIT selectRequested(nullptr);
    selectProjectListItem(row);
    setChanged();
}

// ---- commands and their enabled state -------------------------------------------------------

void TooltipList::start()
{
    m_shell.onCommand(Command::AddNewTip, [this] {
        if (m_popupAvailableTips->isVisible()) {
            m_popupAvailableTips->hide();
            return;
        }
        if (!m_scrollBoxLibrary->widget()->findChild<TFrameTooltipLibraryItem *>()) initAvailableToolTips();
        // The items were made under the look of their first showing; take the current one.
        for (TFrameTooltipLibraryItem *frame : m_scrollBoxLibrary->widget()->findChildren<TFrameTooltipLibraryItem *>())
            frame->ThemeChanged();
        auto *anchor = window()->findChild<QToolButton *>(QStringLiteral("btAddNewTip"));
        const QPoint at =
                anchor && anchor->isVisible() ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos();
        m_popupAvailableTips->move(at);
        m_popupAvailableTips->show();
    });
    m_shell.onCommand(Command::AddFromTemplates, [this] {
        m_popupAvailableTips->hide();
        m_shell.showPage(Veltora::Studio::StudioPage::Templates);
    });
    m_shell.onCommand(Command::MoveUp, [this] { moveSelected(-1); });
    m_shell.onCommand(Command::MoveDown, [this] { moveSelected(+1); });
    m_shell.onCommand(Command::SelectedDelete, [this] {
        if (focusedTextControl(window())) return;
        m_popupProjectList->hide();
        if (!selectedTip()) return;
        if (OurMessageDialog(text("IDS_16", "Delete the selected tooltip from the project?"), TMsgDlgType::mtWarning,
                             TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo) == mrYes)
            deleteSelectedElement();
    });
    m_shell.onCommand(Command::ProjectClear, [this] {
        if (OurMessageDialog(text("IDS_5", "Delete all elements from the project?"), TMsgDlgType::mtWarning,
                             TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbNo) != mrYes)
            return;
        while (project()->GetTipsCount() > 0) deleteTip(project()->GetTips(0));
        Q_EMIT selectRequested(nullptr);
        setChanged();
    });
    m_shell.onCommand(Command::UndeleteLastTip, [this] { clipboardCommand("undo"); });
    m_shell.onCommand(Command::DuplicateTip, [this] {
        m_popupProjectList->hide();
        if (!selectedTip()) return;
        duplicateSelectedTip();
        setChanged();
    });
    m_shell.onCommand(Command::SelectedCopy, [this] { clipboardCommand("copy"); });
    m_shell.onCommand(Command::SelectedCut, [this] { clipboardCommand("cut"); });
    m_shell.onCommand(Command::Paste, [this] { clipboardCommand("paste"); });
    m_shell.onCommand(Command::PasteStyle, [this] { pasteStyle(false); });
    m_shell.onCommand(Command::PasteControls, [this] { pasteStyle(true); });

    // The user's pick (a click, the arrow keys) is a change of the selected row. The
    // current row alone is no pick: the list makes its first row current when it takes
    // the focus back after a project was opened.
    connect(m_listProject, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> rows = m_listProject->selectedItems();
        Q_EMIT selectRequested(rows.isEmpty() ? nullptr : listItemTip(m_listProject, m_listProject->row(rows.first())));
    });
    connect(m_listProject, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        if (QListWidgetItem *item = m_listProject->itemAt(Pos)) {
            m_listProject->setCurrentItem(item);
            item->setSelected(true);
        }
        if (m_popupProjectList->isVisible())
            m_popupProjectList->hide();
        else
            m_popupProjectList->popup(m_listProject->viewport()->mapToGlobal(Pos + QPoint(0, 1)));
    });
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &TooltipList::stateChanged);

    // A replaced project brings its own rows (synchList); emptied deleted tooltips
    // take their rows with them.
    StudioDocument *document = m_shell.document();
    connect(document, &StudioDocument::selectionChanged, this, &TooltipList::showSelection);
    connect(document, &StudioDocument::projectReplaced, this, [this] {
        const QSignalBlocker blocker(m_listProject);
        m_listProject->clear();
    });
    connect(document, &StudioDocument::deletedTipsChanged, this, [this] {
        if (deletedTips()->GetTipsCount() == 0) m_listBoxUndelete->clear();
    });
}
