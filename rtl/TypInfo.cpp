/*
 * Describes the published properties of QObject classes and reads and writes them by kind. Set
 * types are registered in a locked registry. classify maps each property's metatype to a kind, and
 * each class's list is built once under a lock, kept for the program's life, and remembered per
 * thread for the last class asked. The Get/Set functions call the declaring class's static
 * metacall with a value of the property's own type, and fall back to QVariant conversion for other
 * types. On these rest enumeration and set names, text conversion, dotted paths with collection
 * indexes, and copying between objects.
 */
#include "rtl/TypInfo.h"

#include "rtl/Classes.h"

#include <QHash>
#include <QMetaEnum>
#include <QMutex>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

// ---- set types ---------------------------------------------------------------

namespace {
struct SetRegistry
{
    QMutex lock;
    QHash<int, QMetaEnum> members; // set metatype id -> members
};
SetRegistry &setRegistry()
{
    static SetRegistry r;
    return r;
}
} // namespace

int RegisterSetTypeInfo(QMetaType setType, QMetaEnum members)
{
    // The ordinal code handles set values as 64 bits, hence the size check; registering the same
    // type again replaces its members.
    Q_ASSERT(setType.sizeOf() == sizeof(quint64));
    SetRegistry &r = setRegistry();
    QMutexLocker guard(&r.lock);
    r.members.insert(setType.id(), members);
    return setType.id();
}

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
    return QString::fromLatin1(QMetaEnum::fromType<TTypeKind>().valueToKey(int(kind)));
}

TTypeKinds tkAny()
{
    // Built once from the TTypeKind meta-enum: every declared kind except tkUnknown and tkMethod.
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
    // Kind and type name must match exactly; the name matches without regard to a-z case.
    return Kind == other.Kind && TypeName == other.TypeName && SameText(Name, other.Name);
}

// The members of an enumeration type declared with Q_ENUM or Q_ENUM_NS.
static std::optional<QMetaEnum> enumMembersOf(QMetaType t)
{
    if (!(t.flags() & QMetaType::IsEnumeration) || !t.metaObject()) return std::nullopt;
    QByteArray name = t.name();
    // Drops any qualifier: a metatype named "Ns::Mode" is looked up as "Mode" in the type's own
    // meta-object.
    const qsizetype colons = name.lastIndexOf("::");
    if (colons >= 0) name = name.mid(colons + 2);
    const int index = t.metaObject()->indexOfEnumerator(name.constData());
    if (index < 0) return std::nullopt;
    return t.metaObject()->enumerator(index);
}

static TPropInfo classify(const QMetaProperty &mp)
{
    TPropInfo p;
    p.Name = QString::fromLatin1(mp.name());
    p.Meta = mp;
    p.TypeName = mp.typeName();
    const QMetaType mt = mp.metaType();
    // Checks run in order and the first match wins: Q_ENUM properties, enums reached by alias,
    // built-in ids, then colours, date-times, registered sets and QObject pointers.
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
    // bool is an enumeration of False and True, marked by IsBoolean so that its values never go
    // through Members.
    case QMetaType::Bool:
        p.Kind = TTypeKind::tkEnumeration;
        p.IsBoolean = true;
        return p;
    case QMetaType::Int: p.Kind = TTypeKind::tkInteger; return p;
    case QMetaType::UInt:
        p.Kind = TTypeKind::tkInteger;
        p.IsUnsigned = true;
        return p;
    case QMetaType::LongLong:
    // Both 64-bit types share one kind; GetInt64Prop and SetInt64Prop tell them apart by metatype
    // id.
    case QMetaType::ULongLong: p.Kind = TTypeKind::tkInt64; return p;
    case QMetaType::Float:
        p.Kind = TTypeKind::tkFloat;
        p.FloatType = TFloatType::ftSingle;
        return p;
    case QMetaType::Double: p.Kind = TTypeKind::tkFloat; return p;
    case QMetaType::QString: p.Kind = TTypeKind::tkUString; return p;
    case QMetaType::QChar: p.Kind = TTypeKind::tkWChar; return p;
    default: break;
    }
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
    // Any other type leaves Kind as TPropInfo initialises it.
    return p;
}

