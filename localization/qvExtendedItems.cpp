/*
 * Streams and resolves extended translation items. Each item reaches its language component
 * through its collection's GetOwner. The identifier is rebuilt on every read, with the related
 * component's current name as its first segment. The values are stored as the binary property
 * "ValuesEx". They are written as FF FE followed by UTF-16 little-endian, and only when non-empty
 * and different from an ancestor item's values, unless the component uses inherited data. Reading
 * drops an optional four-byte prefix, then decodes UTF-16 little-endian after FF FE or hands other
 * bytes to qvDecodeText. Find matches identifiers with letter case ignored.
 */
#include "qvExtendedItems.h"

#include "qvComp.h"
#include "rtl/ComponentStream.h"
#include "text/qvTextCodec.h"

TqvCustomLang *TqvExtendedItem::lang() const
{
    auto *items = qobject_cast<TqvExtendedItems *>(Collection());
    return items ? items->GetOwner() : nullptr;
}

QString TqvExtendedItem::GetIdentifier() const
{
    if (!FRelComponent) return FIdentifier;
    // Only the first segment is replaced. For example, "Button1.Font.Name" whose related component
    // is now named "OkButton" reads "OkButton.Font.Name". When the related component is the form,
    // the segment is its class name, as in "TfrmMain.Caption".
    const qsizetype dot = FIdentifier.indexOf('.');
    // A stored path without a dot yields just the component's name.
    const QString rest = dot < 0 ? QString() : FIdentifier.mid(dot);
    TqvCustomLang *l = lang();
    const QObject *form = l ? l->OwnerObject() : nullptr;
    const QString first =
            FRelComponent == form ? QString::fromLatin1(form->metaObject()->className()) : FRelComponent->objectName();
    return first + rest;
}

bool TqvExtendedItem::GetIsRoot() const
{
    TqvCustomLang *l = lang();
    // Without a language component or owner, no item is a root item.
    if (!l || !l->OwnerObject()) return false;
    return GetIdentifier().startsWith(l->GetOwnerClassName() + '.');
}

void TqvExtendedItem::Assign(const TPersistent *Source)
{
    if (auto *src = qobject_cast<const TqvExtendedItem *>(Source)) {
        // The computed identifier is copied, not the related component, so the copy holds a fixed
        // path.
        FIdentifier = src->GetIdentifier();
        FValues = src->FValues;
        FPropertyType = src->FPropertyType;
        return;
    }
    TCollectionItem::Assign(Source);
}

void TqvExtendedItem::ReadValues(const QByteArray &Data)
{
    if (Data.isEmpty()) return;
    QByteArray bytes = Data;
    // A known four-byte prefix is removed before decoding when it is present.
    if (bytes.startsWith(QByteArray("\x4F\x04\x4E\x00", 4))) bytes.remove(0, 4);
    FValues = bytes.startsWith("\xFF\xFE") ? qvDecodeUTF16LE(bytes.mid(2)) : qvDecodeText(bytes);
}

QByteArray TqvExtendedItem::WriteValues() const
{
    // Empty values produce empty data.
    if (FValues.isEmpty()) return QByteArray();
    return QByteArray("\xFF\xFE") + qvEncodeUTF16LE(FValues);
}

bool TqvExtendedItem::needWriteValuesEx(const QObject *Ancestor) const
{
    if (FValues.isEmpty()) return false;
    auto *ancestor = qobject_cast<const TqvExtendedItem *>(Ancestor);
    // An item with no ancestor counterpart always writes its non-empty values.
    if (!ancestor) return true;
    TqvCustomLang *l = lang();
    // With inherited data on, an item that has an ancestor never writes its own values.
    if (l && l->UseInheritedData()) return false;
    return FValues != ancestor->FValues;
}

void TqvExtendedItem::DefineProperties(TFiler *Filer)
{
    Filer->DefineBinaryProperty(
            QStringLiteral("ValuesEx"), [this](const QByteArray &Data) { ReadValues(Data); },
            [this] { return WriteValues(); }, needWriteValuesEx(Filer->Ancestor()));
}

TqvExtendedItems::TqvExtendedItems(TqvCustomLang *AOwner, QObject *parent)
    : TCollection(CollectionItemFactory<TqvExtendedItem>(), parent), FOwner(AOwner)
{}

TqvExtendedItem *TqvExtendedItems::Find(const QString &Path) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(Items(i)->GetIdentifier(), Path)) return Items(i);
    return nullptr;
}
