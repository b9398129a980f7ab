/*
 * Default answers for IDisplayServer's optional members: a process's executable read from /proc,
 * and no pointer, showing or shaping support.
 */
#include "platform/DisplayServer.h"

#include <QFile>

QString IDisplayServer::ProcessExecutable(qint64 Pid)
{
    if (Pid <= 0) return QString();
    // The exe link of a live process names its program's full path; an unreadable or absent link
    // gives an empty string.
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(Pid));
}

std::optional<QPoint> IDisplayServer::PointerPosition() { return std::nullopt; }

bool IDisplayServer::ShowsWindow(TWindowNumber) { return false; }

bool IDisplayServer::ShapeWindow(TWindowNumber, const QRegion &) { return false; }
