/*
 * Implements the editors' find and replace as functions over a string, or over a reader that
 * returns pieces of the text. FindInText is the one matcher. FindInPieces runs it over overlapping
 * pieces, and searchFromSelection turns a selection and the find options into a window plus at
 * most one wrap. Both SearchTextInCode overloads feed searchFromSelection one of these two
 * matchers. Replace All first collects positions with ReplaceAllPositions and takes the caret from
 * their visiting order, then sorts the positions and rebuilds the text in a single copy.
 */
#include "editors/TextSearch.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace {
// Combining marks count as word characters, so a base letter followed by a mark stays inside one
// word.
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c.isMark(); }

// Checks the characters of the whole Text, not just the search window, so a match at a window edge
// is still rejected when a letter lies just outside it. Pos + Length at the end of the text counts
// as a boundary.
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
    // Start and End are clamped into the text, and End never falls below Start, so out-of-range
    // options shrink the window instead of failing.
    const int start = qBound(0, Options.Start, int(Text.size()));
    const int end = qBound(start, Options.End, int(Text.size()));
    if (What.isEmpty() || end - start < What.size()) return -1;
    const QStringView window = Text.mid(start, end - start);
    const Qt::CaseSensitivity cs = Options.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!Options.Backward) {
        // Steps on by one after a rejected hit, so with WholeWord an overlapping occurrence is
        // still tried. In "a_cat cat", the hit at 2 follows '_' and is skipped, and the hit at 6
        // is returned.
        for (qsizetype p = window.indexOf(What, 0, cs); p >= 0; p = window.indexOf(What, p + 1, cs))
            if (!Options.WholeWord || isWholeWordAt(Text, int(start + p), int(What.size()))) return int(start + p);
    } else {
        // Starts at the last position where What still fits in the window. The p > 0 guard matters
        // because lastIndexOf with -1 searches from the end again, which would restart the loop
        // forever.
        for (qsizetype p = window.lastIndexOf(What, window.size() - What.size(), cs); p >= 0;
             p = p > 0 ? window.lastIndexOf(What, p - 1, cs) : -1)
            if (!Options.WholeWord || isWholeWordAt(Text, int(start + p), int(What.size()))) return int(start + p);
    }
    return -1;
}

int FindInPieces(const TTextReader &Read, int TextLength, QStringView What, const TSearchTextOptions &Options,
                 int ChunkSize)
{
    const int length = qMax(0, TextLength);
    const int start = qBound(0, Options.Start, length);
    const int end = qBound(start, Options.End, length);
    const int w = int(What.size());
    if (w == 0 || end - start < w) return -1;
    // The chunk is at least 4 * w and never below 1, so every window advances.
    const qint64 chunk = qMax(qMax(ChunkSize, 1), 4 * w);
    // Each piece carries one character before and after its window for the whole-word
    // check; windows overlap by the search text's length less one.
    const auto searchWindow = [&](qint64 From, qint64 To) {
        const int a = int(qMax<qint64>(0, From - 1));
        const int b = int(qMin<qint64>(length, To + 1));
        // The piece runs from one character before the window to one after it, clamped to the
        // text. Start and End are shifted by a into the piece, and the hit is shifted back into
        // text positions.
        const QString piece = Read(a, b - a);
        TSearchTextOptions o = Options;
        o.Start = int(From - a);
        o.End = int(To - a);
        const int p = FindInText(piece, What, o);
        return p < 0 ? -1 : a + p;
    };
    // With w = 3, a chunk of 12 and the window 0..30 searched forwards, the windows are [0,14),
    // [12,26) and [24,30). The first window holding a hit gives the first occurrence overall.
    if (!Options.Backward) {
        // Occurrences that start in [pos, pos + chunk).
        for (qint64 pos = start; pos <= end - w; pos += chunk)
            if (const int p = searchWindow(pos, qMin<qint64>(end, pos + chunk + w - 1)); p >= 0) return p;
    } else {
        // Occurrences that end in (pos - chunk, pos].
        for (qint64 pos = end; pos - w >= start; pos -= chunk)
            if (const int p = searchWindow(qMax<qint64>(start, pos - chunk - w + 1), pos); p >= 0) return p;
    }
    return -1;
}

