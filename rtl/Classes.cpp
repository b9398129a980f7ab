/*
 * Implements the object model's behaviour: Assign and its AssignTo fallback, how components find
 * their owner and look each other up by name, string lists with their line, delimited and
 * name=value forms, sorted lists, and collections of factory-made items. A component's owner is
 * found by walking up the QObject parents, and its owned components by walking down the QObject
 * children. Name lookups first search up to 128 objects directly; past that the owner builds a
 * name index. The index is fed by childEvent and SetName, and stale entries are pruned as lookups
 * run into them. A string list's edits all go through changed(), which BeginUpdate/EndUpdate can
 * hold back to one Changed signal.
 */
#include "rtl/Classes.h"

#include <QChildEvent>
#include <QHash>

#include <algorithm>

// ---- TPersistent -------------------------------------------------------------

void TPersistent::Assign(const TPersistent *Source)
{
    // AssignError is [[noreturn]] and throws, so a null Source never reaches the dispatch below.
    if (!Source) AssignError(Source);
    Source->AssignTo(this);
}

// The fallback when neither side knows the other. The error names this object as the source, e.g.
// "Cannot assign a TStrings to a TCollection".
void TPersistent::AssignTo(TPersistent *Dest) const { Dest->AssignError(this); }

void TPersistent::AssignError(const TPersistent *Source) const
{
    const QString src = Source ? Source->ClassName() : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(src, ClassName()));
}

// ---- TComponent --------------------------------------------------------------

namespace {
// Names compare ignoring ASCII case only (CompareText); the index keys on that fold.
QString NameKey(const QString &Name)
{
    // Only a to z are upper-cased, so "btnOk" and "BTNOK" share the key "BTNOK", while non-ASCII
    // letters keep their case, as in the name compare.
    QString key = Name;
    for (qsizetype i = 0; i < key.size(); ++i) {
        const char16_t ch = key.at(i).unicode();
        if (ch >= u'a' && ch <= u'z') key[i] = QChar(char16_t(ch - 32));
    }
    return key;
}
} // namespace

// The components an owner has, by folded name. Entries are hints: a lookup checks each
// against the component's present name and owner, so renames, removals and deletions
// that the owner does not hear of leave only entries that drop out on the next lookup.
struct TComponentNameIndex
{
    // Objects an owner searches one by one before it builds its index.
    static constexpr int kUnindexedSearch = 128;
    // A folded name maps to a list because stale entries and equal names can share a key. Entries
    // may point at deleted, renamed or moved components until a lookup prunes them.
    QHash<QString, QList<QPointer<TComponent>>> Entries;
    // Objects below the owner that are no persistents (or were still under construction
    // when they came): components arriving below a bare QObject go unheard, so lookups
    // search below these as well.
    QList<QPointer<QObject>> Bare;

    void Add(TComponent *c)
    {
        // Unnamed components are never indexed; a FindComponent("") returns before reaching the
        // index.
        if (c->Name().isEmpty()) return;
        QList<QPointer<TComponent>> &bucket = Entries[NameKey(c->Name())];
        if (!bucket.contains(c)) bucket.append(c);
    }
    void Remove(TComponent *c, const QString &Name)
    {
        auto it = Entries.find(NameKey(Name));
        if (it == Entries.end()) return;
        // The entry is removed under the name the component had, since its current name may
        // already differ.
        it->removeIf([c](const QPointer<TComponent> &p) { return p == c; });
        if (it->isEmpty()) Entries.erase(it);
    }
};

void TPersistent::NotifyParentOfChange()
{
    // Signal blocking on the sub-object also silences this virtual call, keeping both kinds of
    // notice in step.
    if (signalsBlocked()) return;
    if (auto *owner = qobject_cast<TPersistent *>(parent())) owner->SubObjectChanged(this);
}

TComponent::TComponent(TComponent *AOwner) : TPersistent(AOwner) {}

void TPersistent::childEvent(QChildEvent *event)
{
    QObject::childEvent(event);
    // Only arrivals are tracked. Removals and deletions are left for the lookup to prune.
    if (event->type() != QEvent::ChildAdded) return;
    const TComponent *owner = TComponent::OwnerFrom(this);
    // The owner may be this object itself when it owns components. Nothing is indexed until the
    // owner's first long search has built FNameIndex.
    if (owner && owner->FNameIndex) owner->indexArrived(event->child());
}

