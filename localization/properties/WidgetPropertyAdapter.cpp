/*
 * Builds, once, a table from Qt widget classes to adapter properties, each holding a name, kind,
 * type name and Read/Write closures. An instance's adapters are found by walking its class chain
 * through that table. String-list and collection properties read as proxy objects parented to the
 * widget. Of finds or makes the proxy for a property name among the widget's direct children and
 * refreshes it, so repeated reads return the same object. TqvWidgetStrings writes each change back
 * through its setter; TqvWidgetItems only mirrors the item count, and each TqvWidgetItem reaches
 * the widget by index on every read or write.
 */
#include "properties/WidgetPropertyAdapter.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <type_traits>

namespace {

// The getter's result is wrapped in a QVariant, and a written variant is converted with toString.
// The static_cast assumes the instance is a W, which holds because entries are found only through
// the instance's own class chain.
template <typename W, typename Get, typename Set>
TqvAdapterProperty stringProperty(const char *Name, Get get, Set set)
{
    TqvAdapterProperty p;
    p.Name = QString::fromLatin1(Name);
    p.Kind = TTypeKind::tkUString;
    p.TypeName = "QString";
    p.Read = [get](const QObject *o) { return QVariant(get(static_cast<const W *>(o))); };
    p.Write = [set](QObject *o, const QVariant &v) { set(static_cast<W *>(o), v.toString()); };
    return p;
}

// Like stringProperty but of kind tkInteger; written values go through toInt, so a non-numeric
// variant becomes 0.
template <typename W, typename Get, typename Set>
TqvAdapterProperty integerProperty(const char *Name, Get get, Set set)
{
    TqvAdapterProperty p;
    p.Name = QString::fromLatin1(Name);
    p.Kind = TTypeKind::tkInteger;
    p.TypeName = "int";
    p.Read = [get](const QObject *o) { return QVariant(get(static_cast<const W *>(o))); };
    p.Write = [set](QObject *o, const QVariant &v) { set(static_cast<W *>(o), v.toInt()); };
    return p;
}

// Reads hand back the proxy list as a QObject pointer. Writes accept only a TStrings, copying its
// lines into the widget, and ignore any other value.
TqvAdapterProperty stringsProperty(const char *Name, TqvWidgetStrings::Getter get, TqvWidgetStrings::Setter set)
{
    TqvAdapterProperty p;
    p.Name = QString::fromLatin1(Name);
    p.Kind = TTypeKind::tkClass;
    p.TypeName = "TStrings*";
    const QString name = p.Name;
    p.Read = [name, get, set](const QObject *o) {
        // The proxy is a cache of the widget's own texts: making it does not change the widget.
        return QVariant::fromValue<QObject *>(TqvWidgetStrings::Of(const_cast<QObject *>(o), name, get, set));
    };
    p.Write = [set](QObject *o, const QVariant &v) {
        if (auto *lines = qobject_cast<TStrings *>(v.value<QObject *>())) set(o, lines->Lines());
    };
    return p;
}

// No Write is set, so the property counts as read-only; a collection is changed through its items.
TqvAdapterProperty collectionProperty(const char *Name, const TqvWidgetItemAccess &access)
{
    TqvAdapterProperty p;
    p.Name = QString::fromLatin1(Name);
    p.Kind = TTypeKind::tkClass;
    p.TypeName = "TCollection*";
    const QString name = p.Name;
    p.Read = [name, access](const QObject *o) {
        return QVariant::fromValue<QObject *>(TqvWidgetItems::Of(const_cast<QObject *>(o), name, access));
    };
    return p;
}

// Updates the combo in place: it rewrites only differing texts at shared indexes, drops surplus
// items from the end, then appends the rest. For example, items a,b,c set to a,x call
// setItemText(1, "x") and remove c, while item 0 is left untouched.
void setComboItems(QObject *w, const QStringList &lines)
{
    auto *c = static_cast<QComboBox *>(w);
    for (int i = 0; i < qMin(c->count(), int(lines.size())); ++i)
        if (c->itemText(i) != lines.at(i)) c->setItemText(i, lines.at(i));
    while (c->count() > lines.size()) c->removeItem(c->count() - 1);
    for (int i = c->count(); i < lines.size(); ++i) c->addItem(lines.at(i));
}

QStringList comboItems(const QObject *w)
{
    auto *c = static_cast<const QComboBox *>(w);
    QStringList lines;
    for (int i = 0; i < c->count(); ++i) lines << c->itemText(i);
    return lines;
}

// An empty text is no lines rather than one empty line; "a\nb\n" gives three lines, the last one
// empty.
QStringList splitPlainText(const QString &text) { return text.isEmpty() ? QStringList() : text.split('\n'); }

using AdapterTable = QHash<const QMetaObject *, QList<TqvAdapterProperty>>;

// Built on the first call by a static local initializer, so all callers share one unchanging table
// and the adapter pointers handed out stay valid for the program's life.
const AdapterTable &adapterTable()
{
    static const AdapterTable table = [] {
        AdapterTable t;
        // Makes a Name property typed to the pointer's class; the null pointer only carries the
        // type.
        auto name = [](auto *tag) {
            using W = std::remove_pointer_t<decltype(tag)>;
            return stringProperty<W>(
                    "Name", [](const W *w) { return w->objectName(); },
                    [](W *w, const QString &v) { w->setObjectName(v); });
        };
        TqvAdapterProperty caption = stringProperty<QWidget>(
                "Caption", [](const QWidget *w) { return w->windowTitle(); },
                [](QWidget *w, const QString &v) { w->setWindowTitle(v); });
        // Caption applies only to top-level windows, so a child widget lists no Caption.
        caption.Applies = [](const QObject *o) { return static_cast<const QWidget *>(o)->isWindow(); };
        // QWidget entries reach every widget subclass through the class-chain walk; a subclass
        // entry with the same name is met first and hides them.
        t[&QWidget::staticMetaObject] = {name(static_cast<QWidget *>(nullptr)), caption,
                                         stringProperty<QWidget>(
                                                 "Hint", [](const QWidget *w) { return w->toolTip(); },
                                                 [](QWidget *w, const QString &v) { w->setToolTip(v); })};
        // QAction is not a QWidget, so it needs its own Name and Hint.
        t[&QAction::staticMetaObject] = {name(static_cast<QAction *>(nullptr)),
                                         stringProperty<QAction>(
                                                 "Text", [](const QAction *w) { return w->text(); },
                                                 [](QAction *w, const QString &v) { w->setText(v); }),
                                         stringProperty<QAction>(
                                                 "Hint", [](const QAction *w) { return w->toolTip(); },
                                                 [](QAction *w, const QString &v) { w->setToolTip(v); })};
        t[&QAbstractButton::staticMetaObject] = {stringProperty<QAbstractButton>(
                "Text", [](const QAbstractButton *w) { return w->text(); },
                [](QAbstractButton *w, const QString &v) { w->setText(v); })};
        t[&QLabel::staticMetaObject] = {stringProperty<QLabel>(
                "Text", [](const QLabel *w) { return w->text(); }, [](QLabel *w, const QString &v) { w->setText(v); })};
        t[&QGroupBox::staticMetaObject] = {stringProperty<QGroupBox>(
                "Text", [](const QGroupBox *w) { return w->title(); },
                [](QGroupBox *w, const QString &v) { w->setTitle(v); })};
        t[&QMenu::staticMetaObject] = {stringProperty<QMenu>(
                "Text", [](const QMenu *w) { return w->title(); }, [](QMenu *w, const QString &v) { w->setTitle(v); })};
        t[&QLineEdit::staticMetaObject] = {stringProperty<QLineEdit>(
                                                   "Text", [](const QLineEdit *w) { return w->text(); },
                                                   [](QLineEdit *w, const QString &v) { w->setText(v); }),
                                           stringProperty<QLineEdit>(
                                                   "TextPrompt",
                                                   [](const QLineEdit *w) { return w->placeholderText(); },
                                                   [](QLineEdit *w, const QString &v) { w->setPlaceholderText(v); })};
        // Text and Lines both read the whole plain text; a Lines write joins with newlines and
        // replaces all of it.
        t[&QPlainTextEdit::staticMetaObject] = {
                stringProperty<QPlainTextEdit>(
                        "Text", [](const QPlainTextEdit *w) { return w->toPlainText(); },
                        [](QPlainTextEdit *w, const QString &v) { w->setPlainText(v); }),
                stringsProperty(
                        "Lines",
                        [](const QObject *w) {
                            return splitPlainText(static_cast<const QPlainTextEdit *>(w)->toPlainText());
                        },
                        [](QObject *w, const QStringList &l) {
                            static_cast<QPlainTextEdit *>(w)->setPlainText(l.join('\n'));
                        }),
                stringProperty<QPlainTextEdit>(
                        "TextPrompt", [](const QPlainTextEdit *w) { return w->placeholderText(); },
                        [](QPlainTextEdit *w, const QString &v) { w->setPlaceholderText(v); })};
        t[&QTextEdit::staticMetaObject] = {
                stringProperty<QTextEdit>(
                        "Text", [](const QTextEdit *w) { return w->toPlainText(); },
                        [](QTextEdit *w, const QString &v) { w->setPlainText(v); }),
                stringsProperty(
                        "Lines",
                        [](const QObject *w) {
                            return splitPlainText(static_cast<const QTextEdit *>(w)->toPlainText());
                        },
                        [](QObject *w, const QStringList &l) {
                            static_cast<QTextEdit *>(w)->setPlainText(l.join('\n'));
                        }),
                stringProperty<QTextEdit>(
                        "TextPrompt", [](const QTextEdit *w) { return w->placeholderText(); },
                        [](QTextEdit *w, const QString &v) { w->setPlaceholderText(v); })};
        // Items on a combo box is a string list, unlike Items on a list widget, which is a
        // collection.
        t[&QComboBox::staticMetaObject] = {stringsProperty("Items", &comboItems, &setComboItems),
                                           integerProperty<QComboBox>(
                                                   "ItemIndex", [](const QComboBox *w) { return w->currentIndex(); },
                                                   [](QComboBox *w, int v) { w->setCurrentIndex(v); }),
                                           stringProperty<QComboBox>(
                                                   "TextPrompt",
                                                   [](const QComboBox *w) { return w->placeholderText(); },
                                                   [](QComboBox *w, const QString &v) { w->setPlaceholderText(v); })};
        // Row accessors for list items; item(i) is reached only for rows below count, because
        // TqvWidgetItem checks the index before each call.
        const TqvWidgetItemAccess listItems = {
                [](const QObject *w) { return static_cast<const QListWidget *>(w)->count(); },
                [](const QObject *w, int i) { return static_cast<const QListWidget *>(w)->item(i)->text(); },
                [](QObject *w, int i, const QString &v) { static_cast<QListWidget *>(w)->item(i)->setText(v); },
                [](const QObject *w, int i) { return static_cast<const QListWidget *>(w)->item(i)->toolTip(); },
                [](QObject *w, int i, const QString &v) { static_cast<QListWidget *>(w)->item(i)->setToolTip(v); }};
        t[&QListWidget::staticMetaObject] = {collectionProperty("Items", listItems),
                                             integerProperty<QListWidget>(
                                                     "ItemIndex", [](const QListWidget *w) { return w->currentRow(); },
                                                     [](QListWidget *w, int v) { w->setCurrentRow(v); })};
        // The same five accessors for tabs, by tab index.
        const TqvWidgetItemAccess tabs = {
                [](const QObject *w) { return static_cast<const QTabWidget *>(w)->count(); },
                [](const QObject *w, int i) { return static_cast<const QTabWidget *>(w)->tabText(i); },
                [](QObject *w, int i, const QString &v) { static_cast<QTabWidget *>(w)->setTabText(i, v); },
                [](const QObject *w, int i) { return static_cast<const QTabWidget *>(w)->tabToolTip(i); },
                [](QObject *w, int i, const QString &v) { static_cast<QTabWidget *>(w)->setTabToolTip(i, v); }};
        t[&QTabWidget::staticMetaObject] = {collectionProperty("Tabs", tabs),
                                            integerProperty<QTabWidget>(
                                                    "TabIndex", [](const QTabWidget *w) { return w->currentIndex(); },
                                                    [](QTabWidget *w, int v) { w->setCurrentIndex(v); })};
        return t;
    }();
    return table;
}

} // namespace

