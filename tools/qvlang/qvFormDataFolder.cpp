/*
 * Maps form classes to data files under FPath. Reads are served from the stage before the disk,
 * and Commit writes the stage out.
 */
#include "qvFormDataFolder.h"

#include "qvFormTranslations.h"
#include "qvQVLFile.h"
#include "rtl/SysUtils.h"

#include <QDir>
#include <QFile>

QString TqvFormDataFolder::FileName(const QString &FormClass) const
{
    return qvFormTranslationResource(FormClass, FPath);
}

Exception TqvFormDataFolder::ReadError(const QString &FormClass, const QString &Reason) const
{
    return Exception(QStringLiteral("Cannot read the translation data of %1: %2: %3")
                             .arg(FormClass, QDir::toNativeSeparators(FileName(FormClass)), Reason));
}

std::optional<QByteArray> TqvFormDataFolder::Read(const QString &FormClass) const
{
    // Staged data wins, even when a file exists for the class.
    const auto staged = FStaged.constFind(FormClass);
    if (staged != FStaged.constEnd()) return *staged;
    QFile file(FileName(FormClass));
    // A missing file is not an error: it means the class has no stored data.
    if (!file.exists()) return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) throw ReadError(FormClass, file.errorString());
    return file.readAll();
}

QStringList TqvFormDataFolder::Commit()
{
    QStringList written;
    // With an empty stage nothing on disk is touched, not even the folder.
    if (FStaged.isEmpty()) return written;
    if (!QDir().mkpath(FPath)) throw Exception(QStringLiteral("Cannot create the folder %1").arg(FPath));
    // QMap iteration saves the files in class-name order. The stage is cleared only after every
    // file in the loop is saved.
    for (auto it = FStaged.constBegin(); it != FStaged.constEnd(); ++it) {
        qvSaveFileAtomically(FileName(it.key()), it.value());
        written.append(FileName(it.key()));
    }
    FStaged.clear();
    return written;
}
