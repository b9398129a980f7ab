/*
 * Turns a translation component's lists into named lists of readable lines, and diffs two such
 * snapshots list by list with lineDiff. The module's quoting and display helpers are also used
 * elsewhere for change lines. Lists are paired by name, and each snapshot ends with the extended
 * items.
 */
#include "qvListSnapshot.h"

#include "qvComp.h"

#include <algorithm>
#include <vector>

namespace {
// Lines of A not kept in B ('-') and lines of B not in A ('+'), by a longest common
// subsequence after the common head and tail are set aside.
QList<QPair<QChar, QString>> lineDiff(const QStringList &A, const QStringList &B)
{
    // Matching head and tail lines are set aside, so only the middle goes into the table. For
    // example, A = [x, y, z] and B = [x, q, z] give head 1, tail 1, a = [y] and b = [q], and the
    // result is "- y" then "+ q".
    qsizetype head = 0;
    while (head < A.size() && head < B.size() && A.at(head) == B.at(head)) ++head;
    qsizetype tail = 0;
    // The bounds keep the tail from overlapping the head when one list is a prefix of the other.
    while (tail < A.size() - head && tail < B.size() - head && A.at(A.size() - 1 - tail) == B.at(B.size() - 1 - tail))
        ++tail;
    const QStringList a = A.mid(head, A.size() - head - tail), b = B.mid(head, B.size() - head - tail);
    const size_t n = size_t(a.size()), m = size_t(b.size());
    // common[i][j]: length of the longest common subsequence of a[i..] and b[j..].
    std::vector<std::vector<int>> common(n + 1, std::vector<int>(m + 1, 0));
    // The table is filled from the end, so common[i + 1][*] and common[*][j + 1] are ready when
    // common[i][j] is needed.
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = a.at(i) == b.at(j) ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    QList<QPair<QChar, QString>> result;
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a.at(i) == b.at(j)) {
            ++i, ++j;
        } else if (j == m || (i < n && common[i + 1][j] >= common[i][j + 1])) {
            result.append({'-', a.at(i++)});
        } else {
            result.append({'+', b.at(j++)});
        }
    }
    return result;
}
} // namespace

QString qvQuoted(QString Text)
{
    // Backslashes are escaped first so the backslashes added for quotes are not doubled. For
    // example, a"b becomes "a\"b".
    Text.replace('\\', QStringLiteral("\\\\")).replace('"', QStringLiteral("\\\""));
    Text.replace('\r', QStringLiteral("\\r")).replace('\n', QStringLiteral("\\n"));
    return '"' + Text + '"';
}

QString qvDisplayLine(const QString &Line, QChar D)
{
    QStringList fields = Line.split(D);
    // For example, "K|OK|Ja|" with D = '|' splits into [K, OK, Ja, ""] and shows as K = "OK",
    // "Ja".
    if (fields.size() > 1 && fields.last().isEmpty()) fields.removeLast(); // the closing delimiter
    QString shown = fields.takeFirst();
    // A line without a delimiter, including an empty line, is shown as it is.
    if (fields.isEmpty()) return shown;
    QStringList texts;
    for (const QString &f : fields) texts.append(qvQuoted(f));
    return shown + QStringLiteral(" = ") + texts.join(QStringLiteral(", "));
}

QString qvListDisplayName(TStringsType Kind, bool Extended)
{
    if (Extended) return QStringLiteral("Extended");
    // The first two characters of the type's name are dropped.
    return StringsTypeName(Kind).mid(2);
}

TqvListSnapshot::TqvListSnapshot(const TqvCustomLang *Lang)
{
    const QChar d = Lang->LangDelimChar();
    for (TStringsType kind : AllStringsTypes()) {
        const TStrings *list = Lang->GetPropListByType(kind);
        // A list kind with no list is left out of the snapshot entirely.
        if (!list) continue;
        List shown{qvListDisplayName(kind), {}};
        for (const QString &line : list->Lines()) shown.Lines.append(qvDisplayLine(line, d));
        FLists.append(shown);
    }
    List extended{qvListDisplayName(TStringsType::stCaptions, true), {}};
    const TqvExtendedItems *items = Lang->ExtendedTranslations();
    for (int i = 0; i < items->Count(); ++i)
        extended.Lines.append(qvDisplayLine(items->Items(i)->GetIdentifier() + d + items->Items(i)->Values(), d));
    // The extended list is always present, even with no items.
    FLists.append(extended);
}

QStringList TqvListSnapshot::DiffTo(const TqvListSnapshot &After) const
{
    QStringList result;
    for (const List &before : FLists) {
        QStringList after;
        // If a name occurs twice, the last match wins. A list missing from After is diffed against
        // an empty list, so all its lines show as "-".
        for (const List &l : After.FLists)
            if (l.Name == before.Name) after = l.Lines;
        for (const auto &change : lineDiff(before.Lines, after))
            result.append(QStringLiteral("%1 %2: %3").arg(change.first).arg(before.Name, change.second));
    }
    return result;
}

QStringList TqvListSnapshot::Dump() const
{
    QStringList result;
    for (const List &l : FLists) {
        // Empty lists print nothing, not even their heading.
        if (l.Lines.isEmpty()) continue;
        result.append('[' + l.Name + ']');
        result.append(l.Lines);
    }
    return result;
}
