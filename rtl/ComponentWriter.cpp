// The component writer: walks published properties through the reflection layer
// and writes the class library's binary component stream.

#include "rtl/ComponentStream.h"
#include "rtl/ComponentStreamPrivate.h"
#include "rtl/Graphics.h"
#include "rtl/TypInfo.h"

#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {
const int MaxWriteDepth = 256;

template <typename T>
void appendLE(QByteArray &out, T value)
{
    const T le = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&le), sizeof le);
}

void appendDouble(QByteArray &out, double value)
{
    quint64 bits;
    memcpy(&bits, &value, sizeof bits);
    appendLE<quint64>(out, bits);
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 127) return false;
    return true;
}

qint32 checkedLength(qsizetype length)
{
    if (length > std::numeric_limits<qint32>::max())
        throw EWriteError(QStringLiteral("Value too large for a component stream"));
    return qint32(length);
}

// The declared default of an ordinal property (Q_CLASSINFO "Default.<Prop>"), if any.
std::optional<qint64> findDeclaredDefault(const QObject *Instance, const TPropInfo &p)
{
    const QMetaObject *meta = Instance->metaObject();
    const int index = meta->indexOfClassInfo(("Default." + p.Name).toLatin1().constData());
    if (index < 0) return std::nullopt;
    const QString text = QString::fromLatin1(meta->classInfo(index).value());
    switch (p.Kind) {
    case TTypeKind::tkEnumeration: {
        const int v = GetEnumValue(p, text);
        if (v >= 0) return v;
        return TryStrToInt64(text);
    }
    case TTypeKind::tkSet: try { return qint64(StringToSet(p, text));
        } catch (const Exception &) {
            return std::nullopt;
        }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        if (text.size() == 1) return text.at(0).unicode();
        return std::nullopt;
    default: return TryStrToInt64(text);
    }
}

// The same, looked up once per class and property: a project writes it for every
// ordinal property of every object.
std::optional<qint64> declaredDefault(const QObject *Instance, const TPropInfo &p)
{
    thread_local QHash<QPair<const QMetaObject *, int>, std::optional<qint64>> cache;
    const QPair<const QMetaObject *, int> key(Instance->metaObject(), p.Meta.propertyIndex());
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) it = cache.insert(key, findDeclaredDefault(Instance, p));
    return *it;
}

bool isOrdinal(TTypeKind kind)
{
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
    if (!std::isfinite(v)) return v;
    return TryStrToFloat(ShortestFloatText(v, true)).value_or(v);
}

// The ancestor's object for the same property, or null.
const QObject *ancestorObject(const QObject *Ancestor, const TPropInfo &p)
{
    if (!Ancestor) return nullptr;
    const auto ap = GetPropInfo(Ancestor, p.Name, {TTypeKind::tkClass});
    return ap ? GetObjectProp(Ancestor, *ap) : nullptr;
}
} // namespace

TWriter::TWriter() = default;
TWriter::~TWriter() = default;

// ---- the pieces of a stream ------------------------------------------------------

void TWriter::WriteSignature() { FData.append("TPF0", 4); }

void TWriter::WritePrefix(quint8 Flags, int ChildPos)
{
    if (!Flags) return;
    FData.append(char(0xF0 | (Flags & 0x0F)));
    if (Flags & ffChildPos) WriteInteger(ChildPos);
}

void TWriter::WriteStr(const QString &Text)
{
    if (Text.size() <= 255 && isAscii(Text)) {
        // Names are ASCII: their UTF-8 is their characters.
        FData.append(char(quint8(Text.size())));
        const qsizetype start = FData.size();
        FData.resize(start + Text.size());
        char *out = FData.data() + start;
        for (QChar c : Text) *out++ = char(c.unicode());
        return;
    }
    const QByteArray bytes = Text.toUtf8();
    if (bytes.size() > 255) throw EWriteError(QStringLiteral("Name too long for a component stream: %1").arg(Text));
    FData.append(char(quint8(bytes.size())));
    FData.append(bytes);
}

void TWriter::WriteValue(TValueType Value) { FData.append(char(Value)); }

// ---- values ----------------------------------------------------------------------

void TWriter::WriteInteger(qint64 Value)
{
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

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? TValueType::vaTrue : TValueType::vaFalse); }

void TWriter::WriteFloat(double Value)
{
    // 80-bit extended: 64-bit mantissa with its integer bit, 15-bit exponent, sign.
    quint64 mantissa = 0;
    quint16 signExp = std::signbit(Value) ? 0x8000 : 0;
    if (std::isnan(Value)) {
        signExp |= 0x7FFF;
        mantissa = 0xC000000000000000ull;
    } else if (std::isinf(Value)) {
        signExp |= 0x7FFF;
        mantissa = 0x8000000000000000ull;
    } else if (Value != 0) {
        int exponent = 0;
        const double fraction = std::frexp(std::fabs(Value), &exponent); // in [0.5, 1)
        mantissa = quint64(std::ldexp(fraction, 64));
        signExp |= quint16(exponent - 1 + 16383);
    }
    WriteValue(TValueType::vaExtended);
    appendLE<quint64>(FData, mantissa);
    appendLE<quint16>(FData, signExp);
}

