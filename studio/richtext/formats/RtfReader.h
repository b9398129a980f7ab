#pragma once
// Reads RTF: text in the code pages \ansicpg and the fonts' character sets name, \uN
// with \uc, font and colour tables, character and paragraph properties, tabs, lists
// (the list tables, and the older \pn paragraphs), HYPERLINK fields and PNG and JPEG
// pictures. Destinations it does not know are skipped.

#include "richtext/RichTextDocument.h"
#include "richtext/formats/RichTextFormatError.h"

#include <QByteArray>
#include <memory>

namespace RtfReader {
// Whether Data begins like an RTF document.
bool IsRtf(const QByteArray &Data);
// A new document with Data's content; ERichTextFormatError when Data is no RTF or
// breaks a limit (nesting depth, groups, paragraphs, size).
std::unique_ptr<TRichTextDocument> Read(const QByteArray &Data);
} // namespace RtfReader
