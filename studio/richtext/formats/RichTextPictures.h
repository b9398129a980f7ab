#pragma once
// Pictures between files and documents. A document read from a file holds its
// pictures as resources named "picture:n"; nothing else names a picture, so a name
// in a file never reaches the file system or the network.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QTextDocument;

// Adds the pictures of one file to a document within the rich-text stream's limits.
class TRichTextPictureSink
{
public:
    explicit TRichTextPictureSink(QTextDocument *Document) : FDocument(Document) {}
    // Decodes Encoded (PNG, JPEG, GIF, BMP) and adds it under a name the document has
    // not given out. Returns the picture's name, or an empty name when the bytes are
    // no picture or it would break a limit; the file then loads without that picture.
    QString Add(const QByteArray &Encoded, QSize *Size = nullptr);

private:
    QTextDocument *FDocument;
    int FCount = 0;
    qint64 FPixelsLeft = -1;
    int m_nextName = -1; // the number of the next name tried; -1 before the first
};

namespace RichTextPictures {
// The image a document shows under Name; a null image when it has none.
QImage Image(const QTextDocument *Document, const QString &Name);
// Image as PNG bytes.
QByteArray Png(const QImage &Image);
// A picture name ("picture:n") that neither a format nor a resource of Document uses.
QString UnusedName(const QTextDocument *Document);
} // namespace RichTextPictures
