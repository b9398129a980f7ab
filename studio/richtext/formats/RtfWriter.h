#pragma once
// Writes a whole document as RTF that word processors open as it looks here: fonts,
// colours, character and paragraph properties, tabs, lists (list tables and the
// markers' text), links as HYPERLINK fields and pictures as PNG.

#include <QByteArray>

class QTextDocument;

namespace RtfWriter {
QByteArray Write(const QTextDocument *Document);
} // namespace RtfWriter
