#pragma once
// File names as the studio keeps them, whatever folder it was started in.

#include <QString>

// Path made absolute, with its existing folders resolved (links followed) and the rest
// appended as named.
QString ResolvedPath(const QString &Path);

// FileName made absolute, its folder resolved and the file's own name kept as given (a
// link keeps its name): one file has one name wherever the studio was started and
// however the file was named. A project's file name is kept so (title, recent files,
// the last project, the playback log's folder, Publish's proposed name).
QString FileInResolvedFolder(const QString &FileName);
