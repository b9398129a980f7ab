#pragma once
// Helpers shared by the tests.

#include <QString>

namespace TestSupport {
// The tests/ folder of the sources (fixtures live below it).
QString SourceDir();
// A fresh folder below the test's private HOME.
QString NewTempDir();
} // namespace TestSupport
