/*
 * Describes the properties QObject classes declare beyond QObject's own in terms of TTypeKind, and
 * reads and writes them by kind, as raw variants, ordinals, floats, strings, objects or text.
 * classify maps each QMetaProperty to a TPropInfo with a kind and flags, and classProps does this
 * once per class under a mutex, caching declaration order and a name-sorted copy that the
 * GetPropList overloads filter by kind. Set types are recognised only once RegisterSetTypeInfo has
 * recorded their members in a shared, locked registry, so registration must come before the first
 * classification of any class using that set. The typed setters all end in SetPropValue, and path
 * resolution and property copying build on GetPropInfo.
 */
#include "rtl/TypInfo.h"

#include "rtl/Classes.h"

#include <QHash>
#include <QMetaEnum>
#include <QMutex>
#include <algorithm>
#include <cstring>

// ---- set types ---------------------------------------------------------------

namespace {
// Shared by every thread that registers or classifies, so both inserts and lookups take lock;
// keyed by metatype id, a second registration of the same type replaces its members.
struct SetRegistry
{
    QMutex lock;
    QHash<int, QMetaEnum> members; // set metatype id -> members
};
SetRegistry &setRegistry()
{
    // A function-local static is built on first use, so registering from static initialisers does
    // not depend on the order units are initialised in.
    static SetRegistry r;
    return r;
}
} // namespace

int RegisterSetTypeInfo(QMetaType setType, QMetaEnum members)
{
    // Set values are handled elsewhere as raw 64-bit masks (GetOrdProp, SetOrdProp), so the set
    // type must be exactly eight bytes; Q_ASSERT checks this only in debug builds.
    Q_ASSERT(setType.sizeOf() == sizeof(quint64));
    SetRegistry &r = setRegistry();
    QMutexLocker guard(&r.lock);
    r.members.insert(setType.id(), members);
    return setType.id();
}

// Returns a copy of the members, so the lock is released before the caller uses them.
static std::optional<QMetaEnum> setMembersOf(QMetaType t)
{
    SetRegistry &r = setRegistry();
    QMutexLocker guard(&r.lock);
    auto it = r.members.constFind(t.id());
    if (it == r.members.constEnd()) return std::nullopt;
    return *it;
}

// ---- kinds -------------------------------------------------------------------

QString TypeKindName(TTypeKind kind)
{
    // Uses TTypeKind's meta-enum; a value with no key gives a null key and so an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<TTypeKind>().valueToKey(int(kind)));
}

TTypeKinds tkAny()
{
    // Computed once: every key of TTypeKind except tkUnknown and tkMethod, so filtered can spot a
    // request for all kinds by equality and return the cached list without copying.
    static const TTypeKinds all = [] {
        TTypeKinds kinds;
        const QMetaEnum e = QMetaEnum::fromType<TTypeKind>();
        for (int i = 0; i < e.keyCount(); ++i) kinds.Include(TTypeKind(e.value(i)));
        kinds.Exclude(TTypeKind::tkUnknown);
        kinds.Exclude(TTypeKind::tkMethod);
        return kinds;
    }();
    return all;
}

TTypeKinds tkStrings()
{
    return {TTypeKind::tkString, TTypeKind::tkLString, TTypeKind::tkWString, TTypeKind::tkUString};
}

bool TPropInfo::SameAs(const TPropInfo &other) const
{
    // Kind and type name must match exactly, while names compare through SameText, as property
    // lookups by name do elsewhere in this file.
    return Kind == other.Kind && TypeName == other.TypeName && SameText(Name, other.Name);
}

// The members of an enumeration type declared with Q_ENUM or Q_ENUM_NS.
static std::optional<QMetaEnum> enumMembersOf(QMetaType t)
{
    // Only enumerations whose metatype carries a meta-object qualify; the enumerator is searched
    // by its unqualified name, e.g. a type named Ns::TAlign is looked up as TAlign.
    if (!(t.flags() & QMetaType::IsEnumeration) || !t.metaObject()) return std::nullopt;
    QByteArray name = t.name();
    const qsizetype colons = name.lastIndexOf("::");
    if (colons >= 0) name = name.mid(colons + 2);
    const int index = t.metaObject()->indexOfEnumerator(name.constData());
    if (index < 0) return std::nullopt;
    return t.metaObject()->enumerator(index);
}

