#pragma once
// The object model that published properties live on: persistent objects with
// Assign, components with a name and an owner, string lists and collections.

#include "rtl/SysUtils.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class TFiler;
struct TComponentNameIndex;

// An event handler is a plain callback; Sender is the object that raised the event.
using TNotifyEvent = std::function<void(QObject *Sender)>;

// An object whose published properties (its Q_PROPERTYs) are its persistent state.
class TPersistent : public QObject
{
    Q_OBJECT
public:
    explicit TPersistent(QObject *parent = nullptr) : QObject(parent) {}
    // Copies the state of Source into this object. The default asks Source to
    // AssignTo this object, and fails for unrelated classes.
    virtual void Assign(const TPersistent *Source);
    QString ClassName() const { return QString::fromLatin1(metaObject()->className()); }
    // Declares custom properties a component stream carries beside the published ones
    // (Filer->DefineProperty / DefineBinaryProperty, see ComponentStream.h).
    virtual void DefineProperties(TFiler *Filer) { Q_UNUSED(Filer); }
    // Whether a component stream writes published property Name now (a property that
    // holds its default value need not be written).
    virtual bool IsPropertyStored(const QString &Name) const
    {
        Q_UNUSED(Name);
        return true;
    }
    // A sub-object held as this object's QObject child (a fill, margins, a gradient's
    // points) changed: one virtual call in place of a connection per sub-object, of
    // which a tooltip would otherwise hold over a thousand. Called before the
    // sub-object's Changed signal, and not while its signals are blocked.
    virtual void SubObjectChanged(TPersistent *Sub) { Q_UNUSED(Sub); }
    // For an object property whose object this one makes only on first use (a brush's
    // gradient, which most brushes never need): while it is not made, a shared object
    // that holds the defaults it would be made with, to be read and never changed;
    // nullptr once it is made, and for every other property. The property's accessor
    // makes it; reading through this does not.
    virtual const TPersistent *UnmadeSubObject(const char *PropName) const
    {
        Q_UNUSED(PropName);
        return nullptr;
    }

protected:
    // Tells the parent that this sub-object changed (SubObjectChanged).
    void NotifyParentOfChange();
    // Keeps the name index of the owner above in step with components arriving here.
    void childEvent(QChildEvent *event) override;
    virtual void AssignTo(TPersistent *Dest) const;
    [[noreturn]] void AssignError(const TPersistent *Source) const;
};

// A named object. Its owner is the nearest ancestor that owns components; names are
// unique (without regard to case) among the components of one owner.
class TComponent : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    Q_PROPERTY(qint64 Tag READ Tag WRITE SetTag)
    Q_CLASSINFO("Default.Tag", "0")
public:
    explicit TComponent(TComponent *AOwner = nullptr);
    ~TComponent() override;

    QString Name() const { return FName; }
    virtual void SetName(const QString &NewName); // EComponentError on an invalid or duplicate name
    qint64 Tag() const { return FTag; }
    void SetTag(qint64 v) { FTag = v; }

    TComponent *Owner() const;
    // Components whose owner is this one, in creation order.
    QList<TComponent *> Components() const;
    int ComponentCount() const { return Components().size(); }
    TComponent *FindComponent(const QString &AName) const;
    // Takes over AComponent as an owned component (the class library's InsertComponent).
    void InsertComponent(TComponent *AComponent);
    void RemoveComponent(TComponent *AComponent);

    // Whether this component owns the components below it; controls do not.
    virtual bool OwnsComponents() const { return true; }
    // Set for objects that belong to their owner's persistent state (a tooltip's
    // dimmed background); such objects are written with their owner.
    bool IsSubComponent() const { return FSubComponent; }
    void SetSubComponent(bool v) { FSubComponent = v; }
    // The class library's "loading" state while a stream or file is being read.
    bool IsLoading() const { return FLoading; }
    void SetLoading(bool v) { FLoading = v; }
    virtual void Loaded() {}
    // The components a component stream writes as this one's children, in order: the
    // components it owns, subcomponents excepted (they are written as properties).
    virtual QList<TComponent *> GetChildren() const;

