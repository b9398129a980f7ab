/*
 * Reads a device in 64 KiB pieces up to one byte past a limit. The buffer grows only as data
 * arrives, and progress is reported about every megabyte and once at the end.
 */
#include "rtl/FileRead.h"

#include <QIODevice>

QByteArray ReadAtMost(QIODevice &Device, qint64 Limit, const std::function<void(qint64 Done)> &OnRead)
{
    constexpr qint64 kPiece = 64 * 1024;
    constexpr qint64 kReportStep = 1024 * 1024;
    QByteArray out;
    qint64 reported = 0;
    // A file's size is known: one allocation of the right size in the usual case.
    if (!Device.isSequential()) out.reserve(qsizetype(qBound<qint64>(0, Device.size() - Device.pos(), Limit) + 1));
    while (out.size() <= Limit) {
        const qint64 want = qMin(kPiece, Limit + 1 - out.size());
        const qsizetype at = out.size();
        out.resize(at + qsizetype(want));
        const qint64 got = Device.read(out.data() + at, want);
        // Shrinks the buffer back to what read returned, dropping the unused tail. A -1 error
        // counts as zero bytes and ends the loop.
        out.resize(at + qsizetype(qMax<qint64>(got, 0)));
        if (got <= 0) break;
        if (OnRead && out.size() - reported >= kReportStep) OnRead(reported = out.size());
    }
    if (OnRead && out.size() != reported) OnRead(out.size());
    return out;
}
