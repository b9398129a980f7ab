#pragma once
// Large buffers that are filled at once, or given back in parts.

#include <QtGlobal>

// Asks for huge pages under the whole 2 MiB steps of a large buffer about to be
// filled: fresh memory is otherwise faulted in a page at a time, which on some
// machines costs more than filling it. Advice only; smaller buffers are left alone.
void AdviseHugePages(const void *Data, qsizetype Size);

// Gives the whole pages inside [Data, Data + Size) back to the system while the buffer
// stays allocated: what was there is gone and reads as zeros. For the parts of a large
// array its holder is done with; the bytes at either end that share a page with the
// rest are left alone.
void ReleasePages(void *Data, qsizetype Size);