TComponent::~TComponent() = default;

TComponent *TComponent::OwnerFrom(const QObject *node)
{
    // The walk starts at node itself, so an owning component is its own OwnerFrom; Owner() starts
    // at the parent to avoid that.
    for (const QObject *p = node; p; p = p->parent()) {
        auto *c = qobject_cast<TComponent *>(const_cast<QObject *>(p));
        if (c && c->OwnsComponents()) return c;
    }
    return nullptr;
}

TComponent *TComponent::Owner() const { return OwnerFrom(parent()); }

void TComponent::collectOwned(const QObject *node, QList<TComponent *> &out) const
{
    // Depth-first in children() order, which is creation order unless objects were reparented.
    // Bare QObjects and non-owning components such as controls are passed through; an owning
    // component is listed but its subtree is its own.
    for (QObject *child : node->children()) {
        auto *c = qobject_cast<TComponent *>(child);
        if (c) out.append(c);
        // Components below a component that owns others belong to that one.
        if (!c || !c->OwnsComponents()) collectOwned(child, out);
    }
}

QList<TComponent *> TComponent::Components() const
{
    QList<TComponent *> out;
    collectOwned(this, out);
    return out;
}

QList<TComponent *> TComponent::GetChildren() const
{
    QList<TComponent *> out;
    // Subcomponents are dropped here because they are written as their owner's properties.
    for (TComponent *c : Components())
        if (!c->IsSubComponent()) out.append(c);
    return out;
}

TComponent *TComponent::findOwned(const QObject *node, const QString &AName) const
{
    // Walks exactly as collectOwned does, so the first match is the first matching entry of
    // Components().
    for (QObject *child : node->children()) {
        auto *c = qobject_cast<TComponent *>(child);
        // Names differ in length far more often than in letters (the compare ignores ASCII case only).
        if (c && c->FName.size() == AName.size() && SameText(c->FName, AName)) return c;
        if (!c || !c->OwnsComponents())
            if (TComponent *found = findOwned(child, AName)) return found;
    }
    return nullptr;
}

namespace {
// findOwned that gives up after Budget objects (Budget drops below 0 then).
TComponent *findOwnedWithin(const QObject *node, const QString &AName, int &Budget)
{
    for (QObject *child : node->children()) {
        // Each child visited costs one. With a budget of 128, visiting the 129th child leaves -1,
        // which tells the caller the search gave up rather than found nothing.
        if (--Budget < 0) return nullptr;
        auto *c = qobject_cast<TComponent *>(child);
        if (c && c->Name().size() == AName.size() && SameText(c->Name(), AName)) return c;
        if (!c || !c->OwnsComponents())
            if (TComponent *found = findOwnedWithin(child, AName, Budget)) return found;
    }
    return nullptr;
}
} // namespace

