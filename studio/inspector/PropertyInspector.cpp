/*
 * Builds a two-column tree that lists an object's properties as rows and keeps a single in-place
 * editor on the current row. BuildPropertiesGrid clears the tree, then AddInstanceToGrid recurses
 * into object properties and stores each row's dotted path under PathRole; category header rows
 * have no path. Selecting a row runs tvOIChange, which frees the previous editor and builds a new
 * one from the row's path. The editor writes through callbacks that refresh the row's text and
 * emit PropertyChanged. Paths resolve against FObject, which BuildPropertiesGrid sets and
 * ClearOITree resets to null.
 */
#include "inspector/PropertyInspector.h"

#include "common/InspectorCatalog.h"
#include "inspector/InspectorEditors.h"
#include "inspector/InspectorValues.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include <functional>

namespace {
// Rows whose data under this role is empty are category headers and get no editor.
constexpr int PathRole = Qt::UserRole + 1;

// Every row as high as the inspector's row height setting.
class TRowHeightDelegate : public QStyledItemDelegate
{
public:
    TRowHeightDelegate(const TPropertyInspector *Tree)
        : QStyledItemDelegate(const_cast<TPropertyInspector *>(Tree)), FTree(Tree)
    {}
    QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(Option, Index);
        // The width comes from the base delegate; only the height is forced, so the doItemsLayout
        // call in SetRowHeight makes the view ask for it again.
        s.setHeight(FTree->RowHeight());
        return s;
    }

private:
    const TPropertyInspector *FTree;
};

// A property whose value is null or a TControlSize gets no row at all.
bool listsNothing(const QObject *Value) { return !Value || Value->inherits("TControlSize"); }

// Objects shown by their own editor rather than by rows of their properties.
bool hasOwnEditor(const QObject *Owner, const TPropInfo &P)
{
    switch (InspectorEditorKindFor(Owner, P)) {
    case TInspectorEditorKind::Bitmap:
    case TInspectorEditorKind::MultiResBitmap:
    case TInspectorEditorKind::Brush:
    case TInspectorEditorKind::PathData: return true;
    default: return false;
    }
}
} // namespace

