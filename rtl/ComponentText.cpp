// The text notation of component streams, converted to and from the binary form:
//   object Name: TClass          (or "inherited"/"inline"; "object TClass" without a name)
//     Width = 300                (two spaces of indent per level)
//     Caption = 'It''s'#13#10'x' (quoted pieces, other characters as #code)
//     Items.Strings = (          (lists; collections as "<" item ... end ">";
//       'a'                       binary data as hex digits between braces)
//       'b')
//   end
// Floats use "." and the shortest text that reads back to the same value ("42.0" keeps
// an integral float a float); single, currency and date values carry the suffix "s",
// "c" or "d". Converting a stream to text and back gives the same bytes.

#include "rtl/ComponentStream.h"
#include "rtl/ComponentStreamPrivate.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {
// Only ASCII letters and the underscore start a name; any other character, including letters
// outside ASCII, ends a symbol or is rejected by isIdent.
bool isIdentStart(QChar c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentChar(QChar c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
// False for an empty text. Unlike IsValidIdent, which the binary side uses, this never looks at
// dots, so "a.b" fails here.
bool isIdent(QStringView text)
{
    if (text.isEmpty() || !isIdentStart(text.front())) return false;
    return std::all_of(text.begin() + 1, text.end(), isIdentChar);
}

// A number token's value: plain decimal integers, by far the most common, in place;
// the rest as the integer and float conversions read them.
std::optional<qint64> integerValue(QStringView text)
{
    // A leading minus is stripped only for the fast path. For example, "-42" gives digits "42", so
    // v = 42 and the result is -42.
    const bool negative = text.startsWith(u'-');
    const QStringView digits = negative ? text.sliced(1) : text;
    // Eighteen digits at most keep v below 10^18, so v * 10 + digit can't overflow qint64. Longer
    // digit runs, hex "$" forms and anything else go to TryStrToInt64.
    if (!digits.isEmpty() && digits.size() <= 18 &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= '0' && c <= '9'; })) {
        qint64 v = 0;
        for (const QChar c : digits) v = v * 10 + (c.unicode() - '0');
        return negative ? -v : v;
    }
    // Returns nullopt when TryStrToInt64 rejects the text; scanNumber then reports "integer out of
    // range".
    return TryStrToInt64(text.toString());
}

std::optional<double> floatValue(QStringView text)
{
    // Only "-", digits, "." and an exponent reach here; "$" never makes a float.
    char bytes[64];
    // Texts of 64 characters or more would not fit the byte buffer, and "$" hex needs the library
    // conversion, so both take the slower path.
    if (text.size() >= qsizetype(sizeof bytes) || text.contains(u'$')) return TryStrToFloat(text.toString());
    // Narrowing each UTF-16 unit to a char holds only because scanNumber lets just ASCII digits,
    // "-", "." and an exponent into a float token.
    for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = char(text.at(i).unicode());
    double v = 0;
    const auto read = std::from_chars(bytes, bytes + text.size(), v);
    // The whole text must be consumed; a partial read such as "1e" is treated as no number.
    if (read.ec != std::errc() || read.ptr != bytes + text.size()) return std::nullopt;
    return v;
}

// The text being made, written through a cursor: one allocation per doubling instead
// of one per appended piece. Grows no further than the limit needs to be told apart.
class TextSink
{
public:
    // Limit is the largest text size accepted; checkLimit throws once size() goes past it.
    explicit TextSink(qsizetype Limit) : FLimit(Limit) {}

