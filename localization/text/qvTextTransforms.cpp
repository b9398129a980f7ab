/*
 * Text helpers for the lookup: a single pass that decodes C-style escapes, the case flip and
 * padding that test mode applies, and a word finder on which ExtractWord builds. All of them work
 * on UTF-16 code units one at a time.
 */
#include "text/qvTextTransforms.h"

namespace {
int hexValue(QChar c)
{
    if (c >= '0' && c <= '9') return c.unicode() - '0';
    if (c >= 'a' && c <= 'f') return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c.unicode() - 'A' + 10;
    return -1;
}
} // namespace

QString StrEscapedToString(const QString &S)
{
    QString out;
    out.reserve(S.size());
    const qsizetype n = S.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = S.at(i);
        // A backslash with nothing after it is copied as it stands.
        if (c != '\\' || i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        const QChar e = S.at(i + 1);
        const int simple = QStringLiteral("abfnrtv").indexOf(e);
        if (simple >= 0) {
            // codes follows the order of "abfnrtv": 'n' sits at index 3 and gives 10, a line feed.
            static const char16_t codes[] = {7, 8, 12, 10, 13, 9, 11};
            out += QChar(codes[simple]);
            i += 2;
        } else if (e == '\\' || e == '"' || e == '\'' || e == '?') {
            out += e;
            i += 2;
        } else if (e == 'x') {
            int value = 0, digits = 0;
            // At most two hex digits are read: "\x41B" gives 'A' and then 'B', and the index skips
            // the backslash, the x and the digits read.
            while (digits < 2 && i + 2 + digits < n && hexValue(S.at(i + 2 + digits)) >= 0)
                value = value * 16 + hexValue(S.at(i + 2 + digits++));
            if (digits == 0) {
                out += QStringLiteral("\\x");
            } else {
                out += QChar(char16_t(value));
            }
            i += 2 + digits;
        } else if (e >= '0' && e <= '7') {
            int value = 0, digits = 0;
            // Octal digits start right after the backslash, up to three: "\101" gives 65, 'A', and
            // "\0" gives the NUL character.
            while (digits < 3 && i + 1 + digits < n && S.at(i + 1 + digits) >= '0' && S.at(i + 1 + digits) <= '7')
                value = value * 8 + (S.at(i + 1 + digits++).unicode() - '0');
            out += QChar(char16_t(value));
            i += 1 + digits;
        } else {
            out += c;
            out += e;
            i += 2;
        }
    }
    return out;
}

QString qvFlipCase(const QString &S)
{
    QString out = S;
    for (QChar &c : out) c = c == c.toUpper() ? c.toLower() : c.toUpper();
    return out;
}

QString qvExpandStringByChars(const QString &S, int Percent, QChar PaddingChar)
{
    if (S.contains('%')) return S;
    const qint64 length = S.size();
    // extra is Percent of the length, rounded down, and each character gets extra divided by the
    // characters still left: "abcd" at 50 percent has extra 2, pads 0, 0, 1, 1, giving "abc*d*".
    qint64 extra = qint64(Percent) * length / 100;
    if (extra <= 0) return S;
    QString out;
    for (qint64 k = 1; k <= length; ++k) {
        out += S.at(k - 1);
        const qint64 pad = extra / (length - k + 1);
        out += QString(pad, PaddingChar);
        extra -= pad;
    }
    return out;
}

int WordPosition(int N, const QString &S, const QString &Delims)
{
    int count = 0;
    qsizetype i = 0;
    const qsizetype n = S.size();
    while (i < n) {
        while (i < n && Delims.contains(S.at(i))) ++i;
        if (i >= n) break;
        // count grows only at the start of a word, so an N of 0 or below never matches and gives
        // 0.
        if (++count == N) return int(i) + 1;
        while (i < n && !Delims.contains(S.at(i))) ++i;
    }
    return 0;
}

QString ExtractWord(int N, const QString &S, const QString &Delims)
{
    const int p = WordPosition(N, S, Delims);
    if (p == 0) return QString();
    // p is 1-based, so p - 1 is the word's first index; the scan stops at the next delimiter or
    // the end.
    qsizetype end = p - 1;
    while (end < S.size() && !Delims.contains(S.at(end))) ++end;
    return S.mid(p - 1, end - (p - 1));
}
