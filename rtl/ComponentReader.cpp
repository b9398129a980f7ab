// The component reader: reads the class library's binary component stream into an
// existing component tree. Everything it reads is checked against the remaining
// input and the limits before anything is allocated.

#include "rtl/ComponentStream.h"
#include "rtl/TypInfo.h"

#include <QtEndian>
#include <cmath>
#include <limits>

namespace {
// A property error the OnError handler has already refused; outer properties pass
// it on instead of reporting it again.
VELTORA_DECLARE_EXCEPTION(ERefusedPropertyError, EReadError)

const char *valueTypeName(TValueType t)
{
    // Indexed by the tag's number, in the order of TValueType; every caller passes a tag that
    // NextValue has already checked against MaxValueType, so the index stays within the 22 names.
    static const char *const names[] = {"vaNull",    "vaList",  "vaInt8",       "vaInt16",  "vaInt32",    "vaExtended",
                                        "vaString",  "vaIdent", "vaFalse",      "vaTrue",   "vaBinary",   "vaSet",
                                        "vaLString", "vaNil",   "vaCollection", "vaSingle", "vaCurrency", "vaDate",
                                        "vaWString", "vaInt64", "vaUTF8String", "vaDouble"};
    return names[int(t)];
}

// The highest tag NextValue accepts; any byte above it is an invalid value type rather than an
// index past the end of valueTypeName's table.
const quint8 MaxValueType = quint8(TValueType::vaDouble);

// Decodes the 10-byte extended format: a 64-bit mantissa with an explicit integer bit, and a
// 16-bit word holding the sign and a 15-bit exponent biased by 16383. The value is mantissa ×
// 2^(exponent − 16383 − 63): for 1.0 the mantissa is 2^63 and the exponent 16383, giving 2^63 ×
// 2^−63 = 1. An exponent of 0 (denormal) is taken as 1. Values beyond double's range end as
// infinity or zero through ldexp, and the mantissa is rounded to 53 bits.
double decodeExtended(quint64 mantissa, quint16 signExp)
{
    const bool negative = signExp & 0x8000;
    const int exponent = signExp & 0x7FFF;
    double v;
    // For the all-ones exponent, shifting out the integer bit leaves only the fraction: zero means
    // infinity and anything else means NaN.
    if (exponent == 0x7FFF)
        v = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
    else if (mantissa == 0)
        v = 0;
    else
        v = std::ldexp(double(mantissa), (exponent ? exponent : 1) - 16383 - 63);
    return negative ? -v : v;
}

// Reinterprets the 8 stored bytes as an IEEE double through memcpy, which is the defined way to
// copy an object's bits into another type.
double bitsToDouble(quint64 bits)
{
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
}
} // namespace

TReader::TReader(const QByteArray &Data, const TReadOptions &Options) : FData(Data), FOptions(Options)
{
    // The whole input is bounded once here; every later read is bounded by need() against the
    // bytes that remain.
    if (FData.size() > FOptions.Limits.MaxInputSize)
        throw EReadError(QStringLiteral("Component stream too large (%1 bytes)").arg(FData.size()));
}

TReader::~TReader() = default;

// Every stream failure leaves through here as an EReadError. The declaration is [[noreturn]], so
// value readers can end in a call to it without a return.
void TReader::Error(const QString &Message) const { throw EReadError(Message); }

// ---- raw input -------------------------------------------------------------------

const char *TReader::need(qsizetype Count, const char *What)
{
    // Compares Count with the bytes left rather than computing FPos + Count, so a huge count
    // cannot overflow; a negative count from a signed length field also fails. With 10 bytes and
    // FPos at 8, a Count of 3 fails because only 2 bytes remain. On success it returns the start
    // of the block and moves past it.
    if (Count < 0 || Count > FData.size() - FPos)
        Error(QStringLiteral("Component stream ends inside %1 at offset %2").arg(QLatin1String(What)).arg(FPos));
    const char *p = FData.constData() + FPos;
    FPos += Count;
    return p;
}

