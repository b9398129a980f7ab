#include "PlayerCommandLine.h"

#include <QDir>

QString ExpandPlayFileName(const QString &Name, const QString &AppDir)
{
    if (Name.contains(QLatin1Char('/'))) return Name;
    return QDir(AppDir).filePath(Name);
}

static QString switchValue(const QStringList &Args)
{
    for (int i = 0; i < Args.size(); ++i) {
        const QString arg = Args.at(i);
        if (!arg.startsWith(QLatin1Char('-')) || arg.mid(1, 4).compare(QLatin1String("play"), Qt::CaseInsensitive) != 0)
            continue;
        QString rest = arg.mid(5);
        if (rest.startsWith(QLatin1Char(':'))) rest.remove(0, 1);
        if (!rest.isEmpty()) return rest;
        if (arg.size() == 5 && i + 1 < Args.size() && !Args.at(i + 1).startsWith(QLatin1Char('-'))) return Args.at(i + 1);
    }
    return QString();
}

QString ParsePlayerCommandLine(const QStringList &Args, const QString &AppDir,
                               const std::function<bool(const QString &)> &FileExists)
{
    const QString value = switchValue(Args);
    if (!value.isEmpty()) return FileExists(value) ? value : ExpandPlayFileName(value, AppDir);
    if (Args.isEmpty() || Args.first().isEmpty()) return QString();
    const QString first = Args.first();
    if (!first.endsWith(QLatin1String(".vlplay"), Qt::CaseInsensitive)) return QString();
    return FileExists(first) ? first : ExpandPlayFileName(first, AppDir);
}
