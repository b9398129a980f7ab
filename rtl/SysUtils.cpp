/*
 * Keeps the shared exception's message with a UTF-8 copy, compares names with ASCII-only case
 * folding, and turns numbers into text and back without the user's locale. Float text is cut from
 * std::to_chars scientific output and laid out by hand. Integer parsing is one template, sized by
 * the signed type and its hex digit limit.
 */
#include "rtl/SysUtils.h"

#include "rtl/ComponentStreamPrivate.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstring>

// The UTF-8 copy is made once, after FMessage by declaration order, so what() returns a pointer
// that lives as long as the exception.
Exception::Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}

namespace {
char16_t foldedAscii(char16_t c) { return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c; }
} // namespace

// When one text is a prefix of the other, the shorter sorts first; "abc" against "ABD" gives -1 at
// the third unit.
int CompareText(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = foldedAscii(a.at(i).unicode()), cb = foldedAscii(b.at(i).unicode());
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameTextLatin1(QStringView a, QLatin1String b)
{
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (foldedAscii(a[i].unicode()) != foldedAscii(b[i].unicode())) return false;
    return true;
}

bool IsValidIdent(const QString &text)
{
    // A digit counts only from the second character on: "_1a" passes, "1a" fails.
    if (text.isEmpty()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!(alpha || (i > 0 && digit))) return false;
    }
    return true;
}

int FloatToCharsG(double value, int precision, char *out)
{
    const auto text = [&](const char *t) {
        const int n = int(strlen(t));
        memcpy(out, t, size_t(n));
        return n;
    };
    if (std::isnan(value)) return text("NAN");
    if (std::isinf(value)) return text(value > 0 ? "INF" : "NEGINF");
    if (value == 0) return text("0");
    // Clamped to 1..18 so the 24-byte digit array has room.
    precision = qBound(1, precision, 18);

    // Round to `precision` significant digits through the scientific form "d.ddde-x".
    char sci[64];
    const auto res =
            std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific, precision - 1);
    char digits[24];
    int count = 0;
    const char *p = sci;
    // Mantissa digits without the point: 1234.5 at precision 15 gives "1.23450000000000e+03", then
    // digits "12345" with count 5.
    for (; p != res.ptr && *p != 'e'; ++p)
        if (*p != '.') digits[count++] = *p;
    int exponent = 0;
    // from_chars rejects a leading '+', so "e+03" is read from "03", while "e-04" keeps its '-'
    // and gives -4.
    std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, exponent);
    while (count > 1 && digits[count - 1] == '0') --count;

    // Written in place: this runs for every number of every saved project.
    int length = 0;
    const auto put = [&](const char *from, int n) {
        memcpy(out + length, from, size_t(n));
        length += n;
    };
    const auto zeros = [&](int n) {
        memset(out + length, '0', size_t(n));
        length += n;
    };
    if (value < 0) out[length++] = '-';
    // Scientific for integer parts longer than `precision` or magnitudes below 1e-5: 1.5e20 gives
    // "1.5E20", 2e-6 gives "2E-6".
    if (exponent >= precision || std::fabs(value) < 0.00001) {
        put(digits, 1);
        if (count > 1) {
            out[length++] = '.';
            put(digits + 1, count - 1);
        }
        out[length++] = 'E';
        length = int(std::to_chars(out + length, out + FloatCharsSize, exponent).ptr - out);
    } else if (exponent < 0) {
        // 0.00012 has exponent -4 and is written as "0." + "000" + "12".
        put("0.", 2);
        zeros(-exponent - 1);
        put(digits, count);
    } else {
        // Missing digits become zeros (1.5e3 gives "1500"); extra ones follow a point (exponent 3
        // with "12345" gives "1234.5").
        const int intLength = exponent + 1;
        if (count <= intLength) {
            put(digits, count);
            zeros(intLength - count);
        } else {
            put(digits, intLength);
            out[length++] = '.';
            put(digits + intLength, count - intLength);
        }
    }
    return length;
}

QString FloatToStrG(double value, int precision)
{
    char out[FloatCharsSize];
    return QString::fromLatin1(out, FloatToCharsG(value, precision, out));
}