// Reads a fixed-size little-endian value, bounded through need() like every other read.
template <typename T>
T TReader::readRaw(const char *What)
{
    return qFromLittleEndian<T>(need(sizeof(T), What));
}

void TReader::enter()
{
    // The depth is raised before the check and is not lowered on failure. readProperty restores
    // its saved depth and finishRead resets it to 0, so an unmatched enter() does not outlive the
    // error.
    if (++FDepth > FOptions.Limits.MaxDepth)
        Error(QStringLiteral("Component stream nested deeper than %1 levels").arg(FOptions.Limits.MaxDepth));
}

// ---- the pieces of a stream ------------------------------------------------------

void TReader::ReadSignature()
{
    // Checks the four signature bytes in place without need(), so a short stream gets this message
    // rather than an end-of-stream one.
    if (FData.size() - FPos < 4 || memcmp(FData.constData() + FPos, "TPF0", 4) != 0)
        Error(QStringLiteral("Invalid stream format: no component stream signature"));
    FPos += 4;
}

void TReader::ReadPrefix(quint8 &Flags, int &ChildPos)
{
    Flags = 0;
    ChildPos = -1;
    // A prefix byte is recognised by its high nibble being all ones, and its low nibble holds the
    // flags. For example, 0xF3 gives ffInherited | ffChildPos, and an integer child position
    // follows. Without a prefix, the byte is left for the class name.
    if (FPos < FData.size() && (quint8(FData.at(FPos)) & 0xF0) == 0xF0) {
        Flags = quint8(FData.at(FPos)) & 0x0F;
        ++FPos;
        if (Flags & ffChildPos) ChildPos = ReadInteger();
    }
}

QString TReader::ReadStr()
{
    // A short string is one length byte (0 to 255) followed by that many UTF-8 bytes. A zero
    // length yields an empty string, which ReadSet and SkipValue take as the end of a set.
    const int length = quint8(*need(1, "a name"));
    return QString::fromUtf8(need(length, "a name"), length);
}

TValueType TReader::NextValue() const
{
    // Peeks at the next tag without moving FPos. It fails at the end of input or on a byte past
    // MaxValueType.
    if (FPos >= FData.size())
        Error(QStringLiteral("Component stream ends at offset %1 where a value was expected").arg(FPos));
    const quint8 tag = quint8(FData.at(FPos));
    if (tag > MaxValueType) Error(QStringLiteral("Invalid value type %1 at offset %2").arg(tag).arg(FPos));
    return TValueType(tag);
}

bool TReader::EndOfList() const
{
    // Also asked where a name may follow, so the byte is not checked as a value type.
    if (FPos >= FData.size()) Error(QStringLiteral("Component stream ends at offset %1 inside a list").arg(FPos));
    // A zero byte is both vaNull and a zero-length name, so it ends lists of values, of properties
    // and of components alike.
    return FData.at(FPos) == 0;
}

TValueType TReader::ReadValue()
{
    // NextValue validates the tag first, so FPos only moves past a known tag.
    const TValueType t = NextValue();
    ++FPos;
    return t;
}