// Checks run from most to least specific: enums moc sees on the property, enums reached through
// the metatype, built-in scalars by id, then TAlphaColor, TDateTime, registered sets and QObject
// pointers. Anything else keeps the Kind a default TPropInfo has, and classProps keeps only
// properties whose Kind is not tkUnknown.
static TPropInfo classify(const QMetaProperty &mp)
{
    TPropInfo p;
    p.Name = QString::fromLatin1(mp.name());
    p.Meta = mp;
    p.TypeName = mp.typeName();
    const QMetaType mt = mp.metaType();
    if (mp.isEnumType()) {
        p.Kind = TTypeKind::tkEnumeration;
        p.Members = mp.enumerator();
        return p;
    }
    if (auto members = enumMembersOf(mt)) {
        // Declared through an alias (moc cannot see the enumerator by its spelling).
        p.Kind = TTypeKind::tkEnumeration;
        p.Members = *members;
        return p;
    }
    switch (mt.id()) {
    // bool is reported as an enumeration flagged IsBoolean with no Members; the name helpers
    // supply False and True for it.
    case QMetaType::Bool:
        p.Kind = TTypeKind::tkEnumeration;
        p.IsBoolean = true;
        return p;
    case QMetaType::Int:
        p.Kind = TTypeKind::tkInteger;
        return p;
    case QMetaType::UInt:
        p.Kind = TTypeKind::tkInteger;
        p.IsUnsigned = true;
        return p;
    // Both 64-bit widths share tkInt64 without an unsigned flag; SetInt64Prop chooses the variant
    // type from the metatype instead.
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        p.Kind = TTypeKind::tkInt64;
        return p;
    case QMetaType::Float:
        p.Kind = TTypeKind::tkFloat;
        p.FloatType = TFloatType::ftSingle;
        return p;
    case QMetaType::Double:
        p.Kind = TTypeKind::tkFloat;
        return p;
    case QMetaType::QString:
        p.Kind = TTypeKind::tkUString;
        return p;
    case QMetaType::QChar:
        p.Kind = TTypeKind::tkWChar;
        return p;
    default:
        break;
    }
    // A colour is an unsigned integer kind flagged IsColor, so ordinal and text access go through
    // its 32-bit Value.
    if (mt == QMetaType::fromType<TAlphaColor>()) {
        p.Kind = TTypeKind::tkInteger;
        p.IsColor = true;
        p.IsUnsigned = true;
    } else if (mt == QMetaType::fromType<TDateTime>()) {
        p.Kind = TTypeKind::tkFloat;
        p.IsDateTime = true;
    } else if (auto members = setMembersOf(mt)) {
        p.Kind = TTypeKind::tkSet;
        p.Members = *members;
    } else if (mt.flags() & QMetaType::PointerToQObject) {
        p.Kind = TTypeKind::tkClass;
        p.ClassType = mt.metaObject();
    }
    return p;
}

namespace {
// Published properties of a class never change: classify them once per class.
struct ClassProps
{
    QList<TPropInfo> declared, sorted;
};
// The mutex is held across classification, and classify takes the set-registry lock inside it, so
// the two locks are always taken in this order.
const ClassProps &classProps(const QMetaObject *cls)
{
    static QMutex lock;
    static QHash<const QMetaObject *, ClassProps> cache;
    QMutexLocker guard(&lock);
    auto it = cache.find(cls);
    if (it != cache.end()) return *it;
    ClassProps props;
    // QObject's own properties (objectName) are not published.
    for (int i = QObject::staticMetaObject.propertyCount(); i < cls->propertyCount(); ++i) {
        TPropInfo p = classify(cls->property(i));
        if (p.Kind != TTypeKind::tkUnknown) props.declared.append(p);
    }
    // stable_sort keeps properties whose names compare equal in their declaration order.
    props.sorted = props.declared;
    std::stable_sort(props.sorted.begin(), props.sorted.end(),
                     [](const TPropInfo &a, const TPropInfo &b) { return CompareText(a.Name, b.Name) < 0; });
    return *cache.insert(cls, props);
}

QList<TPropInfo> filtered(const QList<TPropInfo> &all, const TTypeKinds &kinds)
{
    // Asking for every kind returns the cached list as it is.
    if (kinds == tkAny()) return all;
    QList<TPropInfo> out;
    for (const TPropInfo &p : all)
        if (kinds.Contains(p.Kind)) out.append(p);
    return out;
}
} // namespace

// A class gives declaration order; the QObject overload below gives name order instead.
QList<TPropInfo> GetPropList(const QMetaObject *cls, const TTypeKinds &kinds)
{
    return cls ? filtered(classProps(cls).declared, kinds) : QList<TPropInfo>();
}

