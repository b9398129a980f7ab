#include "editors/TextSearch.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace {
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark(); }

bool isWholeWordAt(QStringView Text, int Pos, int Length)
{
    if (Pos > 0 && isWordChar(Text.at(Pos - 1))) return false;
    const int after = Pos + Length;
    return after >= Text.size() || !isWordChar(Text.at(after));
}

bool has(TFindInCodeOptions Options, TFindInCodeOption Option) { return Options.Contains(Option); }
} // namespace

bool SameSearchText(QStringView A, QStringView B, bool CaseSensitive)
{
    return A.compare(B, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

int FindInText(QStringView Text, QStringView What, const TSearchTextOptions &Options)
{
    const int start = qBound(0, Options.Start, int(Text.size()));
    const int end = qBound(start, Options.End, int(Text.size()));
    if (What.isEmpty() || end - start < What.size()) return -1;
    const QStringView window = Text.mid(start, end - start);
    const Qt::CaseSensitivity cs = Options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!Options.Backward) {
        for (qsizetype p = window.indexOf(What, 0, cs); p >= 0; p = window.indexOf(What, p + 1, cs))
            if (!Options.WholeWord || isWholeWordAt(Text, int(start + p), int(What.size()))) return int(start + p);
    } else {
        for (qsizetype p = window.lastIndexOf(What, window.size() - What.size(), cs); p >= 0;
             p = p > 0 ? window.lastIndexOf(What, p - 1, cs) : -1)
            if (!Options.WholeWord || isWholeWordAt(Text, int(start + p), int(What.size()))) return int(start + p);
    }
    return -1;
}

int SearchTextInCode(QStringView Text, const TTextSelection &Selection, QStringView What, TFindInCodeOptions Options)
{
    const int length = int(Text.size());
    TTextSelection sel{qBound(0, Selection.Start, length), 0};
    sel.Length = qBound(0, Selection.Length, length - sel.Start);
    TSearchTextOptions o;
    o.CaseSensitive = has(Options, TFindInCodeOption::CaseSensitive);
    o.WholeWord = has(Options, TFindInCodeOption::WholeWord);
    o.Backward = has(Options, TFindInCodeOption::Backward);
    const bool selectionIsWhat = SameSearchText(Text.mid(sel.Start, sel.Length), What, o.CaseSensitive);
    if (has(Options, TFindInCodeOption::SelectedTextOnly)) {
        o.Start = sel.Start;
        o.End = sel.Start + sel.Length;
    } else if (has(Options, TFindInCodeOption::OriginEntireScope)) {
        o.Start = 0;
        o.End = length;
    } else if (o.Backward) {
        o.Start = 0;
        o.End = sel.Start;
    } else {
        // Behind a selection that already is the search text, so Next moves on.
        o.Start = selectionIsWhat ? sel.Start + sel.Length : sel.Start;
        o.End = length;
    }
    int found = FindInText(Text, What, o);
    if (found < 0 && has(Options, TFindInCodeOption::WrapAtEnd) && !has(Options, TFindInCodeOption::SelectedTextOnly)) {
        const bool again = o.Backward ? o.End < length : o.Start > 0;
        if (again) {
            o.Start = 0;
            o.End = length;
            found = FindInText(Text, What, o);
        }
    }
    return found;
}

int ReplaceAllInText(QString &Text, TTextSelection &Selection, const QString &What, const QString &With,
                     TFindInCodeOptions Options, const TReplaceConfirm &Confirm)
{
    const int length = int(Text.size());
    const int selStart = qBound(0, Selection.Start, length);
    const int selEnd = qBound(selStart, Selection.Start + Selection.Length, length);
    // The scope as ranges of the original text, in the order the pass visits them.
    QList<std::pair<int, int>> ranges;
    if (Options.Contains(TFindInCodeOption::SelectedTextOnly))
        ranges = {{selStart, selEnd}};
    else if (Options.Contains(TFindInCodeOption::OriginEntireScope))
        ranges = {{0, length}};
    else if (Options.Contains(TFindInCodeOption::Backward)) {
        ranges = {{0, selEnd}};
        if (Options.Contains(TFindInCodeOption::WrapAtEnd)) ranges.append({selEnd, length});
    } else {
        ranges = {{selStart, length}};
        if (Options.Contains(TFindInCodeOption::WrapAtEnd)) ranges.append({0, selStart});
    }
    TSearchTextOptions o;
    o.CaseSensitive = Options.Contains(TFindInCodeOption::CaseSensitive);
    o.WholeWord = Options.Contains(TFindInCodeOption::WholeWord);
    // Occurrences of the original text only: what the pass inserts is never searched.
    QList<int> hits;
    bool stopped = false;
    for (const auto &[from, to] : ranges) {
        o.Start = from;
        o.End = to;
        while (!stopped) {
            const int p = FindInText(Text, What, o);
            if (p < 0) break;
            if (Confirm && !Confirm(p))
                stopped = true;
            else
                hits.append(p);
            o.Start = p + int(What.size());
        }
        if (stopped) break;
    }
    if (hits.isEmpty()) return 0;
    const int last = hits.constLast();
    std::sort(hits.begin(), hits.end());
    QString out;
    out.reserve(Text.size() + hits.size() * (With.size() - What.size()));
    int copied = 0, caret = 0;
    for (int p : std::as_const(hits)) {
        out.append(QStringView(Text).mid(copied, p - copied));
        out.append(With);
        copied = p + int(What.size());
        if (p == last) caret = int(out.size());
    }
    out.append(QStringView(Text).mid(copied));
    Text = std::move(out);
    Selection = {caret, 0};
    return int(hits.size());
}
