#pragma once
// Markdown of a rich text, written by us rather than Qt (which wraps lines inside
// words, writes underline as emphasis and names pictures it does not carry): one line
// per paragraph, "#" headings, lists with their own first numbers, links, bold,
// italic, strike-out, underline as <u>, pictures as data: URLs.

#include <QByteArray>

class QTextDocument;

namespace MarkdownWriter {
// Document as Markdown in UTF-8 (CommonMark with the common strike-out).
QByteArray Write(const QTextDocument *Document);
} // namespace MarkdownWriter
