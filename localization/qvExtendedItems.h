#pragma once
// Extended translations: texts for any property reached by a path from the form
// ("Button1.Font.Family", "TfrmMain.Caption"), one text per language.

#include "rtl/Classes.h"
#include "rtl/TypInfo.h"

#include <QPointer>

class TqvCustomLang;
class TqvExtendedItems;

class TqvExtendedItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(bool IsRoot READ GetIsRoot)
    Q_PROPERTY(QString Identifier READ GetIdentifier WRITE SetIdentifier)
    Q_PROPERTY(TypInfo::TTypeKind PropertyType READ PropertyType WRITE SetPropertyType)
    Q_PROPERTY(QString Values READ Values WRITE SetValues STORED false)
    Q_PROPERTY(bool IsSubComponent READ IsSubComponent WRITE SetIsSubComponent)
    Q_CLASSINFO("Default.IsSubComponent", "False")
public:
    explicit TqvExtendedItem(TCollection *Collection) : TCollectionItem(Collection) {}

    // The path; with a related component its first part is that component's current
    // name (the form's class name when it is the form), so renaming keeps the item.
    QString GetIdentifier() const;
    void SetIdentifier(const QString &v) { FIdentifier = v; }
    TTypeKind PropertyType() const { return FPropertyType; }
    void SetPropertyType(TTypeKind v) { FPropertyType = v; }
    // The texts, one per language, each followed by the component's delimiter.
    QString Values() const { return FValues; }
    void SetValues(const QString &v) { FValues = v; }
    QObject *RelComponent() const { return FRelComponent; }
    void SetRelComponent(QObject *v) { FRelComponent = v; }
    bool IsSubComponent() const { return FIsSubComponent; }
    void SetIsSubComponent(bool v) { FIsSubComponent = v; }
    // The path begins with the form's class name and ".".
    bool GetIsRoot() const;

    void Assign(const TPersistent *Source) override;
    // "ValuesEx": FF FE and the values as UTF-16 little-endian.
    void DefineProperties(TFiler *Filer) override;
    void ReadValues(const QByteArray &Data);
    QByteArray WriteValues() const;

private:
    TqvCustomLang *lang() const;
    bool needWriteValuesEx(const QObject *Ancestor) const;
    QString FIdentifier;
    QString FValues;
    TTypeKind FPropertyType = TTypeKind::tkUnknown;
    QPointer<QObject> FRelComponent;
    bool FIsSubComponent = false;
};

class TqvExtendedItems : public TCollection
{
    Q_OBJECT
public:
    explicit TqvExtendedItems(TqvCustomLang *AOwner, QObject *parent = nullptr);
    TqvCustomLang *GetOwner() const { return FOwner; }
    TqvExtendedItem *Items(int Index) const { return static_cast<TqvExtendedItem *>(TCollection::Items(Index)); }
    TqvExtendedItem *Add() { return static_cast<TqvExtendedItem *>(TCollection::Add()); }
    // The first item whose path equals Path (letter case ignored), or null.
    TqvExtendedItem *Find(const QString &Path) const;

private:
    TqvCustomLang *FOwner;
};
