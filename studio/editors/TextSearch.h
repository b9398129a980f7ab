#pragma once
// The search of the plain-text and code editors as pure functions over the text as
// the editor holds it (UTF-16 character indexes). One comparison serves every check:
// exact, or case-insensitive by Unicode case folding (so Cyrillic and accented
// letters match their other case).

#include "app/_VeltoraSettings.h"

#include <QList>
#include <QString>

#include <functional>

// One search over a window of the text: Start up to, not including, End.
struct TSearchTextOptions
{
    bool CaseSensitive = false;
    bool WholeWord = false;
    bool Backward = false;
    int Start = 0;
    int End = 0;
};

// Whether A and B are the same text under the search's case rule.
bool SameSearchText(QStringView A, QStringView B, bool CaseSensitive);
// The first (forwards) or last (backwards) occurrence of What inside the window; a
// whole word has no letter, digit or underscore right before or after it. -1 when
// there is none (also for an empty What).
int FindInText(QStringView Text, QStringView What, const TSearchTextOptions &Options);

// Reads Length characters of the text from Pos, line breaks as "\n".
using TTextReader = std::function<QString(int Pos, int Length)>;
// FindInText over a text that is read a piece at a time (ChunkSize characters, plus the
// overlap a match across two pieces needs), so that a search near its start reads only
// the text near its start. Same results as FindInText over the whole text.
int FindInPieces(const TTextReader &Read, int TextLength, QStringView What, const TSearchTextOptions &Options,
                 int ChunkSize = 65536);

// A selection in the text.
struct TTextSelection
{
    int Start = 0;
    int Length = 0;
};

// The next occurrence from the selection under the find options: the window is the
// selected text, the entire text, the text before the selection (backwards) or after
// it (forwards, behind a selection that already is the search text); WrapAtEnd
// searches the whole text once more when the window found nothing. -1 when not found.
int SearchTextInCode(QStringView Text, const TTextSelection &Selection, QStringView What, TFindInCodeOptions Options);
// The same over a text read a piece at a time (the editor's document, searched in place).
int SearchTextInCode(const TTextReader &Read, int TextLength, const TTextSelection &Selection, QStringView What,
                     TFindInCodeOptions Options);

// Answers whether the occurrence at Pos (in the text as it was before the pass) is
// replaced; false stops the pass.
using TReplaceConfirm = std::function<bool(int Pos)>;

// The occurrences Replace All replaces, in the order its pass visits them (positions in
// Text); the scope and the confirmation as for ReplaceAllInText.
QList<int> ReplaceAllPositions(QStringView Text, const TTextSelection &Selection, QStringView What,
                               TFindInCodeOptions Options, const TReplaceConfirm &Confirm = {});
// Where the caret goes after Replace All: behind the replacement of the last occurrence the
// pass visited, in the text after all of Positions were replaced.
int CaretAfterReplaceAll(const QList<int> &Positions, int WhatLength, int WithLength);

// Replace All as one forward pass over its scope: the selected text, the entire
// text, or from the selection to the end and, with WrapAtEnd, from the start up to
// the selection. Text inserted by the pass is never searched again, so the pass
// always ends, also when With contains What. Returns the number of replacements;
// Selection becomes the caret behind the last replacement.
int ReplaceAllInText(QString &Text, TTextSelection &Selection, const QString &What, const QString &With,
                     TFindInCodeOptions Options, const TReplaceConfirm &Confirm = {});