void TWriter::WriteDouble(double Value)
{
    WriteValue(TValueType::vaDouble);
    appendDouble(FData, Value);
}

void TWriter::WriteSingle(float Value)
{
    WriteValue(TValueType::vaSingle);
    quint32 bits;
    memcpy(&bits, &Value, sizeof bits);
    appendLE<quint32>(FData, bits);
}

void TWriter::WriteCurrency(qint64 TenThousandths)
{
    WriteValue(TValueType::vaCurrency);
    appendLE<qint64>(FData, TenThousandths);
}

void TWriter::WriteDate(double Value)
{
    WriteValue(TValueType::vaDate);
    appendDouble(FData, Value);
}

void TWriter::WriteString(const QString &Value)
{
    if (!isAscii(Value)) {
        WriteWideString(Value);
        return;
    }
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
    const QByteArray bytes = Value.toUtf8();
    WriteValue(TValueType::vaUTF8String);
    appendLE<qint32>(FData, checkedLength(bytes.size()));
    FData.append(bytes);
}

void TWriter::WriteWideString(const QString &Value)
{
    WriteValue(TValueType::vaWString);
    appendLE<qint32>(FData, checkedLength(Value.size()));
    const qsizetype start = FData.size();
    FData.resize(start + Value.size() * 2);
    qToLittleEndian<quint16>(Value.utf16(), Value.size(), FData.data() + start);
}

