#pragma once
// Why a file the studio writes was refused, as far as the file system tells it: the
// studio names the reason in the user's language, while the writer's own message is
// English and goes to the log only.

#include <QString>

class TqvCustomLang;

enum class TWriteRefusal
{
    Unknown, // nothing the file system shows (a full disk, a failed rename, ...)
    FolderMissing,
    FolderReadOnly,
    FileReadOnly, // an existing file that may not be replaced
    FolderInPlace // a folder where the file goes
};

// The reason a write of FileName was refused, judged after the write failed.
TWriteRefusal WriteRefusalOf(const QString &FileName);

// That reason as a sentence of Lang's form in its active language (the keys
// "IDS_FolderMissing", "IDS_FolderReadOnly", "IDS_FileReadOnly", "IDS_FolderInPlace"),
// naming the folder or file; when the file system shows none, SystemReason (the system's
// own words, which Qt's translation gives for the usual failures).
QString WriteRefusalText(TqvCustomLang *Lang, const QString &FileName, const QString &SystemReason = QString());