QList<TPropInfo> GetPropListDeclared(const QObject *obj, const TTypeKinds &kinds)
{
    return obj ? GetPropList(obj->metaObject(), kinds) : QList<TPropInfo>();
}

QList<TPropInfo> GetPropList(const QObject *obj, const TTypeKinds &kinds)
{
    return obj ? filtered(classProps(obj->metaObject()).sorted, kinds) : QList<TPropInfo>();
}

// Searches in declaration order and returns the first SameText match; kinds narrows the search, so
// a name of another kind is reported as absent.
std::optional<TPropInfo> GetPropInfo(const QObject *obj, const QString &name, const TTypeKinds &kinds)
{
    if (!obj) return std::nullopt;
    for (const TPropInfo &p : GetPropListDeclared(obj, kinds))
        if (SameText(p.Name, name)) return p;
    return std::nullopt;
}

bool IsPublishedProp(const QObject *obj, const QString &name) { return GetPropInfo(obj, name).has_value(); }

// ---- raw values --------------------------------------------------------------

QVariant GetPropValue(const QObject *obj, const TPropInfo &p) { return p.Meta.read(obj); }

void SetPropValue(QObject *obj, const TPropInfo &p, const QVariant &v)
{
    // A read-only property fails before any conversion. A value of another metatype is converted
    // first, e.g. the QString "12" for an int property becomes 12, and a value that cannot convert
    // throws instead of being written.
    if (!p.Meta.isWritable()) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(p.Name));
    QVariant value = v;
    if (value.metaType() != p.Meta.metaType() && !value.convert(p.Meta.metaType()))
        throw EPropertyError(QStringLiteral("Invalid property value for %1").arg(p.Name));
    p.Meta.write(obj, value);
}

// Reads the enum's storage at its own width, sign-extended; a width other than 1, 2, 4 or 8 gives
// 0.
static qint64 enumOrdinal(const QVariant &v)
{
    qint64 out = 0;
    const int size = v.metaType().sizeOf();
    if (size == 1) out = *static_cast<const qint8 *>(v.constData());
    else if (size == 2) out = *static_cast<const qint16 *>(v.constData());
    else if (size == 4) out = *static_cast<const qint32 *>(v.constData());
    else if (size == 8) out = *static_cast<const qint64 *>(v.constData());
    return out;
}

// Stores the ordinal truncated to the enum's width, e.g. 300 in a one-byte enum is stored as 44.
static QVariant makeEnum(QMetaType t, qint64 ordinal)
{
    QVariant v(t);
    const int size = t.sizeOf();
    if (size == 1) *static_cast<qint8 *>(v.data()) = qint8(ordinal);
    else if (size == 2) *static_cast<qint16 *>(v.data()) = qint16(ordinal);
    else if (size == 4) *static_cast<qint32 *>(v.data()) = qint32(ordinal);
    else if (size == 8) *static_cast<qint64 *>(v.data()) = ordinal;
    return v;
}

qint64 GetOrdProp(const QObject *obj, const TPropInfo &p)
{
    const QVariant v = p.Meta.read(obj);
    switch (p.Kind) {
    case TTypeKind::tkEnumeration:
        return p.IsBoolean ? (v.toBool() ? 1 : 0) : enumOrdinal(v);
    case TTypeKind::tkSet:
        // The eight mask bytes are returned reinterpreted as signed, so a set holding member 63
        // gives a negative ordinal.
        return qint64(*static_cast<const quint64 *>(v.constData()));
    case TTypeKind::tkWChar:
    case TTypeKind::tkChar:
        return v.value<QChar>().unicode();
    case TTypeKind::tkInteger:
        // The 32-bit Value comes back signed, so a colour with its top bit set is negative;
        // SetOrdProp restores the same bits through quint32.
        if (p.IsColor) return qint32(v.value<TAlphaColor>().Value);
        return p.IsUnsigned ? qint64(v.toUInt()) : qint64(v.toInt());
    case TTypeKind::tkInt64:
        return v.toLongLong();
    default:
        throw EPropertyError(QStringLiteral("Property %1 is not ordinal").arg(p.Name));
    }
}

