#pragma once
// The one reflection layer over published properties. A published property is a
// Q_PROPERTY declared by one of the system's own classes (QObject's objectName is
// not one). Everything that reads or writes properties by name goes through here:
// files, the player format, translations and the property inspector.

#include "rtl/SysUtils.h"
#include "rtl/Types.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>

namespace TypInfo {
Q_NAMESPACE
// The class library's type kinds; their names ("tkUString") appear in files.
enum class TTypeKind
{
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString,
    tkClassRef,
    tkPointer,
    tkProcedure,
    tkMRecord
};
Q_ENUM_NS(TTypeKind)
enum class TFloatType
{
    ftSingle,
    ftDouble,
    ftExtended,
    ftComp,
    ftCurr
};
Q_ENUM_NS(TFloatType)
} // namespace TypInfo

using TTypeKind = TypInfo::TTypeKind;
using TFloatType = TypInfo::TFloatType;
using TTypeKinds = TSet<TTypeKind>;

QString TypeKindName(TTypeKind kind);
// Every kind but tkUnknown and tkMethod.
TTypeKinds tkAny();
// tkString, tkLString, tkWString, tkUString.
TTypeKinds tkStrings();

// Descriptor of one published property.
class TPropInfo
{
public:
    TPropInfo() = default;
    QString Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    TFloatType FloatType = TFloatType::ftDouble;
    QMetaProperty Meta;
    QByteArray TypeName; // "int", "TAlphaColor", "TBounds*", ...
    bool IsBoolean = false;
    bool IsDateTime = false;
    bool IsColor = false;
    bool IsUnsigned = false;
    QMetaEnum Members;                      // enumeration members, or the members of a set
    const QMetaObject *ClassType = nullptr; // declared class of an object property

    bool IsValid() const { return Kind != TTypeKind::tkUnknown; }
    bool Readable() const { return Meta.isReadable(); }
    bool Writable() const { return Meta.isWritable(); }
    // STORED false, or a TPersistent that answers false for this property now.
    bool IsStored(const QObject *obj) const;
    // Same name (without regard to case) and same type.
    bool SameAs(const TPropInfo &other) const;
};

// The published properties of obj whose kind is in `kinds`, sorted by name with CompareText.
QList<TPropInfo> GetPropList(const QObject *obj, const TTypeKinds &kinds = tkAny());
// The same in declaration order (base classes first).
QList<TPropInfo> GetPropListDeclared(const QObject *obj, const TTypeKinds &kinds = tkAny());
QList<TPropInfo> GetPropList(const QMetaObject *cls, const TTypeKinds &kinds = tkAny());
// The published properties of a class in declaration order, and one of them by name
// (without regard to case), kept for the program's life: for readers and writers that
// look them up for every object they stream.
const QList<TPropInfo> &PublishedProperties(const QMetaObject *cls);
const TPropInfo *FindPublishedProperty(const QMetaObject *cls, QByteArrayView latin1Name);
// Looks a property up by name without regard to case.
std::optional<TPropInfo> GetPropInfo(const QObject *obj, const QString &name, const TTypeKinds &kinds = tkAny());
bool IsPublishedProp(const QObject *obj, const QString &name);

// Raw values. Ordinals are integers, enumeration ordinals, 0/1 for Booleans, character
// codes, colours as signed 32-bit values and set bits.
QVariant GetPropValue(const QObject *obj, const TPropInfo &p);
void SetPropValue(QObject *obj, const TPropInfo &p, const QVariant &v);
qint64 GetOrdProp(const QObject *obj, const TPropInfo &p);
void SetOrdProp(QObject *obj, const TPropInfo &p, qint64 v);
double GetFloatProp(const QObject *obj, const TPropInfo &p);
void SetFloatProp(QObject *obj, const TPropInfo &p, double v);
qint64 GetInt64Prop(const QObject *obj, const TPropInfo &p);
void SetInt64Prop(QObject *obj, const TPropInfo &p, qint64 v);
QString GetStrProp(const QObject *obj, const TPropInfo &p);
void SetStrProp(QObject *obj, const TPropInfo &p, const QString &v);
QObject *GetObjectProp(const QObject *obj, const TPropInfo &p);
// The object to read an object property's state from without making an object the
// holder makes only on first use (TPersistent::UnmadeSubObject): never to be changed.
const QObject *PeekObjectProp(const QObject *obj, const TPropInfo &p);
void SetObjectProp(QObject *obj, const TPropInfo &p, QObject *v);

// Enumeration and set member names.
QString GetEnumName(const TPropInfo &p, int ordinal);
int GetEnumValue(const TPropInfo &p, const QString &name); // -1 when no member has that name
QStringList GetEnumMemberNames(const TPropInfo &p);
// "[A,B]" (brackets optional); reading accepts blanks around names.
QString SetToString(const TPropInfo &p, quint64 bits, bool brackets = true);
quint64 StringToSet(const TPropInfo &p, const QString &text); // EPropertyError on an unknown member

// Value as text in the C locale: integers and Int64 in decimal, floats in the general
// format with 15 digits, enumeration and set member names, Booleans "True"/"False".
QString GetPropText(const QObject *obj, const TPropInfo &p);
// The reverse; EConvertError or EPropertyError on a text that does not convert.
void SetPropText(QObject *obj, const TPropInfo &p, const QString &text);

// A property named by a dotted path from a root object: "Font.Size", "Items[2].Text".
// A part before a "." names an object property (a collection takes "[i]"), or a
// component owned by the current object.
struct TPropPath
{
    QObject *Instance = nullptr;
    TPropInfo Prop;
};
std::optional<TPropPath> ResolvePropPath(QObject *root, const QString &path);
QObject *ResolveObjectPath(QObject *root, const QString &path);

// Copies published properties from Source to Dest by name. Object properties are
// copied with the object's Assign when both objects exist; `skip` may veto a name.
void CopyPublishedProperties(const QObject *Source, QObject *Dest,
                             const std::function<bool(const QString &)> &skip = {});
