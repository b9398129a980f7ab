#include "app/WriteRefusal.h"

#include "app/StudioText.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {
// Read-only for us: write access is refused, or the entry is ours and its owner may not
// write it (root passes access() checks that its writes, without the override
// privilege, still fail).
bool readOnly(const QFileInfo &Info)
{
    return !Info.isWritable() || (Info.ownerId() == ::geteuid() && !(Info.permissions() & QFile::WriteOwner));
}
} // namespace

TWriteRefusal WriteRefusalOf(const QString &FileName)
{
    const QFileInfo file(FileName);
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir()) return TWriteRefusal::FolderMissing;
    if (file.isDir()) return TWriteRefusal::FolderInPlace;
    // The file is written beside itself and renamed into place: the folder must take both.
    if (readOnly(folder)) return TWriteRefusal::FolderReadOnly;
    if (file.exists() && readOnly(file)) return TWriteRefusal::FileReadOnly;
    return TWriteRefusal::Unknown;
}

QString WriteRefusalText(TqvCustomLang *Lang, const QString &FileName, const QString &SystemReason)
{
    const QFileInfo file(FileName);
    const auto text = [Lang](const char *Key, const char *English, const QString &Path) {
        return StudioText(Lang, QLatin1String(Key), QString::fromUtf8(English))
                .replace(QLatin1String("%s"), QDir::toNativeSeparators(Path));
    };
    switch (WriteRefusalOf(FileName)) {
    case TWriteRefusal::FolderMissing:
        return text("IDS_FolderMissing", "The folder \"%s\" does not exist.", file.absolutePath());
    case TWriteRefusal::FolderReadOnly:
        return text("IDS_FolderReadOnly", "The folder \"%s\" is read-only.", file.absolutePath());
    case TWriteRefusal::FileReadOnly:
        return text("IDS_FileReadOnly", "The file \"%s\" is read-only.", file.absoluteFilePath());
    case TWriteRefusal::FolderInPlace:
        return text("IDS_FolderInPlace", "\"%s\" is a folder, not a file.", file.absoluteFilePath());
    case TWriteRefusal::Unknown: break;
    }
    return SystemReason;
}