// Starts at the instance's own class and climbs superClass to QObject, so the most derived entry
// of a name wins; names compare without regard to case. A top-level QPushButton gets
// QAbstractButton's Text first, then QWidget's Name, Caption and Hint. An entry rejected by
// Applies is skipped before the duplicate check, so it does not hide an inherited one.
QList<const TqvAdapterProperty *> WidgetAdapterProperties(const QObject *Instance)
{
    QList<const TqvAdapterProperty *> out;
    if (!Instance) return out;
    const AdapterTable &table = adapterTable();
    for (const QMetaObject *m = Instance->metaObject(); m; m = m->superClass()) {
        const auto it = table.constFind(m);
        if (it == table.constEnd()) continue;
        for (const TqvAdapterProperty &p : *it) {
            if (p.Applies && !p.Applies(Instance)) continue;
            const bool known = std::any_of(out.begin(), out.end(),
                                           [&p](const TqvAdapterProperty *q) { return SameText(q->Name, p.Name); });
            if (!known) out << &p;
        }
    }
    return out;
}

// ---- TqvWidgetStrings ----------------------------------------------------------

TqvWidgetStrings::TqvWidgetStrings(QObject *Widget, const QString &PropName, Getter Get, Setter Set)
    : TStringList(Widget), FPropName(PropName), FGet(Get), FSet(Set)
{
    // Each change writes all lines back to the widget. FPulling stops this while Pull fills the
    // list from the widget. A null parent() writes nothing.
    connect(this, &TStrings::Changed, this, [this] {
        if (!FPulling && parent()) FSet(parent(), FLines);
    });
}

