#pragma once
// Reads DOCX: the document part with the run and paragraph properties its styles
// give (defaults, based-on chains, paragraph and character styles), numbering,
// hyperlinks (relationships, anchors and HYPERLINK fields) and embedded PNG and JPEG
// pictures. Linked pictures are never fetched.

#include "richtext/RichTextDocument.h"
#include "richtext/formats/RichTextFormatError.h"

#include <QByteArray>
#include <memory>

namespace DocxReader {
// Whether Data is a zip archive holding word/document.xml.
bool IsDocx(const QByteArray &Data);
// A new document with Data's content; ERichTextFormatError when Data is no DOCX,
// breaks a limit (entries, inflated size, nesting) or declares a document type.
std::unique_ptr<TRichTextDocument> Read(const QByteArray &Data);
// Reads Data in place of Target's text as one edit (no copy of a new document, which
// a long file makes slow). On ERichTextFormatError that edit may hold what was read
// so far: the caller takes it back.
void ReadInto(const QByteArray &Data, QTextDocument *Target);
} // namespace DocxReader
