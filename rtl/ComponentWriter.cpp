// The component writer: walks published properties through the reflection layer
// and writes the class library's binary component stream.

#include "rtl/ComponentStream.h"
#include "rtl/ComponentStreamPrivate.h"
#include "rtl/Graphics.h"
#include "rtl/TypInfo.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace {
// Cap shared by nested lists, collections, components and property objects: each has its own
// counter checked against it, and going past it throws EWriteError instead of recursing further.
const int MaxWriteDepth = 256;

// Room for Count more bytes at the end of Out, to be written in place: the text writer
// puts a few bytes at a time, and an append of each costs more than the bytes.
char *roomAtEnd(QByteArray &Out, qsizetype Count)
{
    const qsizetype used = Out.size();
    // The new bytes are left as resize leaves them, and every caller in this file fills all Count
    // of them straight away, so no stale byte stays in the stream.
    Out.resize(used + Count);
    return Out.data() + used;
}

template <typename T>
void appendLE(QByteArray &out, T value)
{
    // The stream is little-endian on any host: the value is swapped if needed, then its bytes are
    // appended in memory order.
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void appendDouble(QByteArray &out, double value)
{
    quint64 bits;
    // The double's IEEE bits go out unchanged, copied through memcpy so that no aliasing rule is
    // broken, as eight little-endian bytes.
    memcpy(&bits, &value, sizeof bits);
    appendLE<quint64>(out, bits);
}

bool isAscii(QStringView text)
{
    // An empty text counts as ASCII, so it takes the one-byte-per-character paths.
    for (QChar c : text)
        if (c.unicode() > 127) return false;
    return true;
}

qint32 checkedLength(qsizetype length)
{
    // Stream lengths are signed 32-bit, so anything past 2^31-1 throws instead of wrapping into a
    // negative length.
    if (length > std::numeric_limits<qint32>::max())
        throw EWriteError(QStringLiteral("Value too large for a component stream"));
    return qint32(length);
}

// The declared default of an ordinal property (Q_CLASSINFO "Default.<Prop>") in the
// class written, if any.
std::optional<qint64> declaredDefault(const QMetaObject *meta, const TPropInfo &p)
{
    const int index = meta->indexOfClassInfo(("Default." + p.Name).toLatin1().constData());
    // With no such class info there is no default, and the property is written whatever its value.
    if (index < 0) return std::nullopt;
    const QString text = QString::fromLatin1(meta->classInfo(index).value());
    switch (p.Kind) {
    case TTypeKind::tkEnumeration: {
        // An enumeration default may name a member or give its number. A name GetEnumValue does
        // not find (a negative result) falls back to integer text, and a text that is neither
        // gives no default.
        const int v = GetEnumValue(p, text);
        if (v >= 0) return v;
        return TryStrToInt64(text);
    }
    // Set text that StringToSet rejects throws. It is caught, so a bad default only means the
    // property is always written.
    case TTypeKind::tkSet: try { return qint64(StringToSet(p, text));
        } catch (const Exception &) {
            return std::nullopt;
        }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        // A character default must be exactly one UTF-16 unit: an empty or longer text gives no
        // default.
        if (text.size() == 1) return text.at(0).unicode();
        return std::nullopt;
    default: return TryStrToInt64(text);
    }
}

bool isOrdinal(TTypeKind kind)
{
    // Only these kinds are read with GetOrdProp and compared against a declared default. Every
    // other kind goes through the other branches of writeProperty.
    switch (kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: return true;
    default: return false;
    }
}

// A float as the double of its shortest decimal text (0.3f as 0.3, not as
// 0.30000001192092896): it reads back to the same float and its text stays short.
double singleAsDouble(float v)
{
    // Infinities and NaN have no decimal text to round through and come back as they are.
    if (!std::isfinite(v)) return v;
    char text[FloatCharsSize];
    const int n = ShortestFloatChars(v, true, text);
    // Only a parse that uses every character of the text is taken. Otherwise the plain widening
    // double(v) is returned.
    double back = v;
    const auto read = std::from_chars(text, text + n, back);
    return read.ec == std::errc() && read.ptr == text + n ? back : double(v);
}

bool isAsciiIdent(QLatin1StringView text)
{
    // A letter or underscore first, then letters, digits or underscores. Empty text and Latin-1
    // letters beyond ASCII fail.
    if (text.isEmpty()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i).toLatin1();
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!(alpha || (i > 0 && c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// The ancestor's object for the same property, or null.
const QObject *ancestorObject(const QObject *Ancestor, const TPropInfo &p)
{
    if (!Ancestor) return nullptr;
    // Only a class-kind property of the same name on the ancestor counts. Otherwise there is no
    // ancestor, and the nested object is written without one.
    const auto ap = GetPropInfo(Ancestor, p.Name, {TTypeKind::tkClass});
    return ap ? GetObjectProp(Ancestor, *ap) : nullptr;
}
} // namespace

// What writing needs of each published property of a class, worked out once per class:
// a project writes every property of every object of it.
struct TWriter::TWriteProp
{
    // The property as PublishedProperties gave it, dereferenced on every write.
    const TPropInfo *Info;
    QByteArray Name; // Latin-1
    // Set only for ordinal properties with a declared default. A value equal to it is not written.
    std::optional<qint64> Default;
    // Whether writeProperty takes the GetOrdProp path for this property.
    bool Ordinal;
    bool Stored; // readable and not STORED false
};

struct TWriter::TWritePlan
{
    QList<TWriteProp> Props; // a component's Name left out: its header carries it
    // What the class is, asked once instead of casting every object written.
    bool IsPersistent = false;
    // Tells writeProperty that an object property holding this class is a reference unless it is a
    // subcomponent.
    bool IsComponent = false;
    bool IsCollection = false;          // a collection written as one (not a multi-resolution bitmap)
    bool HasStandardProperties = false; // a string list or a bitmap
};

const TWriter::TWritePlan &TWriter::writePlan(const QMetaObject *Meta)
{
    // Plans live per thread for the thread's lifetime, one per class, so no lock is needed and
    // each class's published properties are scanned once per thread.
    thread_local QHash<const QMetaObject *, std::shared_ptr<const TWritePlan>> plans;
    // Objects of one class often follow each other (a control's fills, margins, paddings).
    thread_local const QMetaObject *lastMeta = nullptr;
    thread_local const TWritePlan *lastPlan = nullptr;
    if (Meta == lastMeta) return *lastPlan;
    // The shared_ptr keeps each plan at a fixed address, so lastPlan and the references handed out
    // stay valid when the hash grows and moves its entries.
    if (const auto known = plans.constFind(Meta); known != plans.constEnd()) {
        lastMeta = Meta;
        lastPlan = known->get();
        return *lastPlan;
    }
    auto plan = std::make_shared<TWritePlan>();
    plan->IsPersistent = Meta->inherits(&TPersistent::staticMetaObject);
    const bool isComponent = Meta->inherits(&TComponent::staticMetaObject);
    const bool isMultiRes = Meta->inherits(&TFixedMultiResBitmap::staticMetaObject);
    plan->IsComponent = isComponent;
    // A multi-resolution bitmap inherits the collection class but is written through its standard
    // properties, so here it is not a collection.
    plan->IsCollection = Meta->inherits(&TCollection::staticMetaObject) && !isMultiRes;
    plan->HasStandardProperties =
            isMultiRes || Meta->inherits(&TStrings::staticMetaObject) || Meta->inherits(&TBitmap::staticMetaObject);
    for (const TPropInfo &p : PublishedProperties(Meta)) {
        // A component's Name goes in its object header (a short string in binary, "object Name:"
        // in text), so it is not written again as a property.
        if (isComponent && p.Name == QLatin1String("Name")) continue;
        const bool ordinal = isOrdinal(p.Kind);
        plan->Props.append(TWriteProp{&p, QByteArray(p.Meta.name()), ordinal ? declaredDefault(Meta, p) : std::nullopt,
                                      ordinal, p.Readable() && p.Meta.isStored()});
    }
    // lastPlan is taken before the move: moving the shared_ptr into the hash leaves the plan
    // itself where it is.
    lastMeta = Meta;
    lastPlan = plan.get();
    plans.insert(Meta, std::move(plan));
    return *lastPlan;
}

// The format fixes the notation for the writer's whole life; Restart clears the output and nesting
// state but keeps it.
TWriter::TWriter(TFormat Format) : FText(Format == TFormat::Text) {}
TWriter::~TWriter() = default;

void TWriter::Restart()
{
    // Readies the writer for another stream: the output and every piece of nesting and indent
    // state go back to their starting values.
    FData.resize(0);
    FRoot = nullptr;
    FAncestor = nullptr;
    FPrefix.clear();
    FDepth = FObjectDepth = 0;
    FComponentIndent = FPropIndent = FValueIndent = 0;
    FItemIndents.clear();
}

void TWriter::binaryOnly(const char *What) const
{
    // Signatures, prefixes, short strings and value tags exist only in the binary notation. In
    // text mode such a call throws instead of putting raw bytes into text.
    if (FText) throw EWriteError(QStringLiteral("%1 belongs to a binary component stream").arg(QLatin1String(What)));
}

// ---- the text notation -------------------------------------------------------------

void TWriter::textNewLine(int Indent)
{
    // One newline and two spaces per indent level, filled in place.
    char *p = roomAtEnd(FData, 1 + 2 * qsizetype(Indent));
    *p = '\n';
    memset(p + 1, ' ', size_t(2 * Indent));
}

TWriter::TTextAt TWriter::textValue(bool IsString)
{
    // Inside a list, each value goes on a line of its own at the innermost list's item indent,
    // which WriteListBegin pushed.
    if (!FItemIndents.isEmpty()) {
        const int indent = FItemIndents.last();
        textNewLine(indent);
        return {indent, true};
    }
    // A string puts its own blank: a value of several pieces starts on the next line.
    if (!IsString) FData.append(' ');
    // AsItem false: the value follows its property's " =", and a value of several pieces indents
    // from FValueIndent, the property's level.
    return {FValueIndent, false};
}

// True, False, nil and Null have tags of their own in a stream and read back spelled so.
void TWriter::textIdent(QLatin1StringView Ident)
{
    // A case-insensitive match is written in this spelling, so "true" or "NIL" come out as True
    // and nil.
    for (const char *word : {"False", "True", "nil", "Null"}) {
        if (Ident.compare(QLatin1StringView(word), Qt::CaseInsensitive) != 0) continue;
        // The null value ends a list in a stream: it cannot stand in one.
        if (word[0] == 'N' && !FItemIndents.isEmpty()) throw EWriteError(QStringLiteral("Null cannot stand in a list"));
        textValue(false);
        FData.append(word);
        return;
    }
    // An identifier, or identifiers joined by dots.
    bool valid = !Ident.isEmpty(), partStart = true;
    for (qsizetype i = 0; valid && i < Ident.size(); ++i) {
        const char c = Ident.at(i).toLatin1();
        // A dot is valid only after a part that has begun. Example: "a.b" passes; "a..b" and ".a"
        // fail at their second and first dot.
        if (c == '.')
            valid = !std::exchange(partStart, true);
        else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (!partStart && c >= '0' && c <= '9'))
            partStart = false;
        else
            valid = false;
    }
    // partStart still being true here means the text ended with a dot, as in "a.".
    if (!valid || partStart) throw EWriteError(QStringLiteral("Invalid identifier for a component stream"));
    textValue(false);
    FData.append(Ident.data(), Ident.size());
}

void TWriter::textString(const QString &Value)
{
    const TTextAt at = textValue(true);
    // QString stores UTF-16, so its units go to QuoteTextPiece as char16_t without conversion.
    const auto *chars = reinterpret_cast<const char16_t *>(Value.constData());
    const auto quote = [this](const char16_t *piece, qsizetype size) {
        const qsizetype used = FData.size();
        // Room for up to seven output bytes per character plus two; the array is then cut back to
        // where QuoteTextPiece stopped.
        FData.resize(used + size * 7 + 2);
        char *end = QuoteTextPiece(piece, size, FData.data() + used);
        FData.resize(end - FData.constData());
    };
    // TextPieceEnd splits the value into pieces. When the first piece reaches the end, the whole
    // value goes on one line.
    const qsizetype first = TextPieceEnd(Value, 0);
    if (first == Value.size()) {
        // A property's value needs a blank after " ="; a list item already stands on a fresh line
        // from textValue.
        if (!at.AsItem) FData.append(' ');
        quote(chars, Value.size());
        return;
    }
    // A property's pieces start on the next line; a list item's on its own line.
    for (qsizetype start = 0, end = first; start < Value.size(); start = end, end = TextPieceEnd(Value, start)) {
        // A list item's first piece sits on the line textValue began, and later pieces get new
        // lines at the same indent. A property's pieces each take a line one level deeper than the
        // property.
        if (!at.AsItem || start > 0) textNewLine(at.AsItem ? at.Indent : at.Indent + 1);
        quote(chars + start, end - start);
        // Every piece but the last is followed by " +", which tells the reader to join it to the
        // next.
        if (end < Value.size()) FData.append(" +", 2);
    }
}

// ---- the pieces of a stream ------------------------------------------------------

void TWriter::WriteSignature()
{
    binaryOnly("A signature");
    // The signature opens a binary stream; WriteRootComponent writes it before the root.
    FData.append("TPF0", 4);
}

void TWriter::WritePrefix(quint8 Flags, int ChildPos)
{
    binaryOnly("A component prefix");
    // Zero flags write no prefix byte at all.
    if (!Flags) return;
    // The flags take the low four bits of a byte whose high four bits are all set, so this byte is
    // 0xF0 or more. With ffChildPos, the child position follows as an integer.
    FData.append(char(0xF0 | (Flags & 0x0F)));
    if (Flags & ffChildPos) WriteInteger(ChildPos);
}

void TWriter::WriteStr(QStringView Text)
{
    binaryOnly("A short string");
    // A short string has a single length byte, so an empty text is written as one zero byte.
    if (Text.size() <= 255 && isAscii(Text)) {
        // Names are ASCII: their UTF-8 is their characters.
        FData.append(char(quint8(Text.size())));
        const qsizetype start = FData.size();
        FData.resize(start + Text.size());
        char *out = FData.data() + start;
        for (QChar c : Text) *out++ = char(c.unicode());
        return;
    }
    // Longer or non-ASCII text is measured in UTF-8 bytes. Example: 200 characters of two bytes
    // each make 400 bytes and throw, though 200 characters alone would fit.
    const QByteArray bytes = Text.toUtf8();
    if (bytes.size() > 255) throw EWriteError(QStringLiteral("Name too long for a component stream: %1").arg(Text));
    FData.append(char(quint8(bytes.size())));
    FData.append(bytes);
}

void TWriter::WriteValue(TValueType Value)
{
    binaryOnly("A value tag");
    FData.append(char(Value));
}

void TWriter::writeName(const QByteArray &Prefix, const QByteArray &Name)
{
    // Prefix is the dotted path of the enclosing objects, e.g. "Font." for Size written as
    // Font.Size. Both parts count toward the limit.
    const qsizetype length = Prefix.size() + Name.size();
    if (FText) {
        // The line break, the indent, the name and " =" in one piece.
        const size_t indent = 2 * size_t(FPropIndent);
        char *p = roomAtEnd(FData, 1 + qsizetype(indent) + length + 2);
        *p++ = '\n';
        memset(p, ' ', indent);
        p += indent;
        memcpy(p, Prefix.constData(), size_t(Prefix.size()));
        p += Prefix.size();
        memcpy(p, Name.constData(), size_t(Name.size()));
        p += Name.size();
        memcpy(p, " =", 2);
        // Values of this property that take several lines indent from this level.
        FValueIndent = FPropIndent;
        return;
    }
    // In binary the whole dotted name is one short string, so prefix and name together may not
    // pass 255 bytes.
    if (length > 255)
        throw EWriteError(QStringLiteral("Name too long for a component stream: %1").arg(QString(Prefix + Name)));
    FData.append(char(quint8(length)));
    FData.append(Prefix);
    FData.append(Name);
}

// ---- values ----------------------------------------------------------------------

void TWriter::WriteInteger(qint64 Value)
{
    if (FText) {
        textValue(false);
        // 24 bytes hold the 20 characters of the most negative 64-bit value.
        char digits[24];
        const qsizetype n = std::to_chars(digits, digits + sizeof digits, Value).ptr - digits;
        memcpy(roomAtEnd(FData, n), digits, size_t(n));
        return;
    }
    // The smallest tag that holds the value is used. Example: 100 takes vaInt8 and one byte, 200
    // takes vaInt16 and two, and 70000 takes vaInt32 and four.
    if (Value >= std::numeric_limits<qint8>::min() && Value <= std::numeric_limits<qint8>::max()) {
        WriteValue(TValueType::vaInt8);
        FData.append(char(qint8(Value)));
    } else if (Value >= std::numeric_limits<qint16>::min() && Value <= std::numeric_limits<qint16>::max()) {
        WriteValue(TValueType::vaInt16);
        appendLE<qint16>(FData, qint16(Value));
    } else if (Value >= std::numeric_limits<qint32>::min() && Value <= std::numeric_limits<qint32>::max()) {
        WriteValue(TValueType::vaInt32);
        appendLE<qint32>(FData, qint32(Value));
    } else {
        WriteValue(TValueType::vaInt64);
        appendLE<qint64>(FData, Value);
    }
}

void TWriter::WriteBoolean(bool Value)
{
    if (FText) {
        textValue(false);
        const QLatin1StringView word(Value ? "True" : "False");
        memcpy(roomAtEnd(FData, word.size()), word.data(), size_t(word.size()));
        return;
    }
    // A boolean has no payload: the tag alone is the value.
    WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse);
}

namespace {
// The texts of a number: a double, a float property's value written as a double, a
// float, a date.
enum class TNumberText : quint8
{
    // The kind is part of appendNumberText's cache key, because the same bits give a different
    // text for each kind.
    Double = 1,
    SingleAsDouble,
    Single,
    Date
};

// A number's text with the suffix of its kind; a float keeps a decimal point so that
// it reads back as a float, not an integer. Out has room for FloatCharsSize + 2.
int makeNumberText(double value, TNumberText kind, char *out)
{
    // A float property's value first goes through its shortest float text, so 0.3f comes out as
    // 0.3.
    if (kind == TNumberText::SingleAsDouble) value = singleAsDouble(float(value));
    const bool single = kind == TNumberText::Single;
    int n = ShortestFloatChars(value, single, out);
    // Non-finite values get neither a suffix nor ".0".
    if (!std::isfinite(value)) return n;
    if (single)
        out[n++] = 's';
    else if (kind == TNumberText::Date)
        out[n++] = 'd';
    else if (!memchr(out, '.', size_t(n)) && !memchr(out, 'E', size_t(n))) {
        memcpy(out + n, ".0", 2);
        n += 2;
    }
    return n;
}

// The texts of numbers written lately, by their bits: a project's numbers are mostly a
// few values again and again (positions, sizes, margins), and the shortest text of one
// takes several conversions to find.
void appendNumberText(QByteArray &out, double value, TNumberText kind)
{
    struct Entry
    {
        quint64 Bits;
        TNumberText Kind;
        quint8 Length; // 0: empty
        char Text[30];
    };
    thread_local std::array<Entry, 512> cache{};
    quint64 bits;
    memcpy(&bits, &value, sizeof bits);
    // Multiplying mixes the bits, and shifting right by 55 keeps the top nine, which pick one of
    // 512 slots. A colliding number simply overwrites the slot.
    Entry &entry = cache[((bits ^ quint64(kind)) * 0x9E3779B97F4A7C15ull) >> 55];
    // A hit needs a filled slot with the same bits and kind. The stored text is then copied
    // without converting again.
    if (entry.Length && entry.Bits == bits && entry.Kind == kind) {
        memcpy(roomAtEnd(out, entry.Length), entry.Text, entry.Length);
        return;
    }
    char text[FloatCharsSize + 2];
    const int n = makeNumberText(value, kind, text);
    memcpy(roomAtEnd(out, n), text, size_t(n));
    // Texts longer than a slot's 30 bytes are written but not cached.
    if (n > int(sizeof entry.Text)) return;
    entry.Bits = bits;
    entry.Kind = kind;
    entry.Length = quint8(n);
    memcpy(entry.Text, text, size_t(n));
}
} // namespace

void TWriter::WriteFloat(double Value)
{
    if (FText) {
        textValue(false);
        appendNumberText(FData, Value, TNumberText::Double);
        return;
    }
    // 80-bit extended: 64-bit mantissa with its integer bit, 15-bit exponent, sign.
    quint64 mantissa = 0;
    quint16 signExp = std::signbit(Value) ? 0x8000 : 0;
    // A NaN sets every exponent bit and the top two mantissa bits. An infinity keeps only the
    // integer bit. Zero of either sign leaves mantissa and exponent zero, with only the sign bit.
    if (std::isnan(Value)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(Value)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (Value != 0) {
        int exponent = 0;
        // frexp gives |Value| = fraction * 2^exponent. Scaling fraction by 2^64 puts its leading
        // bit at bit 63, the explicit integer bit, so the exponent drops by one before the bias
        // 16383 is added. Example: 1.0 gives 0.5 and 1, so the mantissa is 0x8000000000000000 and
        // the exponent field is 16383.
        const double fraction = std::frexp(std::fabs(Value), &exponent); // in [0.5, 1)
        mantissa = quint64(std::ldexp(fraction, 64));
        signExp |= quint16(exponent - 1 + 16383);
    }
    // The tag, then eight mantissa bytes, then two sign-and-exponent bytes, all little-endian.
    WriteValue(TValueType::vaExtended);
    appendLE<quint64>(FData, mantissa);
    appendLE<quint16>(FData, signExp);
}

void TWriter::WriteDouble(double Value)
{
    // The text notation writes doubles and extended values in the same form.
    if (FText) return WriteFloat(Value);
    WriteValue(TValueType::vaDouble);
    appendDouble(FData, Value);
}

void TWriter::WriteSingle(float Value)
{
    if (FText) {
        textValue(false);
        appendNumberText(FData, Value, TNumberText::Single);
        return;
    }
    WriteValue(TValueType::vaSingle);
    quint32 bits;
    memcpy(&bits, &Value, sizeof bits);
    appendLE<quint32>(FData, bits);
}

void TWriter::WriteCurrency(qint64 TenThousandths)
{
    if (FText) {
        textValue(false);
        // The value is an integer count of ten-thousandths; its text is CurrencyText of that count
        // with a 'c' suffix.
        FData.append(CurrencyText(TenThousandths).toLatin1());
        FData.append('c');
        return;
    }
    WriteValue(TValueType::vaCurrency);
    appendLE<qint64>(FData, TenThousandths);
}

void TWriter::WriteDate(double Value)
{
    if (FText) {
        textValue(false);
        appendNumberText(FData, Value, TNumberText::Date);
        return;
    }
    WriteValue(TValueType::vaDate);
    // A date is carried as a double in both notations; only the vaDate tag or the 'd' suffix sets
    // it apart.
    appendDouble(FData, Value);
}

void TWriter::WriteString(const QString &Value)
{
    if (FText) return textString(Value);
    // Non-ASCII text goes out as UTF-16, so every character survives.
    if (!isAscii(Value)) {
        WriteWideString(Value);
        return;
    }
    // Up to 255 characters take a one-byte length (vaString); longer ASCII text takes a 32-bit
    // length (vaLString). Example: 300 ASCII characters give vaLString with length 300.
    if (Value.size() <= 255) {
        WriteValue(TValueType::vaString);
        FData.append(char(quint8(Value.size())));
    } else {
        WriteValue(TValueType::vaLString);
        appendLE<qint32>(FData, checkedLength(Value.size()));
    }
    // ASCII: each character is its byte, written in place.
    const qsizetype start = FData.size();
    FData.resize(start + Value.size());
    std::transform(Value.constBegin(), Value.constEnd(), FData.data() + start,
                   [](QChar c) { return char(c.unicode()); });
}

void TWriter::WriteUTF8String(const QString &Value)
{
    if (FText) return textString(Value);
    // The length counts UTF-8 bytes, not characters.
    const QByteArray bytes = Value.toUtf8();
    WriteValue(TValueType::vaUTF8String);
    appendLE<qint32>(FData, checkedLength(bytes.size()));
    FData.append(bytes);
}

void TWriter::WriteWideString(const QString &Value)
{
    if (FText) return textString(Value);
    WriteValue(TValueType::vaWString);
    // The length is in UTF-16 units, followed by two little-endian bytes per unit.
    appendLE<qint32>(FData, checkedLength(Value.size()));
    const qsizetype start = FData.size();
    FData.resize(start + Value.size() * 2);
    qToLittleEndian<quint16>(Value.utf16(), Value.size(), FData.data() + start);
}

void TWriter::WriteIdent(QStringView Ident)
{
    if (FText) {
        // Text identifiers must be ASCII; textIdent then checks the identifier rules and the four
        // special words.
        if (!isAscii(Ident)) throw EWriteError(QStringLiteral("Invalid identifier for a component stream"));
        return textIdent(QLatin1StringView(Ident.toLatin1()));
    }
    // The four special words take their own tags, matched case-insensitively as in textIdent. Any
    // other identifier is vaIdent followed by a short string.
    if (SameTextLatin1(Ident, QLatin1String("False")))
        WriteValue(TValueType::vaFalse);
    else if (SameTextLatin1(Ident, QLatin1String("True")))
        WriteValue(TValueType::vaTrue);
    else if (SameTextLatin1(Ident, QLatin1String("nil")))
        WriteValue(TValueType::vaNil);
    else if (SameTextLatin1(Ident, QLatin1String("Null")))
        WriteValue(TValueType::vaNull);
    else {
        WriteValue(TValueType::vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteSet(const QStringList &Members)
{
    if (FText) {
        textValue(false);
        FData.append('[');
        bool first = true;
        for (const QString &m : Members) {
            // Empty members are skipped in both notations. In binary an empty string would end the
            // set early.
            if (m.isEmpty()) continue;
            if (!IsValidIdent(m)) throw EWriteError(QStringLiteral("Invalid set member for a component stream"));
            if (!first) FData.append(", ", 2);
            first = false;
            FData.append(m.toLatin1());
        }
        FData.append(']');
        return;
    }
    WriteValue(TValueType::vaSet);
    for (const QString &m : Members)
        if (!m.isEmpty()) WriteStr(m);
    // The empty short string ends the member list.
    WriteStr(QString());
}

// The members of a set whose bits are set, in the order they are declared, as
// WriteSet writes their names.
void TWriter::textSet(const QMetaEnum &Members, quint64 Bits)
{
    textValue(false);
    FData.append('[');
    bool first = true;
    for (int i = 0; i < Members.keyCount(); ++i) {
        const int ordinal = Members.value(i);
        // Only declared members with ordinals 0 to 63 can match a set bit; others are passed over.
        // Example: members A=0, B=1, C=2 with Bits 5 give "[A, C]".
        if (ordinal < 0 || ordinal >= 64 || !(Bits & (quint64(1) << ordinal))) continue;
        const QLatin1StringView name(Members.key(i));
        if (!isAsciiIdent(name)) throw EWriteError(QStringLiteral("Invalid set member for a component stream"));
        // Room for the separator and the name together.
        char *p = roomAtEnd(FData, (first ? 0 : 2) + name.size());
        if (!first) {
            memcpy(p, ", ", 2);
            p += 2;
        }
        first = false;
        memcpy(p, name.data(), size_t(name.size()));
    }
    FData.append(']');
}

void TWriter::WriteBinary(const QByteArray &Data)
{
    if (FText) {
        // The hex lines sit one level deeper than the value; empty data gives " {}".
        const TTextAt at = textValue(false);
        FData.append('{');
        const auto *bytes = reinterpret_cast<const uchar *>(Data.constData());
        // Each line holds up to TextHexBytesPerLine bytes, as two uppercase hex digits per byte.
        for (qsizetype i = 0; i < Data.size(); i += TextHexBytesPerLine) {
            textNewLine(at.Indent + 1);
            const qsizetype n = qMin(TextHexBytesPerLine, Data.size() - i);
            char *p = roomAtEnd(FData, 2 * n);
            for (const uchar *b = bytes + i, *const end = b + n; b != end; ++b) {
                *p++ = "0123456789ABCDEF"[*b >> 4];
                *p++ = "0123456789ABCDEF"[*b & 15];
            }
        }
        FData.append('}');
        return;
    }
    WriteValue(TValueType::vaBinary);
    // Tag, 32-bit length, then the raw bytes.
    appendLE<qint32>(FData, checkedLength(Data.size()));
    FData.append(Data);
}

void TWriter::WriteListBegin()
{
    if (FText) {
        const TTextAt at = textValue(false);
        if (FItemIndents.size() >= MaxWriteDepth) throw EWriteError(QStringLiteral("Lists nested too deeply to write"));
        FData.append('(');
        // Items of this list go one level deeper than the line the list opened on; WriteListEnd
        // pops this entry.
        FItemIndents.append(at.Indent + 1);
        return;
    }
    WriteValue(TValueType::vaList);
}

void TWriter::WriteListEnd()
{
    if (FText) {
        // In text, an end with no list begun throws; the pushed indents are the only record of
        // open lists.
        if (FItemIndents.isEmpty()) throw EWriteError(QStringLiteral("The end of a list that was not begun"));
        FItemIndents.removeLast();
        FData.append(')');
        return;
    }
    // vaNull ends a list in binary, which is why textIdent refuses Null inside a list.
    WriteValue(TValueType::vaNull);
}

// Public form: with no ancestor, every stored property of each item is written.
void TWriter::WriteCollection(const TCollection *Collection) { writeCollection(Collection, nullptr); }

void TWriter::writeCollection(const TCollection *Collection, const TCollection *Ancestor)
{
    // Components and collections nest as deep as a reader takes them.
    if (++FDepth > MaxWriteDepth) throw EWriteError(QStringLiteral("Collections nested too deeply to write"));
    if (FText) {
        // Each item's properties two levels in, on lines of their own: outside any list.
        const TTextAt at = textValue(false);
        FData.append('<');
        // The lists the collection sits in are put aside and restored after it, so property values
        // inside items do not take list-item lines.
        const QList<int> lists = std::exchange(FItemIndents, {});
        const int propIndent = FPropIndent;
        // A null collection writes as an empty one: " <>" in text, vaCollection then vaNull in
        // binary.
        for (int i = 0; Collection && i < Collection->Count(); ++i) {
            textNewLine(at.Indent + 1);
            FData.append("item", 4);
            FPropIndent = at.Indent + 2;
            // Items pair with ancestor items by index; an item past the ancestor's count has no
            // ancestor.
            writeProperties(Collection->Items(i), Ancestor && i < Ancestor->Count() ? Ancestor->Items(i) : nullptr,
                            QByteArray());
            textNewLine(at.Indent + 1);
            FData.append("end", 3);
        }
        FPropIndent = propIndent;
        FItemIndents = lists;
        FData.append('>');
        --FDepth;
        return;
    }
    // Binary: vaCollection, then each item as a list of its properties closed by vaNull, then one
    // more vaNull for the collection.
    WriteValue(TValueType::vaCollection);
    if (Collection) {
        for (int i = 0; i < Collection->Count(); ++i) {
            WriteListBegin();
            writeProperties(Collection->Items(i), Ancestor && i < Ancestor->Count() ? Ancestor->Items(i) : nullptr,
                            QByteArray());
            WriteListEnd();
        }
    }
    WriteListEnd();
    --FDepth;
}

// ---- custom properties -----------------------------------------------------------

void TWriter::writeDefined(const QString &Name, const std::function<void()> &WriteData)
{
    // FPrefix is the dotted path writeProperties set for the object whose properties are being
    // defined, so a property defined by Font is written as Font.<Name>.
    const QString name = QString::fromLatin1(FPrefix) + Name;
    if (FText) {
        if (!IsDottedIdent(name)) throw EWriteError(QStringLiteral("Invalid property name: %1").arg(name));
        writeName(QByteArray(), name.toLatin1());
    } else {
        WriteStr(name);
    }
    const qsizetype start = Position();
    WriteData();
    // A property without a value would corrupt every value after it.
    if (Position() == start) throw EWriteError(QStringLiteral("Property %1 wrote no value").arg(name));
}

void TWriter::DefineProperty(const QString &Name, const TReaderProc &, const TWriterProc &WriteData, bool HasData)
{
    // The read procedure is not used in writing. With no data or no write procedure, the property
    // is left out entirely.
    if (!HasData || !WriteData) return;
    writeDefined(Name, [&] { WriteData(*this); });
}

void TWriter::DefineBinaryProperty(const QString &Name, const TBinaryReadProc &, const TBinaryWriteProc &WriteData,
                                   bool HasData)
{
    if (!HasData || !WriteData) return;
    // The procedure's bytes become one binary value under the property's name.
    writeDefined(Name, [&] { WriteBinary(WriteData()); });
}

// ---- components ------------------------------------------------------------------

void TWriter::WriteRootComponent(const TComponent *Root)
{
    // Text has no signature; it ends with a newline after the root's last "end".
    if (!FText) WriteSignature();
    WriteComponent(Root);
    if (FText) FData.append('\n');
}

void TWriter::WriteComponent(const TComponent *Component)
{
    if (!Component) throw EWriteError(QStringLiteral("No component to write"));
    TComponent *savedRoot = FRoot;
    // The first component written through here is the root until this call returns; nested calls
    // keep it.
    if (!FRoot) FRoot = const_cast<TComponent *>(Component);
    // FAncestorRoot applies only to the root itself; writeComponent finds the children's ancestors
    // by name.
    writeComponent(Component, FAncestorRoot && Component == FRoot ? FAncestorRoot : nullptr);
    FRoot = savedRoot;
}

void TWriter::writeComponent(const TComponent *Component, const QObject *Ancestor)
{
    if (++FDepth > MaxWriteDepth) throw EWriteError(QStringLiteral("Components nested too deeply to write"));
    const QLatin1StringView className(Component->metaObject()->className());
    // A first byte of 0xF0 or more would read as the flags of a component header.
    if (className.size() >= 0xF0) throw EWriteError(QStringLiteral("Class name too long: %1").arg(className));
    const QString name = Component->Name();
    const int indent = FComponentIndent;
    if (FText) {
        // In text, the class name must be a plain identifier and the name, if any, a valid one. An
        // unnamed component is written as "object Class".
        if (!isAsciiIdent(className) || (!name.isEmpty() && !IsValidIdent(name)))
            throw EWriteError(QStringLiteral("Invalid name '%1' for a component stream").arg(name));
        FData.append("object ", 7);
        if (!name.isEmpty()) {
            FData.append(name.toLatin1());
            FData.append(": ", 2);
        }
        FData.append(className.data(), className.size());
        // This component's properties go one level deeper than its "object" line.
        FPropIndent = indent + 1;
        writeProperties(Component, Ancestor, QByteArray());
    } else {
        // Binary layout: class name and component name as short strings, the properties, vaNull,
        // the children, then a second vaNull.
        WriteStr(QString(className));
        WriteStr(name);
        writeProperties(Component, Ancestor, QByteArray());
        WriteListEnd();
    }
    const auto *ancestorComponent = qobject_cast<const TComponent *>(Ancestor);
    for (const TComponent *child : Component->GetChildren()) {
        const TComponent *childAncestor = nullptr;
        // A child's ancestor is the ancestor's child of the same name, compared
        // case-insensitively. With several matches the last one wins, and unnamed children get
        // none.
        if (ancestorComponent && !child->Name().isEmpty())
            for (const TComponent *a : ancestorComponent->GetChildren())
                if (SameText(a->Name(), child->Name())) childAncestor = a;
        if (FText) {
            // Each child starts on its own line one level in; FComponentIndent is put back after
            // the child.
            textNewLine(indent + 1);
            FComponentIndent = indent + 1;
        }
        writeComponent(child, childAncestor);
        FComponentIndent = indent;
    }
    if (FText) {
        textNewLine(indent);
        FData.append("end", 3);
    } else {
        WriteListEnd();
    }
    --FDepth;
}

void TWriter::writeProperties(const QObject *Instance, const QObject *Ancestor, const QByteArray &Prefix)
{
    // Object properties may point back up the tree; the cap ends such a loop.
    if (++FObjectDepth > MaxWriteDepth) throw EWriteError(QStringLiteral("Objects nested too deeply to write"));
    const TWritePlan &plan = writePlan(Instance->metaObject());
    // The static_cast is taken only when the plan says the class inherits TPersistent.
    const auto *persistent = plan.IsPersistent ? static_cast<const TPersistent *>(Instance) : nullptr;
    for (const TWriteProp &p : plan.Props) {
        // A property is left out when it is unreadable, STORED false, refused by IsPropertyStored,
        // or refused by the SkipProperty hook.
        if (!p.Stored || (persistent && !persistent->IsPropertyStored(p.Info->Name))) continue;
        if (SkipProperty && SkipProperty(Instance, p.Info->Name)) continue;
        writeProperty(Instance, p, Ancestor, Prefix);
    }
    // FPrefix and FAncestor tell DefineProperty callbacks where they are. They are saved and
    // restored because nested objects come through here recursively.
    const QByteArray savedPrefix = FPrefix;
    const QObject *savedAncestor = FAncestor;
    FPrefix = Prefix;
    FAncestor = Ancestor;
    // Custom properties come after the published ones.
    if (plan.HasStandardProperties) DefineStandardProperties(const_cast<QObject *>(Instance), this);
    if (persistent) const_cast<TPersistent *>(persistent)->DefineProperties(this);
    FPrefix = savedPrefix;
    FAncestor = savedAncestor;
    --FObjectDepth;
}

void TWriter::writeProperty(const QObject *Instance, const TWriteProp &Prop, const QObject *Ancestor,
                            const QByteArray &Prefix)
{
    const TPropInfo &p = *Prop.Info;
    if (p.Kind == TTypeKind::tkClass) {
        const QObject *value = GetObjectProp(Instance, p);
        // A null object property writes nothing.
        if (!value) return;
        const TWritePlan &valuePlan = writePlan(value->metaObject());
        // A component that is not a subcomponent is a reference, not part of this object.
        if (valuePlan.IsComponent && !static_cast<const TComponent *>(value)->IsSubComponent()) return;
        if (valuePlan.IsCollection) {
            // A collection is a named value of its own. A plain object has no value; its
            // properties are written under the path prefix, e.g. Font.Size.
            writeName(Prefix, Prop.Name);
            writeCollection(static_cast<const TCollection *>(value),
                            qobject_cast<const TCollection *>(ancestorObject(Ancestor, p)));
        } else {
            writeProperties(value, ancestorObject(Ancestor, p), Prefix + Prop.Name + '.');
        }
        return;
    }
    // Object properties skip this check, since their contents are written through the object they
    // hold.
    if (!p.Writable()) return; // could not be read back
    if (Prop.Ordinal) {
        const qint64 v = GetOrdProp(Instance, p);
        // A value equal to the declared default is left out, and the reader keeps the default.
        if (Prop.Default && *Prop.Default == v) return;
        writeName(Prefix, Prop.Name);
        switch (p.Kind) {
        case TTypeKind::tkChar:
        // A character is written as a one-character string.
        case TTypeKind::tkWChar: WriteString(QString(QChar(char16_t(v)))); break;
        case TTypeKind::tkEnumeration:
            // A boolean enumeration becomes True or False, a value with a member name becomes an
            // identifier, and a value outside the members is written as its number.
            if (p.IsBoolean)
                WriteBoolean(v != 0);
            else if (const char *key = p.Members.valueToKey(int(v)); key && FText)
                textIdent(QLatin1StringView(key));
            else if (key)
                WriteIdent(GetEnumName(p, int(v)));
            else
                WriteInteger(v);
            break;
        case TTypeKind::tkSet:
            if (FText)
                textSet(p.Members, quint64(v));
            else
                WriteSet(SetToString(p, quint64(v), false).split(',', Qt::SkipEmptyParts));
            break;
        default: WriteInteger(v); break;
        }
        return;
    }
    switch (p.Kind) {
    case TTypeKind::tkFloat: {
        const double v = GetFloatProp(Instance, p);
        writeName(Prefix, Prop.Name);
        // Dates come first. Single-precision values go through their shortest float text, so they
        // stay short and read back to the same float. Other float types are written as extended
        // values.
        if (p.IsDateTime) {
            WriteDate(v);
        } else if (p.FloatType != TFloatType::ftSingle) {
            WriteFloat(v);
        } else if (FText) {
            textValue(false);
            appendNumberText(FData, v, TNumberText::SingleAsDouble);
        } else {
            WriteFloat(singleAsDouble(float(v)));
        }
        break;
    }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        writeName(Prefix, Prop.Name);
        WriteString(GetStrProp(Instance, p));
        break;
    default: break; // kinds a stream does not carry
    }
}
