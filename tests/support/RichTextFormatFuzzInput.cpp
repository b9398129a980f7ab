/*
 * Runs one fuzz input through a full round trip. A refused read is a normal outcome; any failure
 * after that escapes.
 */
#include "RichTextFormatFuzzInput.h"

#include "richtext/formats/RichTextFileFormat.h"

#include <QAbstractTextDocumentLayout>
#include <cstdlib>

namespace RichTextFormatFuzzInput {

bool Feed(TRichFileFormat Format, const QByteArray &Data)
{
    std::unique_ptr<TRichTextDocument> doc;
    try {
        doc = ReadRichText(Data, Format);
    } catch (const ERichTextFormatError &) {
        return false;
    }
    // The fixed width and the size query make the document lay itself out, so the layout code runs
    // on whatever the reader built.
    doc->setTextWidth(300);
    (void)doc->documentLayout()->documentSize();
    try {
        (void)ReadRichText(WriteRichText(doc.get(), Format), Format);
    } catch (const ERichTextFormatError &) {
        std::abort(); // what we write must read
    }
    return true;
}
} // namespace RichTextFormatFuzzInput
