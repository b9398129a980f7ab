#pragma once
// Writes a whole document as DOCX (a zip of WordprocessingML parts): runs with their
// fonts and properties, paragraphs with alignment, indents, spacing, shading and tabs,
// lists as numbering definitions, links as hyperlink relationships and pictures as
// PNG media.

#include <QByteArray>

class QTextDocument;

namespace DocxWriter {
// ERichTextFormatError when the archive cannot be made.
QByteArray Write(const QTextDocument *Document);
} // namespace DocxWriter
