#pragma once
// Hands files, folders and web addresses to the desktop, and starts programs.
// Nothing here builds a command line: names travel as single arguments.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class IDesktopOpener
{
public:
    virtual ~IDesktopOpener() = default;
    // Opens Url with the desktop's default application (browser, file manager,
    // viewer); false when the desktop refuses.
    virtual bool OpenUrl(const QUrl &Url) = 0;
    // Opens Url as OpenUrl does; Failed runs when no program opened it, at once or
    // later from the event loop (the desktop's opener may find out only after a while).
    virtual void OpenUrlReportingFailure(const QUrl &Url, std::function<void()> Failed)
    {
        if (!OpenUrl(Url) && Failed) Failed();
    }
    // Starts Program with Arguments, each one argument as it stands.
    virtual bool StartProgram(const QString &Program, const QStringList &Arguments) = 0;
};

// QDesktopServices and QProcess::startDetached.
class TQtDesktopOpener : public IDesktopOpener
{
public:
    bool OpenUrl(const QUrl &Url) override;
    // With xdg-open, its exit status tells whether a program took the address.
    void OpenUrlReportingFailure(const QUrl &Url, std::function<void()> Failed) override;
    bool StartProgram(const QString &Program, const QStringList &Arguments) override;
};
