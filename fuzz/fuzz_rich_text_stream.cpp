// Feeds arbitrary bytes to the rich-text stream reader: every input must load or be
// refused with ERichTextStreamError, never crash; a loaded document must lay out, and
// its stream must load again and give the same bytes.
#include "FontCacheLeaks.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextStream.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TRichTextDocument doc;
    try {
        RichTextStream::Load(bytes, &doc);
    } catch (const ERichTextStreamError &) {
        return 0;
    }
    doc.setTextWidth(300);
    (void)doc.documentLayout()->documentSize();
    const QByteArray saved = RichTextStream::Save(&doc);
    TRichTextDocument again;
    RichTextStream::Load(saved, &again);
    if (RichTextStream::Save(&again) != saved) std::abort();
    return 0;
}
