/*
 * TqvProperty wraps either a meta-object property record or a widget adapter property, and
 * forwards each read and write to whichever it holds, with FAdapter choosing the branch. Lookup
 * prefers properties declared below the nearest Qt class, then adapters, then Qt's own properties.
 * Listing merges published properties with adapters they do not shadow, sorted by name. The
 * helpers at the end build on these: string writes pass through an optional hook first, and type
 * and font queries go through qvFindProperty.
 */
#include "properties/qvPropertyAccess.h"

#include "properties/WidgetPropertyAdapter.h"
#include "rtl/Classes.h"

#include <algorithm>

QString TqvProperty::Name() const { return FAdapter ? FAdapter->Name : FInfo.Name; }
TTypeKind TqvProperty::Kind() const { return FAdapter ? FAdapter->Kind : FInfo.Kind; }
QByteArray TqvProperty::TypeName() const { return FAdapter ? FAdapter->TypeName : FInfo.TypeName; }
bool TqvProperty::IsString() const { return tkStrings().Contains(Kind()); }
bool TqvProperty::Readable() const { return FAdapter ? bool(FAdapter->Read) : FInfo.Readable(); }
bool TqvProperty::Writable() const { return FAdapter ? bool(FAdapter->Write) : FInfo.Writable(); }

// Kind and type name must match exactly and names ignoring case, so a published Text of another
// type differs from an adapter Text.
bool TqvProperty::SameAs(const TqvProperty &Other) const
{
    return Kind() == Other.Kind() && TypeName() == Other.TypeName() && SameText(Name(), Other.Name());
}

static void checkWritable(const TqvProperty &p)
{
    if (!p.Writable()) throw EPropertyError(QStringLiteral("Property %1 is read-only").arg(p.Name()));
}

QString TqvProperty::GetStr(const QObject *Instance) const
{
    // A null instance reads as empty text.
    if (!Instance) return QString();
    return FAdapter ? FAdapter->Read(Instance).toString() : GetStrProp(Instance, FInfo);
}

void TqvProperty::SetStr(QObject *Instance, const QString &Value) const
{
    if (!Instance) return;
    // A read-only property throws before anything is written, for adapters and published
    // properties alike.
    checkWritable(*this);
    if (FAdapter)
        FAdapter->Write(Instance, Value);
    else
        SetStrProp(Instance, FInfo, Value);
}

qint64 TqvProperty::GetOrd(const QObject *Instance) const
{
    return FAdapter ? FAdapter->Read(Instance).toLongLong() : GetOrdProp(Instance, FInfo);
}

void TqvProperty::SetOrd(QObject *Instance, qint64 Value) const
{
    checkWritable(*this);
    if (FAdapter)
        FAdapter->Write(Instance, QVariant(int(Value)));
    else
        SetOrdProp(Instance, FInfo, Value);
}

QObject *TqvProperty::GetObject(const QObject *Instance) const
{
    if (!Instance) return nullptr;
    return FAdapter ? FAdapter->Read(Instance).value<QObject *>() : GetObjectProp(Instance, FInfo);
}

// Qt's own flag properties (a label's alignment) hold combinations such as
// "AlignLeft|AlignVCenter", which no single member names.
static bool isQtFlags(const TPropInfo &Info)
{
    return Info.Kind == TTypeKind::tkEnumeration && !Info.IsBoolean && Info.Members.isFlag();
}

QString TqvProperty::GetText(const QObject *Instance) const
{
    // Flag values read as their combined key names, such as "AlignLeft|AlignVCenter"; a value with
    // no key names gives an empty result and falls through to the general text conversion.
    if (!FAdapter && isQtFlags(FInfo)) {
        const QByteArray keys = FInfo.Members.valueToKeys(int(GetOrdProp(Instance, FInfo)));
        if (!keys.isEmpty()) return QString::fromLatin1(keys);
    }
    if (!FAdapter) return GetPropText(Instance, FInfo);
    // Class-valued adapters (the string lists and collections) have no text form and read as
    // empty.
    return FAdapter->Kind == TTypeKind::tkClass ? QString() : FAdapter->Read(Instance).toString();
}

void TqvProperty::SetText(QObject *Instance, const QString &Value) const
{
    // Only text containing | is parsed as a flag combination, with spaces removed first, so
    // "AlignLeft | AlignTop" is accepted; a single name goes to SetPropText.
    if (!FAdapter && isQtFlags(FInfo) && Value.contains('|')) {
        bool ok = false;
        const int flags = FInfo.Members.keysToValue(Value.toLatin1().replace(' ', QByteArray()).constData(), &ok);
        if (!ok) throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(Value));
        SetOrdProp(Instance, FInfo, flags);
        return;
    }
    if (!FAdapter) {
        SetPropText(Instance, FInfo, Value);
        return;
    }
    checkWritable(*this);
    // Integer adapters parse the text with StrToInt.
    if (FAdapter->Kind == TTypeKind::tkInteger)
        FAdapter->Write(Instance, StrToInt(Value));
    else if (FAdapter->Kind != TTypeKind::tkClass)
        FAdapter->Write(Instance, Value);
    else
        throw EPropertyError(QStringLiteral("Property %1 cannot be set from text").arg(FAdapter->Name));
}

