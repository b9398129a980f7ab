/*
 * Wraps the list from qvListProperties with checked index access, case-insensitive lookup and
 * in-place filtering; the list is taken once at construction and changed only by Delete and
 * Intersect.
 */
#include "properties/qvPropInfoList.h"

TqvPropInfoList::TqvPropInfoList(const QObject *AObject, const TTypeKinds &Kinds)
{
    if (!AObject) throw Exception(QStringLiteral("NIL passed as AObject in TqvPropInfoList.Create!"));
    if (!AObject->metaObject()) throw Exception(QStringLiteral("AObject.ClassInfo is NIL in TqvPropInfoList.Create!"));
    FList = qvListProperties(AObject, Kinds);
}

// An out-of-range index throws EListError naming the index.
const TqvProperty &TqvPropInfoList::Get(int Index) const
{
    if (Index < 0 || Index >= FList.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FList.at(Index);
}

const TqvProperty *TqvPropInfoList::Find(const QString &Name) const
{
    for (const TqvProperty &p : FList)
        if (SameText(p.Name(), Name)) return &p;
    return nullptr;
}

bool TqvPropInfoList::Contains(const TqvProperty &Prop) const
{
    for (const TqvProperty &p : FList)
        if (p.SameAs(Prop)) return true;
    return false;
}

void TqvPropInfoList::Delete(int Index)
{
    // Called for its range check, so a bad index throws before anything is removed.
    Get(Index);
    FList.removeAt(Index);
}

void TqvPropInfoList::Intersect(const TqvPropInfoList &Other)
{
    // Walks backward so removals do not shift entries still to visit; the cost is Count times the
    // size of Other.
    for (int i = Count() - 1; i >= 0; --i)
        if (!Other.Contains(FList.at(i))) FList.removeAt(i);
}
