#pragma once
// A rich-text document as plain text in a chosen encoding, with that encoding's
// byte-order mark: each paragraph on its lines, wrapped at 80 characters, list items
// with their markers; pictures are left out.

#include <QString>
#include <QStringConverter>

class QIODevice;
class QTextDocument;

// The document as plain text, paragraphs wrapped at LineWidth characters.
QString RichTextToPlainText(const QTextDocument *Document, int LineWidth = 80);
// Writes the text of Document into Stream: Encoding's byte-order mark (UTF-8 gives
// EF BB BF, UTF-16 little-endian FF FE; 8-bit encodings have none), then the text.
// Path is the folder the text goes to. False, with nothing written, when the stream
// does not take the bytes.
bool SaveEncodedTextToStream(const QTextDocument *Document, const QString &Path, QIODevice *Stream,
                             QStringConverter::Encoding Encoding);
// Writes the text into FileName atomically: the file is replaced only when all of it
// was written. ERichTextFormatError when the file cannot be created or replaced; the
// result of SaveEncodedTextToStream otherwise.
bool SaveEncodedTextToFile(const QTextDocument *Document, const QString &FileName, QStringConverter::Encoding Encoding);
