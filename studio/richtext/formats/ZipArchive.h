#pragma once
// Zip archives in memory through libzip, for DOCX. Reading is bounded: the number of
// entries, the bytes one entry inflates to and all entries together (a zip bomb is
// refused with ERichTextFormatError before it fills memory).

#include <QByteArray>
#include <QList>
#include <QString>

struct zip;
struct zip_source;

class TZipReader
{
public:
    // ERichTextFormatError when Data is no zip archive or has too many entries.
    explicit TZipReader(const QByteArray &Data);
    ~TZipReader();
    TZipReader(const TZipReader &) = delete;
    TZipReader &operator=(const TZipReader &) = delete;

    bool Contains(const QString &Name) const;
    // The inflated bytes of entry Name; ERichTextFormatError when it is missing (unless
    // Optional, which gives no bytes), damaged or larger than the limits allow.
    QByteArray Read(const QString &Name, bool Optional = false);

private:
    QByteArray FData;
    zip *FZip = nullptr;
    qint64 FInflated = 0;
};

class TZipWriter
{
public:
    void Add(const QString &Name, const QByteArray &Data);
    // The archive's bytes; ERichTextFormatError when libzip fails.
    QByteArray Finish() const;

private:
    QList<QPair<QString, QByteArray>> FEntries;
};
