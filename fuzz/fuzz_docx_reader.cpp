// Feeds arbitrary bytes to the DOCX reader: every input must read or be refused with
// ERichTextFormatError, never crash or run out of memory; a document read must lay
// out, be written as DOCX again and read back.
#include "FontCacheLeaks.h"
#include "RichTextFormatFuzzInput.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RichTextFormatFuzzInput::Feed(rffDOCX,
                                  QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
