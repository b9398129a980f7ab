#pragma once
// What the property inspector offers and how it names it: the properties it never
// lists (they have editors of their own on the design page), the category of each
// property and the display names of rows. Names compare without regard to case.

#include <QString>
#include <QStringList>

// "Animation", "AudioContent", ... : edited through the design page's own buttons.
const QStringList &PropertiesToSkipInGrid();
bool IsPropertySkippedInGrid(const QString &Name);

// The lines "Name=Category" and "Name=Display Name" the inspector reads; lines that
// start with ";" never match.
const QStringList &PropertyCategoryLines();
const QStringList &PropertyDisplayNameLines();

// The category of a property ("Design", ...), or "" when it has none.
QString PropertyCategory(const QString &Name);
// The row text of a property: its mapped display name, or the name itself.
QString PropertyDisplayName(const QString &Name);
// The value of Name in "Name=Value" lines, ignoring case; "" when there is no line.
QString NameValueLookup(const QStringList &Lines, const QString &Name);
