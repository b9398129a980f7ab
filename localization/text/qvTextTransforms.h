#pragma once
// Text helpers of the lookup: escape sequences, the test-mode transforms that make a
// missing translation visible, and words of a text.

#include <QChar>
#include <QString>

// Copies S, turning backslash escapes into their characters: \a \b \f \n \r \t \v,
// \\, \" \' \?, \x with one or two hex digits, \ with up to three octal digits. An
// unknown escape, "\x" without a hex digit and a trailing backslash stay as written.
QString StrEscapedToString(const QString &S);
// Every character that equals its upper-case form is lower-cased, every other one
// upper-cased.
QString qvFlipCase(const QString &S);
// Spreads Percent % of S's length in padding characters evenly over S, the remainder
// towards the end. A text holding "%" comes back unchanged (format strings stay valid).
QString qvExpandStringByChars(const QString &S, int Percent, QChar PaddingChar);

// 1-based position of word N of S (words are runs of characters not in Delims); 0 when
// there is none.
int WordPosition(int N, const QString &S, const QString &Delims);
QString ExtractWord(int N, const QString &S, const QString &Delims);
