#pragma once
// Property access of the translation engine, by name. One function finds a property
// of any object: the published properties of the system's own classes (through the
// reflection layer), the class library's names that adapters give stock Qt widgets
// ("Caption", "Text", "Hint", "Items", "Lines", "ItemIndex", "TextPrompt", ...), and
// last any other Q_PROPERTY. A name none of them provides is no property: writing it
// never creates a dynamic property.

#include "rtl/TypInfo.h"

#include <QList>
#include <functional>
#include <optional>

// A property an adapter gives a stock Qt class. Object-valued adapter properties
// (string lists, collections) answer proxy objects that read and write the widget.
struct TqvAdapterProperty
{
    QString Name;
    TTypeKind Kind = TTypeKind::tkUnknown;
    QByteArray TypeName; // "QString", "int", "TStrings*", "TCollection*"
    std::function<QVariant(const QObject *)> Read;
    std::function<void(QObject *, const QVariant &)> Write; // empty: read-only
    std::function<bool(const QObject *)> Applies;           // empty: every instance of the class
};

// One property, published or adapted; both are read and written alike.
class TqvProperty
{
public:
    TqvProperty() = default;
    explicit TqvProperty(const TPropInfo &Info) : FInfo(Info) {}
    explicit TqvProperty(const TqvAdapterProperty *Adapter) : FAdapter(Adapter) {}

    bool IsValid() const { return FAdapter || FInfo.IsValid(); }
    bool IsAdapter() const { return FAdapter != nullptr; }
    QString Name() const;
    TTypeKind Kind() const;
    QByteArray TypeName() const;
    bool IsString() const;
    bool Readable() const;
    bool Writable() const;
    // The reflection layer's descriptor; invalid for an adapter property.
    const TPropInfo &Info() const { return FInfo; }
    // Same name (without regard to case) and same type.
    bool SameAs(const TqvProperty &Other) const;

    QString GetStr(const QObject *Instance) const;
    void SetStr(QObject *Instance, const QString &Value) const;
    qint64 GetOrd(const QObject *Instance) const;
    void SetOrd(QObject *Instance, qint64 Value) const;
    QObject *GetObject(const QObject *Instance) const;
    // The value as text (the reflection layer's conversions); strings as they are.
    QString GetText(const QObject *Instance) const;
    void SetText(QObject *Instance, const QString &Value) const;

private:
    TPropInfo FInfo;
    const TqvAdapterProperty *FAdapter = nullptr;
};

// The property Name of Instance (without regard to case), or none.
std::optional<TqvProperty> qvFindProperty(const QObject *Instance, const QString &Name,
                                          const TTypeKinds &Kinds = tkAny());
// The properties of Instance whose kind is in Kinds, sorted by name (CompareText):
// published properties of the system's classes and adapter properties; the raw
// Q_PROPERTYs Qt's own classes declare are not listed.
QList<TqvProperty> qvListProperties(const QObject *Instance, const TTypeKinds &Kinds = tkAny());
// Whether Info is declared by one of the system's classes rather than by Qt's.
bool qvIsPublishedProperty(const QObject *Instance, const TPropInfo &Info);

// ---- helpers the translation component reads and writes texts with ---------------

class TStrings;

// A process-wide hook every string the engine writes passes through first: it may
// change the value. Object is the written object (a list for list lines), PropName the
// property. None is installed by default.
using TqvStringChangeHook = std::function<void(QObject *Object, const QString &PropName, QString &Value)>;
extern TqvStringChangeHook qvInterceptStringChange;

// The object an object property holds; null when unassigned or for no object.
QObject *qvGetObjectProp(const QObject *Instance, const TqvProperty &Prop);
// Passes Value through the hook, then writes it; nothing for no object.
void qvSetStrProp(QObject *Instance, const TqvProperty &Prop, QString Value);
// Whether Instance has a property Name of a kind in Kinds and, when ClassName is given,
// whose object class is ClassName (without regard to case).
bool ObjectHasProperty(const QObject *Instance, const QString &Name, const QString &ClassName, const TTypeKinds &Kinds);
// The family of the object's "Font" property; empty when it has none.
QString GetObjectFontName(const QObject *Instance);
// Character sets are not kept apart on this platform.
inline int GetObjectFontCharset(const QObject *) { return 0; }
inline QString GetPropName(const TqvProperty &Prop) { return Prop.Name(); }
// Appends the member names of an enumeration (lowest first) or of a set's elements.
void GetEnumMembers(const TqvProperty &Prop, TStrings *List);
void GetSetMembers(const TqvProperty &Prop, TStrings *List);
