/*
 * Keeps one process-wide list of design form entries, keyed by exact class name. Register replaces
 * an entry of the same name in place, so each class keeps the position of its first registration.
 * Find and Ancestor resolve names against that list; Ancestor throws when a named ancestor is
 * missing. InAncestorOrder picks the entries (all of them in registration order, or the named ones
 * without duplicates) and finds each one's depth by walking its ancestors, with a seen set that
 * catches rings. It then stable-sorts by depth, so ancestors come first and forms of equal depth
 * keep their order.
 */
#include "qvDesignFormRegistry.h"

#include "rtl/SysUtils.h"

#include <QSet>

#include <algorithm>

TqvDesignFormRegistry &TqvDesignFormRegistry::Instance()
{
    // Function-local static: it is built on first use and shared by every caller.
    static TqvDesignFormRegistry registry;
    return registry;
}

void TqvDesignFormRegistry::Register(const TqvDesignFormEntry &Entry)
{
    for (TqvDesignFormEntry &e : FEntries) {
        if (e.ClassName == Entry.ClassName) {
            // The replaced entry keeps its index, so the order of existing entries does not
            // change.
            e = Entry;
            return;
        }
    }
    FEntries.append(Entry);
}

const TqvDesignFormEntry *TqvDesignFormRegistry::Find(const QString &ClassName) const
{
    // The comparison is exact and case-sensitive. The returned pointer points into FEntries, so it
    // stays valid only while the list is not changed, for example by Register.
    for (const TqvDesignFormEntry &e : FEntries)
        if (e.ClassName == ClassName) return &e;
    return nullptr;
}

const TqvDesignFormEntry *TqvDesignFormRegistry::Ancestor(const TqvDesignFormEntry &Entry) const
{
    if (Entry.AncestorClassName.isEmpty()) return nullptr;
    if (const TqvDesignFormEntry *a = Find(Entry.AncestorClassName)) return a;
    throw Exception(
            QStringLiteral("%1 inherits %2, which is not registered").arg(Entry.ClassName, Entry.AncestorClassName));
}

QList<const TqvDesignFormEntry *> TqvDesignFormRegistry::InAncestorOrder(const QStringList &Names) const
{
    QList<const TqvDesignFormEntry *> wanted;
    if (Names.isEmpty()) {
        for (const TqvDesignFormEntry &e : FEntries) wanted.append(&e);
    } else {
        for (const QString &name : Names) {
            const TqvDesignFormEntry *e = Find(name);
            if (!e) throw Exception(QStringLiteral("Unknown form: %1 (qvlang-tool list shows the forms)").arg(name));
            // A name given twice is listed once, at its first position.
            if (!wanted.contains(e)) wanted.append(e);
        }
    }
    // Depth of each form in its inheritance chain; ancestors have the smaller depths.
    auto depth = [this](const TqvDesignFormEntry *e) {
        int d = 0;
        // For example, if C inherits B and B inherits A, the walk gives A depth 0, B depth 1 and C
        // depth 2. The sort then yields A, B, C whatever order the names came in.
        QSet<QString> seen{e->ClassName};
        while (const TqvDesignFormEntry *a = Ancestor(*e)) {
            if (seen.contains(a->ClassName))
                throw Exception(QStringLiteral("%1 inherits itself through its ancestors").arg(a->ClassName));
            seen.insert(a->ClassName);
            e = a;
            ++d;
        }
        return d;
    };
    QList<QPair<int, const TqvDesignFormEntry *>> ordered;
    for (const TqvDesignFormEntry *e : wanted) ordered.append({depth(e), e});
    // A stable sort keeps registration or argument order among forms of equal depth.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QList<const TqvDesignFormEntry *> result;
    for (const auto &p : ordered) result.append(p.second);
    return result;
}
