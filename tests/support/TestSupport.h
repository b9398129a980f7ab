#pragma once
// Helpers shared by the tests.

#include <QByteArray>
#include <QString>

namespace TestSupport {
// The tests/ folder of the sources (fixtures live below it).
QString SourceDir();
// A fresh folder below the test's private HOME.
QString NewTempDir();
// Data compressed at the best level: windowBits 15 gives the zlib wrapper, 31 gzip.
QByteArray Deflate(const QByteArray &Data, int WindowBits = 15);
} // namespace TestSupport