// ---- lookup ------------------------------------------------------------------

namespace {
// The most derived of Qt's own classes in the chain of cls (QObject at the least).
const QMetaObject *qtBaseOf(const QMetaObject *cls)
{
    // Climbs from cls to the first class whose name begins with Q; for a class derived from QLabel
    // that is QLabel.
    for (const QMetaObject *m = cls; m; m = m->superClass())
        if (m->className()[0] == 'Q') return m;
    return &QObject::staticMetaObject;
}
} // namespace

bool qvIsPublishedProperty(const QObject *Instance, const TPropInfo &Info)
{
    // A property counts as published when its index lies past every property of that Qt base,
    // meaning it was declared in a class derived from it; on a plain QLabel nothing is published.
    return Instance && Info.Meta.propertyIndex() >= qtBaseOf(Instance->metaObject())->propertyCount();
}

std::optional<TqvProperty> qvFindProperty(const QObject *Instance, const QString &Name, const TTypeKinds &Kinds)
{
    if (!Instance || Name.isEmpty()) return std::nullopt;
    const std::optional<TPropInfo> info = GetPropInfo(Instance, Name, Kinds);
    // A published property wins first, then an adapter of that name and kind, and only then a Qt
    // property, so an adapter hides a Qt property of the same name.
    if (info && qvIsPublishedProperty(Instance, *info)) return TqvProperty(*info);
    for (const TqvAdapterProperty *a : WidgetAdapterProperties(Instance))
        if (SameText(a->Name, Name) && Kinds.Contains(a->Kind)) return TqvProperty(a);
    if (info) return TqvProperty(*info);
    return std::nullopt;
}

QList<TqvProperty> qvListProperties(const QObject *Instance, const TTypeKinds &Kinds)
{
    QList<TqvProperty> out;
    if (!Instance) return out;
    for (const TPropInfo &p : GetPropList(Instance, Kinds))
        if (qvIsPublishedProperty(Instance, p)) out << TqvProperty(p);
    // Only published entries can shadow adapters; the adapters are already unique by name.
    const qsizetype published = out.size();
    for (const TqvAdapterProperty *a : WidgetAdapterProperties(Instance)) {
        if (!Kinds.Contains(a->Kind)) continue;
        const bool shadowed = std::any_of(out.begin(), out.begin() + published,
                                          [a](const TqvProperty &p) { return SameText(p.Name(), a->Name); });
        if (!shadowed) out << TqvProperty(a);
    }
    // Sorted by name without regard to case.
    std::stable_sort(out.begin(), out.end(),
                     [](const TqvProperty &a, const TqvProperty &b) { return CompareText(a.Name(), b.Name()) < 0; });
    return out;
}

// ---- helpers ---------------------------------------------------------------------

TqvStringChangeHook qvInterceptStringChange;

QObject *qvGetObjectProp(const QObject *Instance, const TqvProperty &Prop)
{
    return Instance && Prop.Kind() == TTypeKind::tkClass ? Prop.GetObject(Instance) : nullptr;
}

void qvSetStrProp(QObject *Instance, const TqvProperty &Prop, QString Value)
{
    if (!Instance) return;
    // The hook sees the name and value before the write, and runs even if the write then throws
    // for a read-only property.
    if (qvInterceptStringChange) qvInterceptStringChange(Instance, Prop.Name(), Value);
    Prop.SetStr(Instance, Value);
}

bool ObjectHasProperty(const QObject *Instance, const QString &Name, const QString &ClassName, const TTypeKinds &Kinds)
{
    const std::optional<TqvProperty> p = qvFindProperty(Instance, Name, Kinds);
    if (!p) return false;
    if (ClassName.isEmpty()) return true;
    // A trailing * is dropped, so ClassName "TStrings" matches the adapter type "TStrings*".
    QByteArray type = p->TypeName();
    if (type.endsWith('*')) type.chop(1);
    return SameText(QString::fromLatin1(type), ClassName);
}

QString GetObjectFontName(const QObject *Instance)
{
    // A missing Font or a null font object leaves value null, and qvFindProperty returns nothing
    // for null, so the answer is empty text.
    const std::optional<TqvProperty> font = qvFindProperty(Instance, QStringLiteral("Font"), {TTypeKind::tkClass});
    const QObject *value = font ? font->GetObject(Instance) : nullptr;
    const std::optional<TqvProperty> family = qvFindProperty(value, QStringLiteral("Family"), tkStrings());
    return family ? family->GetStr(value) : QString();
}

static void appendMembers(const TqvProperty &Prop, TTypeKind Kind, TStrings *List)
{
    // Adapters have no enumeration members; a kind mismatch or a null list also adds nothing.
    if (!List || Prop.IsAdapter() || Prop.Kind() != Kind) return;
    List->AddStrings(GetEnumMemberNames(Prop.Info()));
}

void GetEnumMembers(const TqvProperty &Prop, TStrings *List) { appendMembers(Prop, TTypeKind::tkEnumeration, List); }
void GetSetMembers(const TqvProperty &Prop, TStrings *List) { appendMembers(Prop, TTypeKind::tkSet, List); }