namespace {
// Published properties of a class never change: classify them once per class.
struct ClassProps
{
    // declared runs from the first class below QObject down to the class itself, in declaration
    // order; sorted holds the same entries ordered by CompareText.
    QList<TPropInfo> declared, sorted;
    // Each declared name as written, to the first declared property of that name
    // without regard to case: what a search of the declared list would find.
    QHash<QString, qsizetype> byName;
    // The same by the names' Latin-1 bytes, for streams that name properties in bytes.
    std::unordered_map<std::string_view, qsizetype> byLatin1;
};
const ClassProps &lockedClassProps(const QMetaObject *cls);

// Each class's entry is made once and kept for the program's life: references to it
// stay valid while other classes are added.
const ClassProps &classProps(const QMetaObject *cls)
{
    // Streams look up the properties of one class many times in a row.
    thread_local const QMetaObject *lastClass = nullptr;
    // A one-entry cache per thread: repeated calls for the same class skip the mutex, and the
    // pointer stays valid because entries are never freed.
    thread_local const ClassProps *lastProps = nullptr;
    if (cls == lastClass) return *lastProps;
    const ClassProps &props = lockedClassProps(cls);
    lastClass = cls;
    lastProps = &props;
    return props;
}

const ClassProps &lockedClassProps(const QMetaObject *cls)
{
    static QMutex lock;
    // Kept to the very end, as the entries it holds: a leak checker sees them held.
    static auto *const cache = new QHash<const QMetaObject *, const ClassProps *>;
    QMutexLocker guard(&lock);
    // Later calls for a known class return the stored entry, so each class is classified only
    // once.
    if (const ClassProps *known = cache->value(cls)) return *known;
    auto *made = new ClassProps;
    ClassProps &props = *made;
    // QObject's own properties (objectName) are not published.
    for (int i = QObject::staticMetaObject.propertyCount(); i < cls->propertyCount(); ++i) {
        TPropInfo p = classify(cls->property(i));
        if (p.Kind != TTypeKind::tkUnknown) props.declared.append(p);
    }
    for (qsizetype i = 0; i < props.declared.size(); ++i) {
        // Finds the first declared property with the same name in any a-z case, and the loop ends
        // at the latest at i itself: "Width" at 0 and "width" at 3 both map to 0.
        qsizetype first = 0;
        while (!SameText(props.declared.at(first).Name, props.declared.at(i).Name)) ++first;
        props.byName.insert(props.declared.at(i).Name, first);
        // The keys view the meta-object's own name strings, and emplace keeps the first index
        // stored for a byte spelling.
        props.byLatin1.emplace(props.declared.at(i).Meta.name(), first);
    }
    props.sorted = props.declared;
    // The sort is stable, so names that are equal under CompareText keep their declaration order.
    std::stable_sort(props.sorted.begin(), props.sorted.end(),
                     [](const TPropInfo &a, const TPropInfo &b) { return CompareText(a.Name, b.Name) < 0; });
    cache->insert(cls, made);
    return props;
}

QList<TPropInfo> filtered(const QList<TPropInfo> &all, const TTypeKinds &kinds)
{
    // When every kind is asked for, the list is returned whole without filtering.
    if (kinds == tkAny()) return all;
    QList<TPropInfo> out;
    for (const TPropInfo &p : all)
        if (kinds.Contains(p.Kind)) out.append(p);
    return out;
}
} // namespace

const QList<TPropInfo> &PublishedProperties(const QMetaObject *cls)
{
    static const QList<TPropInfo> none;
    // A null class gets a static empty list, so a reference is returned either way.
    return cls ? classProps(cls).declared : none;
}

const TPropInfo *FindPublishedProperty(const QMetaObject *cls, QByteArrayView name)
{
    if (!cls) return nullptr;
    const ClassProps &props = classProps(cls);
    // Tries the exact byte spelling first through the map, then a case-insensitive scan in
    // declaration order.
    const auto it = props.byLatin1.find(std::string_view(name.data(), size_t(name.size())));
    if (it != props.byLatin1.end()) return &props.declared.at(it->second);
    for (const TPropInfo &p : props.declared)
        if (qstrnicmp(name.data(), name.size(), p.Meta.name()) == 0) return &p;
    return nullptr;
}

