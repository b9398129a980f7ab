// Feeds arbitrary bytes to the rich-text stream reader: every input must load or be
// refused with ERichTextStreamError, never crash; a loaded document must lay out, and
// its stream must load again and give the same bytes.
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextStream.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <cstdlib>

// Qt's font cache and the font libraries below it (fontconfig, FreeType, HarfBuzz)
// keep what they load for the life of the process; the leak checker would report it.
// Only allocations made inside them are left out, so a leak in our own code is still
// reported. Qt's libraries are built without frame pointers: the full unwinder is
// needed for an allocation's stack to reach the font code that made it.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libfreetype.so\n"
           "leak:libharfbuzz.so\n"
           "leak:QFontDatabasePrivate::\n"
           "leak:QFontCache::\n"
           "leak:QFontEngine\n"
           "leak:QFontconfigDatabase::\n"
           "leak:QFreetypeFace::\n";
}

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
