#pragma once
// Large buffers that are filled at once.

#include <QtGlobal>

// Asks for huge pages under the whole 2 MiB steps of a large buffer about to be
// filled: fresh memory is otherwise faulted in a page at a time, which on some
// machines costs more than filling it. Advice only; smaller buffers are left alone.
void AdviseHugePages(const void *Data, qsizetype Size);