TComponent *TComponent::FindComponent(const QString &AName) const
{
    if (AName.isEmpty()) return nullptr;
    // The first in creation order, as Components() lists them, without making the list.
    if (!OwnsComponents()) return findOwned(this, AName);
    if (!FNameIndex) {
        // A window's few dozen controls are searched faster than an index of them is
        // built, and every tooltip holds one: the index comes once a search grows long.
        int budget = TComponentNameIndex::kUnindexedSearch;
        TComponent *found = findOwnedWithin(this, AName, budget);
        // A budget still at 0 or above means the whole tree was searched, so a null result is a
        // real miss. Only a search cut short builds the index.
        if (budget >= 0) return found;
        FNameIndex = std::make_unique<TComponentNameIndex>();
        // indexArrived recurses, so this indexes every owned component and records each bare
        // object met on the way.
        for (QObject *child : children()) indexArrived(child);
    }
    TComponentNameIndex &index = *FNameIndex;
    // Constructed persistents are heard from now on; what is left of the bare objects is
    // searched, usually a few with nothing below them.
    index.Bare.removeIf([this](const QPointer<QObject> &node) {
        // Dropped: deleted objects, objects that have since become persistents (their childEvent
        // now reports arrivals), and objects moved under another owner.
        return !node || qobject_cast<TPersistent *>(node.data()) || TComponent::OwnerFrom(node.data()) != this;
    });
    TComponent *bareFound = nullptr;
    int bareHits = 0;
    // bareFound keeps the last hit, and bareHits counts how many bare subtrees held the name.
    for (const QPointer<QObject> &node : std::as_const(index.Bare))
        if (TComponent *c = findOwned(node.data(), AName)) {
            bareFound = c;
            ++bareHits;
        }
    TComponent *indexed = nullptr;
    int indexHits = 0;
    auto it = index.Entries.find(NameKey(AName));
    if (it != index.Entries.end()) {
        it->removeIf([&](const QPointer<TComponent> &c) {
            // Prunes entries that were deleted, moved to another owner or renamed since they were
            // added. Length is compared first as a cheap filter before the case-folding compare.
            return !c || c->Owner() != this || c->FName.size() != AName.size() || !SameText(c->FName, AName);
        });
        indexHits = int(it->size());
        if (indexHits == 0)
            index.Entries.erase(it);
        else
            indexed = it->first();
    }
    if (indexHits + bareHits == 0) return nullptr;
    // Exactly one hit, from either source, is the answer.
    if (indexHits + bareHits == 1) return indexed ? indexed : bareFound;
    // Named while below a bare object: indexed and found there both.
    if (indexHits == 1 && bareHits == 1 && indexed == bareFound) return indexed;
    // Equal names get here only by reparenting past the checks; creation order decides.
    return findOwned(this, AName);
}

// Non-persistent nodes are recorded whole, and their subtrees are searched on each lookup rather
// than indexed, because components arriving below them raise no childEvent here.
void TComponent::indexArrived(QObject *node) const
{
    // A child still under construction is no component yet; it is indexed when named.
    if (!qobject_cast<TPersistent *>(node)) {
        FNameIndex->Bare.append(node);
        return;
    }
    auto *c = qobject_cast<TComponent *>(node);
    if (c) FNameIndex->Add(c);
    // Descends through non-component persistents and non-owning components, but not into a
    // component that owns its own subtree.
    if (!c || !c->OwnsComponents())
        for (QObject *child : node->children()) indexArrived(child);
}

void TComponent::SetName(const QString &NewName)
{
    // An exact match is a no-op. A case-only rename such as "Foo" to "FOO" goes on, and the
    // duplicate check below then finds this component itself and allows it.
    if (NewName == FName) return;
    // An empty name is allowed and clears the name; FindComponent("") returns null, so it never
    // counts as a duplicate.
    if (!NewName.isEmpty() && !IsValidIdent(NewName))
        throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(NewName));
    TComponent *owner = Owner();
    if (owner) {
        TComponent *other = owner->FindComponent(NewName);
        // The check runs before any state changes, so a throw leaves the old name in place.
        if (other && other != this)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(NewName));
    }
    const QString OldName = FName;
    FName = NewName;
    setObjectName(NewName);
    // Re-keys this component under its new name; Add skips an empty name.
    if (owner && owner->FNameIndex) {
        owner->FNameIndex->Remove(this, OldName);
        owner->FNameIndex->Add(this);
    }
}

void TComponent::InsertComponent(TComponent *AComponent)
{
    // Re-inserting an existing child returns at once, so it is not reported as its own duplicate.
    if (!AComponent || AComponent->parent() == this) return;
    if (!AComponent->Name().isEmpty()) {
        TComponent *other = FindComponent(AComponent->Name());
        if (other && other != AComponent)
            throw EComponentError(QStringLiteral("A component named %1 already exists").arg(AComponent->Name()));
    }
    // Reparenting raises the ChildAdded event that puts the component into this owner's index, if
    // one has been built.
    AComponent->setParent(this);
}

void TComponent::RemoveComponent(TComponent *AComponent)
{
    // Only a component owned by this one is detached. Its index entry stays until a lookup finds
    // that its owner has changed.
    if (AComponent && AComponent->Owner() == this) AComponent->setParent(nullptr);
}