QString TReader::readCountedString(TValueType Type)
{
    qsizetype length;
    // vaString carries a one-byte length; the other string tags carry a signed 32-bit length.
    if (Type == TValueType::vaString)
        length = quint8(*need(1, "a string"));
    else
        length = readRaw<qint32>("a string");
    // The length counts UTF-16 units for vaWString and bytes otherwise. Comparing it with
    // MaxStringSize / unit, rather than comparing length * unit with the limit, keeps the
    // multiplication from overflowing. A vaWString of length 3 takes 6 bytes and gives 3
    // characters.
    const qsizetype unit = Type == TValueType::vaWString ? 2 : 1;
    if (length < 0 || length > FOptions.Limits.MaxStringSize / unit)
        Error(QStringLiteral("Invalid string length %1 at offset %2").arg(length).arg(FPos));
    const char *bytes = need(length * unit, "a string");
    switch (Type) {
    case TValueType::vaWString: {
        QString s(length, Qt::Uninitialized);
        // Converts each little-endian 16-bit unit straight into the uninitialised QString buffer.
        qFromLittleEndian<quint16>(bytes, length, s.data());
        return s;
    }
    case TValueType::vaUTF8String: return QString::fromUtf8(bytes, length);
    // vaString and vaLString fall here and are read as Latin-1, one character per byte.
    default: return QString::fromLatin1(bytes, length); // 8-bit strings
    }
}

void TReader::SkipValue()
{
    // Moves past exactly one value without interpreting it; readProperty uses this to find where a
    // value ends before reading it. Strings and binary values rewind to their tag and go through
    // the real readers, so skipping applies the same length and limit checks.
    const qsizetype at = FPos;
    switch (ReadValue()) {
    case TValueType::vaNull:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil: break;
    case TValueType::vaList:
        // Lists and collections count against MaxDepth, which bounds the recursion through nested
        // values.
        enter();
        while (!EndOfList()) SkipValue();
        // Consumes the zero byte that EndOfList found.
        ++FPos;
        leave();
        break;
    case TValueType::vaInt8: need(1, "an integer"); break;
    case TValueType::vaInt16: need(2, "an integer"); break;
    case TValueType::vaInt32:
    case TValueType::vaSingle: need(4, "a number"); break;
    case TValueType::vaInt64:
    case TValueType::vaCurrency:
    case TValueType::vaDate:
    case TValueType::vaDouble: need(8, "a number"); break;
    case TValueType::vaExtended: need(10, "a number"); break;
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
        FPos = at;
        ReadString();
        break;
    case TValueType::vaIdent: ReadStr(); break;
    case TValueType::vaBinary:
        FPos = at;
        ReadBinary();
        break;
    case TValueType::vaSet:
        // A set is a run of names that ends at the first empty one.
        while (!ReadStr().isEmpty()) {}
        break;
    case TValueType::vaCollection:
        enter();
        while (!EndOfList()) {
            if (NextValue() != TValueType::vaList) SkipValue(); // the item's index
            // Each item is a list of name/value pairs ended by a zero byte.
            if (ReadValue() != TValueType::vaList)
                Error(QStringLiteral("Invalid collection item at offset %1").arg(FPos - 1));
            while (!EndOfList()) {
                ReadStr();
                SkipValue();
            }
            // This is the item's terminator; the one after the loop ends the whole collection.
            ++FPos;
        }
        ++FPos;
        leave();
        break;
    }
}

// ---- values ----------------------------------------------------------------------

qint64 TReader::ReadInt64()
{
    // Accepts every integer width. 8- and 16-bit values are sign-extended through their signed
    // casts, so the byte 0xFF reads as -1. On a wrong tag, FPos is put back at the tag so the
    // message names what was found there.
    const qsizetype at = FPos;
    switch (ReadValue()) {
    case TValueType::vaInt8: return qint8(*need(1, "an integer"));
    case TValueType::vaInt16: return readRaw<qint16>("an integer");
    case TValueType::vaInt32: return readRaw<qint32>("an integer");
    case TValueType::vaInt64: return readRaw<qint64>("an integer");
    default:
        FPos = at;
        Error(QStringLiteral("Integer expected at offset %1, found %2").arg(at).arg(valueTypeName(NextValue())));
    }
}

int TReader::ReadInteger()
{
    // Goes through ReadInt64, so a vaInt64 is accepted as long as it fits in 32 bits: an Int64
    // holding 5 reads as 5, while one holding 2^31 fails.
    const qsizetype at = FPos;
    const qint64 v = ReadInt64();
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        Error(QStringLiteral("Integer out of range at offset %1").arg(at));
    return int(v);
}