QList<TPropInfo> GetPropList(const QMetaObject *cls, const TTypeKinds &kinds)
{
    // This overload keeps declaration order; the QObject overload below returns CompareText order.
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

std::optional<TPropInfo> GetPropInfo(const QObject *obj, const QString &name, const TTypeKinds &kinds)
{
    if (!obj) return std::nullopt;
    // Streams and files name properties as they are declared: found without a search.
    const ClassProps &props = classProps(obj->metaObject());
    // The map hit is used only when its kind is wanted; otherwise the scan below may still find a
    // later property whose name differs only in case and whose kind matches.
    if (const auto it = props.byName.constFind(name); it != props.byName.constEnd()) {
        const TPropInfo &p = props.declared.at(*it);
        if (kinds.Contains(p.Kind)) return p;
    }
    for (const TPropInfo &p : GetPropListDeclared(obj, kinds))
        if (SameText(p.Name, name)) return p;
    return std::nullopt;
}

bool IsPublishedProp(const QObject *obj, const QString &name) { return GetPropInfo(obj, name).has_value(); }

// ---- raw values --------------------------------------------------------------

QVariant GetPropValue(const QObject *obj, const TPropInfo &p) { return p.Meta.read(obj); }

void SetPropValue(QObject *obj, const TPropInfo &p, const QVariant &v)
{
    // Read-only properties throw. A value of another type is converted to the property's metatype,
    // and a failed conversion throws instead of writing.
    if (!p.Meta.isWritable()) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(p.Name));
    QVariant value = v;
    if (value.metaType() != p.Meta.metaType() && !value.convert(p.Meta.metaType()))
        throw EPropertyError(QStringLiteral("Invalid property value for %1").arg(p.Name));
    p.Meta.write(obj, value);
}

namespace {
// Straight reads and writes through the property's own accessors, with a value of the
// property's own type: what QMetaProperty::read and write do inside, without a QVariant
// around the value. Saving or loading a project makes tens of thousands of them.
// The accessor is called in the class that declares the property, as QMetaProperty
// does, instead of through every class's metacall from the object's own class down.
void propertyCall(QObject *obj, const TPropInfo &p, QMetaObject::Call Call, void **argv)
{
    // The static metacall takes the index relative to the declaring class; without one,
    // QMetaObject::metacall takes the absolute index.
    const QMetaObject *declaring = p.Meta.enclosingMetaObject();
    if (declaring && declaring->d.static_metacall)
        declaring->d.static_metacall(obj, Call, p.Meta.relativePropertyIndex(), argv);
    else
        QMetaObject::metacall(obj, Call, p.Meta.propertyIndex(), argv);
}

void readInto(const QObject *obj, const TPropInfo &p, void *Value)
{
    int status = -1;
    QVariant unused;
    // Value must point to an object of the property's exact type, since the accessor writes into
    // it without any conversion.
    void *argv[] = {Value, &unused, &status};
    propertyCall(const_cast<QObject *>(obj), p, QMetaObject::ReadProperty, argv);
}

void writeFrom(QObject *obj, const TPropInfo &p, const void *Value)
{
    // The read-only check comes before the null test, so a null object with a read-only property
    // still throws; otherwise a null object is ignored.
    if (!p.Meta.isWritable()) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(p.Name));
    if (!obj) return;
    int status = -1, flags = 0;
    QVariant unused;
    void *argv[] = {const_cast<void *>(Value), &unused, &status, &flags};
    propertyCall(obj, p, QMetaObject::WriteProperty, argv);
}

template <typename T>
T readAs(const QObject *obj, const TPropInfo &p)
{
    // Value-initialised, so a null object reads as zero, false, empty or null.
    T value{};
    if (obj) readInto(obj, p, &value);
    return value;
}

template <typename T>
void writeAs(QObject *obj, const TPropInfo &p, T Value)
{
    writeFrom(obj, p, &Value);
}