void SetOrdProp(QObject *obj, const TPropInfo &p, qint64 v)
{
    QVariant value;
    switch (p.Kind) {
    case TTypeKind::tkEnumeration:
        value = p.IsBoolean ? QVariant(v != 0) : makeEnum(p.Meta.metaType(), v);
        break;
    case TTypeKind::tkSet: {
        const quint64 bits = quint64(v);
        // The variant is built by copying the eight mask bytes, relying on the size checked at
        // registration.
        value = QVariant(p.Meta.metaType(), &bits);
        break;
    }
    case TTypeKind::tkWChar:
    case TTypeKind::tkChar:
        // Only the low 16 bits survive, one UTF-16 unit.
        value = QVariant::fromValue(QChar(char16_t(v)));
        break;
    case TTypeKind::tkInteger:
        if (p.IsColor) value = QVariant::fromValue(TAlphaColor(quint32(v)));
        else if (p.IsUnsigned) value = QVariant(uint(v));
        else value = QVariant(int(v));
        break;
    case TTypeKind::tkInt64:
        value = QVariant(v);
        break;
    default:
        throw EPropertyError(QStringLiteral("Property %1 is not ordinal").arg(p.Name));
    }
    SetPropValue(obj, p, value);
}

double GetFloatProp(const QObject *obj, const TPropInfo &p)
{
    const QVariant v = p.Meta.read(obj);
    // A date-time is exchanged as its double Value.
    if (p.IsDateTime) return v.value<TDateTime>().Value;
    if (p.FloatType == TFloatType::ftSingle) return double(v.toFloat());
    return v.toDouble();
}

void SetFloatProp(QObject *obj, const TPropInfo &p, double v)
{
    if (p.IsDateTime) SetPropValue(obj, p, QVariant::fromValue(TDateTime(v)));
    else if (p.FloatType == TFloatType::ftSingle) SetPropValue(obj, p, QVariant(float(v)));
    else SetPropValue(obj, p, QVariant(v));
}

qint64 GetInt64Prop(const QObject *obj, const TPropInfo &p) { return p.Meta.read(obj).toLongLong(); }
void SetInt64Prop(QObject *obj, const TPropInfo &p, qint64 v)
{
    // An unsigned 64-bit property gets a quint64 variant, so a negative qint64 keeps its bit
    // pattern, e.g. -1 is written as 0xFFFFFFFFFFFFFFFF.
    SetPropValue(obj, p, p.Meta.metaType().id() == QMetaType::ULongLong ? QVariant(quint64(v)) : QVariant(v));
}

QString GetStrProp(const QObject *obj, const TPropInfo &p) { return p.Meta.read(obj).toString(); }
void SetStrProp(QObject *obj, const TPropInfo &p, const QString &v) { SetPropValue(obj, p, QVariant(v)); }

QObject *GetObjectProp(const QObject *obj, const TPropInfo &p)
{
    const QVariant v = p.Meta.read(obj);
    // A variant not holding a QObject pointer, such as an invalid one from a failed read, gives
    // nullptr.
    if (!(v.metaType().flags() & QMetaType::PointerToQObject)) return nullptr;
    return *static_cast<QObject *const *>(v.constData());
}

void SetObjectProp(QObject *obj, const TPropInfo &p, QObject *v)
{
    // nullptr is always accepted; otherwise the object must inherit ClassType. The pointer is
    // wrapped in a variant of the property's own metatype, so SetPropValue has nothing to convert.
    if (v && p.ClassType && !v->metaObject()->inherits(p.ClassType))
        throw EPropertyError(QStringLiteral("Invalid property value for %1").arg(p.Name));
    SetPropValue(obj, p, QVariant(p.Meta.metaType(), &v));
}

// ---- names -------------------------------------------------------------------

QString GetEnumName(const TPropInfo &p, int ordinal)
{
    // Any non-zero ordinal reads as True; an ordinal with no key comes back as its number, e.g. 7
    // gives "7".
    if (p.IsBoolean) return ordinal ? QStringLiteral("True") : QStringLiteral("False");
    const char *key = p.Members.valueToKey(ordinal);
    return key ? QString::fromLatin1(key) : QString::number(ordinal);
}

int GetEnumValue(const TPropInfo &p, const QString &name)
{
    // Surrounding blanks are ignored; -1 signals no match, which SetPropText then retries as a
    // number.
    const QString n = name.trimmed();
    if (p.IsBoolean) {
        if (SameText(n, QStringLiteral("False"))) return 0;
        if (SameText(n, QStringLiteral("True"))) return 1;
        return -1;
    }
    for (int i = 0; i < p.Members.keyCount(); ++i)
        if (SameText(QString::fromLatin1(p.Members.key(i)), n)) return p.Members.value(i);
    return -1;
}