std::optional<double> TryStrToFloat(const QString &text)
{
    QByteArray s = text.trimmed().toLatin1();
    if (s.isEmpty()) return std::nullopt;
    // from_chars rejects a leading '+', so one is dropped; "++1" or "-+1" then fails.
    if (s.startsWith('+')) s.remove(0, 1);
    if (s.isEmpty() || s.startsWith('+') || (s.startsWith('-') && s.size() > 1 && s[1] == '+')) return std::nullopt;
    // from_chars also accepts "inf"/"nan"; a file never holds those as numbers.
    for (char c : s)
        if (!(std::isdigit(uchar(c)) || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return std::nullopt;
    double v = 0;
    auto res = std::from_chars(s.constData(), s.constData() + s.size(), v);
    // "1-2" passes the character check, but parsing stops after "1", so it is refused;
    // out-of-range values fail through ec.
    if (res.ec != std::errc() || res.ptr != s.constData() + s.size()) return std::nullopt;
    return v;
}

namespace {
template <typename Signed, int HexDigits>
std::optional<Signed> parseInteger(const QString &text)
{
    using Unsigned = std::make_unsigned_t<Signed>;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == ' ') ++i;
    bool negative = false;
    if (i < n && (text.at(i) == '-' || text.at(i) == '+')) {
        negative = text.at(i) == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text.at(i) == '$' || text.at(i) == 'x' || text.at(i) == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text.at(i) == '0' && (text.at(i + 1) == 'x' || text.at(i + 1) == 'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n) return std::nullopt;
    if (hex) {
        Unsigned v = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = QChar(text.at(i)).isDigit()                ? text.at(i).unicode() - '0'
                          : (text.at(i) >= 'a' && text.at(i) <= 'f') ? text.at(i).unicode() - 'a' + 10
                          : (text.at(i) >= 'A' && text.at(i) <= 'F') ? text.at(i).unicode() - 'A' + 10
                                                                     : -1;
            if (d < 0 || text.at(i).unicode() > 127) return std::nullopt;
            // Leading zeros don't count: "$000000FF" suits an int, while nine significant digits
            // do not.
            if (v != 0 || d != 0) ++significant;
            if (significant > HexDigits) return std::nullopt;
            v = Unsigned(v << 4) | Unsigned(d);
        }
        Signed s = Signed(v);
        // Wraps in the unsigned type: "$FFFFFFFF" for an int gives -1, as does "-$1".
        return negative ? Signed(Unsigned(0) - Unsigned(s)) : s;
    }
    // Decimal: the magnitude must fit the signed range.
    Unsigned v = 0;
    // One above the maximum when negative, so "-2147483648" fits an int.
    const Unsigned limit =
            negative ? Unsigned(std::numeric_limits<Signed>::max()) + 1 : Unsigned(std::numeric_limits<Signed>::max());
    for (; i < n; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9') return std::nullopt;
        const Unsigned d = c - '0';
        // Tested before multiplying: for "2147483648" the last step has v 214748364, above
        // (2147483647-8)/10 = 214748363, so it fails.
        if (v > (limit - d) / 10) return std::nullopt;
        v = v * 10 + d;
    }
    return negative ? Signed(Unsigned(0) - v) : Signed(v);
}
} // namespace

std::optional<int> TryStrToInt(const QString &text) { return parseInteger<qint32, 8>(text); }
std::optional<qint64> TryStrToInt64(const QString &text) { return parseInteger<qint64, 16>(text); }

int StrToInt(const QString &text)
{
    if (auto v = TryStrToInt(text)) return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

qint64 StrToInt64(const QString &text)
{
    if (auto v = TryStrToInt64(text)) return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

QString IntToHex(quint64 value, int digits)
{
    char buffer[32];
    char *end = buffer + sizeof buffer, *p = end;
    do {
        *--p = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value);
    // IntToHex(255, 4) gives "00FF"; zero still gives "0" through the do-while.
    const int width = qBound(0, digits, int(sizeof buffer));
    while (end - p < width) *--p = '0';
    return QString::fromLatin1(p, end - p);
}

QString FormatText(const QString &format, const QStringList &args) { return FormatText(format, args, u"sd"); }

QString FormatText(const QString &format, const QStringList &args, QStringView specifiers)
{
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        const QChar spec = format.at(i + 1);
        if (spec == '%') {
            out += '%';
            ++i;
        } else if (specifiers.contains(spec)) {
            // A missing argument becomes empty text, but the counter still advances, so later
            // specifiers keep their positions.
            out += next < args.size() ? args.at(next) : QString();
            ++next;
            ++i;
        } else {
            // An unlisted letter keeps its '%', and the letter itself is copied on the next pass.
            out += c;
        }
    }
    return out;
}