void TWriter::WriteIdent(const QString &Ident)
{
    if (SameText(Ident, QStringLiteral("False")))
        WriteValue(TValueType::vaFalse);
    else if (SameText(Ident, QStringLiteral("True")))
        WriteValue(TValueType::vaTrue);
    else if (SameText(Ident, QStringLiteral("nil")))
        WriteValue(TValueType::vaNil);
    else if (SameText(Ident, QStringLiteral("Null")))
        WriteValue(TValueType::vaNull);
    else {
        WriteValue(TValueType::vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteSet(const QStringList &Members)
{
    WriteValue(TValueType::vaSet);
    for (const QString &m : Members)
        if (!m.isEmpty()) WriteStr(m);
    WriteStr(QString());
}

void TWriter::WriteBinary(const QByteArray &Data)
{
    WriteValue(TValueType::vaBinary);
    appendLE<qint32>(FData, checkedLength(Data.size()));
    FData.append(Data);
}

void TWriter::WriteListBegin() { WriteValue(TValueType::vaList); }
void TWriter::WriteListEnd() { WriteValue(TValueType::vaNull); }

void TWriter::WriteCollection(const TCollection *Collection) { writeCollection(Collection, nullptr); }

void TWriter::writeCollection(const TCollection *Collection, const TCollection *Ancestor)
{
    // Components and collections nest as deep as a reader takes them.
    if (++FDepth > MaxWriteDepth) throw EWriteError(QStringLiteral("Collections nested too deeply to write"));
    WriteValue(TValueType::vaCollection);
    if (Collection) {
        for (int i = 0; i < Collection->Count(); ++i) {
            WriteListBegin();
            writeProperties(Collection->Items(i), Ancestor && i < Ancestor->Count() ? Ancestor->Items(i) : nullptr,
                            QString());
            WriteListEnd();
        }
    }
    WriteListEnd();
    --FDepth;
}

// ---- custom properties -----------------------------------------------------------

void TWriter::writeDefined(const QString &Name, const std::function<void()> &WriteData)
{
    const QString name = FPrefix + Name;
    WriteStr(name);
    const qsizetype start = Position();
    WriteData();
    // A property without a value would corrupt every value after it.
    if (Position() == start) throw EWriteError(QStringLiteral("Property %1 wrote no value").arg(name));
}

void TWriter::DefineProperty(const QString &Name, const TReaderProc &, const TWriterProc &WriteData, bool HasData)
{
    if (!HasData || !WriteData) return;
    writeDefined(Name, [&] { WriteData(*this); });
}

void TWriter::DefineBinaryProperty(const QString &Name, const TBinaryReadProc &, const TBinaryWriteProc &WriteData,
                                   bool HasData)
{
    if (!HasData || !WriteData) return;
    writeDefined(Name, [&] { WriteBinary(WriteData()); });
}

// ---- components ------------------------------------------------------------------

void TWriter::WriteRootComponent(const TComponent *Root)
{
    WriteSignature();
    WriteComponent(Root);
}

void TWriter::WriteComponent(const TComponent *Component)
{
    if (!Component) throw EWriteError(QStringLiteral("No component to write"));
    TComponent *savedRoot = FRoot;
    if (!FRoot) FRoot = const_cast<TComponent *>(Component);
    writeComponent(Component, FAncestorRoot && Component == FRoot ? FAncestorRoot : nullptr);
    FRoot = savedRoot;
}

void TWriter::writeComponent(const TComponent *Component, const QObject *Ancestor)
{
    if (++FDepth > MaxWriteDepth) throw EWriteError(QStringLiteral("Components nested too deeply to write"));
    const QString className = QString::fromLatin1(Component->metaObject()->className());
    // A first byte of 0xF0 or more would read as the flags of a component header.
    if (className.size() >= 0xF0) throw EWriteError(QStringLiteral("Class name too long: %1").arg(className));
    WriteStr(className);
    WriteStr(Component->Name());
    writeProperties(Component, Ancestor, QString());
    WriteListEnd();
    const auto *ancestorComponent = qobject_cast<const TComponent *>(Ancestor);
    for (const TComponent *child : Component->GetChildren()) {
        const TComponent *childAncestor = nullptr;
        if (ancestorComponent && !child->Name().isEmpty())
            for (const TComponent *a : ancestorComponent->GetChildren())
                if (SameText(a->Name(), child->Name())) childAncestor = a;
        writeComponent(child, childAncestor);
    }
    WriteListEnd();
    --FDepth;
}

void TWriter::writeProperties(const QObject *Instance, const QObject *Ancestor, const QString &Prefix)
{
    // Object properties may point back up the tree; the cap ends such a loop.
    if (++FObjectDepth > MaxWriteDepth) throw EWriteError(QStringLiteral("Objects nested too deeply to write"));
    const bool isComponent = qobject_cast<const TComponent *>(Instance) != nullptr;
    for (const TPropInfo &p : GetPropListDeclared(Instance)) {
        if (isComponent && p.Name == QLatin1String("Name")) continue; // the component header carries it
        if (SkipProperty && SkipProperty(Instance, p.Name)) continue;
        writeProperty(Instance, p, Ancestor, Prefix);
    }
    const QString savedPrefix = FPrefix;
    const QObject *savedAncestor = FAncestor;
    FPrefix = Prefix;
    FAncestor = Ancestor;
    auto *instance = const_cast<QObject *>(Instance);
    DefineStandardProperties(instance, this);
    if (auto *persistent = qobject_cast<TPersistent *>(instance)) persistent->DefineProperties(this);
    FPrefix = savedPrefix;
    FAncestor = savedAncestor;
    --FObjectDepth;
}

void TWriter::writeProperty(const QObject *Instance, const TPropInfo &p, const QObject *Ancestor, const QString &Prefix)
{
    if (!p.Readable() || !p.IsStored(Instance)) return;
    const QString name = Prefix.isEmpty() ? p.Name : Prefix + p.Name;
    if (p.Kind == TTypeKind::tkClass) {
        const QObject *value = GetObjectProp(Instance, p);
        if (!value) return;
        const auto *component = qobject_cast<const TComponent *>(value);
        if (component && !component->IsSubComponent()) return; // a reference, not part of this object
        const auto *collection = qobject_cast<const TCollection *>(value);
        if (collection && !qobject_cast<const TFixedMultiResBitmap *>(value)) {
            WriteStr(name);
            writeCollection(collection, qobject_cast<const TCollection *>(ancestorObject(Ancestor, p)));
        } else {
            writeProperties(value, ancestorObject(Ancestor, p), name + '.');
        }
        return;
    }
    if (!p.Writable()) return; // could not be read back
    if (isOrdinal(p.Kind)) {
        const qint64 v = GetOrdProp(Instance, p);
        const auto def = declaredDefault(Instance, p);
        if (def && *def == v) return;
        WriteStr(name);
        switch (p.Kind) {
        case TTypeKind::tkChar:
        case TTypeKind::tkWChar: WriteString(QString(QChar(char16_t(v)))); break;
        case TTypeKind::tkEnumeration:
            if (p.IsBoolean)
                WriteBoolean(v != 0);
            else if (p.Members.valueToKey(int(v)))
                WriteIdent(GetEnumName(p, int(v)));
            else
                WriteInteger(v);
            break;
        case TTypeKind::tkSet: WriteSet(SetToString(p, quint64(v), false).split(',', Qt::SkipEmptyParts)); break;
        default: WriteInteger(v); break;
        }
        return;
    }
    switch (p.Kind) {
    case TTypeKind::tkFloat: {
        const double v = GetFloatProp(Instance, p);
        WriteStr(name);
        if (p.IsDateTime)
            WriteDate(v);
        else if (p.FloatType == TFloatType::ftSingle)
            WriteFloat(singleAsDouble(float(v)));
        else
            WriteFloat(v);
        break;
    }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        WriteStr(name);
        WriteString(GetStrProp(Instance, p));
        break;
    default: break; // kinds a stream does not carry
    }
}
