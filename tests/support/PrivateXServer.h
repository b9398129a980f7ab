#pragma once
// An X server of a test's own (Xvfb with the screen size the test names), with openbox
// managing its windows, for tests that run real programs on screens other than the one
// test.sh provides. The display number is Xvfb's own free choice, or the first free one
// of VELTORA_PRIVATE_DISPLAYS ("190-199") where a machine shares its numbers out.
// Programs started through Environment() and the X tools of Run() use it.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

class PrivateXServer
{
public:
    // Xvfb, openbox and the X tools the tests read the screen with.
    static bool ToolsInstalled()
    {
        for (const char *tool : {"Xvfb", "openbox", "xprop", "xwininfo", "xdotool"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) return false;
        return true;
    }

    explicit PrivateXServer(const QSize &Screen)
    {
        const QRegularExpression range(QStringLiteral("^(\\d+)-(\\d+)$"));
        const auto shared = range.match(qEnvironmentVariable("VELTORA_PRIVATE_DISPLAYS"));
        if (!shared.hasMatch()) {
            startServer(QString(), Screen);
        } else {
            for (int n = shared.captured(1).toInt(); n <= shared.captured(2).toInt() && FDisplay.isEmpty(); ++n)
                if (!QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)) &&
                    !QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                    startServer(QStringLiteral(":%1").arg(n), Screen);
        }
        if (FDisplay.isEmpty()) return;
        FWm.setProcessEnvironment(Environment());
        FWm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        FWm.waitForStarted(5000);
        // Managing once it has announced itself on the root window.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && !Run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"})
                                               .contains(QLatin1String("window id")))
            QThread::msleep(50);
        QThread::msleep(300);
    }
    ~PrivateXServer()
    {
        for (QProcess *p : {&FWm, &FServer}) {
            if (p->state() == QProcess::NotRunning) continue;
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    bool Up() const { return !FDisplay.isEmpty() && FWm.state() == QProcess::Running; }
    QString Display() const { return FDisplay; }
    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDisplay);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }
    // The standard output of an X tool run on this display.
    QString Run(const QString &Tool, const QStringList &Args) const
    {
        QProcess p;
        p.setProcessEnvironment(Environment());
        p.start(Tool, Args);
        if (!p.waitForFinished(10000)) {
            p.kill();
            p.waitForFinished(1000);
            return QString();
        }
        return QString::fromLocal8Bit(p.readAllStandardOutput());
    }

private:
    // Xvfb on Display (its own choice when empty); it writes the number once it accepts
    // connections.
    void startServer(const QString &Display, const QSize &Screen)
    {
        QStringList args{QStringLiteral("-displayfd"),
                         QStringLiteral("1"),
                         QStringLiteral("-screen"),
                         QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(Screen.width()).arg(Screen.height()),
                         QStringLiteral("-nolisten"),
                         QStringLiteral("tcp")};
        if (!Display.isEmpty()) args.prepend(Display);
        FServer.start(QStringLiteral("Xvfb"), args);
        QString number;
        QElapsedTimer t;
        t.start();
        while (!number.contains(QLatin1Char('\n')) && FServer.state() != QProcess::NotRunning && t.elapsed() < 10000)
            if (FServer.waitForReadyRead(200)) number += QString::fromLatin1(FServer.readAllStandardOutput());
        if (!number.trimmed().isEmpty() && FServer.state() == QProcess::Running)
            FDisplay = QLatin1Char(':') + number.trimmed();
    }

    QProcess FServer, FWm;
    QString FDisplay;
};
