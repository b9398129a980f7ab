#pragma once
// The quick way through the XML the studio writes: UTF-8 with elements, attributes,
// text, CDATA, comments, the five predefined entities and character references. It
// builds the very tree QXmlStreamReader would build and declines everything else (a
// document type, processing instructions, another encoding, CR characters, names
// beyond plain ASCII letters and digits, control characters, nesting beyond the tree's
// MaxDepth and every error), so
// those documents go to the stream reader, which gives the one answer and the error
// texts for them.

#include "common/_VeltoraXMLTree.h"

#include <QByteArray>

class TVeltoraXMLScanner
{
public:
    // True when Bytes was read into Tree, which must be empty. False when the
    // document was declined; Tree then holds a part of it and must be cleared.
    // OnProgress, when set, is told the bytes scanned so far about every
    // TVeltoraXMLTree::ProgressStep bytes (not at the end).
    static bool Scan(const QByteArray &Bytes, TVeltoraXMLTree &Tree, const TVeltoraXMLTree::Progress &OnProgress = {});

private:
    class TRun;
};
