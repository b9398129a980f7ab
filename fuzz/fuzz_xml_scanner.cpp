// Feeds arbitrary bytes to the quick XML scanner: whatever it reads itself, the stream
// reader must read too, into the same tree; anything else may be declined, never crash.
#include "XmlTreePicture.h"
#include "common/_VeltoraXMLScanner.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TVeltoraXMLTree scanned;
    if (!TVeltoraXMLScanner::Scan(bytes, scanned)) return 0;
    TVeltoraXMLTree reference;
    TVeltoraXMLTree::ParseError error;
    if (!reference.ParseWithStreamReader(bytes, error)) {
        std::fprintf(stderr, "scanned, but the stream reader says: %s\n", qPrintable(error.Message));
        std::abort();
    }
    if (XmlTreePicture(scanned) != XmlTreePicture(reference)) {
        std::fprintf(stderr, "the scanner's tree differs from the stream reader's\n");
        std::abort();
    }
    return 0;
}
