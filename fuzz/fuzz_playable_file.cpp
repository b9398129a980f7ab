// The playable-file reader on arbitrary bytes, two ways: as a whole file (decrypt with
// a test key), and as the plain data of a correctly encrypted file (inflate, cut).
// Every input must be read or refused with an exception, never crash.
#include "_VeltoraPlayableFile.h"
#include "common/a_b.h"

#include <QCoreApplication>

namespace {
const QByteArray kKey = QByteArray(32, '\x3C').toBase64();
// A smaller cap than a real file's: a zlib bomb (one of the seeds) meets it after a
// megabyte, not hundreds, and the target goes on at many inputs a second. The
// corpus test reads the same bomb against a cap below its size as well.
constexpr qint64 kFuzzInflatedSize = 1024 * 1024;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QByteArray &file : {bytes, EncString(bytes, kKey, "::", QByteArray(16, '\x01'))}) {
        try {
            ExtractPlayerFormatText(DecodePlayableData(file, kKey, kFuzzInflatedSize));
        } catch (const Exception &) {}
    }
    return 0;
}