// ---- TStrings ----------------------------------------------------------------

void TStrings::Assign(const TPersistent *Source)
{
    if (auto *s = qobject_cast<const TStrings *>(Source)) {
        // Self-assignment returns early and emits no Changed.
        if (s == this) return;
        FLines = s->FLines;
        FObjects = s->FObjects;
        changed();
        return;
    }
    // Sources of other classes fall back to the base Assign, which asks the source's AssignTo.
    TPersistent::Assign(Source);
}

void TStrings::checkIndex(int i) const
{
    if (i < 0 || i >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
}

QString TStrings::Strings(int i) const
{
    checkIndex(i);
    return FLines.at(i);
}

void TStrings::SetStrings(int i, const QString &s)
{
    checkIndex(i);
    FLines[i] = s;
    changed();
}

QObject *TStrings::Objects(int i) const
{
    checkIndex(i);
    return FObjects.at(i).data();
}

void TStrings::SetObjects(int i, QObject *o)
{
    checkIndex(i);
    // Unlike line edits, setting an object emits no Changed.
    FObjects[i] = o;
}

int TStrings::Add(const QString &s)
{
    Insert(Count(), s);
    // Add goes through Insert at Count(), which is an allowed position, so the new line is always
    // the last one.
    return Count() - 1;
}

int TStrings::AddObject(const QString &s, QObject *o)
{
    // Add is virtual, so in a sorted TStringList the object lands at the sorted position Add
    // returned.
    const int i = Add(s);
    FObjects[i] = o;
    return i;
}

void TStrings::Insert(int i, const QString &s)
{
    // i equal to Count() is allowed here, unlike checkIndex, so that appending works. FObjects
    // gets a null entry to stay the same length as FLines.
    if (i < 0 || i > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    FLines.insert(i, s);
    FObjects.insert(i, nullptr);
    changed();
}

void TStrings::InsertObject(int i, const QString &s, QObject *o)
{
    Insert(i, s);
    FObjects[i] = o;
}

void TStrings::Delete(int i)
{
    checkIndex(i);
    FLines.removeAt(i);
    FObjects.removeAt(i);
    changed();
}

void TStrings::Move(int from, int to)
{
    if (from == to) return;
    checkIndex(from);
    checkIndex(to);
    FLines.move(from, to);
    FObjects.move(from, to);
    changed();
}

void TStrings::Exchange(int a, int b)
{
    checkIndex(a);
    checkIndex(b);
    FLines.swapItemsAt(a, b);
    FObjects.swapItemsAt(a, b);
    changed();
}

void TStrings::Clear()
{
    // Clearing an empty list emits nothing.
    if (FLines.isEmpty()) return;
    FLines.clear();
    FObjects.clear();
    changed();
}

void TStrings::AddStrings(const QStringList &lines)
{
    // Wrapping the adds in an update yields one Changed for the whole batch instead of one per
    // line.
    BeginUpdate();
    for (const QString &l : lines) Add(l);
    EndUpdate();
}

int TStrings::IndexOf(const QString &s) const
{
    // Returns the first line that matches ignoring case.
    for (int i = 0; i < Count(); ++i)
        if (SameText(FLines.at(i), s)) return i;
    return -1;
}

int TStrings::IndexOfObject(const QObject *o) const
{
    for (int i = 0; i < Count(); ++i)
        if (FObjects.at(i) == o) return i;
    return -1;
}

int TStrings::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        // Splits at the first '=', so "a=b=c" has the name "a". Lines without '=' never match.
        const qsizetype p = FLines.at(i).indexOf('=');
        if (p >= 0 && SameText(FLines.at(i).left(p), name)) return i;
    }
    return -1;
}

QString TStrings::Text() const
{
    QString out;
    for (const QString &l : FLines) {
        out += l;
        // Every line gets CR LF, including the last: {"a","b"} gives "a\r\nb\r\n", and an empty
        // list gives "".
        out += QStringLiteral("\r\n");
    }
    return out;
}