// Looks only at direct children for a proxy with this property name; once a proxy exists, the Get
// and Set passed on later calls are not used.
TqvWidgetStrings *TqvWidgetStrings::Of(QObject *Widget, const QString &PropName, Getter Get, Setter Set)
{
    TqvWidgetStrings *proxy = nullptr;
    for (auto *s : Widget->findChildren<TqvWidgetStrings *>(QString(), Qt::FindDirectChildrenOnly))
        if (s->FPropName == PropName) proxy = s;
    if (!proxy) proxy = new TqvWidgetStrings(Widget, PropName, Get, Set);
    // Refreshed on every lookup, so a read reflects the widget's current texts even if they
    // changed since the last read.
    proxy->Pull();
    return proxy;
}

void TqvWidgetStrings::Pull()
{
    FPulling = true;
    FLines = FGet(parent());
    // One null object entry per line, since the widget holds no objects for its lines.
    FObjects = QList<QPointer<QObject>>(FLines.size());
    FPulling = false;
}

// ---- TqvWidgetItems ------------------------------------------------------------

TqvWidgetItems::TqvWidgetItems(QObject *Widget, const QString &PropName, const TqvWidgetItemAccess &Access)
    : TCollection(CollectionItemFactory<TqvWidgetItem>(), Widget), FPropName(PropName), FAccess(Access)
{}

