#include "platform/DesktopOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

bool TQtDesktopOpener::OpenUrl(const QUrl &Url) { return QDesktopServices::openUrl(Url); }

void TQtDesktopOpener::OpenUrlReportingFailure(const QUrl &Url, std::function<void()> Failed)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty() || !QCoreApplication::instance()) {
        if (!OpenUrl(Url) && Failed) Failed();
        return;
    }
    // xdg-open starts a program, or ends with a non-zero status when it finds none; it
    // may wait for the program it started, so nothing waits for it here.
    auto *opener = new QProcess(QCoreApplication::instance());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, [opener, Failed](int Code, QProcess::ExitStatus Status) {
        opener->deleteLater();
        if ((Code != 0 || Status != QProcess::NormalExit) && Failed) Failed();
    });
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener, Failed](QProcess::ProcessError Error) {
        if (Error != QProcess::FailedToStart) return;
        opener->deleteLater();
        if (Failed) Failed();
    });
    opener->start(xdgOpen, {Url.toString(QUrl::FullyEncoded)});
}

bool TQtDesktopOpener::StartProgram(const QString &Program, const QStringList &Arguments)
{
    return QProcess::startDetached(Program, Arguments);
}
