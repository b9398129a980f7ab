/*
 * Stores images as PNG, and multi-scale images in a versioned binary stream. A process-wide,
 * mutex-guarded cache lets repeated pictures be encoded and decoded once. On a cache miss, loading
 * reads the image size first and refuses huge images. The multi-scale loader checks every field
 * before any item is replaced.
 */
#include "rtl/Graphics.h"

#include <QBuffer>
#include <QDataStream>
#include <QHash>
#include <QImageReader>
#include <QMutex>

#include <optional>

namespace {
// Pictures repeat across tooltips (every tooltip of a kind carries the same one, and a
// file holds the same bytes for each): PNG bytes are kept per image and decoded images
// per bytes, so each distinct picture is encoded and decoded once. An image's cache key
// changes with its content, so a kept encoding never outlives what it encodes.
class TPictureCodecCache
{
public:
    static TPictureCodecCache &Instance()
    {
        static TPictureCodecCache cache;
        return cache;
    }
    QByteArray Encode(const QImage &Image)
    {
        {
            QMutexLocker lock(&FLock);
            const auto it = FEncoded.constFind(Image.cacheKey());
            if (it != FEncoded.cend()) return *it;
        }
        // The PNG is encoded outside the lock so other threads are not held up. Two threads may
        // encode the same image, and the second insert just overwrites the first.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Image.save(&buffer, "PNG");
        QMutexLocker lock(&FLock);
        // keep counts the new bytes first, since it may clear both maps. The insert that follows
        // then survives the reset.
        keep(bytes.size());
        FEncoded.insert(Image.cacheKey(), bytes);
        return bytes;
    }
    std::optional<QImage> Decoded(const QByteArray &Bytes)
    {
        QMutexLocker lock(&FLock);
        const auto it = FDecoded.constFind(Bytes);
        return it == FDecoded.cend() ? std::nullopt : std::optional<QImage>(*it);
    }
    void KeepDecoded(const QByteArray &Bytes, const QImage &Image)
    {
        QMutexLocker lock(&FLock);
        keep(Bytes.size() + Image.sizeInBytes());
        FDecoded.insert(Bytes, Image);
    }

private:
    // A bound on what is kept; past it the cache starts again.
    void keep(qint64 Bytes)
    {
        FKept += Bytes;
        // Past 32 MiB both maps are emptied and the count restarts at the entry being added. With
        // 30 MiB kept, a 4 MiB entry clears everything and leaves FKept at 4 MiB.
        if (FKept <= 32LL * 1024 * 1024) return;
        FEncoded.clear();
        FDecoded.clear();
        FKept = Bytes;
    }
    QMutex FLock;
    QHash<qint64, QByteArray> FEncoded;
    QHash<QByteArray, QImage> FDecoded;
    qint64 FKept = 0;
};
} // namespace

void TBitmap::Assign(const TPersistent *Source)
{
    if (auto *b = qobject_cast<const TBitmap *>(Source)) {
        SetImage(b->FImage);
        return;
    }
    TPersistent::Assign(Source);
}

void TBitmap::SetImage(const QImage &image)
{
    FImage = image;
    NotifyParentOfChange();
    Q_EMIT Changed();
}

QByteArray TBitmap::SaveToBytes() const
{
    if (IsEmpty()) return {};
    return TPictureCodecCache::Instance().Encode(FImage);
}

bool TBitmap::LoadFromBytes(const QByteArray &bytes)
{
    if (auto image = TPictureCodecCache::Instance().Decoded(bytes)) {
        SetImage(*image);
        return true;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Files come from other people: refuse images that would take unreasonable memory.
    const QSize size = reader.size();
    // Checked before decoding: 9000 by 8000 is 72 million pixels, over the 67108864 limit, so it
    // is refused. An unknown size goes on to read.
    if (size.isValid() && qint64(size.width()) * size.height() > 64LL * 1024 * 1024) return false;
    QImage image = reader.read();
    if (image.isNull()) return false;
    // Only successful decodes are cached, so failing bytes are tried again each time.
    TPictureCodecCache::Instance().KeepDecoded(bytes, image);
    SetImage(image);
    return true;
}

TFixedBitmapItem::TFixedBitmapItem(TCollection *Collection) : TCollectionItem(Collection), FBitmap(new TBitmap(this)) {}

TFixedMultiResBitmap::TFixedMultiResBitmap(QObject *parent)
    : TCollection(CollectionItemFactory<TFixedBitmapItem>(), parent)
{}

TFixedBitmapItem *TFixedMultiResBitmap::ItemByScale(float scale) const
{
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Scale() == scale) return Items(i);
    return nullptr;
}

static const char kMagic[] = "VLMRB";

QByteArray TFixedMultiResBitmap::SaveToBytes() const
{
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    s.writeRawData(kMagic, 5);
    // Version 1 and the item count follow the five magic bytes. The magic's terminating zero is
    // not written.
    s << quint8(1) << quint32(Count());
    for (int i = 0; i < Count(); ++i) {
        const QByteArray png = Items(i)->Bitmap()->SaveToBytes();
        s << Items(i)->Scale() << quint32(png.size());
        s.writeRawData(png.constData(), int(png.size()));
    }
    return out;
}

void TFixedMultiResBitmap::LoadFromBytes(const QByteArray &bytes)
{
    if (bytes.isEmpty()) {
        Clear();
        return;
    }
    QDataStream s(bytes);
    s.setByteOrder(QDataStream::LittleEndian);
    s.setFloatingPointPrecision(QDataStream::SinglePrecision);
    char magic[5];
    quint8 version = 0;
    quint32 count = 0;
    if (s.readRawData(magic, 5) != 5 || memcmp(magic, kMagic, 5) != 0)
        throw EReadError(QStringLiteral("Invalid multi-resolution bitmap stream"));
    s >> version >> count;
    // More than 64 items is taken as damage, which bounds the loop below.
    if (s.status() != QDataStream::Ok || version != 1 || count > 64)
        throw EReadError(QStringLiteral("Invalid multi-resolution bitmap stream"));
    struct Entry
    {
        float scale;
        QByteArray png;
    };
    QList<Entry> entries;
    for (quint32 i = 0; i < count; ++i) {
        Entry e;
        quint32 size = 0;
        s >> e.scale >> size;
        // A length larger than the whole input cannot be real, so it is refused before resize
        // allocates it.
        if (s.status() != QDataStream::Ok || size > quint32(bytes.size()))
            throw EReadError(QStringLiteral("Invalid multi-resolution bitmap stream"));
        e.png.resize(size);
        if (s.readRawData(e.png.data(), int(size)) != int(size))
            throw EReadError(QStringLiteral("Invalid multi-resolution bitmap stream"));
        entries.append(e);
    }
    // Items are cleared only after every entry has parsed, so a damaged stream leaves the
    // collection as it was.
    Clear();
    for (const Entry &e : entries) {
        TFixedBitmapItem *item = Add();
        item->SetScale(e.scale);
        // A PNG that fails to decode leaves that item's new bitmap empty, and no error is raised.
        if (!e.png.isEmpty()) item->Bitmap()->LoadFromBytes(e.png);
    }
}