// Enumeration and set types are known by their metatype only: their value lives in a
// buffer of its size, read as a signed ordinal (set bits are all 64).
struct TOrdinalBuffer
{
    // Constructs a default value of the metatype in Bytes, so even an unread buffer holds a valid
    // value; the destructor ends its life.
    explicit TOrdinalBuffer(QMetaType Type) : Type(Type) { Type.construct(Bytes); }
    ~TOrdinalBuffer() { Type.destruct(Bytes); }
    qint64 Get() const
    {
        // Sign-extends by size, so a 1-byte enum holding 0xFF reads as -1; sizes other than 1, 2,
        // 4 and 8 read 0, and Set ignores them.
        switch (Type.sizeOf()) {
        case 1: return *reinterpret_cast<const qint8 *>(Bytes);
        case 2: return *reinterpret_cast<const qint16 *>(Bytes);
        case 4: return *reinterpret_cast<const qint32 *>(Bytes);
        case 8: return *reinterpret_cast<const qint64 *>(Bytes);
        default: return 0;
        }
    }
    void Set(qint64 Ordinal)
    {
        switch (Type.sizeOf()) {
        case 1: *reinterpret_cast<qint8 *>(Bytes) = qint8(Ordinal); break;
        case 2: *reinterpret_cast<qint16 *>(Bytes) = qint16(Ordinal); break;
        case 4: *reinterpret_cast<qint32 *>(Bytes) = qint32(Ordinal); break;
        case 8: *reinterpret_cast<qint64 *>(Bytes) = Ordinal; break;
        default: break;
        }
    }
    QMetaType Type;
    alignas(8) unsigned char Bytes[8];
};
} // namespace

qint64 GetOrdProp(const QObject *obj, const TPropInfo &p)
{
    switch (p.Kind) {
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: {
        // Booleans read as 0 or 1; other enums and sets go through an ordinal buffer of their
        // metatype's size.
        if (p.IsBoolean) return readAs<bool>(obj, p) ? 1 : 0;
        TOrdinalBuffer value(p.Meta.metaType());
        if (obj) readInto(obj, p, value.Bytes);
        return value.Get();
    }
    case TTypeKind::tkWChar:
    case TTypeKind::tkChar: return readAs<QChar>(obj, p).unicode();
    case TTypeKind::tkInteger:
        // Colours read as signed 32 bits: 0xFF000000 gives -16777216, and SetOrdProp turns it back
        // through quint32.
        if (p.IsColor) return qint32(readAs<TAlphaColor>(obj, p).Value);
        // uint widens without sign, so 4294967295 stays positive.
        return p.IsUnsigned ? qint64(readAs<uint>(obj, p)) : qint64(readAs<int>(obj, p));
    case TTypeKind::tkInt64: return GetInt64Prop(obj, p);
    default: throw EPropertyError(QStringLiteral("Property %1 is not ordinal").arg(p.Name));
    }
}

void SetOrdProp(QObject *obj, const TPropInfo &p, qint64 v)
{
    switch (p.Kind) {
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet: {
        if (p.IsBoolean) return writeAs<bool>(obj, p, v != 0);
        TOrdinalBuffer value(p.Meta.metaType());
        // Set truncates to the metatype's size, so only the low bytes of an ordinal that is too
        // large are written.
        value.Set(v);
        return writeFrom(obj, p, value.Bytes);
    }
    case TTypeKind::tkWChar:
    case TTypeKind::tkChar: return writeAs(obj, p, QChar(char16_t(v)));
    case TTypeKind::tkInteger:
        if (p.IsColor) return writeAs(obj, p, TAlphaColor(quint32(v)));
        if (p.IsUnsigned) return writeAs(obj, p, uint(v));
        return writeAs(obj, p, int(v));
    case TTypeKind::tkInt64: return SetInt64Prop(obj, p, v);
    default: throw EPropertyError(QStringLiteral("Property %1 is not ordinal").arg(p.Name));
    }
}

double GetFloatProp(const QObject *obj, const TPropInfo &p)
{
    if (p.Kind != TTypeKind::tkFloat) return p.Meta.read(obj).toDouble();
    // TDateTime's Value is returned as a plain double.
    if (p.IsDateTime) return readAs<TDateTime>(obj, p).Value;
    if (p.FloatType == TFloatType::ftSingle) return double(readAs<float>(obj, p));
    return readAs<double>(obj, p);
}

void SetFloatProp(QObject *obj, const TPropInfo &p, double v)
{
    // Other kinds take the double through SetPropValue, which converts it or throws.
    if (p.Kind != TTypeKind::tkFloat)
        SetPropValue(obj, p, QVariant(v));
    else if (p.IsDateTime)
        writeAs(obj, p, TDateTime(v));
    else if (p.FloatType == TFloatType::ftSingle)
        writeAs(obj, p, float(v));
    else
        writeAs(obj, p, v);
}

