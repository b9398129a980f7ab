#pragma once
// The folder of the forms' stored translation data (the build makes it), one file per
// form class (named as qvFormTranslationResource names them). New data is staged
// first and read back from the stage, so an inherited form is built on its ancestor's
// new data; nothing reaches the disk until Commit, and then every file is saved
// atomically.

#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class TqvFormDataFolder
{
public:
    explicit TqvFormDataFolder(const QString &Path) : FPath(Path) {}
    QString Path() const { return FPath; }
    QString FileName(const QString &FormClass) const;

    // The staged data of the class, else its file's; none when there is neither.
    // Exception (ReadError) when the file cannot be read.
    std::optional<QByteArray> Read(const QString &FormClass) const;
    void Stage(const QString &FormClass, const QByteArray &Data) { FStaged.insert(FormClass, Data); }
    QStringList Staged() const { return FStaged.keys(); }
    // Saves every staged file (the folder is created when missing); the files written.
    QStringList Commit();

    // "Cannot read the translation data of <class>: <file>: <reason>".
    Exception ReadError(const QString &FormClass, const QString &Reason) const;

private:
    QString FPath;
    QMap<QString, QByteArray> FStaged;
};