bool TReader::ReadBoolean()
{
    // Only the two Boolean tags count. Any other tag, integers included, is an error, with FPos
    // back at the tag.
    const qsizetype at = FPos;
    const TValueType t = ReadValue();
    if (t == TValueType::vaTrue) return true;
    if (t == TValueType::vaFalse) return false;
    FPos = at;
    Error(QStringLiteral("Boolean expected at offset %1, found %2").arg(at).arg(valueTypeName(t)));
}

double TReader::ReadFloat()
{
    const qsizetype at = FPos;
    switch (ReadValue()) {
    case TValueType::vaExtended: {
        // The mantissa is read into its own variable first because the order in which a call's
        // arguments are evaluated is unspecified, and the exponent word follows the mantissa in
        // the stream.
        const quint64 mantissa = readRaw<quint64>("a number");
        return decodeExtended(mantissa, readRaw<quint16>("a number"));
    }
    case TValueType::vaDouble:
    // A date is stored as the bits of a double, the same as vaDouble.
    case TValueType::vaDate: return bitsToDouble(readRaw<quint64>("a number"));
    case TValueType::vaSingle: {
        const quint32 bits = readRaw<quint32>("a number");
        float f;
        memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Currency is stored as a 64-bit count of ten-thousandths, so 12345 reads as 1.2345.
    case TValueType::vaCurrency: return double(readRaw<qint64>("a number")) / 10000.0;
    case TValueType::vaInt8:
    case TValueType::vaInt16:
    case TValueType::vaInt32:
    // Rewinds to the tag so ReadInt64 reads it again. Integers above 2^53 lose precision as
    // doubles.
    case TValueType::vaInt64: FPos = at; return double(ReadInt64());
    case TValueType::vaIdent: {
        // The text form writes values that are no numbers as these names.
        const QString name = ReadStr();
        if (name == QLatin1String("NAN")) return std::numeric_limits<double>::quiet_NaN();
        if (name == QLatin1String("INF")) return std::numeric_limits<double>::infinity();
        if (name == QLatin1String("NEGINF")) return -std::numeric_limits<double>::infinity();
        // Any other identifier falls through to the error below.
        break;
    }
    default: break;
    }
    FPos = at;
    Error(QStringLiteral("Number expected at offset %1, found %2").arg(at).arg(valueTypeName(NextValue())));
}

// Goes through ReadFloat, so every tag ReadFloat accepts is taken here and narrowed to float.
float TReader::ReadSingle() { return float(ReadFloat()); }

qint64 TReader::ReadCurrency()
{
    // A vaCurrency value is already in ten-thousandths, so it is returned exactly without passing
    // through a double.
    if (NextValue() == TValueType::vaCurrency) {
        ++FPos;
        return readRaw<qint64>("a number");
    }
    // Any other number is scaled and rounded, so 1.5 gives 15000. The bound just under 2^63 (about
    // 9.22e18) keeps the conversion to qint64 in range, and the negated comparison also rejects
    // NaN.
    const double v = std::round(ReadFloat() * 10000.0);
    if (!(std::fabs(v) < 9.2e18)) Error(QStringLiteral("Currency value out of range"));
    return qint64(v);
}

// A date accepts any number that ReadFloat accepts.
double TReader::ReadDate() { return ReadFloat(); }

QString TReader::ReadString()
{
    const qsizetype at = FPos;
    const TValueType t = ReadValue();
    switch (t) {
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String: return readCountedString(t);
    default: FPos = at; Error(QStringLiteral("String expected at offset %1, found %2").arg(at).arg(valueTypeName(t)));
    }
}

QString TReader::ReadIdent()
{
    const qsizetype at = FPos;
    // The writer gives True, False, nil and Null their own tags, so those tags are turned back
    // into their words here.
    switch (ReadValue()) {
    case TValueType::vaIdent: return ReadStr();
    case TValueType::vaFalse: return QStringLiteral("False");
    case TValueType::vaTrue: return QStringLiteral("True");
    case TValueType::vaNil: return QStringLiteral("nil");
    case TValueType::vaNull: return QStringLiteral("Null");
    default:
        FPos = at;
        Error(QStringLiteral("Identifier expected at offset %1, found %2").arg(at).arg(valueTypeName(NextValue())));
    }
}

QStringList TReader::ReadSet()
{
    const qsizetype at = FPos;
    if (ReadValue() != TValueType::vaSet) {
        FPos = at;
        Error(QStringLiteral("Set expected at offset %1, found %2").arg(at).arg(valueTypeName(NextValue())));
    }
    QStringList members;
    // Members come in stream order until the first empty name.
    for (QString m = ReadStr(); !m.isEmpty(); m = ReadStr()) members << m;
    return members;
}

QByteArray TReader::ReadBinary()
{
    const qsizetype at = FPos;
    if (ReadValue() != TValueType::vaBinary) {
        FPos = at;
        Error(QStringLiteral("Binary data expected at offset %1, found %2").arg(at).arg(valueTypeName(NextValue())));
    }
    // The size is a signed 32-bit value. It is bounded by MaxStringSize, as strings are, and then
    // by the remaining bytes through need().
    const qint32 size = readRaw<qint32>("binary data");
    if (size < 0 || size > FOptions.Limits.MaxStringSize)
        Error(QStringLiteral("Invalid binary data size %1 at offset %2").arg(size).arg(at));
    const char *bytes = need(size, "binary data");
    return QByteArray(bytes, size);
}

void TReader::ReadListBegin()
{
    const qsizetype at = FPos;
    if (ReadValue() != TValueType::vaList) {
        FPos = at;
        Error(QStringLiteral("List expected at offset %1, found %2").arg(at).arg(valueTypeName(NextValue())));
    }
}

void TReader::ReadListEnd()
{
    const qsizetype at = FPos;
    if (ReadValue() != TValueType::vaNull) {
        FPos = at;
        Error(QStringLiteral("End of list expected at offset %1, found %2").arg(at).arg(valueTypeName(NextValue())));
    }
}

void TReader::ReadCollection(TCollection *Collection)
{
    const qsizetype at = FPos;
    if (ReadValue() != TValueType::vaCollection) {
        FPos = at;
        Error(QStringLiteral("Collection expected at offset %1, found %2").arg(at).arg(valueTypeName(NextValue())));
    }
    enter();
    // The collection is emptied and refilled in stream order. An item's index, when present, is
    // read and discarded.
    Collection->Clear();
    while (!EndOfList()) {
        if (NextValue() != TValueType::vaList) ReadInt64(); // an item index; items come in order
        ReadListBegin();
        TCollectionItem *item = Collection->Add();
        while (!EndOfList()) readProperty(item);
        ReadListEnd();
    }
    ReadListEnd();
    leave();
}

// ---- custom properties -----------------------------------------------------------

void TReader::DefineProperty(const QString &Name, const TReaderProc &ReadData, const TWriterProc &, bool)
{
    // DefineProperties offers every custom property, but only the first one whose name matches
    // what readDefined looks for (ignoring case) reads the value. Clearing FPropName makes later
    // offers return at once. Without ReadData, the value is skipped so the stream stays in step.
    if (FPropFound || FPropName.isEmpty() || !SameText(Name, FPropName)) return;
    FPropFound = true;
    FPropName.clear();
    if (ReadData)
        ReadData(*this);
    else
        SkipValue();
}

void TReader::DefineBinaryProperty(const QString &Name, const TBinaryReadProc &ReadData, const TBinaryWriteProc &, bool)
{
    if (FPropFound || FPropName.isEmpty() || !SameText(Name, FPropName)) return;
    FPropFound = true;
    FPropName.clear();
    // A binary property expects a vaBinary value; anything else is an error, even when ReadData is
    // empty.
    const QByteArray data = ReadBinary();
    if (ReadData) ReadData(data);
}

bool TReader::readDefined(QObject *Instance, const QString &Name)
{
    // A custom reader may read properties with custom readers of their own.
    struct Restore
    {
        TReader *r;
        QString name;
        bool found;
        ~Restore()
        {
            r->FPropName = name;
            r->FPropFound = found;
        }
    } restore{this, FPropName, FPropFound};
    FPropName = Name;
    FPropFound = false;
    // The standard definitions of the value classes are offered first; the object's own
    // DefineProperties runs only when none of them matched.
    DefineStandardProperties(Instance, this);
    if (!FPropFound)
        if (auto *persistent = qobject_cast<TPersistent *>(Instance)) persistent->DefineProperties(this);
    return FPropFound;
}

// ---- properties ------------------------------------------------------------------

void TReader::propertyError(const QString &Message, qsizetype ValueEnd)
{
    // If the handler accepts the error, FPos moves to the end of the value and reading goes on.
    if (FOptions.OnError && FOptions.OnError(Message)) {
        FPos = ValueEnd;
        return;
    }
    // A refusal is thrown as ERefusedPropertyError. Enclosing readProperty calls, such as those
    // for collection items or inside custom readers, then pass it on instead of asking the handler
    // again.
    throw ERefusedPropertyError(Message);
}

void TReader::readProperty(QObject *Instance)
{
    // The name as it stands in the stream: looked up without making a string of it.
    const qsizetype nameLength = quint8(*need(1, "a name"));
    const QByteArrayView name(need(nameLength, "a name"), nameLength);
    // The name is turned into a QString only when a message needs it.
    const auto nameText = [&] { return QString::fromUtf8(name); };
    // Find the value's end first: whatever happens to the property, the stream stays in step.
    const qsizetype valueStart = FPos;
    // SkipValue runs before the try block. A malformed value therefore fails as a stream error and
    // never reaches OnError, while a well-formed value of any kind can be skipped whole if its
    // property fails.
    SkipValue();
    const qsizetype valueEnd = FPos;
    FPos = valueStart;
    // Saved because a read that fails deep inside a value can leave enter() calls unmatched.
    const int depth = FDepth;
    try {
        // "Margins.Left": each part before the last names an object property.
        QObject *holder = Instance;
        qsizetype partStart = 0;
        // Take "Margins.Left": the first dot is at 7, so "Margins" is looked up on the instance
        // and becomes the holder. partStart becomes 8, no further dot is found, and "Left" is the
        // last part. The loop also stops once a part leaves no holder.
        for (qsizetype dot = name.indexOf('.'); dot >= 0 && holder; dot = name.indexOf('.', partStart)) {
            const TPropInfo *p = FindPublishedProperty(holder->metaObject(), name.sliced(partStart, dot - partStart));
            // Only a published property of class kind leads further. Any other part leaves no
            // holder, and the name counts as unknown.
            holder = p && p->Kind == TTypeKind::tkClass ? GetObjectProp(holder, *p) : nullptr;
            // A component that is not part of its holder is a reference: a stream never
            // writes into it (as the writer never writes it).
            if (auto *c = qobject_cast<TComponent *>(holder); c && !c->IsSubComponent()) holder = nullptr;
            partStart = dot + 1;
        }
        const QByteArrayView last = name.sliced(partStart);
        const TPropInfo *p = holder ? FindPublishedProperty(holder->metaObject(), last) : nullptr;
        // A published property is read directly. Otherwise the last part is tried as a custom
        // property of the holder, and a name that neither one knows is an error.
        if (p)
            readPropValue(holder, *p);
        else if (!holder || !readDefined(holder, QString::fromUtf8(last)))
            throw EReadError(FormatText(QStringLiteral("Property %s does not exist"), {nameText()}));
        // A reader that consumed more than its value is an error. One that consumed less is
        // tolerated, because FPos is set to the value's end anyway.
        if (FPos > valueEnd) Error(QStringLiteral("Property %1 read past its value").arg(nameText()));
        FPos = valueEnd;
    } catch (const ERefusedPropertyError &) {
        throw;
    } catch (const Exception &e) {
        // Puts the depth back to what it was before the value was read.
        FDepth = depth;
        propertyError(e.Message(), valueEnd);
    }
}

void TReader::readPropValue(QObject *Instance, const TPropInfo &p)
{
    switch (p.Kind) {
    case TTypeKind::tkInteger: {
        const qint64 v = ReadInt64();
        // Unsigned properties (colours) come as signed 32-bit values or as their own value.
        const qint64 low = std::numeric_limits<qint32>::min();
        const qint64 high =
                p.IsUnsigned ? qint64(std::numeric_limits<quint32>::max()) : std::numeric_limits<qint32>::max();
        if (v < low || v > high) throw EReadError(QStringLiteral("Integer value out of range for %1").arg(p.Name));
        SetOrdProp(Instance, p, v);
        break;
    }
    // Int64 properties take any integer tag without a range check.
    case TTypeKind::tkInt64: SetOrdProp(Instance, p, ReadInt64()); break;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: {
        const TValueType t = NextValue();
        // A character comes either as its code in the range 0 to 0xFFFF or as a one-character
        // string under any string tag.
        if (t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32) {
            const qint64 code = ReadInt64();
            if (code < 0 || code > 0xFFFF) throw EReadError(QStringLiteral("Invalid character for %1").arg(p.Name));
            SetOrdProp(Instance, p, code);
        } else {
            const QString s = ReadString();
            if (s.size() != 1) throw EReadError(QStringLiteral("Invalid character for %1").arg(p.Name));
            SetOrdProp(Instance, p, s.at(0).unicode());
        }
        break;
    }
    case TTypeKind::tkEnumeration: {
        const TValueType t = NextValue();
        // An enumeration given as a number is passed on as its decimal text. Otherwise it is read
        // as an identifier, including the tags ReadIdent turns into True, False, nil and Null.
        if (t == TValueType::vaInt8 || t == TValueType::vaInt16 || t == TValueType::vaInt32)
            SetPropText(Instance, p, QString::number(ReadInteger()));
        else
            SetPropText(Instance, p, ReadIdent());
        break;
    }
    // Set members are joined with commas and handed to StringToSet.
    case TTypeKind::tkSet: SetOrdProp(Instance, p, qint64(StringToSet(p, ReadSet().join(',')))); break;
    case TTypeKind::tkFloat: SetFloatProp(Instance, p, ReadFloat()); break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: SetStrProp(Instance, p, ReadString()); break;
    case TTypeKind::tkClass:
        // Object properties hold their own objects: only a collection takes a value.
        if (auto *collection = qobject_cast<TCollection *>(GetObjectProp(Instance, p));
            collection && NextValue() == TValueType::vaCollection) {
            ReadCollection(collection);
            break;
        }
        [[fallthrough]];
    default: throw EReadError(QStringLiteral("Invalid property value for %1").arg(p.Name));
    }
}

// ---- components ------------------------------------------------------------------

void TReader::readComponentInto(TComponent *Parent, TComponent *Component)
{
    // With Parent null, Component is the given root. With a parent, the Component argument is
    // replaced by a lookup among the parent's children by name.
    enter();
    quint8 flags;
    int childPos;
    ReadPrefix(flags, childPos);
    const QString className = ReadStr();
    const QString name = ReadStr();
    if (Parent) {
        Component = nullptr;
        // Names compare ignoring case, and the loop does not stop at a match, so when several
        // children match, the last one listed is used. An unnamed entry always creates a new
        // component.
        if (!name.isEmpty())
            for (TComponent *child : Parent->GetChildren())
                if (SameText(child->Name(), name)) Component = child;
        if (!Component) {
            // An inherited entry must already exist; it is never created.
            if (flags & ffInherited) Error(QStringLiteral("Ancestor for '%1' not found").arg(name));
            const TComponentFactory factory = FindComponentClass(className);
            if (!factory) throw EClassNotFound(FormatText(QStringLiteral("Class %s not found"), {className}));
            // Only whitelisted classes are created, with the parent as owner. A factory that
            // returns null counts as a missing class.
            Component = factory(Parent);
            if (!Component) throw EClassNotFound(FormatText(QStringLiteral("Class %s not found"), {className}));
            // Recorded before the check below, so a refused component is deleted by finishRead
            // along with the others.
            FCreated.append(Component);
            // A stream holds only the children its parent would write back itself.
            if (!Parent->GetChildren().contains(Component))
                Error(QStringLiteral("A %1 cannot hold a %2").arg(Parent->ClassName(), className));
        }
    }
    // A name is set only when it differs, and an error from SetName becomes an EReadError. This
    // happens outside readProperty, so it is never handed to OnError.
    if (!name.isEmpty() && Component->Name() != name) {
        try {
            Component->SetName(name);
        } catch (const Exception &e) {
            Error(e.Message());
        }
    }
    // Only components not already loading are marked and recorded. A component that was loading
    // before the read stays that way and gets no Loaded() from this read.
    if (!Component->IsLoading()) {
        Component->SetLoading(true);
        FLoaded.append(Component);
    }
    while (!EndOfList()) readProperty(Component);
    ReadListEnd();
    while (!EndOfList()) readComponentInto(Component, nullptr);
    ReadListEnd();
    leave();
}

void TReader::finishRead(bool Ok)
{
    // Every recorded component leaves the loading state before any of them gets Loaded(), so each
    // Loaded() sees the whole tree out of loading. QPointer skips components deleted in the
    // meantime.
    for (const QPointer<TComponent> &c : FLoaded)
        if (c) c->SetLoading(false);
    if (Ok) {
        // Loaded() runs in the order the components were entered, so parents come before their
        // children.
        for (const QPointer<TComponent> &c : FLoaded)
            if (c) c->Loaded();
    } else {
        // Components this read made are removed again, the deepest first.
        for (qsizetype i = FCreated.size() - 1; i >= 0; --i) delete FCreated.at(i).data();
    }
    FLoaded.clear();
    FCreated.clear();
    // Resets the depth, which a failure may have left raised.
    FDepth = 0;
}

void TReader::ReadComponent(TComponent *Root)
{
    if (!Root) Error(QStringLiteral("No component to read into"));
    // Makes Root() available to custom readers during the read.
    FRoot = Root;
    try {
        ReadSignature();
        readComponentInto(nullptr, Root);
    } catch (...) {
        finishRead(false);
        throw;
    }
    finishRead(true);
}

TComponent *TReader::ReadRootComponent(TComponent *AOwner)
{
    ReadSignature();
    // The header is read only to learn the class name. FPos then goes back to its start so
    // readComponentInto reads it again.
    const qsizetype start = FPos;
    quint8 flags;
    int childPos;
    ReadPrefix(flags, childPos);
    const QString className = ReadStr();
    FPos = start;
    const TComponentFactory factory = FindComponentClass(className);
    TComponent *root = factory ? factory(AOwner) : nullptr;
    if (!root) throw EClassNotFound(FormatText(QStringLiteral("Class %s not found"), {className}));
    FRoot = root;
    // The root is recorded as created, so a failed read deletes it as well. Failures before this
    // point have created nothing.
    FCreated.append(root);
    try {
        readComponentInto(nullptr, root);
    } catch (...) {
        finishRead(false);
        throw;
    }
    finishRead(true);
    return root;
}