QStringList GetEnumMemberNames(const TPropInfo &p)
{
    if (p.IsBoolean) return {QStringLiteral("False"), QStringLiteral("True")};
    QStringList out;
    for (int i = 0; i < p.Members.keyCount(); ++i) out << QString::fromLatin1(p.Members.key(i));
    return out;
}

// Names appear in member declaration order and members outside 0..63 are never listed, e.g. mask
// 0b101 over members A=0, B=1, C=2 gives "[A,C]".
QString SetToString(const TPropInfo &p, quint64 bits, bool brackets)
{
    QStringList names;
    for (int i = 0; i < p.Members.keyCount(); ++i) {
        const int ord = p.Members.value(i);
        if (ord >= 0 && ord < 64 && (bits & (quint64(1) << ord))) names << QString::fromLatin1(p.Members.key(i));
    }
    const QString body = names.join(',');
    return brackets ? '[' + body + ']' : body;
}

// Brackets are optional and blanks around names are ignored, so "[ A , C ]" and "A,C" both give
// 0b101; an empty body gives 0, and an unknown name or an ordinal outside 0..63 throws.
quint64 StringToSet(const TPropInfo &p, const QString &text)
{
    QString body = text.trimmed();
    if (body.startsWith('[')) body.remove(0, 1);
    if (body.endsWith(']')) body.chop(1);
    quint64 bits = 0;
    for (const QString &part : body.split(',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty()) continue;
        const int ord = GetEnumValue(p, name);
        if (ord < 0 || ord >= 64) throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(name));
        bits |= quint64(1) << ord;
    }
    return bits;
}

// ---- text conversion ---------------------------------------------------------

QString GetPropText(const QObject *obj, const TPropInfo &p)
{
    switch (p.Kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
        return QString::number(GetOrdProp(obj, p));
    case TTypeKind::tkEnumeration:
        return GetEnumName(p, int(GetOrdProp(obj, p)));
    case TTypeKind::tkSet:
        return SetToString(p, quint64(GetOrdProp(obj, p)));
    case TTypeKind::tkFloat:
        // Seven significant digits for single precision, fifteen for double.
        return FloatToStrG(GetFloatProp(obj, p), p.FloatType == TFloatType::ftSingle ? 7 : 15);
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        return QString(QChar(char16_t(GetOrdProp(obj, p))));
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        return GetStrProp(obj, p);
    default:
        return QString();
    }
}

void SetPropText(QObject *obj, const TPropInfo &p, const QString &text)
{
    switch (p.Kind) {
    case TTypeKind::tkInteger:
        SetOrdProp(obj, p, StrToInt(text));
        break;
    case TTypeKind::tkInt64:
        SetOrdProp(obj, p, StrToInt64(text));
        break;
    case TTypeKind::tkEnumeration: {
        // A name is tried first, then a number, which must be a declared member value, or 0 or 1
        // for a boolean; e.g. "2" for a boolean property throws.
        int v = GetEnumValue(p, text);
        if (v < 0) {
            const auto n = TryStrToInt(text);
            if (!n || (!p.IsBoolean && !p.Members.valueToKey(*n)) || (p.IsBoolean && (*n < 0 || *n > 1)))
                throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(text));
            v = *n;
        }
        SetOrdProp(obj, p, v);
        break;
    }
    case TTypeKind::tkSet:
        SetOrdProp(obj, p, qint64(StringToSet(p, text)));
        break;
    case TTypeKind::tkFloat: {
        const auto v = TryStrToFloat(text);
        if (!v) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        SetFloatProp(obj, p, *v);
        break;
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        // Empty text leaves a character property unchanged; for longer text only the first UTF-16
        // unit is used.
        if (!text.isEmpty()) SetOrdProp(obj, p, text.at(0).unicode());
        break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
        SetStrProp(obj, p, text);
        break;
    default:
        // Object properties and kinds classify never assigns cannot be set from text.
        throw EPropertyError(QStringLiteral("Property %1 cannot be set from text").arg(p.Name));
    }
}

// ---- paths -------------------------------------------------------------------

