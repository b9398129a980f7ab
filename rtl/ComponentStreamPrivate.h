#pragma once
// Helpers the component reader, writer and text converter share.

#include "rtl/SysUtils.h"

#include <QString>

// FloatToStrG into a buffer of FloatCharsSize bytes; returns the length (no terminator).
constexpr int FloatCharsSize = 64;
int FloatToCharsG(double value, int precision, char *out);

// The shortest text (C locale, FloatToStrG) that reads back to exactly v; with single,
// to exactly float(v).
QString ShortestFloatText(double v, bool single);
// The same into a buffer of FloatCharsSize bytes; returns the length.
int ShortestFloatChars(double v, bool single, char *out);

// Ten-thousandths as an exact decimal text.
QString CurrencyText(qint64 value);
// Binary data stands as lines of this many bytes' hex digits.
constexpr qsizetype TextHexBytesPerLine = 32;

// An identifier, or identifiers joined by dots ("Margins.Left").
bool IsDottedIdent(QStringView text);

// A long string's text stands in quoted pieces of at most this many characters; a
// piece also ends after a line feed. TextPieceEnd: the end of the piece from Start.
constexpr qsizetype TextPieceLength = 64;
qsizetype TextPieceEnd(QStringView text, qsizetype start);

// One quoted piece: printable ASCII between quotes (a quote doubled), every other
// character as "#" and its decimal code. "!" is a code as well: a playable file marks
// the start and end of its scenario text with "-!-", which a string of the text must
// never spell. Out has room for 7 per character and 2 more; returns the new end.
template <typename Char>
Char *QuoteTextPiece(const char16_t *piece, qsizetype size, Char *out)
{
    bool quoted = false;
    for (const char16_t *c = piece, *end = piece + size; c != end; ++c) {
        const char16_t u = *c;
        if (u >= 32 && u <= 126 && u != '!') {
            if (!quoted) *out++ = Char('\'');
            quoted = true;
            *out++ = Char(u);
            if (u == '\'') *out++ = Char('\'');
        } else {
            if (quoted) *out++ = Char('\'');
            quoted = false;
            *out++ = Char('#');
            Char digits[5];
            int n = 0;
            for (unsigned v = u; n == 0 || v; v /= 10) digits[n++] = Char('0' + v % 10);
            while (n) *out++ = digits[--n];
        }
    }
    if (quoted) *out++ = Char('\'');
    if (size == 0) {
        *out++ = Char('\'');
        *out++ = Char('\'');
    }
    return out;
}
