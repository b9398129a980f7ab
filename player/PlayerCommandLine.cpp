#include "PlayerCommandLine.h"

#include <QDir>
#include <optional>

QString ExpandPlayFileName(const QString &Name, const QString &AppDir)
{
    if (Name.contains(QLatin1Char('/'))) return Name;
    return QDir(AppDir).path() + QLatin1Char('/') + Name;
}

// The value of the first "-play" switch; none when there is no switch, an empty text
// when the switch has no usable value.
static std::optional<QString> switchValue(const QStringList &Args)
{
    for (int i = 0; i < Args.size(); ++i) {
        const QString arg = Args.at(i);
        if (!arg.startsWith(QLatin1Char('-')) || arg.mid(1, 4).compare(QLatin1String("play"), Qt::CaseInsensitive) != 0)
            continue;
        QString rest = arg.mid(5);
        if (rest.startsWith(QLatin1Char(':'))) rest.remove(0, 1);
        if (!rest.isEmpty()) return rest;
        if (arg.size() == 5 && i + 1 < Args.size() && !Args.at(i + 1).startsWith(QLatin1Char('-')))
            return Args.at(i + 1);
        return QString();
    }
    return std::nullopt;
}

TPlayerCommandLine ParsePlayerCommandLine(const QStringList &Args, const QString &AppDir,
                                          const std::function<bool(const QString &)> &FileExists)
{
    if (const auto value = switchValue(Args)) {
        // The user asked to play a file but gave none: say so rather than name the
        // program's folder as the file that could not be read.
        if (value->isEmpty()) return {QString(), QStringLiteral("No file was named after \"-play\".")};
        return {FileExists(*value) ? *value : ExpandPlayFileName(*value, AppDir), {}};
    }
    if (Args.isEmpty() || Args.first().isEmpty()) return {};
    const QString first = Args.first();
    if (!first.endsWith(QLatin1String(".vlplay"), Qt::CaseInsensitive)) return {};
    return {FileExists(first) ? first : ExpandPlayFileName(first, AppDir), {}};
}
