#pragma once
// HTML through QTextDocument, with pictures carried inside the HTML as data: URLs so
// that a written file shows them anywhere and a read one needs nothing outside it.

#include "richtext/RichTextDocument.h"

#include <QByteArray>
#include <memory>

namespace HtmlFormat {
// A complete HTML document in UTF-8 with every picture embedded.
QByteArray Write(const QTextDocument *Document);
// A new document from HTML bytes (their byte-order mark or meta charset, else UTF-8).
// Embedded PNG, JPEG and GIF pictures are kept within the rich-text limits; pictures,
// style sheets and links that point elsewhere are never fetched.
std::unique_ptr<TRichTextDocument> Read(const QByteArray &Data);
// Whether Data looks like HTML: a document type, <html>, <head> or <body> near its start.
bool IsHtml(const QByteArray &Data);
} // namespace HtmlFormat
