#pragma once
// Resident memory of the benchmark process, read from /proc/self.

#include <QFile>

// A field of /proc/self/status in bytes, -1 when it cannot be read.
inline qint64 statusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// How far resident memory rises above where it stood while Fn runs; -1 where the
// kernel cannot reset its high-water mark.
template <typename Fn>
inline qint64 peakResidentGrowth(Fn fn)
{
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) return -1;
    reset.close();
    const qint64 before = statusBytes("VmRSS:");
    fn();
    const qint64 peak = statusBytes("VmHWM:");
    return before < 0 || peak < 0 ? -1 : peak - before;
}