private:
    friend class TPersistent;
    static TComponent *OwnerFrom(const QObject *node);
    void indexArrived(QObject *node) const;
    void collectOwned(const QObject *node, QList<TComponent *> &out) const;
    TComponent *findOwned(const QObject *node, const QString &AName) const;
    QString FName;
    qint64 FTag = 0;
    bool FSubComponent = false;
    bool FLoading = false;
    // Built on an owner's first FindComponent and kept in step from then on, so name
    // checks do not search every sibling (loading N components would cost N^2).
    mutable std::unique_ptr<TComponentNameIndex> FNameIndex;
};

// A list of lines. Text joins with CR LF; the lines may carry objects (not owned).
class TStrings : public TPersistent
{
    Q_OBJECT
public:
    explicit TStrings(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;

    int Count() const { return int(FLines.size()); }
    QString operator[](int i) const { return Strings(i); }
    QString Strings(int i) const;
    void SetStrings(int i, const QString &s);
    QObject *Objects(int i) const;
    void SetObjects(int i, QObject *o);
    const QStringList &Lines() const { return FLines; }

    virtual int Add(const QString &s);
    int AddObject(const QString &s, QObject *o);
    virtual void Insert(int i, const QString &s);
    void InsertObject(int i, const QString &s, QObject *o);
    void Delete(int i);
    void Move(int from, int to);
    void Exchange(int a, int b);
    void Clear();
    void AddStrings(const QStringList &lines);
    virtual int IndexOf(const QString &s) const; // without regard to case
    int IndexOfObject(const QObject *o) const;
    int IndexOfName(const QString &name) const;

    // CR LF after every line; setting splits at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString &text);
    // Lines separated by commas; lines holding blanks, commas or quotes are quoted
    // with " and inner quotes doubled.
    QString CommaText() const;
    void SetCommaText(const QString &text);
    QString DelimitedText(QChar delimiter, QChar quote) const;
    void SetDelimitedText(const QString &text, QChar delimiter, QChar quote, bool strictDelimiter = false);

    // name=value lines
    QString Names(int i) const;
    QString ValueFromIndex(int i) const;
    QString Values(const QString &name) const;
    void SetValues(const QString &name, const QString &value);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();
    bool Updating() const { return FUpdateCount > 0; }

Q_SIGNALS:
    void Changed();

protected:
    void changed();
    void checkIndex(int i) const;
    QStringList FLines;
    QList<QPointer<QObject>> FObjects;
    int FUpdateCount = 0;
};

// The class library's TStringList: optionally sorted, with a duplicates rule.
class TStringList : public TStrings
{
    Q_OBJECT
public:
    enum class TDuplicates
    {
        dupIgnore,
        dupAccept,
        dupError
    };
    explicit TStringList(QObject *parent = nullptr) : TStrings(parent) {}
    bool Sorted() const { return FSorted; }
    void SetSorted(bool v);
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool v);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates d) { FDuplicates = d; }
    int Add(const QString &s) override;
    void Insert(int i, const QString &s) override;
    int IndexOf(const QString &s) const override;
    // Binary search in a sorted list: true and the index when found, else the insert position.
    bool Find(const QString &s, int &index) const;
    void Sort();

private:
    int compare(const QString &a, const QString &b) const;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
};

class TCollection;

// One item of a collection; its published properties are its state.
class TCollectionItem : public TPersistent
{
    Q_OBJECT
public:
    explicit TCollectionItem(TCollection *Collection = nullptr);
    TCollection *Collection() const { return FCollection; }
    int Index() const;

private:
    friend class TCollection;
    TCollection *FCollection = nullptr;
};

// An owned, ordered list of items of one class, created by the collection.
class TCollection : public TPersistent
{
    Q_OBJECT
public:
    using ItemFactory = std::function<TCollectionItem *(TCollection *)>;
    explicit TCollection(ItemFactory factory, QObject *parent = nullptr);
    ~TCollection() override;
    void Assign(const TPersistent *Source) override;

    int Count() const { return int(FItems.size()); }
    TCollectionItem *Items(int i) const;
    TCollectionItem *Add();
    TCollectionItem *Insert(int i);
    void Delete(int i);
    void Clear();
    void Move(int from, int to);
    virtual void Update(TCollectionItem *) {}

private:
    ItemFactory FFactory;
    QList<TCollectionItem *> FItems;
};

// A collection whose items are of class Item.
template <typename Item>
TCollection::ItemFactory CollectionItemFactory()
{
    return [](TCollection *c) -> TCollectionItem * { return new Item(c); };
}
