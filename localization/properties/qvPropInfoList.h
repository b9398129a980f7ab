#pragma once
// A snapshot of an object's properties whose kinds lie in a given set, sorted by
// name: the one way the translation engine and the property inspector enumerate
// properties. It lists what qvListProperties gives (published properties and the
// adapters of stock widgets) and does not change when the object changes later.

#include "properties/qvPropertyAccess.h"

class TqvPropInfoList
{
public:
    // Exception for a null object.
    TqvPropInfoList(const QObject *AObject, const TTypeKinds &Kinds);

    int Count() const { return int(FList.size()); }
    const TqvProperty &Get(int Index) const;
    QString GetNames(int Index) const { return Get(Index).Name(); }
    // The first property of that name without regard to case, or null.
    const TqvProperty *Find(const QString &Name) const;
    // An entry of the same type and name (without regard to case).
    bool Contains(const TqvProperty &Prop) const;
    void Delete(int Index);
    // Keeps only the entries Other contains, in this list's order.
    void Intersect(const TqvPropInfoList &Other);

private:
    QList<TqvProperty> FList;
};