    // Every write goes through room first, so the cursor never passes FEnd. A caller may reserve
    // ahead once and then write several characters.
    void room(qsizetype n)
    {
        if (FEnd - FCur < n) grow(n);
    }
    void put(char16_t c)
    {
        room(1);
        *FCur++ = c;
    }
    void put(QLatin1StringView text)
    {
        room(text.size());
        for (const char c : text) *FCur++ = char16_t(uchar(c));
    }
    void put(const QString &text)
    {
        room(text.size());
        // Copies the UTF-16 units straight into the buffer; room has already made space for
        // text.size() of them.
        std::copy_n(reinterpret_cast<const char16_t *>(text.constData()), text.size(), FCur);
        FCur += text.size();
    }
    void putNumber(qint64 value)
    {
        // Twenty-four bytes hold the nineteen digits of the largest magnitude plus a sign.
        char digits[24];
        char *end = digits + sizeof digits, *p = end;
        // Negating in unsigned arithmetic also handles the minimum qint64, whose magnitude has no
        // signed form. Digits are written from the end of the buffer backwards.
        quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
        do {
            *--p = char('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude);
        if (value < 0) *--p = '-';
        put(QLatin1StringView(p, end - p));
    }
    // Lines end in a bare line feed and indent two spaces per level, so indent 3 writes "\n"
    // followed by six spaces.
    void newLine(int indent)
    {
        room(1 + 2 * qsizetype(indent));
        *FCur++ = u'\n';
        FCur = std::fill_n(FCur, 2 * qsizetype(indent), u' ');
    }
    void quotePiece(const char16_t *piece, qsizetype size)
    {
        // Each character takes at most seven units: a closing quote before "#65535". The final
        // closing quote, or the two quotes of an empty piece, take two more.
        room(size * 7 + 2); // "#65535" and its closing quote at most per character
        // QuoteTextPiece writes through the raw cursor and returns the new end, which becomes the
        // cursor.
        FCur = QuoteTextPiece(piece, size, FCur);
    }
    qsizetype size() const { return FCur - FBegin; }
    // Deep nesting indents every line: the text may grow much faster than the stream.
    void checkLimit() const
    {
        // Throws EReadError, not a write error, because the text is being made from a stream that
        // is being read.
        if (size() > FLimit) throw EReadError(QStringLiteral("Component text too large"));
    }
    QString take()
    {
        // The last writes may have gone past the limit without a grow, so the limit is checked
        // once more before the text is handed out.
        checkLimit();
        // The buffer is larger than the text written; truncating drops the unused tail. The
        // pointers are cleared because they point into FText, which is moved out next.
        FText.truncate(size());
        FCur = FBegin = FEnd = nullptr;
        return std::move(FText);
    }

private:
    void grow(qsizetype n)
    {
        // Checking before growing stops the buffer from being enlarged for a text that is already
        // too large.
        checkLimit();
        const qsizetype used = size();
        // Capacity at least doubles and is never below 4096 units. Example: used 5000 and n 10
        // gives 10000.
        qsizetype capacity = qMax(qMax(used * 2, used + n), qsizetype(4096));
        // Never more than one unit past the limit, unless a single request needs more. With limit
        // 6000, used 5000 and n 10, the capacity is 6001; the next grow then throws.
        capacity = qMin(capacity, qMax(FLimit + 1, used + n));
        // A resize may move the data, so all three pointers are rebuilt from the new buffer,
        // keeping the same offset for FCur.
        FText.resize(capacity);
        FBegin = reinterpret_cast<char16_t *>(FText.data());
        FCur = FBegin + used;
        FEnd = FBegin + capacity;
    }
    QString FText;
    char16_t *FBegin = nullptr, *FCur = nullptr, *FEnd = nullptr;
    qsizetype FLimit;
};

// ---- binary -> text --------------------------------------------------------------

class TextMaker
{
public:
    // out reserves nothing yet; ObjectBinaryToText sizes it before calling object.
    TextMaker(TReader &Reader, const TStreamLimits &Limits) : out(Limits.MaxInputSize), r(Reader), limits(Limits) {}
    // Public so that the caller can reserve space before object and take the finished text
    // afterwards.
    TextSink out;

    // Writes one component header line, its properties one level deeper, its children at the same
    // deeper indent, and then "end" back at indent. The caller has already started the line.
    void object(int indent)
    {
        // Counts nesting for the depth limit; the matching decrement is at the end, once "end" is
        // written.
        enter();
        quint8 flags;
        int childPos;
        // ReadPrefix gives the ffInherited, ffInline and ffChildPos flags and the child position,
        // which is read only when its flag is set.
        r.ReadPrefix(flags, childPos);
        // Names are checked before output, so a stream can't insert text that would read back as
        // other syntax.
        const QString className = name(r.ReadStr(), false);
        const QString componentName = r.ReadStr();
        // An empty component name is allowed and gives the nameless form "object TClass".
        if (!componentName.isEmpty()) name(componentName, false);
        // ffInherited takes precedence over ffInline when both are set.
        out.put((flags & ffInherited) ? QLatin1StringView("inherited ")
                : (flags & ffInline)  ? QLatin1StringView("inline ")
                                      : QLatin1StringView("object "));
        if (!componentName.isEmpty()) {
            out.put(componentName);
            out.put(QLatin1StringView(": "));
        }
        out.put(className);
        // Written as " [3]" after the class name; TextParser::object reads it back into the same
        // prefix.
        if (flags & ffChildPos) {
            out.put(QLatin1StringView(" ["));
            out.putNumber(childPos);
            out.put(u']');
        }
        properties(indent + 1);
        // Children follow the property list's end marker and run until a second end marker, which
        // ReadListEnd consumes.
        while (!r.EndOfList()) {
            out.newLine(indent + 1);
            object(indent + 1);
        }
        r.ReadListEnd();
        out.newLine(indent);
        out.put(QLatin1StringView("end"));
        --depth;
    }

private:
    void enter()
    {
        if (++depth > limits.MaxDepth)
            throw EReadError(QStringLiteral("Component stream nested deeper than %1 levels").arg(limits.MaxDepth));
    }

    // Dotted names are allowed for property names and identifier values ("Font.Style"); class,
    // component and set member names must be plain identifiers.
    const QString &name(const QString &text, bool dotted)
    {
        if (!(dotted ? IsDottedIdent(text) : IsValidIdent(text)))
            throw EReadError(QStringLiteral("Invalid name '%1' in component stream").arg(text));
        return text;
    }

    // One "Name =" line per property until the end marker. The value writer adds the space or line
    // break that follows "=".
    void properties(int indent)
    {
        while (!r.EndOfList()) {
            out.newLine(indent);
            out.put(name(r.ReadStr(), true));
            out.put(QLatin1StringView(" ="));
            value(indent, false);
        }
        r.ReadListEnd();
    }

    // asItem is true for a value inside "(...)": it already starts on its own line and takes no
    // leading space.
    void string(const QString &text, int indent, bool asItem)
    {
        const auto *chars = reinterpret_cast<const char16_t *>(text.constData());
        const qsizetype first = TextPieceEnd(text, 0);
        // Text that fits one piece stays on the current line, for example " 'abc'" after "Caption
        // =".
        if (first == text.size()) {
            if (!asItem) out.put(u' ');
            out.quotePiece(chars, text.size());
            // Checked after each piece because a single long string can make a lot of text.
            out.checkLimit();
            return;
        }
        // A property's pieces start on the next line; a list item's on its own line.
        for (qsizetype start = 0, end = first; start < text.size(); start = end, end = TextPieceEnd(text, start)) {
            // A property's first piece goes to a new line one level deeper; a list item's first
            // piece stays on the item's line. Example: 100 characters with no line feeds give
            // pieces of 64 and 36 characters, the first ending in " +".
            if (!asItem || start > 0) out.newLine(asItem ? indent : indent + 1);
            out.quotePiece(chars + start, end - start);
            // The " +" joins the pieces; TextParser::value concatenates strings joined by "+" into
            // one value.
            if (end < text.size()) out.put(QLatin1StringView(" +"));
            out.checkLimit();
        }
    }

    // Writes one value after "Name =" or as a list item. The stream's value type chooses the
    // notation, and each notation is one that TextParser::value maps back to the same type.
    void value(int indent, bool asItem)
    {
        const TValueType type = r.NextValue();
        // A string puts its own space: a value of several pieces starts on the next line.
        const bool isString = type == TValueType::vaString || type == TValueType::vaLString ||
                              type == TValueType::vaWString || type == TValueType::vaUTF8String;
        // Here a space separates "=" from the value; string adds its own, because a string of
        // several pieces starts on the next line instead.
        if (!asItem && !isString) out.put(u' ');
        switch (type) {
        case TValueType::vaList:
            r.ReadListBegin();
            // Lists count toward the same depth limit as objects, so deeply nested lists are
            // refused as well.
            enter();
            out.put(u'(');
            while (!r.EndOfList()) {
                out.newLine(indent + 1);
                value(indent + 1, true);
            }
            r.ReadListEnd();
            out.put(u')');
            --depth;
            break;
        case TValueType::vaInt8:
        case TValueType::vaInt16:
        case TValueType::vaInt32:
        // Integers of any stored width are written alike; their stored width isn't kept in the
        // text.
        case TValueType::vaInt64: out.putNumber(r.ReadInt64()); break;
        case TValueType::vaExtended:
        case TValueType::vaDouble: {
            // A float keeps a decimal point so that it reads back as a float, not an integer.
            const double v = r.ReadFloat();
            const QString text = ShortestFloatText(v, false);
            out.put(text);
            // Example: 42.0 prints as "42" and becomes "42.0"; 1E20 keeps its exponent, which
            // scanNumber also reads as a float. Non-finite values get no ".0".
            if (std::isfinite(v) && !text.contains('.') && !text.contains('E')) out.put(QLatin1StringView(".0"));
            break;
        }
        case TValueType::vaSingle: {
            const float v = r.ReadSingle();
            // The value is shortened only as far as float precision needs: 0.1f gives "0.1", not
            // the 17 digits of its double value.
            out.put(ShortestFloatText(v, true));
            // The suffix "s" marks a single; for example 1.5f is written "1.5s", which scanNumber
            // reads back as a float with suffix 's'.
            if (std::isfinite(v)) out.put(u's');
            break;
        }
        case TValueType::vaDate: {
            const double v = r.ReadDate();
            out.put(ShortestFloatText(v, false));
            // "d" marks a date, stored as a float such as "45000.5d".
            if (std::isfinite(v)) out.put(u'd');
            break;
        }
        case TValueType::vaCurrency:
            // For example 15000 ten-thousandths gives "1.5c". Currency values are integers, so the
            // suffix is always written.
            out.put(CurrencyText(r.ReadCurrency()));
            out.put(u'c');
            break;
        case TValueType::vaString:
        case TValueType::vaLString:
        case TValueType::vaWString:
        case TValueType::vaUTF8String: string(r.ReadString(), indent, asItem); break;
        case TValueType::vaNull:
            // An empty-marker value inside a list would read back as the end of that list, so it
            // is refused there. Outside lists it is written as its identifier.
            if (asItem) throw EReadError(QStringLiteral("Invalid list in component stream"));
            [[fallthrough]];
        case TValueType::vaIdent:
        case TValueType::vaFalse:
        case TValueType::vaTrue:
        case TValueType::vaNil: out.put(name(r.ReadIdent(), true)); break;
        case TValueType::vaBinary: {
            const QByteArray data = r.ReadBinary();
            out.put(u'{');
            // Each line holds up to 32 bytes as 64 upper-case hex digits at one level deeper;
            // empty data gives "{}".
            for (qsizetype i = 0; i < data.size(); i += TextHexBytesPerLine) {
                out.newLine(indent + 1);
                out.put(QLatin1StringView(data.mid(i, TextHexBytesPerLine).toHex().toUpper()));
                out.checkLimit();
            }
            out.put(u'}');
            break;
        }
        case TValueType::vaSet: {
            // Members are checked one by one and written as "[A, B]"; an empty set gives "[]".
            QStringList members = r.ReadSet();
            for (const QString &m : members) name(m, false);
            out.put(u'[');
            out.put(members.join(QStringLiteral(", ")));
            out.put(u']');
            break;
        }
        case TValueType::vaCollection:
            // Consumes only the collection's type marker; items follow, each optionally preceded
            // by an integer index.
            r.ReadValue();
            enter();
            out.put(u'<');
            while (!r.EndOfList()) {
                out.newLine(indent + 1);
                out.put(QLatin1StringView("item"));
                // An item whose next value isn't a list begins with an index, written as "item
                // [2]".
                if (r.NextValue() != TValueType::vaList) {
                    out.put(QLatin1StringView(" ["));
                    out.putNumber(r.ReadInt64());
                    out.put(u']');
                }
                r.ReadListBegin();
                // Item properties are indented two levels below the "<" line: one level for "item"
                // and one for its properties.
                properties(indent + 2);
                out.newLine(indent + 1);
                out.put(QLatin1StringView("end"));
            }
            r.ReadListEnd();
            out.put(u'>');
            --depth;
            break;
        }
        // Catches values that are individually large, such as long sets, after they are written.
        out.checkLimit();
    }

    TReader &r;
    const TStreamLimits &limits;
    // Shared by object, list and collection nesting; each enter is matched by a decrement on the
    // normal path.
    int depth = 0;
};

// ---- text -> binary --------------------------------------------------------------

class TextParser
{
public:
    // Keeps a reference to Text: tokens store views into it, so the text must outlive the parser.
    TextParser(const QString &Text, const TStreamLimits &Limits) : s(Text), limits(Limits) {}

    // Reads exactly one component and its children, then requires the end of the text. The limit
    // is checked on the raw text size before any scanning.
    QByteArray parse()
    {
        if (s.size() > limits.MaxInputSize) throw EReadError(QStringLiteral("Component text too large"));
        // A leading byte-order mark (U+FEFF) is skipped.
        if (!s.isEmpty() && s.at(0) == QChar(0xFEFF)) pos = 1;
        try {
            w.WriteSignature();
            object();
        } catch (const EWriteError &e) {
            // A writer error becomes a read error that carries the current line, like every parse
            // error.
            error(e.Message());
        }
        const Token t = scan();
        // Anything after the final "end", other than white space, is an error.
        if (t.kind != Tok::End) unexpected(t, QStringLiteral("end of text"));
        return w.Data();
    }

private:
    enum class Tok
    {
        End,
        Symbol,
        String,
        Integer,
        Float,
        Char
    };
    struct Token
    {
        Tok kind = Tok::End;
        // For a Float with a suffix, text holds the number without its suffix: "1.5s" has text
        // "1.5" and suffix 's'.
        QStringView text; // in the text: symbol, number without suffix, or the character
        QString string;   // a string's value
        qint64 integer = 0;
        double number = 0;
        QChar suffix;
    };

    [[noreturn]] void error(const QString &message) const
    {
        // line counts lines from 1, as skipSpace advances over line ends.
        throw EReadError(QStringLiteral("Line %1: %2").arg(line).arg(message));
    }
    static QString describe(const Token &t)
    {
        switch (t.kind) {
        case Tok::End: return QStringLiteral("end of text");
        case Tok::String: return QStringLiteral("string");
        // Long tokens are cut to 40 characters in messages.
        default: return '\'' + t.text.left(40).toString() + '\'';
        }
    }
    [[noreturn]] void unexpected(const Token &t, const QString &expected) const
    {
        error(QStringLiteral("%1 expected but %2 found").arg(expected, describe(t)));
    }
    void enter()
    {
        // Uses the same MaxDepth as TextMaker, so text made from an accepted stream nests no
        // deeper than that limit allows.
        if (++depth > limits.MaxDepth) error(QStringLiteral("nested deeper than %1 levels").arg(limits.MaxDepth));
    }

    void skipSpace()
    {
        while (pos < s.size() && s.at(pos).isSpace()) {
            // "\r\n" counts once, at its "\n"; a lone "\r" counts as a line end by itself.
            if (s.at(pos) == '\n' || (s.at(pos) == '\r' && (pos + 1 >= s.size() || s.at(pos + 1) != '\n'))) ++line;
            ++pos;
        }
    }

    // The next token; one looked at ahead (peek) is handed out without scanning again.
    Token scan()
    {
        // The cached token is used only if the cursor is still where it was peeked; otherwise it
        // is scanned again.
        if (peeked && peekedAt == pos) {
            peeked = false;
            pos = peekedEnd;
            // Restores the line count reached after the peeked token, which skipSpace advanced
            // while peeking.
            line = peekedEndLine;
            return std::move(peekedToken);
        }
        return scanToken();
    }

    Token scanToken()
    {
        skipSpace();
        Token t;
        if (pos >= s.size()) return t;
        const QChar c = s.at(pos);
        if (isIdentStart(c)) {
            const qsizetype start = pos;
            // A dot stays inside a symbol only when a name start follows it: "Font.Style" is one
            // symbol, but in "a.5" the symbol ends at "a".
            while (pos < s.size() &&
                   (isIdentChar(s.at(pos)) || (s.at(pos) == '.' && pos + 1 < s.size() && isIdentStart(s.at(pos + 1)))))
                ++pos;
            t.kind = Tok::Symbol;
            t.text = QStringView(s).sliced(start, pos - start);
        } else if (c == '\'' || c == '#') {
            t.kind = Tok::String;
            t.string = scanString();
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '$') {
            scanNumber(t);
        } else {
            // Any other character, such as "=", "(", "[" or "+", is a one-character token.
            t.kind = Tok::Char;
            t.text = QStringView(s).sliced(pos, 1);
            ++pos;
        }
        return t;
    }
    // Each property's name is looked at ahead two or three times before it is taken:
    // the next token is kept with where it ends.
    const Token &peek()
    {
        if (!peeked || peekedAt != pos) {
            const qsizetype savedPos = pos;
            const int savedLine = line;
            // Cleared first so that a scan that throws leaves no cache marked as valid.
            peeked = false;
            peekedToken = scanToken();
            peekedAt = savedPos;
            peekedEnd = pos;
            peekedEndLine = line;
            peeked = true;
            // Peeking never moves the cursor; only scan consumes the token.
            pos = savedPos;
            line = savedLine;
        }
        return peekedToken;
    }
    // The token after the next one.
    Token peekSecond()
    {
        // The second token is not cached; atKeyword calls this only when the first token is a
        // keyword.
        peek();
        const qsizetype savedPos = pos;
        const int savedLine = line;
        pos = peekedEnd;
        line = peekedEndLine;
        Token t = scanToken();
        pos = savedPos;
        line = savedLine;
        return t;
    }
    bool peekChar(char c)
    {
        const Token &t = peek();
        // t.text is never empty for Tok::Char, so reading its first character is valid.
        return t.kind == Tok::Char && t.text.at(0) == QLatin1Char(c);
    }
    void expectChar(char c)
    {
        const Token t = scan();
        if (t.kind != Tok::Char || t.text.at(0) != QLatin1Char(c)) unexpected(t, QStringLiteral("'%1'").arg(c));
    }
    Token expectSymbol(const QString &what)
    {
        const Token t = scan();
        if (t.kind != Tok::Symbol) unexpected(t, what);
        return t;
    }
    // A keyword starts the next line unless that line is a property of the same name.
    bool atKeyword(std::initializer_list<const char *> words)
    {
        // Example: "end = 1" is a property named "end", but "end" alone closes the object.
        const Token &t = peek();
        if (t.kind != Tok::Symbol) return false;
        for (const char *w : words)
            if (SameTextLatin1(t.text, QLatin1String(w))) {
                const Token after = peekSecond();
                // Only a following "=" makes the word a property name.
                return !(after.kind == Tok::Char && after.text.at(0) == '=');
            }
        return false;
    }

    QString scanString()
    {
        QString out;
        // The raw units allow a fast scan for the next quote or line end.
        const char16_t *const chars = reinterpret_cast<const char16_t *>(s.constData());
        while (pos < s.size()) {
            if (s.at(pos) == '\'') {
                ++pos;
                for (;;) {
                    // The run up to the next quote is taken whole.
                    const qsizetype run = pos;
                    while (pos < s.size() && chars[pos] != '\'' && chars[pos] != '\n' && chars[pos] != '\r') ++pos;
                    // Adds the run up to the quote or line end in one append instead of character
                    // by character.
                    out.append(s.constData() + run, pos - run);
                    // A quoted piece can't span lines, so a line feed or carriage return before
                    // the closing quote is an error.
                    if (pos >= s.size() || s.at(pos) == '\n' || s.at(pos) == '\r')
                        error(QStringLiteral("unterminated string"));
                    // A doubled quote stands for one quote character and the piece continues:
                    // 'It''s' gives It's.
                    if (pos + 1 < s.size() && s.at(pos + 1) == '\'') {
                        out += '\'';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
            } else if (s.at(pos) == '#') {
                ++pos;
                const qsizetype start = pos;
                // After "#", an optional "$" starts a hex code. The scan takes at most 12 name
                // characters, so a runaway code stays short.
                if (pos < s.size() && s.at(pos) == '$') ++pos;
                while (pos < s.size() && pos - start < 12 && isIdentChar(s.at(pos))) ++pos;
                const qint64 code = characterCode(start, pos);
                // Codes past U+10FFFF, and texts that are no number at all (characterCode gives
                // -1), are errors.
                if (code < 0 || code > 0x10FFFF) error(QStringLiteral("invalid character code"));
                // Codes above U+FFFF become a surrogate pair: two UTF-16 units in the result.
                if (code > 0xFFFF) {
                    const char32_t c = char32_t(code);
                    out += QString::fromUcs4(&c, 1);
                } else {
                    out += QChar(char16_t(code));
                }
            } else {
                // Pieces follow each other with no space in between, such as 'a'#13#10'b'. Any
                // other character ends the string.
                break;
            }
            checkStringSize(out);
        }
        return out;
    }
    // The code of "#" Start..End; -1 when it is none. Plain decimal codes, by far the
    // most common, are read in place.
    qint64 characterCode(qsizetype start, qsizetype end) const
    {
        // Nine digits at most can't overflow: the largest, 999999999, is below the limit of
        // qint64.
        if (end > start && end - start <= 9) {
            qint64 code = 0;
            qsizetype i = start;
            for (; i < end && s.at(i) >= '0' && s.at(i) <= '9'; ++i) code = code * 10 + (s.at(i).unicode() - '0');
            if (i == end) return code;
        }
        // Other forms, such as "$41" or longer digit runs, go to TryStrToInt; a rejected text
        // gives -1.
        const auto code = TryStrToInt(s.mid(start, end - start));
        return code ? qint64(*code) : -1;
    }
    void checkStringSize(const QString &text) const
    {
        if (text.size() > limits.MaxStringSize) error(QStringLiteral("string too long"));
    }

    void scanNumber(Token &t)
    {
        const qsizetype start = pos;
        // The sign belongs to the token text, so integerValue and floatValue see "-12" whole.
        if (s.at(pos) == '-') ++pos;
        bool isFloat = false;
        if (pos < s.size() && s.at(pos) == '$') {
            // A hex number takes every following name character; TryStrToInt64 later decides
            // whether they are valid hex digits.
            ++pos;
            while (pos < s.size() && isIdentChar(s.at(pos))) ++pos;
        } else {
            const qsizetype digits = pos;
            while (pos < s.size() && s.at(pos).isDigit() && s.at(pos).unicode() < 128) ++pos;
            if (pos == digits) error(QStringLiteral("invalid number"));
            // A dot makes a float only if a digit follows, so "1." scans as the integer 1 followed
            // by the character ".".
            if (pos + 1 < s.size() && s.at(pos) == '.' && s.at(pos + 1) >= '0' && s.at(pos + 1) <= '9') {
                isFloat = true;
                for (++pos; pos < s.size() && s.at(pos) >= '0' && s.at(pos) <= '9';) ++pos;
            }
            if (pos < s.size() && (s.at(pos) == 'e' || s.at(pos) == 'E')) {
                qsizetype p = pos + 1;
                if (p < s.size() && (s.at(p) == '+' || s.at(p) == '-')) ++p;
                // An "e" without digits after it is left unconsumed and then rejected as a
                // trailing name character.
                if (p < s.size() && s.at(p) >= '0' && s.at(p) <= '9') {
                    isFloat = true;
                    for (pos = p; pos < s.size() && s.at(pos) >= '0' && s.at(pos) <= '9';) ++pos;
                }
            }
        }
        t.text = QStringView(s).sliced(start, pos - start);
        // A suffix counts only when no name character follows: "2s" is a single, but "2sx" is an
        // invalid number.
        if (pos < s.size() && QStringLiteral("sScCdD").contains(s.at(pos)) &&
            (pos + 1 >= s.size() || !isIdentChar(s.at(pos + 1)))) {
            t.suffix = s.at(pos).toLower();
            // Every suffix gives a float token: even "5c" or "3d" is parsed as a float, and value
            // chooses the stored type from the suffix.
            isFloat = true;
            ++pos;
        }
        // Catches text like "12abc", where a name runs straight into a number.
        if (pos < s.size() && isIdentChar(s.at(pos))) error(QStringLiteral("invalid number"));
        if (isFloat) {
            const auto v = floatValue(t.text);
            if (!v) error(QStringLiteral("invalid number"));
            t.kind = Tok::Float;
            t.number = *v;
        } else {
            const auto v = integerValue(t.text);
            if (!v) error(QStringLiteral("integer out of range: %1").arg(t.text));
            t.kind = Tok::Integer;
            t.integer = *v;
        }
    }

    // Ten-thousandths; exact for plain decimals with up to four places.
    qint64 currencyValue(const Token &t)
    {
        const QString text = t.text.toString();
        const qsizetype dot = text.indexOf('.');
        const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
        // Plain decimals with up to four places are converted exactly, avoiding the rounding of
        // the double path.
        if (!text.contains('e', Qt::CaseInsensitive) && fraction.size() <= 4) {
            const auto whole = TryStrToInt64(dot < 0 ? text : text.left(dot));
            // Example: "-1.5" gives whole -1 and part 5000, so -10000 - 5000 = -15000. The sign
            // comes from the text, so "-0.5" gives -5000 although whole is 0.
            const qint64 part = fraction.isEmpty() ? 0 : fraction.leftJustified(4, '0').toLongLong();
            qint64 value;
            if (whole && !__builtin_mul_overflow(*whole, qint64(10000), &value) &&
                !__builtin_add_overflow(value, text.startsWith('-') ? -part : part, &value))
                return value;
        }
        // Exponents, more than four places, or overflow on the exact path fall back to rounding
        // the parsed double. Values of 9.2e18 or more, and NaN, are refused.
        const double v = std::round(t.number * 10000.0);
        if (!(std::fabs(v) < 9.2e18)) error(QStringLiteral("currency value out of range"));
        return qint64(v);
    }

    void object()
    {
        enter();
        // The first word must be "object", "inherited" or "inline" in any letter case; each sets
        // the matching prefix flag.
        const Token keyword = expectSymbol(QStringLiteral("'object'"));
        quint8 flags = 0;
        if (SameTextLatin1(keyword.text, QLatin1String("inherited")))
            flags = ffInherited;
        else if (SameTextLatin1(keyword.text, QLatin1String("inline")))
            flags = ffInline;
        else if (!SameTextLatin1(keyword.text, QLatin1String("object")))
            unexpected(keyword, QStringLiteral("'object'"));
        QStringView componentName;
        Token className = expectSymbol(QStringLiteral("class name"));
        // With "Name: TClass" the first symbol was the component name. Without a colon, it is the
        // class name and the component name stays empty.
        if (peekChar(':')) {
            scan();
            componentName = className.text;
            className = expectSymbol(QStringLiteral("class name"));
        }
        // isIdent refuses dots, so dotted symbols such as "a.b" are invalid here.
        if (!isIdent(className.text) || (!componentName.isEmpty() && !isIdent(componentName)))
            error(QStringLiteral("invalid name"));
        // A first byte of 0xF0 or more would read as the flags of a component header.
        if (className.text.size() >= 0xF0) error(QStringLiteral("class name too long"));
        int childPos = 0;
        if (peekChar('[')) {
            scan();
            const Token n = scan();
            // The child position must fit a non-negative 32-bit integer.
            if (n.kind != Tok::Integer || n.integer < 0 || n.integer > std::numeric_limits<qint32>::max())
                unexpected(n, QStringLiteral("child position"));
            childPos = int(n.integer);
            expectChar(']');
            flags |= ffChildPos;
        }
        // Writes the same header parts, in the same order, as TextMaker::object reads them.
        w.WritePrefix(flags, childPos);
        w.WriteStr(className.text);
        w.WriteStr(componentName);
        while (peek().kind == Tok::Symbol && !atKeyword({"end", "object", "inherited", "inline"})) property();
        // This first end marker closes the property list; the second, after the children, closes
        // the child list.
        w.WriteListEnd();
        while (atKeyword({"object", "inherited", "inline"})) object();
        const Token end = scan();
        if (end.kind != Tok::Symbol || !SameTextLatin1(end.text, QLatin1String("end")))
            unexpected(end, QStringLiteral("'end'"));
        w.WriteListEnd();
        --depth;
    }

    void property()
    {
        const Token name = expectSymbol(QStringLiteral("property name"));
        // Property names are written as scanned: any symbol the tokenizer made, dotted or not.
        w.WriteStr(name.text);
        expectChar('=');
        value();
    }

    void value()
    {
        const Token t = scan();
        switch (t.kind) {
        case Tok::Integer: w.WriteInteger(t.integer); break;
        case Tok::Float:
            // The suffix chooses the stored type: 's' single, 'c' currency, 'd' date; no suffix
            // gives a double.
            if (t.suffix == 's')
                w.WriteSingle(float(t.number));
            else if (t.suffix == 'c')
                w.WriteCurrency(currencyValue(t));
            else if (t.suffix == 'd')
                w.WriteDate(t.number);
            else
                w.WriteFloat(t.number);
            break;
        case Tok::String: {
            QString text = t.string;
            // Strings joined by "+" become one value. The size limit is checked as each piece is
            // added.
            while (peekChar('+')) {
                scan();
                const Token piece = scan();
                if (piece.kind != Tok::String) unexpected(piece, QStringLiteral("string"));
                text += piece.string;
                checkStringSize(text);
            }
            w.WriteString(text);
            break;
        }
        // Identifiers such as True, False, nil or enum names are passed to the writer, which
        // chooses how each is stored.
        case Tok::Symbol: w.WriteIdent(t.text); break;
        case Tok::Char:
            switch (t.text.at(0).unicode()) {
            case '[': set(); break;
            case '(':
                enter();
                w.WriteListBegin();
                while (!peekChar(')')) {
                    // In a list, the null value would end the list.
                    const Token item = peek();
                    // Mirrors TextMaker: a null value inside a list would be stored as the end of
                    // the list, so "Null" is refused there.
                    if (item.kind == Tok::Symbol && SameTextLatin1(item.text, QLatin1String("Null")))
                        error(QStringLiteral("Null cannot stand in a list"));
                    value();
                }
                // Consumes the ")" that peekChar found.
                scan();
                w.WriteListEnd();
                --depth;
                break;
            case '<':
                enter();
                collection();
                --depth;
                break;
            // binary reads the characters between the braces directly; the opening "{" has already
            // been consumed as a token.
            case '{': w.WriteBinary(binary()); break;
            default: unexpected(t, QStringLiteral("value"));
            }
            break;
        // A missing value at the end of the text is reported with the expected "value".
        case Tok::End: unexpected(t, QStringLiteral("value"));
        }
    }

    void set()
    {
        // Each member is written as a name, and an empty name ends the set; "[]" writes only that
        // empty name.
        w.WriteValue(TValueType::vaSet);
        if (!peekChar(']')) {
            for (;;) {
                const Token m = expectSymbol(QStringLiteral("set member"));
                if (!isIdent(m.text)) unexpected(m, QStringLiteral("set member"));
                w.WriteStr(m.text);
                if (peekChar(']')) break;
                expectChar(',');
            }
        }
        scan();
        w.WriteStr(QString());
    }

    void collection()
    {
        w.WriteValue(TValueType::vaCollection);
        // Items run until ">"; each is "item", an optional "[n]" index, properties, and "end".
        while (!peekChar('>')) {
            const Token item = expectSymbol(QStringLiteral("'item'"));
            if (!SameTextLatin1(item.text, QLatin1String("item"))) unexpected(item, QStringLiteral("'item'"));
            if (peekChar('[')) {
                scan();
                const Token n = scan();
                if (n.kind != Tok::Integer) unexpected(n, QStringLiteral("item index"));
                // The index is written before the item's list begins, which is how TextMaker tells
                // indexed items apart.
                w.WriteInteger(n.integer);
                expectChar(']');
            }
            w.WriteListBegin();
            while (peek().kind == Tok::Symbol && !atKeyword({"end"})) property();
            const Token end = scan();
            if (end.kind != Tok::Symbol || !SameTextLatin1(end.text, QLatin1String("end")))
                unexpected(end, QStringLiteral("'end'"));
            w.WriteListEnd();
        }
        // Consumes the ">" that peekChar found.
        scan();
        w.WriteListEnd();
    }

    QByteArray binary()
    {
        QByteArray hex;
        for (;;) {
            // Reads characters directly, not tokens: hex digits may break across lines and are
            // separated only by white space.
            skipSpace();
            if (pos >= s.size()) error(QStringLiteral("'}' expected but end of text found"));
            const QChar c = s.at(pos++);
            if (c == '}') break;
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
                error(QStringLiteral("invalid binary data"));
            hex.append(char(c.unicode()));
            // hex.size() / 2 is the byte count so far, checked against the string limit as each
            // digit is added.
            if (hex.size() / 2 > limits.MaxStringSize) error(QStringLiteral("binary data too large"));
        }
        // For example "{ABC}" has three digits, which make no whole byte, so it is refused.
        if (hex.size() % 2) error(QStringLiteral("odd number of hex digits in binary data"));
        return QByteArray::fromHex(hex);
    }

    // A reference to the parsed text; Token::text views point into it.
    const QString &s;
    const TStreamLimits &limits;
    qsizetype pos = 0;
    int line = 1;
    int depth = 0;
    // Collects the binary stream that parse returns.
    TWriter w;
    // The token peek looked at: it starts at peekedAt and ends at peekedEnd.
    Token peekedToken;
    bool peeked = false;
    // Cache bounds: peekedAt is the cursor at peek time and peekedEnd is the cursor after the
    // token.
    qsizetype peekedAt = 0, peekedEnd = 0;
    int peekedEndLine = 1;
};
} // namespace

QString CurrencyText(qint64 value)
{
    // Unsigned negation also covers the minimum qint64. Example: -15000 gives magnitude 15000,
    // whole "1" and fraction "5000", which becomes "5", so the text is "-1.5".
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    QString text = QString::number(magnitude / 10000);
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, '0');
    while (fraction.endsWith('0')) fraction.chop(1);
    if (!fraction.isEmpty()) text += '.' + fraction;
    return value < 0 ? '-' + text : text;
}

bool IsDottedIdent(QStringView text)
{
    // partStart is true at the text's start and after each dot. A dot there, or text ending there,
    // fails: "", ".a", "a..b" and "a." are all rejected.
    bool partStart = true;
    for (const QChar c : text) {
        if (c == u'.') {
            if (partStart) return false;
            partStart = true;
        } else if (partStart ? isIdentStart(c) : isIdentChar(c)) {
            partStart = false;
        } else {
            return false;
        }
    }
    return !partStart;
}

qsizetype TextPieceEnd(QStringView text, qsizetype start)
{
    // A piece is at most 64 characters, ending earlier just after a line feed. Example: "ab\ncd"
    // from 0 ends at 3.
    const qsizetype end = qMin(start + TextPieceLength, text.size());
    // A line feed as the window's last character needs no early exit, since the piece ends right
    // after it anyway.
    for (qsizetype i = start; i + 1 < end; ++i)
        if (text.at(i) == u'\n') return i + 1;
    return end;
}

int ShortestFloatChars(double v, bool single, char *out)
{
    // Infinities and NaN skip the round-trip search, which could never match NaN.
    if (!std::isfinite(v)) return FloatToCharsG(v, 15, out);
    const int first = single ? 7 : 15, last = single ? 9 : 17;
    // Tries 15 and 16 digits for doubles, or 7 and 8 for singles, and returns the first text that
    // reads back to the same value.
    for (int precision = first; precision < last; ++precision) {
        const int n = FloatToCharsG(v, precision, out);
        double back = 0;
        const auto read = std::from_chars(out, out + n, back);
        // For singles the comparison is done in float, so the text need only round to the same
        // float.
        if (read.ec == std::errc() && read.ptr == out + n && (single ? float(back) == float(v) : back == v)) return n;
    }
    // Seventeen digits (nine for a single) are returned without a check as the last resort.
    return FloatToCharsG(v, last, out);
}

QString ShortestFloatText(double v, bool single)
{
    char out[FloatCharsSize];
    return QString::fromLatin1(out, ShortestFloatChars(v, single, out));
}

// Reads the stream's signature and then exactly one component tree; the reader gets the same
// limits as the text maker.
QString ObjectBinaryToText(const QByteArray &Binary, const TStreamLimits &Limits)
{
    TReadOptions options;
    options.Limits = Limits;
    TReader reader(Binary, options);
    reader.ReadSignature();
    TextMaker maker(reader, Limits);
    // A text is about half as large again as its stream: most of it is reserved at once.
    maker.out.room(qMin(Binary.size() + Binary.size() / 2, Limits.MaxInputSize));
    maker.object(0);
    // The text ends in one line feed after the final "end".
    maker.out.put(u'\n');
    return maker.out.take();
}

QByteArray ObjectTextToBinary(const QString &Text, const TStreamLimits &Limits)
{
    // The parser checks the size limit, the nesting depth and trailing text itself.
    return TextParser(Text, Limits).parse();
}
