#pragma once
// Which playable file the player's command line names. A pure function, run on the
// raw arguments before Qt takes its own options out of them.

#include <QString>
#include <QStringList>
#include <functional>

// A name holding "/" unchanged; any other name joined to AppDir.
QString ExpandPlayFileName(const QString &Name, const QString &AppDir);

struct TPlayerCommandLine
{
    // The playable file to play; empty when none is named.
    QString FileName;
    // Set when the arguments fail to name a file they should name, saying why; the
    // player then ends at once with this message instead of waiting for a file.
    QString Error;
};

// Args without the program name. The switch "-play" (any letter case) takes its value
// from the next argument (unless that starts with "-") or appended to it, directly or
// after ":"; a value naming an existing file is taken unchanged, otherwise expanded.
// A switch without a usable value names no file and sets Error.
// Without the switch the first argument is taken the same way, but only when its
// extension is ".vlplay" (any case).
TPlayerCommandLine ParsePlayerCommandLine(const QStringList &Args, const QString &AppDir,
                                          const std::function<bool(const QString &)> &FileExists);
