// Feeds arbitrary bytes to the QVL and QVB translation file readers: every input must
// load or be refused with an exception, never crash. The regression corpus lives in
// tests/localization/fixtures/translation_files and is replayed by the tests.
#include "TranslationFileFuzzInput.h"
#include "rtl/SysUtils.h"

#include <QApplication>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        ReadTranslationFileFuzzInput(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (const Exception &) {}
    return 0;
}
