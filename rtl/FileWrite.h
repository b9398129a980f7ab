#pragma once
// Writing files so that a write cut short never destroys the previous file.

#include <QString>

class QByteArray;
class QSaveFile;

// Flushes File and commits it only when every byte reached the disk: QSaveFile's own
// commit() puts a file in place whose last write failed (a full disk, a size limit).
// On failure Reason (when given) receives the system's reason ("No space left on
// device"), which cancelling the write would otherwise replace.
bool CommitSaveFile(QSaveFile &File, QString *Reason = nullptr);

// Writes Bytes to FileName through a temporary file renamed over it, so that a write
// cut short (a full disk, a size limit, a crash) leaves the previous file whole.
// EFileError names the file and the system's reason. With FollowLinks false a symbolic
// link in FileName's place is replaced, never written through.
void WriteFileAtomically(const QString &FileName, const QByteArray &Bytes, bool FollowLinks = true);
