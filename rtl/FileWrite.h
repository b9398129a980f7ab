#pragma once
// Writing files so that a write cut short never destroys the previous file.

#include "rtl/SysUtils.h"

#include <QString>

class QByteArray;
class QSaveFile;

// A file that could not be written. The message names the file and the reason; both are
// kept apart too, so that a program can word the failure in its user's language.
class EFileWriteError : public EFileError
{
public:
    EFileWriteError(const QString &FileName, const QString &Reason);
    const QString &FileName() const { return FFileName; }
    // The system's reason ("Permission denied", as Qt words it), "" when none is known.
    const QString &Reason() const { return FReason; }

private:
    QString FFileName, FReason;
};

// Flushes File and commits it only when every byte reached the disk: QSaveFile's own
// commit() puts a file in place whose last write failed (a full disk, a size limit).
// On failure Reason (when given) receives the system's reason ("No space left on
// device"), which cancelling the write would otherwise replace.
bool CommitSaveFile(QSaveFile &File, QString *Reason = nullptr);

// Writes Bytes to FileName through a temporary file renamed over it, so that a write
// cut short (a full disk, a size limit, a crash) leaves the previous file whole.
// EFileWriteError names the file and the system's reason. With FollowLinks false a symbolic
// link in FileName's place is replaced, never written through.
void WriteFileAtomically(const QString &FileName, const QByteArray &Bytes, bool FollowLinks = true);

// One version of a file: a write through a temporary file gives it a new identity, so
// an unchanged stamp means nobody wrote the file since it was taken. A missing file's
// stamp is empty.
struct TFileStamp
{
    quint64 Device = 0, Inode = 0;
    qint64 Size = -1, ModifiedNs = 0;
    static TFileStamp Of(const QString &FileName);
    // The stamp of the file open under the descriptor Fd (empty when it cannot be asked).
    static TFileStamp OfOpen(int Fd);
    bool operator==(const TFileStamp &Other) const
    {
        return Device == Other.Device && Inode == Other.Inode && Size == Other.Size && ModifiedNs == Other.ModifiedNs;
    }
    bool operator!=(const TFileStamp &Other) const { return !(*this == Other); }
};
