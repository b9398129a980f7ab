/*
 * Turns encoded picture bytes into image resources of a document, and turns those resources back
 * into images. TRichTextPictureSink::Add checks each picture against byte, count, side and
 * total-pixel limits before it decodes anything. It then stores the QImage under a fresh
 * "picture:n" name. The sink seeds its numbering from UnusedName on its first call and counts up
 * from there, so one sink hands out rising names. Image reads a stored resource back whatever form
 * it was added in, and Png encodes an image for a writer.
 */
#include "richtext/formats/RichTextPictures.h"

#include "richtext/RichTextStream.h"
#include "richtext/formats/RichTextFormatError.h"

#include <QBuffer>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>

Q_LOGGING_CATEGORY(lcRichTextPictures, "veltora.richtext.formats")

QString TRichTextPictureSink::Add(const QByteArray &Encoded, QSize *Size)
{
    // FPixelsLeft starts at -1, so the budget is filled on the first call and then shared by every
    // picture this sink adds. For example, after a 100x50 picture, 5000 fewer pixels remain.
    if (FPixelsLeft < 0) FPixelsLeft = RichTextStream::MaxPicturePixels;
    // A picture is refused before any decoding when its bytes are empty, exceed MaxPictureBytes,
    // or when MaxPictures pictures were already added.
    if (Encoded.isEmpty() || Encoded.size() > RichTextFormatLimits::MaxPictureBytes ||
        FCount >= RichTextStream::MaxPictures) {
        qCWarning(lcRichTextPictures) << "A picture is left out: too large or too many pictures.";
        return QString();
    }
    QBuffer buffer;
    buffer.setData(Encoded);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // QImageReader::size() reads only the header, so the side and pixel limits are checked before
    // the image is decoded into memory. The width is widened to qint64 before multiplying, so two
    // large sides cannot overflow int.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > RichTextStream::MaxPictureSide ||
        size.height() > RichTextStream::MaxPictureSide || qint64(size.width()) * size.height() > FPixelsLeft) {
        qCWarning(lcRichTextPictures) << "A picture is left out: no picture, or larger than a rich text takes.";
        return QString();
    }
    const QImage image = reader.read();
    // A failed decode, or one whose size differs from what the header promised, is refused. Such a
    // picture takes nothing from the count or the pixel budget.
    if (image.isNull() || image.size() != size) return QString();
    FPixelsLeft -= qint64(size.width()) * size.height();
    ++FCount;
    // A document that has texts of its own (which undo brings back) keeps their pictures.
    if (m_nextName < 0) m_nextName = RichTextPictures::UnusedName(FDocument).mid(8).toInt();
    // m_nextName is seeded once from UnusedName; mid(8) drops the eight-character "picture:"
    // prefix. The loop also skips names that a resource already holds. For example, with
    // m_nextName 4 and picture:4 taken, Add returns picture:5 and leaves m_nextName at 6.
    QString name;
    do name = QStringLiteral("picture:%1").arg(m_nextName++);
    while (FDocument->resource(QTextDocument::ImageResource, QUrl(name)).isValid());
    FDocument->addResource(QTextDocument::ImageResource, QUrl(name), image);
    // Size receives the decoded pixel size, which the caller uses when the file gives no display
    // size.
    if (Size) *Size = size;
    return name;
}

namespace RichTextPictures {

// A resource may have been added as a QImage, a QPixmap or still-encoded bytes, and each is turned
// into a QImage. Any other type, or no resource at all, gives a null image.
QImage Image(const QTextDocument *Document, const QString &Name)
{
    const QVariant v = Document->resource(QTextDocument::ImageResource, QUrl(Name));
    if (v.metaType() == QMetaType::fromType<QImage>()) return v.value<QImage>();
    if (v.metaType() == QMetaType::fromType<QPixmap>()) return v.value<QPixmap>().toImage();
    QImage image;
    if (v.metaType() == QMetaType::fromType<QByteArray>()) image.loadFromData(v.toByteArray());
    return image;
}

// Encodes through an in-memory QBuffer that writes straight into the returned byte array.
QByteArray Png(const QImage &Image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, "PNG");
    return png;
}
// A free name must be unused both by image formats in the text and by added resources. For
// example, formats naming picture:3 and picture:7 give next 8, and if a resource picture:8 exists
// the result is picture:9. A suffix that is no number reads as 0, so it pushes next to at least 1.
QString UnusedName(const QTextDocument *Document)
{
    int next = 0;
    for (const QTextFormat &f : Document->allFormats())
        if (f.isImageFormat()) {
            const QString name = f.toImageFormat().name();
            if (name.startsWith(QLatin1String("picture:"))) next = qMax(next, name.mid(8).toInt() + 1);
        }
    while (Document->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("picture:%1").arg(next))).isValid())
        ++next;
    return QStringLiteral("picture:%1").arg(next);
}
} // namespace RichTextPictures
