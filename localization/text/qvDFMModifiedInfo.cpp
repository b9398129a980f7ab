/*
 * Keeps a collection of change records, each holding a key, the list kind it belongs to, an
 * extended flag and old and new values. Find walks the items in collection order and gives up at
 * the first matching-kind key that sorts after the wanted one, so it relies on items staying
 * ordered by key. ReorderItem restores that order after a key changes. Assign copies another
 * collection record by record, and GetChangesCount counts by kind or by extended flag.
 */
#include "text/qvDFMModifiedInfo.h"

void TDFMModifiedInfoItem::Assign(const TPersistent *Source)
{
    if (auto *src = qobject_cast<const TDFMModifiedInfoItem *>(Source)) {
        FStringID = src->FStringID;
        TranslationList = src->TranslationList;
        IsExtended = src->IsExtended;
        NewValue = src->NewValue;
        OldValue = src->OldValue;
        return;
    }
    TCollectionItem::Assign(Source);
}

TDFMModifiedInfoItems::TDFMModifiedInfoItems(QObject *parent)
    : TCollection(CollectionItemFactory<TDFMModifiedInfoItem>(), parent)
{}

void TDFMModifiedInfoItems::Assign(const TPersistent *Source)
{
    auto *source = qobject_cast<const TDFMModifiedInfoItems *>(Source);
    if (!source) {
        TCollection::Assign(Source);
        return;
    }
    // Clearing would empty the source too, so self-assignment returns at once.
    if (source == this) return;
    Clear();
    for (int i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
}

TDFMModifiedInfoItem *TDFMModifiedInfoItems::Find(const QString &Key, TStringsType Kind, bool Extended) const
{
    for (int i = 0; i < Count(); ++i) {
        TDFMModifiedInfoItem *item = Items(i);
        if (item->TranslationList != Kind || item->IsExtended != Extended) continue;
        const int c = CompareText(item->StringID(), Key);
        if (c == 0) return item;
        // Stopping here is only correct while items are kept sorted by key.
        if (c > 0) return nullptr;
    }
    return nullptr;
}

int TDFMModifiedInfoItems::ReorderItem(TDFMModifiedInfoItem *Item)
{
    const int from = Item->Index();
    for (int i = 0; i < Count(); ++i) {
        if (CompareText(Items(i)->StringID(), Item->StringID()) <= 0) continue;
        // The item leaves its old place first, so a later target shifts down by one: from 1 with
        // the first larger key at 4 gives 3, just before that key.
        const int to = from < i ? i - 1 : i;
        Move(from, to);
        return to;
    }
    return 0;
}

int TDFMModifiedInfoItems::GetChangesCount(TStringsType Kind, bool Extended) const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i) {
        const TDFMModifiedInfoItem *item = Items(i);
        // With Extended set, Kind is not checked, so an extended item of any list counts.
        if (Extended ? item->IsExtended : (!item->IsExtended && item->TranslationList == Kind)) ++n;
    }
    return n;
}
