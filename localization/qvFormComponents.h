#pragma once
// The components a form owns, as the translation engine sees them: its named
// descendants (widgets, actions, components), without those inside a frame. A frame
// is a descendant whose class inherits "TFrame", one that carries a translation
// component of its own, or a class-library component that owns components; the frame
// itself is the form's component, what lies inside belongs to the frame. Qt's
// internal objects (names beginning "qt_") are passed through, not listed.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

// NamedOnly false also lists the unnamed ones (objects being built).
QList<QObject *> qvOwnedComponents(const QObject *Owner, bool NamedOnly = true);
// The owned component of that name (without regard to case), or null.
QObject *qvFindComponent(const QObject *Owner, const QString &Name);
// Whether Object keeps its descendants to itself (see above).
bool qvIsFrame(const QObject *Object);

// The owned components of a form by name, for many lookups in a row (a language
// switch looks up every line's component). Answers as qvFindComponent did when it was
// made; a component destroyed since answers null.
class TqvComponentIndex
{
public:
    explicit TqvComponentIndex(const QObject *Owner);
    QObject *Find(const QString &Name) const;

private:
    QHash<QString, QPointer<QObject>> FByName;
};
