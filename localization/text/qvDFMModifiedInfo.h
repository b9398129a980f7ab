#pragma once
// The record of the translation changes list building makes while a form is designed.

#include "rtl/Classes.h"
#include "text/qvConsts.h"

class TDFMModifiedInfoItem : public TCollectionItem
{
    Q_OBJECT
public:
    explicit TDFMModifiedInfoItem(TCollection *Collection) : TCollectionItem(Collection) {}
    QString StringID() const { return FStringID; }
    void SetStringID(const QString &v) { FStringID = v; }
    void Assign(const TPersistent *Source) override;

    TStringsType TranslationList = TStringsType::stCaptions;
    bool IsExtended = false;
    QString NewValue, OldValue;

private:
    QString FStringID;
};

class TDFMModifiedInfoItems : public TCollection
{
    Q_OBJECT
public:
    explicit TDFMModifiedInfoItems(QObject *parent = nullptr);
    TDFMModifiedInfoItem *Items(int Index) const
    {
        return static_cast<TDFMModifiedInfoItem *>(TCollection::Items(Index));
    }
    TDFMModifiedInfoItem *Add() { return static_cast<TDFMModifiedInfoItem *>(TCollection::Add()); }
    // From another record: emptied, then a copy of every item.
    void Assign(const TPersistent *Source) override;
    // Items of that kind and flag in order: the one whose key equals Key (letter case
    // ignored); a key that sorts after Key ends the search with none.
    TDFMModifiedInfoItem *Find(const QString &Key, TStringsType Kind, bool Extended) const;
    // Moves Item before the first item whose key sorts after its own and returns its
    // new index; 0 when no key sorts after it (the item stays).
    int ReorderItem(TDFMModifiedInfoItem *Item);
    // Flag off: items of that kind that are not extended; on: all extended items.
    int GetChangesCount(TStringsType Kind, bool Extended) const;
};