namespace {
// The window and the wrap of a search from the selection, over any way of finding.
int searchFromSelection(int Length, const TTextSelection &Selection, TFindInCodeOptions Options,
                        const std::function<bool(const TTextSelection &)> &SelectionIsWhat,
                        const std::function<int(const TSearchTextOptions &)> &Find)
{
    const int length = qMax(0, Length);
    // The selection is clamped into the text before it sets any window.
    TTextSelection sel{qBound(0, Selection.Start, length), 0};
    sel.Length = qBound(0, Selection.Length, length - sel.Start);
    TSearchTextOptions o;
    o.CaseSensitive = has(Options, TFindInCodeOption::CaseSensitive);
    o.WholeWord = has(Options, TFindInCodeOption::WholeWord);
    o.Backward = has(Options, TFindInCodeOption::Backward);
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
        o.Start = sel.Length > 0 && SelectionIsWhat(sel) ? sel.Start + sel.Length : sel.Start;
        o.End = length;
    }
    int found = Find(o);
    if (found < 0 && has(Options, TFindInCodeOption::WrapAtEnd) && !has(Options, TFindInCodeOption::SelectedTextOnly)) {
        // Wraps only when the first window did not already reach the far end. An entire-scope
        // search, or one starting at 0 forwards, never repeats.
        const bool again = o.Backward ? o.End < length : o.Start > 0;
        if (again) {
            o.Start = 0;
            o.End = length;
            found = Find(o);
        }
    }
    return found;
}
} // namespace

int SearchTextInCode(QStringView Text, const TTextSelection &Selection, QStringView What, TFindInCodeOptions Options)
{
    const bool caseSensitive = has(Options, TFindInCodeOption::CaseSensitive);
    return searchFromSelection(
            int(Text.size()), Selection, Options,
            [&](const TTextSelection &Sel) {
                return SameSearchText(Text.mid(Sel.Start, Sel.Length), What, caseSensitive);
            },
            [&](const TSearchTextOptions &O) { return FindInText(Text, What, O); });
}

int SearchTextInCode(const TTextReader &Read, int TextLength, const TTextSelection &Selection, QStringView What,
                     TFindInCodeOptions Options)
{
    const bool caseSensitive = has(Options, TFindInCodeOption::CaseSensitive);
    return searchFromSelection(
            TextLength, Selection, Options,
            [&](const TTextSelection &Sel) {
                // The length check comes first, so a selection of another length is never read
                // through the reader.
                return Sel.Length == What.size() && SameSearchText(Read(Sel.Start, Sel.Length), What, caseSensitive);
            },
            [&](const TSearchTextOptions &O) { return FindInPieces(Read, TextLength, What, O); });
}

QList<int> ReplaceAllPositions(QStringView Text, const TTextSelection &Selection, QStringView What,
                               TFindInCodeOptions Options, const TReplaceConfirm &Confirm)
{
    const int length = int(Text.size());
    const int selStart = qBound(0, Selection.Start, length);
    const int selEnd = qBound(selStart, Selection.Start + Selection.Length, length);
    // The scope as ranges of the original text, in the order the pass visits them.
    QList<std::pair<int, int>> ranges;
    // Backward only orders the ranges; each range is scanned forwards, because o.Backward stays
    // false. A match crossing the boundary between the two ranges is found in neither.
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
    for (const auto &[from, to] : ranges) {
        o.Start = from;
        o.End = to;
        // The next search starts behind the hit, so hits never overlap: "aaaa" with "aa" gives 0
        // and 2. An empty What finds nothing, so the loop always ends. A refused confirmation
        // returns the hits so far, without the refused one.
        for (int p = FindInText(Text, What, o); p >= 0; p = FindInText(Text, What, o)) {
            if (Confirm && !Confirm(p)) return hits;
            hits.append(p);
            o.Start = p + int(What.size());
        }
    }
    return hits;
}

int CaretAfterReplaceAll(const QList<int> &Positions, int WhatLength, int WithLength)
{
    if (Positions.isEmpty()) return 0;
    // Last is the last position visited, not the largest. With positions [2, 10], What length 3
    // and With length 5, there is one earlier hit, so the caret is 10 + 2 + 5 = 17.
    const int last = Positions.constLast();
    const auto before = std::count_if(Positions.cbegin(), Positions.cend(), [last](int p) { return p < last; });
    return last + int(before) * (WithLength - WhatLength) + WithLength;
}

int ReplaceAllInText(QString &Text, TTextSelection &Selection, const QString &What, const QString &With,
                     TFindInCodeOptions Options, const TReplaceConfirm &Confirm)
{
    QList<int> hits = ReplaceAllPositions(Text, Selection, What, Options, Confirm);
    if (hits.isEmpty()) return 0;
    // The caret is taken before sorting, because the sort loses the visiting order that names the
    // last replacement.
    const int caret = CaretAfterReplaceAll(hits, int(What.size()), int(With.size()));
    std::sort(hits.begin(), hits.end());
    QString out;
    // Reserves the final size; a shorter With makes the adjustment negative.
    out.reserve(Text.size() + hits.size() * (With.size() - What.size()));
    int copied = 0;
    for (int p : std::as_const(hits)) {
        out.append(QStringView(Text).mid(copied, p - copied));
        out.append(With);
        copied = p + int(What.size());
    }
    out.append(QStringView(Text).mid(copied));
    Text = std::move(out);
    // The selection collapses to a caret of length 0.
    Selection = {caret, 0};
    return int(hits.size());
}
