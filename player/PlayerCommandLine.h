#pragma once
// Which playable file the player's command line names. A pure function, run on the
// raw arguments before Qt takes its own options out of them.

#include <QString>
#include <QStringList>
#include <functional>

// A name holding "/" unchanged; any other name joined to AppDir.
QString ExpandPlayFileName(const QString &Name, const QString &AppDir);

// Args without the program name. The switch "-play" (any letter case) takes its value
// from the next argument (unless that starts with "-") or appended to it, directly or
// after ":"; a value naming an existing file is taken unchanged, otherwise expanded.
// A switch without a usable value names the expanded empty name (AppDir with "/").
// Without the switch the first argument is taken the same way, but only when its
// extension is ".vlplay" (any case). Empty when no file is named.
QString ParsePlayerCommandLine(const QStringList &Args, const QString &AppDir,
                               const std::function<bool(const QString &)> &FileExists);