void TStrings::SetText(const QString &text)
{
    BeginUpdate();
    FLines.clear();
    FObjects.clear();
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == '\r' || c == '\n') {
            FLines.append(text.mid(start, i - start));
            FObjects.append(nullptr);
            // CR LF counts as one break, and a lone CR or LF as one each. So "a\r\nb\n\nc" gives
            // "a", "b", "", "c".
            if (c == '\r' && i + 1 < n && text.at(i + 1) == '\n') ++i;
            start = i + 1;
        }
        ++i;
    }
    // A trailing break adds no empty line: "a\n" gives just "a".
    if (start < n) {
        FLines.append(text.mid(start));
        FObjects.append(nullptr);
    }
    // Inside the update, changed() stays silent. EndUpdate then emits once, provided no outer
    // update is open.
    changed();
    EndUpdate();
}

QString TStrings::DelimitedText(QChar delimiter, QChar quote) const
{
    QStringList parts;
    for (const QString &l : FLines) {
        // A lone empty line is quoted as "" so that it reads back as one line rather than as an
        // empty list.
        bool needQuote = l.isEmpty() && Count() == 1;
        for (QChar c : l)
            if (c <= ' ' || c == delimiter || c == quote) needQuote = true;
        if (needQuote) {
            QString q = l;
            // Inner quotes are doubled: say"hi becomes "say""hi".
            q.replace(quote, QString(quote) + quote);
            parts << QString(quote) + q + quote;
        } else {
            parts << l;
        }
    }
    return parts.join(delimiter);
}

void TStrings::SetDelimitedText(const QString &text, QChar delimiter, QChar quote, bool strictDelimiter)
{
    BeginUpdate();
    FLines.clear();
    FObjects.clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        if (!strictDelimiter)
            while (i < n && text.at(i) > QChar(0) && text.at(i) <= ' ') ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (text.at(i) == quote) {
            ++i;
            while (i < n) {
                if (text.at(i) == quote) {
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        item += quote;
                        i += 2;
                        // A doubled quote inside quotes yields one quote character and does not
                        // end the item.
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < n && text.at(i) != delimiter && (strictDelimiter || text.at(i) > ' ')) item += text.at(i++);
        }
        FLines.append(item);
        FObjects.append(nullptr);
        skipBlanks();
        if (i < n && text.at(i) == delimiter) {
            ++i;
            skipBlanks();
            // A trailing delimiter adds an empty last item: "a," gives "a", "".
            if (i >= n) {
                FLines.append(QString());
                FObjects.append(nullptr);
            }
        }
    }
    changed();
    EndUpdate();
}

QString TStrings::CommaText() const { return DelimitedText(',', '"'); }
void TStrings::SetCommaText(const QString &text) { SetDelimitedText(text, ',', '"'); }

QString TStrings::Names(int i) const
{
    const QString l = Strings(i);
    const qsizetype p = l.indexOf('=');
    // A line without '=' has an empty name. Strings throws on a bad index.
    return p >= 0 ? l.left(p) : QString();
}

QString TStrings::ValueFromIndex(int i) const
{
    const QString l = Strings(i);
    const qsizetype p = l.indexOf('=');
    return p >= 0 ? l.mid(p + 1) : QString();
}

QString TStrings::Values(const QString &name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

void TStrings::SetValues(const QString &name, const QString &value)
{
    const int i = IndexOfName(name);
    // An empty value removes the name's line instead of storing "name=".
    if (value.isEmpty()) {
        if (i >= 0) Delete(i);
    } else if (i >= 0) {
        // The stored name takes the caller's spelling, even where it matched ignoring case.
        SetStrings(i, name + '=' + value);
    } else {
        Add(name + '=' + value);
    }
}

void TStrings::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. Only the outermost EndUpdate emits.
    if (FUpdateCount > 0 && --FUpdateCount == 0) Q_EMIT Changed();
}

void TStrings::changed()
{
    if (FUpdateCount == 0) Q_EMIT Changed();
}

// ---- TStringList -------------------------------------------------------------

int TStringList::compare(const QString &a, const QString &b) const
{
    // CompareText ignores only ASCII case, as NameKey's comment states.
    return FCaseSensitive ? QString::compare(a, b, Qt::CaseSensitive) : CompareText(a, b);
}

