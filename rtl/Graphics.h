#pragma once
// Bitmaps as persistent values: a plain bitmap saved as PNG, and a bitmap kept at
// several screen scales.

#include "rtl/Classes.h"

#include <QImage>

// An image; published properties: none (files store it as a PNG stream).
class TBitmap : public TPersistent
{
    Q_OBJECT
public:
    explicit TBitmap(QObject *parent = nullptr) : TPersistent(parent) {}
    void Assign(const TPersistent *Source) override;

    bool IsEmpty() const { return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0; }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    const QImage &Image() const { return FImage; }
    void SetImage(const QImage &image);
    void Clear() { SetImage(QImage()); }

    // PNG bytes; empty for an empty bitmap.
    QByteArray SaveToBytes() const;
    // False (bitmap unchanged) when the bytes are not an image this system reads.
    bool LoadFromBytes(const QByteArray &bytes);

Q_SIGNALS:
    void Changed();

private:
    QImage FImage;
};

// One scale of a multi-resolution bitmap.
class TFixedBitmapItem : public TCollectionItem
{
    Q_OBJECT
    Q_PROPERTY(float Scale READ Scale WRITE SetScale)
    Q_PROPERTY(TBitmap *Bitmap READ Bitmap WRITE SetBitmap)
public:
    explicit TFixedBitmapItem(TCollection *Collection = nullptr);
    float Scale() const { return FScale; }
    void SetScale(float v) { FScale = v; }
    TBitmap *Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap *b) { FBitmap->Assign(b); }

private:
    float FScale = 1;
    TBitmap *FBitmap;
};

// A bitmap at several scales; stored in one binary stream of its own:
// "VLMRB" 1, then per item the scale and the PNG bytes (little endian).
class TFixedMultiResBitmap : public TCollection
{
    Q_OBJECT
public:
    explicit TFixedMultiResBitmap(QObject *parent = nullptr);
    TFixedBitmapItem *Items(int i) const { return static_cast<TFixedBitmapItem *>(TCollection::Items(i)); }
    TFixedBitmapItem *Add() { return static_cast<TFixedBitmapItem *>(TCollection::Add()); }
    // The item of exactly that scale, or null.
    TFixedBitmapItem *ItemByScale(float scale) const;

    QByteArray SaveToBytes() const;
    // Replaces the items; an empty stream leaves no item. EReadError on a damaged stream.
    void LoadFromBytes(const QByteArray &bytes);
};
