/*
 * Makes paths absolute and follows links in the part that exists, even when the path ends in names
 * that do not exist yet.
 */
#include "app/FilePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

QString ResolvedPath(const QString &Path)
{
    QString existing = QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
    QStringList rest;
    // Climbs to the nearest existing ancestor and keeps the missing names to put back; for
    // /a/link/new.txt with no new.txt, /a/link is resolved and new.txt is appended.
    while (!QFileInfo::exists(existing) && existing != QDir::rootPath()) {
        rest.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).absolutePath();
    }
    QString resolved = QFileInfo(existing).canonicalFilePath();
    // canonicalFilePath is empty when nothing on the path exists, so the cleaned path is kept.
    if (resolved.isEmpty()) resolved = existing;
    for (const QString &part : rest) resolved = QDir(resolved).filePath(part);
    return resolved;
}

QString FileInResolvedFolder(const QString &FileName)
{
    if (FileName.isEmpty()) return FileName;
    const QFileInfo named(QDir::cleanPath(QFileInfo(FileName).absoluteFilePath()));
    return QDir(ResolvedPath(named.absolutePath())).filePath(named.fileName());
}