TPropertyInspector::TPropertyInspector(QWidget *Parent) : QTreeWidget(Parent)
{
    setObjectName(QStringLiteral("tvOI"));
    setColumnCount(2);
    setUniformRowHeights(true);
    setItemDelegate(new TRowHeightDelegate(this));
    setAlternatingRowColors(true);
    setRootIsDecorated(true);
    setIndentation(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    // resizeNameColumn raises FSizingNames, so this starting width is not reported as a user's
    // choice.
    resizeNameColumn(130);
    // Only a drag of the column's edge is the user's choice; the inspector's own sizing
    // and the layout are not.
    connect(header(), &QHeaderView::sectionResized, this, [this](int Section, int, int Width) {
        if (Section != 0 || FSizingNames) return;
        FChosenNameWidth = Width;
        Q_EMIT NameWidthChosen(Width);
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *Current) { tvOIChange(Current); });
    // While the tree scrolls the editor stays on its row (item widgets move with it).
}

void TPropertyInspector::SetRowHeight(int Height)
{
    // For example, 60 becomes 48 and 10 becomes 16.
    FRowHeight = qBound(16, Height, 48);
    doItemsLayout();
}

void TPropertyInspector::SetChosenNameWidth(int Width)
{
    FChosenNameWidth = qMax(0, Width);
    fitNameColumn();
}

void TPropertyInspector::resizeNameColumn(int Width)
{
    FSizingNames = true;
    header()->resizeSection(0, Width);
    FSizingNames = false;
}

void TPropertyInspector::freeEditor()
{
    // The editor is detached from its row first; deleteLater then defers its deletion, so a call
    // made from inside one of the editor's own handlers does not delete the widget while that
    // handler is still running.
    if (FLastSelectedOIItem && FEditor) removeItemWidget(FLastSelectedOIItem, 1);
    if (FEditor) FEditor->deleteLater();
    FEditor = nullptr;
}

void TPropertyInspector::ClearOITree()
{
    freeEditor();
    // The row is forgotten before clear() deletes the items, so a later freeEditor never touches a
    // deleted row.
    FLastSelectedOIItem = nullptr;
    // Blocks currentItemChanged during clear(), so tvOIChange does not run for rows that are being
    // removed.
    const QSignalBlocker blocker(this);
    clear();
    FObject = nullptr;
}

void TPropertyInspector::BuildPropertiesGrid(QObject *Object)
{
    ClearOITree();
    // Without a tooltip object nothing is built, and FObject stays null.
    if (!Object || !FTooltip) return;
    FObject = Object;
    const QString name = qobject_cast<TComponent *>(Object) ? static_cast<TComponent *>(Object)->Name() : QString();
    // Built detached and inserted at once: the view lays out once, not per row.
    QList<QTreeWidgetItem *> top;
    // While FPendingTop is set, newRow and GetCategoryTreeItemByPropName append top-level rows to
    // this list instead of adding them to the tree.
    FPendingTop = &top;
    AddInstanceToGrid(Object, name, nullptr);
    FPendingTop = nullptr;
    addTopLevelItems(top);
    // Spanning and expanding are applied after insertion, and only to rows without a path, which
    // are the category headers.
    for (QTreeWidgetItem *row : std::as_const(top))
        if (RowPath(row).isEmpty()) {
            row->setFirstColumnSpanned(true);
            row->setExpanded(true);
        }
    fitNameColumn();
}

void TPropertyInspector::fitNameColumn()
{
    // The widest property name at its depth, expanded or not, with the cell's margins:
    // the names stay whole, and in a narrow inspector the values give way (the tree
    // scrolls sideways).
    constexpr int CellMargins = 8, LeastNameWidth = 130;
    int widest = 0;
    // For example, a 100-pixel name at depth 1 with an indentation of 12 needs 100 + 12*2 + 8 =
    // 132 pixels; the column width is the largest of 130, the chosen width and the widest name.
    std::function<void(const QTreeWidgetItem *, int)> measure = [&](const QTreeWidgetItem *Row, int Depth) {
        // Spanned rows, which are the category headers, are left out of the measurement.
        if (!Row->isFirstColumnSpanned())
            widest = qMax(widest, QFontMetrics(Row->font(0)).horizontalAdvance(Row->text(0)) +
                                          indentation() * (Depth + 1) + CellMargins);
        for (int i = 0; i < Row->childCount(); ++i) measure(Row->child(i), Depth + 1);
    };
    for (int i = 0; i < topLevelItemCount(); ++i) measure(topLevelItem(i), 0);
    resizeNameColumn(qMax(qMax(LeastNameWidth, FChosenNameWidth), widest));
}

QTreeWidgetItem *TPropertyInspector::GetCategoryTreeItemByPropName(const QString &Name)
{
    const QString category = PropertyCategory(Name);
    // For example, the category "Layout" gives "(Layout)", and an empty category gives
    // UnspecifiedCategoryText.
    const QString text = category.isEmpty() ? UnspecifiedCategoryText : QLatin1Char('(') + category + QLatin1Char(')');
    const auto isCategory = [&text](const QTreeWidgetItem *Row) {
        return Row->text(0) == text && RowPath(Row).isEmpty();
    };
    // During a build the header is searched for in the pending list; otherwise it is searched for
    // among the tree's top-level rows.
    if (FPendingTop) {
        for (QTreeWidgetItem *row : std::as_const(*FPendingTop))
            if (isCategory(row)) return row;
    } else {
        for (int i = 0; i < topLevelItemCount(); ++i)
            if (isCategory(topLevelItem(i))) return topLevelItem(i);
    }
    auto *row = new QTreeWidgetItem(QStringList{text});
    if (FPendingTop)
        FPendingTop->append(row);
    else {
        addTopLevelItem(row);
        // A header created outside a build is spanned at once; during a build, BuildPropertiesGrid
        // spans it after insertion.
        row->setFirstColumnSpanned(true);
    }
    QFont f = row->font(0);
    f.setItalic(true);
    row->setFont(0, f);
    return row;
}

QTreeWidgetItem *TPropertyInspector::newRow(QTreeWidgetItem *Parent, const QString &Name)
{
    // Child rows go under their object's row; top-level rows go under a category header when the
    // tree is categorized.
    if (Parent) return new QTreeWidgetItem(Parent);
    if (FCategorized) return new QTreeWidgetItem(GetCategoryTreeItemByPropName(Name));
    auto *row = new QTreeWidgetItem;
    if (FPendingTop)
        FPendingTop->append(row);
    else
        addTopLevelItem(row);
    return row;
}

int TPropertyInspector::AddInstanceToGrid(QObject *Object, const QString &Prefix, QTreeWidgetItem *Parent)
{
    if (!Object) return 0;
    int added = 0;
    const TStringList *noSave = FTooltip ? FTooltip->NoSaveControlProperties() : nullptr;
    for (const TPropInfo &p : GetPropList(Object)) {
        // For example, prefix "Button1" and property "Font" give "Button1.Font", which the
        // property's child rows then extend.
        const QString path = Prefix + QLatin1Char('.') + p.Name;
        // The no-save list is matched against the full path, but the global skip list only against
        // the property name.
        if (IsPropertySkippedInGrid(p.Name) || (noSave && noSave->IndexOf(path) >= 0) ||
            GlobalPropertiesToSkip()->IndexOf(p.Name) >= 0)
            continue;
        QObject *value = p.Kind == TTypeKind::tkClass ? GetObjectProp(Object, p) : nullptr;
        if (p.Kind == TTypeKind::tkClass && listsNothing(value)) continue;
        QTreeWidgetItem *row = newRow(Parent, p.Name);
        row->setText(0, PropertyDisplayName(p.Name));
        row->setData(0, PathRole, path);
        row->setText(1, InspectorValueText(Object, p));
        if (p.Kind == TTypeKind::tkClass) {
            QFont f = row->font(0);
            f.setBold(true);
            row->setFont(0, f);
            // An object without its own editor whose properties were all skipped keeps its row in
            // the tree but does not count toward the returned total.
            if (!hasOwnEditor(Object, p) && AddInstanceToGrid(value, path, row) == 0) continue;
        }
        ++added;
    }
    return added;
}

QString TPropertyInspector::RowPath(const QTreeWidgetItem *Row)
{
    return Row ? Row->data(0, PathRole).toString() : QString();
}

QString TPropertyInspector::RowValue(const QTreeWidgetItem *Row) { return Row ? Row->text(1) : QString(); }

void TPropertyInspector::SetTreeItemValueStr(QTreeWidgetItem *Row, const QString &Text)
{
    if (Row) Row->setText(1, Text);
}

QTreeWidgetItem *TPropertyInspector::GetOITreeItemByPropPath(const QString &Path, bool AfterFirstDot) const
{
    // With AfterFirstDot, both the wanted path and each row's path lose their root name before
    // comparing; the first match in tree order wins.
    const auto tail = [AfterFirstDot](const QString &P) {
        if (!AfterFirstDot) return P;
        const qsizetype dot = P.indexOf(QLatin1Char('.'));
        return dot < 0 ? QString() : P.mid(dot + 1);
    };
    const QString wanted = tail(Path);
    QTreeWidgetItemIterator it(const_cast<TPropertyInspector *>(this));
    for (; *it; ++it) {
        const QString rowPath = RowPath(*it);
        if (!rowPath.isEmpty() && tail(rowPath) == wanted) return *it;
    }
    return nullptr;
}

bool TPropertyInspector::written(QTreeWidgetItem *Row, const QString &Path)
{
    // The path is resolved again so that the row shows the text read back from the object, not the
    // text that was typed.
    const auto target = GetControlPropertyObjectByPath(FObject, Path);
    if (!target) return false;
    SetTreeItemValueStr(Row, InspectorValueText(target->Owner, target->Prop));
    Q_EMIT PropertyChanged(Path);
    return true;
}

QWidget *TPropertyInspector::GetEditorControlByPropertyPath(const QString &Path, const QString &ValueText,
                                                            QTreeWidgetItem *Row)
{
    const auto target = GetControlPropertyObjectByPath(FObject, Path);
    if (!target) return nullptr;
    const TInspectorEditorKind kind = InspectorEditorKindFor(target->Owner, target->Prop);
    TInspectorEditorContext c;
    c.Owner = target->Owner;
    c.Prop = target->Prop;
    // Row may be null; the property's name then stands in for the display name.
    c.RowText = Row ? Row->text(0) : target->Prop.Name;
    c.ValueText = ValueText;
    c.TextDialogCaption = TextDialogCaption;
    c.PathDataDialogCaption = PathDataDialogCaption;
    c.ModifyText = ModifyText;
    c.RowHeight = FRowHeight;
    // Because the owner is held in a QPointer, both callbacks do nothing once the owner is
    // destroyed while its editor is still open.
    QPointer<QObject> owner = target->Owner;
    c.Write = [this, owner, target, Row, Path](const QString &Text) {
        // Refused text returns false before the row is touched.
        if (!owner || !WriteInspectedProperty(*target, Text)) return false;
        return written(Row, Path);
    };
    c.Written = [this, owner, Row, Path] {
        if (owner) written(Row, Path);
    };
    // The editor is created without a parent; setItemWidget later places it inside the view.
    QWidget *editor = CreateInspectorEditor(kind, c, nullptr);
    if (auto *builtIn = qobject_cast<TIntBuiltInEditor *>(editor))
        connect(builtIn, &TIntBuiltInEditor::ReturnToTree, this, [this] { setFocus(); });
    return editor;
}

void TPropertyInspector::tvOIChange(QTreeWidgetItem *Current)
{
    freeEditor();
    FLastSelectedOIItem = Current;
    if (!Current) return;
    const QString path = RowPath(Current);
    // Category headers get no editor.
    if (path.isEmpty()) return;
    QWidget *editor = GetEditorControlByPropertyPath(path, RowValue(Current), Current);
    if (!editor) return;
    FEditor = editor;
    setItemWidget(Current, 1, editor);
}

bool TPropertyInspector::SetPropertyByPath(const QString &Path, const QString &Text)
{
    const auto target = GetControlPropertyObjectByPath(FObject, Path);
    if (!target || !WriteInspectedProperty(*target, Text)) return false;
    QTreeWidgetItem *row = GetOITreeItemByPropPath(Path);
    SetTreeItemValueStr(row, InspectorValueText(target->Owner, target->Prop));
    // An open editor on that row shows the new value too.
    if (row && row == FLastSelectedOIItem) tvOIChange(row);
    return true;
}

void TPropertyInspector::keyPressEvent(QKeyEvent *Event)
{
    // Only unmodified keys are handled here: Enter moves the focus into the editor, and Space
    // clicks the editor when it is a button, such as a check box.
    if (FEditor && Event->modifiers() == Qt::NoModifier) {
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
            FEditor->setFocus();
            return;
        }
        if (Event->key() == Qt::Key_Space) {
            if (auto *button = qobject_cast<QAbstractButton *>(FEditor.data())) {
                button->click();
                return;
            }
        }
    }
    QTreeWidget::keyPressEvent(Event);
}

void TPropertyInspector::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::RightButton) {
        // A right click never reaches the base class, so it does not change the selection; it only
        // reports its screen position.
        Q_EMIT OptionsRequested(Event->globalPosition().toPoint());
        return;
    }
    QTreeWidget::mousePressEvent(Event);
    // A click on a row's value goes on into its editor.
    if (FEditor && itemAt(Event->position().toPoint()) == FLastSelectedOIItem) FEditor->setFocus();
}

void TPropertyInspector::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // A double click on a row that has children toggles it; any other double click goes to the
    // base class.
    if (QTreeWidgetItem *row = currentItem(); row && row->childCount() > 0) {
        row->setExpanded(!row->isExpanded());
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(Event);
}