qint64 GetInt64Prop(const QObject *obj, const TPropInfo &p)
{
    switch (p.Meta.metaType().id()) {
    case QMetaType::LongLong: return readAs<qint64>(obj, p);
    // Values above the qint64 maximum come back negative.
    case QMetaType::ULongLong: return qint64(readAs<quint64>(obj, p));
    default: return p.Meta.read(obj).toLongLong();
    }
}

void SetInt64Prop(QObject *obj, const TPropInfo &p, qint64 v)
{
    switch (p.Meta.metaType().id()) {
    case QMetaType::LongLong: return writeAs(obj, p, v);
    case QMetaType::ULongLong: return writeAs(obj, p, quint64(v));
    default: return SetPropValue(obj, p, QVariant(v));
    }
}

QString GetStrProp(const QObject *obj, const TPropInfo &p)
{
    // Only a property of exact type QString takes the direct path; others convert through
    // QVariant.
    if (p.Meta.metaType().id() == QMetaType::QString) return readAs<QString>(obj, p);
    return p.Meta.read(obj).toString();
}

void SetStrProp(QObject *obj, const TPropInfo &p, const QString &v)
{
    if (p.Meta.metaType().id() == QMetaType::QString)
        writeFrom(obj, p, &v);
    else
        SetPropValue(obj, p, QVariant(v));
}

QObject *GetObjectProp(const QObject *obj, const TPropInfo &p)
{
    // A property whose type is not a QObject pointer gives null instead of being read.
    if (!(p.Meta.metaType().flags() & QMetaType::PointerToQObject)) return nullptr;
    return readAs<QObject *>(obj, p);
}

const QObject *PeekObjectProp(const QObject *obj, const TPropInfo &p)
{
    // For a TPersistent holder, a non-null UnmadeSubObject for this property name is returned in
    // place of reading the property.
    if (const auto *holder = qobject_cast<const TPersistent *>(obj))
        if (const TPersistent *shared = holder->UnmadeSubObject(p.Meta.name())) return shared;
    return GetObjectProp(obj, p);
}

void SetObjectProp(QObject *obj, const TPropInfo &p, QObject *v)
{
    // A null value is always accepted, and a non-null one must inherit the property's class. The
    // variant carries the property's own metatype, so SetPropValue writes it without converting.
    if (v && p.ClassType && !v->metaObject()->inherits(p.ClassType))
        throw EPropertyError(QStringLiteral("Invalid property value for %1").arg(p.Name));
    SetPropValue(obj, p, QVariant(p.Meta.metaType(), &v));
}

// ---- names -------------------------------------------------------------------

QString GetEnumName(const TPropInfo &p, int ordinal)
{
    // An ordinal with no member name comes back as its decimal text, for example "7".
    if (p.IsBoolean) return ordinal ? QStringLiteral("True") : QStringLiteral("False");
    const char *key = p.Members.valueToKey(ordinal);
    if (!key) return QString::number(ordinal);
    // Member names live in the meta-object's string table for good: each is turned
    // into a string once per thread (saving writes one for every enumeration property).
    thread_local QHash<const char *, QString> names;
    auto it = names.constFind(key);
    if (it == names.cend()) it = names.insert(key, QString::fromLatin1(key));
    return *it;
}

int GetEnumValue(const TPropInfo &p, const QString &name)
{
    // The name is trimmed and matched with a-z folding; -1 means no match, which for booleans is
    // anything other than True and False.
    const QStringView n = QStringView(name).trimmed();
    if (p.IsBoolean) {
        if (SameTextLatin1(n, QLatin1String("False"))) return 0;
        if (SameTextLatin1(n, QLatin1String("True"))) return 1;
        return -1;
    }
    for (int i = 0; i < p.Members.keyCount(); ++i)
        if (SameTextLatin1(n, QLatin1String(p.Members.key(i)))) return p.Members.value(i);
    return -1;
}

QStringList GetEnumMemberNames(const TPropInfo &p)
{
    if (p.IsBoolean) return {QStringLiteral("False"), QStringLiteral("True")};
    QStringList out;
    for (int i = 0; i < p.Members.keyCount(); ++i) out << QString::fromLatin1(p.Members.key(i));
    return out;
}

