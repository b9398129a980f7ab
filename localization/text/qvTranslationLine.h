#pragma once
// The translation line every list, QVL and QVB file shares: the key, the delimiter D,
// then one text per language, each followed by D ("key D text1 D ... textN D"). A field
// exists only when a D closes it; text after the last D is never read.

#include <QString>
#include <QStringList>

class TStrings;

// Field n of Line (0 = the key); empty when the line has no such field.
QString ExtractTranslation(const QString &Line, QChar D, int n);
// The closed fields of Line, key first.
QStringList LineFields(const QString &Line, QChar D);
// The text before the first D; the empty key for a line without D.
QString LineKey(const QString &Line, QChar D);
// key D text1 D ... textN D.
QString BuildLine(const QString &Key, const QStringList &Texts, QChar D);
// Line with field N (0 = the key) set to Text; missing fields up to N are added empty.
QString ReplaceLineField(const QString &Line, int N, const QString &Text, QChar D);
// The first line of List that begins with Key and D (Key exactly, so "Button1" never
// finds the line of "Button10"), or -1.
int IndexOfKeyedLine(const TStrings *List, const QString &Key, QChar D);

// How many characters of Text occur in Chars.
int qvCharCount(const QString &Text, const QString &Chars);

// CR and LF inside a stored line are written as U+0019 and U+001A, so that a
// multi-line text stays on one stored line.
QString qvSafeEncodeNewLines(const QString &Text);
QString qvSafeDecodeNewLines(const QString &Text);

// Splits at every Sep; a trailing separator adds no empty item, an empty S gives none.
QStringList Explode(const QString &S, const QString &Sep);
QString Implode(const QStringList &Items, const QString &Sep, bool SkipEmpty = false);

// Index of the first entry of List whose key equals Line's (letter case ignored), or -1.
int IndexOfExistingTranslation(const TStrings *List, const QString &Line, const QString &D);
// Old's key, then for each language New's text when it has one, else Old's; then New's
// further texts. Joined with D, each field closed by D.
QString MergeTranslation(const QString &Old, const QString &New, const QString &D);
