/*
 * Walks a form's object tree to list the components it owns, stopping the descent at frames, and
 * answers name lookups over that list. collect goes depth-first in children() order. A frame is
 * listed, but nothing inside it is. qvFindComponent scans the list and returns the first match,
 * letter case ignored. TqvComponentIndex hashes the same list once, so repeated lookups find the
 * same first match.
 */
#include "qvFormComponents.h"

#include "qvComp.h"

bool qvIsFrame(const QObject *Object)
{
    // Any one of three tests makes Object a frame: its class name through the meta-object, a
    // class-library component that owns components, or a direct child that is a translation
    // component.
    if (Object->inherits("TFrame")) return true;
    if (auto *c = qobject_cast<const TComponent *>(Object); c && c->OwnsComponents()) return true;
    return Object->findChild<TqvCustomLang *>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
}

static void collect(const QObject *node, bool namedOnly, QList<QObject *> &out)
{
    for (QObject *child : node->children()) {
        const QString name = child->objectName();
        // With namedOnly, unnamed and "qt_" objects are left out of the list, but the walk below
        // still descends into them, so their named children are listed.
        if (namedOnly ? !name.isEmpty() && !name.startsWith(QLatin1String("qt_")) : true) out << child;
        // The frame test comes after the child is listed, so a frame is in the list while its
        // descendants are not.
        if (!qvIsFrame(child)) collect(child, namedOnly, out);
    }
}

QList<QObject *> qvOwnedComponents(const QObject *Owner, bool NamedOnly)
{
    QList<QObject *> out;
    if (Owner) collect(Owner, NamedOnly, out);
    return out;
}

QObject *qvFindComponent(const QObject *Owner, const QString &Name)
{
    if (!Owner || Name.isEmpty()) return nullptr;
    for (QObject *c : qvOwnedComponents(Owner))
        if (SameText(c->objectName(), Name)) return c;
    return nullptr;
}

namespace {
// Names compare as CompareText does: only a-z folded to A-Z.
QString foldedName(const QString &name)
{
    QString folded = name;
    for (QChar &c : folded)
        if (c >= 'a' && c <= 'z') c = QChar(c.unicode() - 'a' + 'A');
    return folded;
}
} // namespace

TqvComponentIndex::TqvComponentIndex(const QObject *Owner)
{
    for (QObject *c : qvOwnedComponents(Owner)) {
        const QString key = foldedName(c->objectName());
        if (!FByName.contains(key)) FByName.insert(key, c); // the first one, as qvFindComponent
    }
}

QObject *TqvComponentIndex::Find(const QString &Name) const
{
    if (Name.isEmpty()) return nullptr;
    return FByName.value(foldedName(Name));
}