QString SetToString(const TPropInfo &p, quint64 bits, bool brackets)
{
    QStringList names;
    for (int i = 0; i < p.Members.keyCount(); ++i) {
        const int ord = p.Members.value(i);
        // Ordinals outside 0..63 can't be set bits and are skipped. Names follow the enumerator's
        // order, so bits 5 with A=0, B=1, C=2 gives "[A,C]".
        if (ord >= 0 && ord < 64 && (bits & (quint64(1) << ord))) names << QString::fromLatin1(p.Members.key(i));
    }
    const QString body = names.join(',');
    return brackets ? '[' + body + ']' : body;
}

quint64 StringToSet(const TPropInfo &p, const QString &text)
{
    QString body = text.trimmed();
    // Brackets are optional and empty parts are skipped: "[A, ,C]" gives 5, and "" gives 0.
    if (body.startsWith('[')) body.remove(0, 1);
    if (body.endsWith(']')) body.chop(1);
    quint64 bits = 0;
    for (const QString &part : body.split(',', Qt::SkipEmptyParts)) {
        const QString name = part.trimmed();
        if (name.isEmpty()) continue;
        const int ord = GetEnumValue(p, name);
        // An unknown name, or an ordinal outside the 64 bits, throws and names the part.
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
    case TTypeKind::tkInt64: return QString::number(GetOrdProp(obj, p));
    case TTypeKind::tkEnumeration: return GetEnumName(p, int(GetOrdProp(obj, p)));
    case TTypeKind::tkSet: return SetToString(p, quint64(GetOrdProp(obj, p)));
    // Singles are written with 7 significant digits, doubles with 15.
    case TTypeKind::tkFloat: return FloatToStrG(GetFloatProp(obj, p), p.FloatType == TFloatType::ftSingle ? 7 : 15);
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar: return QString(QChar(char16_t(GetOrdProp(obj, p))));
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: return GetStrProp(obj, p);
    default: return QString();
    }
}

void SetPropText(QObject *obj, const TPropInfo &p, const QString &text)
{
    switch (p.Kind) {
    case TTypeKind::tkInteger: SetOrdProp(obj, p, StrToInt(text)); break;
    case TTypeKind::tkInt64: SetOrdProp(obj, p, StrToInt64(text)); break;
    case TTypeKind::tkEnumeration: {
        int v = GetEnumValue(p, text);
        if (v < 0) {
            const auto n = TryStrToInt(text);
            // A number is accepted instead of a name only if it is a member's value, or 0 or 1 for
            // a boolean; "2" for a bool throws.
            if (!n || (!p.IsBoolean && !p.Members.valueToKey(*n)) || (p.IsBoolean && (*n < 0 || *n > 1)))
                throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(text));
            v = *n;
        }
        SetOrdProp(obj, p, v);
        break;
    }
    case TTypeKind::tkSet: SetOrdProp(obj, p, qint64(StringToSet(p, text))); break;
    case TTypeKind::tkFloat: {
        const auto v = TryStrToFloat(text);
        if (!v) throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
        SetFloatProp(obj, p, *v);
        break;
    }
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
        // Only the first code unit is used; empty text leaves the property as it was.
        if (!text.isEmpty()) SetOrdProp(obj, p, text.at(0).unicode());
        break;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString: SetStrProp(obj, p, text); break;
    default: throw EPropertyError(QStringLiteral("Property %1 cannot be set from text").arg(p.Name));
    }
}

// ---- paths -------------------------------------------------------------------

static QObject *stepInto(QObject *current, const QString &part)
{
    QString name = part;
    int index = -1;
    const qsizetype open = part.indexOf('[');
    // A part such as "Items[2]" splits into the name "Items" and the index 2.
    if (open >= 0) {
        // "[n]" must close the part and n must be a plain index; anything else names nothing.
        const qsizetype close = part.indexOf(']', open);
        // The ']' must be the part's last character: "Items[2]x" and "Items[2" both give null.
        if (close != part.size() - 1) return nullptr;
        const auto i = TryStrToInt(part.mid(open + 1, close - open - 1));
        if (!i || *i < 0) return nullptr;
        index = *i;
        name = part.left(open);
    }
    // A class-typed property is tried first; with an index, it must hold a TCollection and the
    // index must be below Count.
    if (auto p = GetPropInfo(current, name, {TTypeKind::tkClass})) {
        QObject *value = GetObjectProp(current, *p);
        if (index >= 0) {
            auto *collection = qobject_cast<TCollection *>(value);
            if (!collection || index >= collection->Count()) return nullptr;
            return collection->Items(index);
        }
        return value;
    }
    // Otherwise an unindexed part is looked up with FindComponent on a TComponent.
    if (index < 0)
        if (auto *component = qobject_cast<TComponent *>(current)) return component->FindComponent(name);
    return nullptr;
}