void TStringList::SetSorted(bool v)
{
    if (v && !FSorted) {
        FSorted = true;
        Sort();
    }
    // Turning sorting off keeps the current order.
    FSorted = v;
}

void TStringList::SetCaseSensitive(bool v)
{
    FCaseSensitive = v;
    // The list is re-sorted because the order depends on the comparison just changed.
    if (FSorted) Sort();
}

void TStringList::Sort()
{
    QList<int> order(Count());
    for (int i = 0; i < Count(); ++i) order[i] = i;
    // Sorting a permutation of indexes lets objects move with their lines. The sort is stable, so
    // equal strings keep their relative order.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return compare(FLines.at(a), FLines.at(b)) < 0; });
    QStringList lines;
    QList<QPointer<QObject>> objects;
    for (int i : order) {
        lines << FLines.at(i);
        objects << FObjects.at(i);
    }
    FLines = lines;
    FObjects = objects;
    changed();
}

bool TStringList::Find(const QString &s, int &index) const
{
    int lo = 0, hi = Count() - 1;
    bool found = false;
    // This is a lower-bound search: lo ends at the first line not less than s. For
    // ["a","c","c","d"], "c" gives index 1 and true, and "b" gives index 1 and false.
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const int c = compare(FLines.at(mid), s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

int TStringList::Add(const QString &s)
{
    if (!FSorted) return TStrings::Add(s);
    int i = 0;
    if (Find(s, i)) {
        // dupIgnore returns the existing index without inserting anything.
        if (FDuplicates == TDuplicates::dupIgnore) return i;
        if (FDuplicates == TDuplicates::dupError)
            throw EListError(QStringLiteral("String list does not allow duplicates"));
    }
    // Calls the base Insert because this class's Insert refuses sorted lists. Under dupAccept, the
    // new line goes before the lines equal to it.
    TStrings::Insert(i, s);
    return i;
}

void TStringList::Insert(int i, const QString &s)
{
    if (FSorted) throw EListError(QStringLiteral("Operation not allowed on sorted list"));
    TStrings::Insert(i, s);
}

int TStringList::IndexOf(const QString &s) const
{
    if (!FSorted) {
        // Unsorted lists are searched in order with this list's compare, so CaseSensitive is
        // honoured here, unlike in TStrings::IndexOf.
        for (int i = 0; i < Count(); ++i)
            if (compare(FLines.at(i), s) == 0) return i;
        return -1;
    }
    int i = 0;
    return Find(s, i) ? i : -1;
}

// ---- TCollection -------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection *Collection) : TPersistent(Collection), FCollection(Collection) {}

int TCollectionItem::Index() const
{
    // An item with no collection, or one no longer listed in it, reports -1.
    if (!FCollection) return -1;
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i) == this) return i;
    return -1;
}

TCollection::TCollection(ItemFactory factory, QObject *parent) : TPersistent(parent), FFactory(std::move(factory)) {}

TCollection::~TCollection() { Clear(); }

TCollectionItem *TCollection::Items(int i) const
{
    if (i < 0 || i >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(i));
    return FItems.at(i);
}

TCollectionItem *TCollection::Add() { return Insert(Count()); }

TCollectionItem *TCollection::Insert(int i)
{
    TCollectionItem *item = FFactory(this);
    item->FCollection = this;
    item->setParent(this);
    // The position is clamped: Insert(-5) puts the item first and Insert(99) appends it.
    FItems.insert(qBound(0, i, Count()), item);
    return item;
}

void TCollection::Delete(int i)
{
    TCollectionItem *item = Items(i);
    // Items(i) has already checked the index. The item is unlisted before deletion, so while it is
    // being destroyed it is no longer among Items.
    FItems.removeAt(i);
    delete item;
}

void TCollection::Clear()
{
    // The list is emptied before any item is deleted, so Count and Index seen during the deletions
    // already reflect an empty collection.
    const auto items = FItems;
    FItems.clear();
    qDeleteAll(items);
}

void TCollection::Move(int from, int to)
{
    // Both calls only validate: Items throws EListError on a bad index before anything moves.
    Items(from);
    Items(to);
    FItems.move(from, to);
}