// Like TqvWidgetStrings::Of, but Sync only matches the item count; texts are not cached and each
// item reads them from the widget.
TqvWidgetItems *TqvWidgetItems::Of(QObject *Widget, const QString &PropName, const TqvWidgetItemAccess &Access)
{
    TqvWidgetItems *proxy = nullptr;
    for (auto *c : Widget->findChildren<TqvWidgetItems *>(QString(), Qt::FindDirectChildrenOnly))
        if (c->FPropName == PropName) proxy = c;
    if (!proxy) proxy = new TqvWidgetItems(Widget, PropName, Access);
    proxy->Sync();
    return proxy;
}

// Adds or deletes items at the end until the counts match; items hold no text, so only their
// number matters. A widget with 3 tabs and a proxy of 5 items deletes items 4 and then 3.
void TqvWidgetItems::Sync()
{
    const int n = FAccess.Count(Widget());
    while (Count() < n) Add();
    while (Count() > n) Delete(Count() - 1);
}

// Returns the owning widget and sets index to this item's position. It returns null when the item
// has no proxy collection, the widget is gone, or the index is at or past the widget's current
// count, as after the widget lost items since the last Sync. Every accessor below goes through
// this, so such items read empty and ignore writes.
QObject *TqvWidgetItem::widget(int &index) const
{
    auto *items = qobject_cast<TqvWidgetItems *>(Collection());
    if (!items || !items->Widget()) return nullptr;
    index = Index();
    return index >= 0 && index < items->Access().Count(items->Widget()) ? items->Widget() : nullptr;
}

QString TqvWidgetItem::Text() const
{
    int i = 0;
    QObject *w = widget(i);
    // The static_cast relies on widget() returning non-null only after the qobject_cast of the
    // same collection succeeded.
    return w ? static_cast<TqvWidgetItems *>(Collection())->Access().GetText(w, i) : QString();
}

void TqvWidgetItem::SetText(const QString &v)
{
    int i = 0;
    if (QObject *w = widget(i)) static_cast<TqvWidgetItems *>(Collection())->Access().SetText(w, i, v);
}

QString TqvWidgetItem::Hint() const
{
    int i = 0;
    QObject *w = widget(i);
    return w ? static_cast<TqvWidgetItems *>(Collection())->Access().GetHint(w, i) : QString();
}

void TqvWidgetItem::SetHint(const QString &v)
{
    int i = 0;
    if (QObject *w = widget(i)) static_cast<TqvWidgetItems *>(Collection())->Access().SetHint(w, i, v);
}
