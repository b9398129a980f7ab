#pragma once
// Hands files, folders and web addresses to the desktop, and starts programs.
// Nothing here builds a command line: names travel as single arguments.

#include <QString>
#include <QStringList>
#include <QUrl>

class IDesktopOpener
{
public:
    virtual ~IDesktopOpener() = default;
    // Opens Url with the desktop's default application (browser, file manager,
    // viewer); false when the desktop refuses.
    virtual bool OpenUrl(const QUrl &Url) = 0;
    // Starts Program with Arguments, each one argument as it stands.
    virtual bool StartProgram(const QString &Program, const QStringList &Arguments) = 0;
};

// QDesktopServices and QProcess::startDetached.
class TQtDesktopOpener : public IDesktopOpener
{
public:
    bool OpenUrl(const QUrl &Url) override;
    bool StartProgram(const QString &Program, const QStringList &Arguments) override;
};