static QObject *stepInto(QObject *current, const QString &part)
{
    QString name = part;
    int index = -1;
    const qsizetype open = part.indexOf('[');
    if (open >= 0) {
        // "[n]" must close the part and n must be a plain index; anything else names nothing.
        const qsizetype close = part.indexOf(']', open);
        // e.g. "Items[3]x" and "Items[3" both return nullptr here.
        if (close != part.size() - 1) return nullptr;
        const auto i = TryStrToInt(part.mid(open + 1, close - open - 1));
        if (!i || *i < 0) return nullptr;
        index = *i;
        name = part.left(open);
    }
    // A class-typed property of that name comes first; with an index its value must be a
    // TCollection holding more than index items, e.g. Columns[2] gives item 2. Only when no such
    // property exists and no index was given is the part taken as a component name through
    // FindComponent.
    if (auto p = GetPropInfo(current, name, {TTypeKind::tkClass})) {
        QObject *value = GetObjectProp(current, *p);
        if (index >= 0) {
            auto *collection = qobject_cast<TCollection *>(value);
            if (!collection || index >= collection->Count()) return nullptr;
            return collection->Items(index);
        }
        return value;
    }
    if (index < 0)
        if (auto *component = qobject_cast<TComponent *>(current)) return component->FindComponent(name);
    return nullptr;
}

QObject *ResolveObjectPath(QObject *root, const QString &path)
{
    QObject *current = root;
    // Empty parts are skipped, so "a..b" equals "a.b" and an empty path returns root; a step that
    // finds nothing ends the walk with nullptr.
    for (const QString &part : path.split('.', Qt::SkipEmptyParts)) {
        if (!current) return nullptr;
        current = stepInto(current, part);
    }
    return current;
}

std::optional<TPropPath> ResolvePropPath(QObject *root, const QString &path)
{
    // The last dot splits the holder's path from the property name, e.g. "Font.Size" resolves Font
    // from root and then looks up Size on it; with no dot, root holds the property.
    const qsizetype dot = path.lastIndexOf('.');
    QObject *holder = dot < 0 ? root : ResolveObjectPath(root, path.left(dot));
    if (!holder) return std::nullopt;
    auto p = GetPropInfo(holder, path.mid(dot + 1));
    if (!p) return std::nullopt;
    return TPropPath{holder, *p};
}

// ---- copying -----------------------------------------------------------------

void CopyPublishedProperties(const QObject *Source, QObject *Dest, const std::function<bool(const QString &)> &skip)
{
    // Walks Source's properties in declaration order and copies each to a property of Dest with
    // the same name and kind; skip can veto a property by name, and unreadable source properties
    // are passed over.
    if (!Source || !Dest) return;
    for (const TPropInfo &sp : GetPropListDeclared(Source)) {
        if (skip && skip(sp.Name)) continue;
        const auto dp = GetPropInfo(Dest, sp.Name);
        if (!dp || dp->Kind != sp.Kind || !sp.Readable()) continue;
        // Object properties are copied by Assign into Dest's existing object, never by replacing
        // its pointer, and only when both objects are distinct TPersistent instances.
        if (sp.Kind == TTypeKind::tkClass) {
            auto *src = qobject_cast<TPersistent *>(GetObjectProp(Source, sp));
            auto *dst = qobject_cast<TPersistent *>(GetObjectProp(Dest, *dp));
            if (src && dst && src != dst) dst->Assign(src);
            continue;
        }
        if (!dp->Writable()) continue;
        // Matching type names copy the raw variant; otherwise the value travels as text, e.g.
        // between two enumeration types, which throws when Dest has no member of that name or
        // value.
        if (sp.TypeName == dp->TypeName) SetPropValue(Dest, *dp, GetPropValue(Source, sp));
        else SetPropText(Dest, *dp, GetPropText(Source, sp));
    }
}

// ---- collection assignment (needs the property copy above) -------------------

void TCollection::Assign(const TPersistent *Source)
{
    // Returning on self-assignment matters because Clear would otherwise empty the source before
    // copying; each source item's properties go into a new item from Add, in order.
    if (auto *src = qobject_cast<const TCollection *>(Source)) {
        if (src == this) return;
        Clear();
        for (int i = 0; i < src->Count(); ++i) CopyPublishedProperties(src->Items(i), Add());
        return;
    }
    // Any other source is left to the base class.
    TPersistent::Assign(Source);
}

bool TPropInfo::IsStored(const QObject *obj) const
{
    // A property declared with STORED false is never stored; otherwise a TPersistent may still
    // refuse it by name, and any other object stores it.
    if (!Meta.isStored()) return false;
    const auto *persistent = qobject_cast<const TPersistent *>(obj);
    return !persistent || persistent->IsPropertyStored(Name);
}