QObject *ResolveObjectPath(QObject *root, const QString &path)
{
    QObject *current = root;
    // Empty parts are skipped, so "" gives root itself and "A..B" reads as "A.B"; a null step ends
    // the walk with null.
    for (const QString &part : path.split('.', Qt::SkipEmptyParts)) {
        if (!current) return nullptr;
        current = stepInto(current, part);
    }
    return current;
}

std::optional<TPropPath> ResolvePropPath(QObject *root, const QString &path)
{
    const qsizetype dot = path.lastIndexOf('.');
    // Everything before the last dot names the holding object and the rest names the property:
    // "Font.Size" gives the Font object and its Size property; without a dot, root holds it.
    QObject *holder = dot < 0 ? root : ResolveObjectPath(root, path.left(dot));
    if (!holder) return std::nullopt;
    auto p = GetPropInfo(holder, path.mid(dot + 1));
    if (!p) return std::nullopt;
    return TPropPath{holder, *p};
}

// ---- copying -----------------------------------------------------------------

void CopyPublishedProperties(const QObject *Source, QObject *Dest, const std::function<bool(const QString &)> &skip)
{
    if (!Source || !Dest) return;
    // Each declared property of Source is matched by name in Dest; missing ones, other kinds and
    // unreadable sources are passed over.
    for (const TPropInfo &sp : GetPropListDeclared(Source)) {
        if (skip && skip(sp.Name)) continue;
        const auto dp = GetPropInfo(Dest, sp.Name);
        if (!dp || dp->Kind != sp.Kind || !sp.Readable()) continue;
        if (sp.Kind == TTypeKind::tkClass) {
            // Defaults copied onto defaults make nothing.
            const auto *destHolder = qobject_cast<const TPersistent *>(Dest);
            const auto *src = qobject_cast<const TPersistent *>(PeekObjectProp(Source, sp));
            // When Dest's unmade sub-object for this property is the very object Source reports,
            // there is nothing to copy.
            if (src && destHolder && destHolder->UnmadeSubObject(dp->Meta.name()) == src) continue;
            auto *dst = qobject_cast<TPersistent *>(GetObjectProp(Dest, *dp));
            // Sub-objects are copied through Assign instead of by changing the pointer property.
            if (src && dst && src != dst) dst->Assign(src);
            continue;
        }
        if (!dp->Writable()) continue;
        // A matching type name copies the raw value; otherwise the value goes through text, so a
        // float property copied into a double one arrives as its 7-digit text.
        if (sp.TypeName == dp->TypeName)
            SetPropValue(Dest, *dp, GetPropValue(Source, sp));
        else
            SetPropText(Dest, *dp, GetPropText(Source, sp));
    }
}

// ---- collection assignment (needs the property copy above) -------------------

void TCollection::Assign(const TPersistent *Source)
{
    if (auto *src = qobject_cast<const TCollection *>(Source)) {
        // Assigning a collection to itself would clear it before copying, so it returns at once.
        if (src == this) return;
        // The old items are cleared first. Then one item is added for each source item, and that
        // item's published properties are copied onto it.
        Clear();
        for (int i = 0; i < src->Count(); ++i) CopyPublishedProperties(src->Items(i), Add());
        return;
    }
    TPersistent::Assign(Source);
}

bool TPropInfo::IsStored(const QObject *obj) const
{
    // The meta-object's STORED flag decides first. A TPersistent can then still refuse by name,
    // and any other object is stored.
    if (!Meta.isStored()) return false;
    const auto *persistent = qobject_cast<const TPersistent *>(obj);
    return !persistent || persistent->IsPropertyStored(Name);
}
