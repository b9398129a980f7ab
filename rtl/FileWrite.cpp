/*
 * Writes files through QSaveFile so that a failed write keeps the old file, and turns failures
 * into EFileWriteError carrying the system's reason. CommitSaveFile does the flush and commit that
 * WriteFileAtomically relies on. failureReason prefers Qt's text and falls back to errno, which
 * callers clear first. File stamps come from stat: device, inode, size and modification time.
 */
#include "rtl/FileWrite.h"

#include "rtl/SysUtils.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {
// The device's error text, or the system's last error where Qt kept none ("Unknown
// error" is what a closed device reports).
QString failureReason(const QFileDevice &File, int SavedErrno)
{
    const QString own = File.errorString();
    if (File.error() != QFileDevice::NoError && !own.isEmpty() && own != QLatin1String("Unknown error")) return own;
    return SavedErrno ? QString::fromLocal8Bit(std::strerror(SavedErrno)) : own;
}
} // namespace

bool CommitSaveFile(QSaveFile &File, QString *Reason)
{
    // Cleared so that a nonzero errno afterwards comes from the flush or the commit, not from an
    // earlier call.
    errno = 0;
    if (!File.flush() || File.error() != QFileDevice::NoError) {
        if (Reason) *Reason = failureReason(File, errno);
        // Cancelling discards the temporary file, so the reason is captured first. The target file
        // stays as it was.
        File.cancelWriting();
        return false;
    }
    if (File.commit()) return true;
    if (Reason) *Reason = failureReason(File, errno);
    return false;
}

EFileWriteError::EFileWriteError(const QString &FileName, const QString &Reason)
    : EFileError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, Reason).trimmed()), FFileName(FileName),
      FReason(Reason)
{}

void WriteFileAtomically(const QString &FileName, const QByteArray &Bytes, bool FollowLinks)
{
    // Only the link goes: the file it pointed at is never touched.
    if (!FollowLinks && QFileInfo(FileName).isSymLink() && !QFile::remove(FileName))
        throw EFileWriteError(FileName, QStringLiteral("It is a link that cannot be replaced."));
    QSaveFile file(FileName);
    QString reason;
    errno = 0;
    if (file.open(QIODevice::WriteOnly)) {
        if (file.write(Bytes) == Bytes.size()) {
            if (CommitSaveFile(file, &reason)) return;
        } else {
            reason = failureReason(file, errno);
            file.cancelWriting();
        }
    } else {
        reason = failureReason(file, errno);
    }
    throw EFileWriteError(FileName, reason);
}

namespace {
TFileStamp stampOf(const struct stat &Info)
{
    // Nanoseconds are seconds times 10^9 plus the nanosecond part, so two writes within one second
    // can still give different stamps.
    return {quint64(Info.st_dev), quint64(Info.st_ino), qint64(Info.st_size),
            qint64(Info.st_mtim.tv_sec) * 1000000000 + Info.st_mtim.tv_nsec};
}
} // namespace

TFileStamp TFileStamp::Of(const QString &FileName)
{
    struct stat info
    {};
    // A failed stat gives the default stamp, with Size -1, which equals every other missing file's
    // stamp.
    if (::stat(QFile::encodeName(FileName).constData(), &info) != 0) return {};
    return stampOf(info);
}

TFileStamp TFileStamp::OfOpen(int Fd)
{
    struct stat info
    {};
    if (::fstat(Fd, &info) != 0) return {};
    return stampOf(info);
}
