/*
 * Reads and writes delimited translation lines. The field functions cut at each delimiter and
 * count only a field that one closes. Explode and Implode are the general split and join that the
 * merge and the key lookup build on. A line is found by key either exactly with the delimiter
 * appended, or case-insensitively on its first Explode item.
 */
#include "text/qvTranslationLine.h"

#include "rtl/Classes.h"
#include "rtl/SysUtils.h"
#include "text/qvConsts.h"

QString ExtractTranslation(const QString &Line, QChar D, int n)
{
    if (n < 0) return QString();
    qsizetype start = 0;
    for (int field = 0;; ++field) {
        const qsizetype end = Line.indexOf(D, start);
        // For "k|a|b" with n = 2 no third '|' is found, so the unclosed "b" is never returned.
        if (end < 0) return QString();
        if (field == n) return Line.mid(start, end - start);
        start = end + 1;
    }
}

QStringList LineFields(const QString &Line, QChar D)
{
    QStringList fields;
    qsizetype start = 0;
    // Text after the last delimiter is dropped: "k|a|b" gives k and a.
    for (qsizetype end = Line.indexOf(D); end >= 0; end = Line.indexOf(D, start)) {
        fields << Line.mid(start, end - start);
        start = end + 1;
    }
    return fields;
}

QString LineKey(const QString &Line, QChar D)
{
    const qsizetype p = Line.indexOf(D);
    return p < 0 ? QString() : Line.left(p);
}

QString BuildLine(const QString &Key, const QStringList &Texts, QChar D)
{
    QString line = Key + D;
    for (const QString &t : Texts) line += t + D;
    return line;
}

int qvCharCount(const QString &Text, const QString &Chars)
{
    int n = 0;
    for (QChar c : Text)
        if (Chars.contains(c)) ++n;
    return n;
}

QString qvSafeEncodeNewLines(const QString &Text)
{
    QString s = Text;
    // CR and LF are replaced one by one, so CRLF becomes two marks and decodes back to CRLF.
    s.replace(QChar('\r'), qvEscapedCR);
    s.replace(QChar('\n'), qvEscapedLF);
    return s;
}

QString qvSafeDecodeNewLines(const QString &Text)
{
    QString s = Text;
    s.replace(qvEscapedCR, QChar('\r'));
    s.replace(qvEscapedLF, QChar('\n'));
    return s;
}

QStringList Explode(const QString &S, const QString &Sep)
{
    QStringList items;
    if (S.isEmpty()) return items;
    // An empty separator would match at every position; the whole text comes back as one item
    // instead.
    if (Sep.isEmpty()) return {S};
    qsizetype start = 0;
    for (qsizetype p = S.indexOf(Sep); p >= 0; p = S.indexOf(Sep, start)) {
        items << S.mid(start, p - start);
        start = p + Sep.size();
    }
    // Only a non-empty tail is added, so "a|b|" gives a and b, while "a||b" keeps the empty middle
    // item.
    if (start < S.size()) items << S.mid(start);
    return items;
}

QString Implode(const QStringList &Items, const QString &Sep, bool SkipEmpty)
{
    QString out;
    bool first = true;
    for (const QString &item : Items) {
        if (SkipEmpty && item.isEmpty()) continue;
        if (!first) out += Sep;
        out += item;
        first = false;
    }
    return out;
}

int IndexOfExistingTranslation(const TStrings *List, const QString &Line, const QString &D)
{
    const QStringList parts = Explode(Line, D);
    // An empty Line has no items, so its key is empty and it matches the first entry whose key is
    // empty.
    const QString key = parts.isEmpty() ? QString() : parts.first();
    for (int i = 0; i < List->Count(); ++i) {
        const QStringList other = Explode(List->Strings(i), D);
        if (SameText(other.isEmpty() ? QString() : other.first(), key)) return i;
    }
    return -1;
}

QString MergeTranslation(const QString &Old, const QString &New, const QString &D)
{
    const QStringList oldItems = Explode(Old, D);
    const QStringList newItems = Explode(New, D);
    QStringList merged;
    merged << (oldItems.isEmpty() ? QString() : oldItems.first());
    for (int p = 1; p < oldItems.size(); ++p)
        merged << (p < newItems.size() && !newItems.at(p).isEmpty() ? newItems.at(p) : oldItems.at(p));
    // Starting at 1 or above keeps New's key out of the texts even when Old is empty.
    for (qsizetype p = qMax<qsizetype>(oldItems.size(), 1); p < newItems.size(); ++p) merged << newItems.at(p);
    return Implode(merged, D) + D;
}

QString ReplaceLineField(const QString &Line, int N, const QString &Text, QChar D)
{
    QStringList fields = LineFields(Line, D);
    while (fields.size() <= N) fields << QString();
    fields[N] = Text;
    return BuildLine(fields.first(), fields.mid(1), D);
}

int IndexOfKeyedLine(const TStrings *List, const QString &Key, QChar D)
{
    const QString prefix = Key + D;
    for (int i = 0; i < List->Count(); ++i)
        if (List->Strings(i).startsWith(prefix)) return i;
    return -1;
}
