/*
 * Rounds a buffer inward to whole steps and hands that span to madvise: huge-page advice in 2 MiB
 * steps, or a discard of whole system pages.
 */
#include "rtl/HugePages.h"

#include <sys/mman.h>
#include <unistd.h>

void AdviseHugePages(const void *Data, qsizetype Size)
{
#ifdef MADV_HUGEPAGE
    constexpr quintptr huge = 2 * 1024 * 1024;
    if (Size < qsizetype(2 * huge)) return;
    // Example: Data at 0x1FF000 with Size 5 MiB gives from 0x200000 and to 0x600000, so two huge
    // pages are advised.
    const quintptr from = (quintptr(Data) + huge - 1) & ~(huge - 1);
    const quintptr to = (quintptr(Data) + quintptr(Size)) & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(Data);
    Q_UNUSED(Size);
#endif
}

void ReleasePages(void *Data, qsizetype Size)
{
    static const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
    const quintptr from = (quintptr(Data) + page - 1) & ~(page - 1);
    const quintptr to = (quintptr(Data) + quintptr(Size)) & ~(page - 1);
    if (to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
}
