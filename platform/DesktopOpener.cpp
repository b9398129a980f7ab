#include "platform/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>

bool TQtDesktopOpener::OpenUrl(const QUrl &Url) { return QDesktopServices::openUrl(Url); }

bool TQtDesktopOpener::StartProgram(const QString &Program, const QStringList &Arguments)
{
    return QProcess::startDetached(Program, Arguments);
}
