/*
 * Chooses the services' base address and, when that is the built-in local address, starts and owns
 * a local compile service process. StudioServiceBaseAddress replaces an unconfigured engine
 * default with the local address and exports it through VELTORA_SERVICE_URL.
 * EnsureStudioCompileService probes that address over TCP. When nothing answers, it launches the
 * program on loopback and waits for a "Listening on" line. The started process lives in one static
 * slot that StopStudioCompileService empties, both directly and from an aboutToQuit hook.
 */
#include "app/StudioCompileService.h"

#include "common/_VeltoraWebRequests.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

Q_LOGGING_CATEGORY(lcStudioService, "veltora.studio.service")

const char *const LocalCompileServiceAddress = "http://127.0.0.1:47180/";

namespace {
std::unique_ptr<QProcess> &startedService()
{
    // Holds only a process that reported it is listening; a failed start never lands here.
    static std::unique_ptr<QProcess> process;
    return process;
}

QString normalized(QString Address)
{
    if (!Address.endsWith(QLatin1Char('/'))) Address += QLatin1Char('/');
    return Address;
}

// Waits in an event loop until Done() holds or Milliseconds pass; Connect hooks the
// signals after which Done() is asked again to the given check.
template <class Condition, class Connector>
bool waitFor(int Milliseconds, Condition Done, Connector Connect)
{
    if (Done()) return true;
    QEventLoop loop;
    // The timer bounds the wait even when no hooked signal ever fires.
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    // The connections end with the loop, which is their receiver.
    Connect(&loop, [&] {
        if (Done()) loop.quit();
    });
    loop.exec();
    // Asked once more because the loop may end by the timer.
    return Done();
}

bool answers(const QUrl &Url)
{
    QTcpSocket socket;
    bool connected = false, failed = false;
    QObject::connect(&socket, &QTcpSocket::connected, &socket, [&] { connected = true; });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &socket, [&] { failed = true; });
    // Url.port(80) falls back to 80 when the address names no port.
    socket.connectToHost(Url.host(), quint16(Url.port(80)));
    // Waits at most 1.5 s; a refused connection ends the wait early through errorOccurred.
    waitFor(
            1500, [&] { return connected || failed; },
            [&](QObject *Context, auto Check) {
                QObject::connect(&socket, &QTcpSocket::connected, Context, Check);
                QObject::connect(&socket, &QTcpSocket::errorOccurred, Context, Check);
            });
    socket.abort();
    return connected;
}

struct TStopAtExit
{
    TStopAtExit()
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { StopStudioCompileService(); });
    }
};
} // namespace

QString StudioServiceBaseAddress()
{
    const QString base = normalized(GetServiceBaseAddress());
    const QString local = QString::fromLatin1(LocalCompileServiceAddress);
    // Nothing configured: the engine's own default is then ours, the local service.
    if (base == normalized(QString::fromLatin1(DefaultServiceBaseAddress)) && base != local) {
        // Processes started afterwards inherit the variable.
        qputenv("VELTORA_SERVICE_URL", local.toUtf8());
        return local;
    }
    return base;
}

QString EnsureStudioCompileService(const QString &Program)
{
    const QString base = StudioServiceBaseAddress();
    // Any other address is the user's own; it is neither checked nor served here.
    if (base != QString::fromLatin1(LocalCompileServiceAddress)) return QString();
    const QUrl url(base);
    // Whatever already answers is used as it is, and no process is started or owned.
    if (answers(url)) return QString();
    const QString program =
            Program.isEmpty()
                    ? QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("veltora-compile-service"))
                    : Program;
    if (!QFileInfo(program).isExecutable())
        return QStringLiteral("The compile service program \"%1\" was not found.").arg(program);
    // Drops any process started earlier before a new one takes the slot.
    StopStudioCompileService();
    // Static, so the aboutToQuit hook is made once, at the first start.
    static const TStopAtExit stopAtExit;
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // A fixed argument list, never a shell: loopback only.
    process->start(program, {QStringLiteral("--listen"), QStringLiteral("127.0.0.1"), QStringLiteral("--port"),
                             QString::number(url.port(80))});
    QProcess *p = process.get();
    QByteArray out;
    const bool ready = waitFor(
            10000,
            [&] {
                out += p->readAllStandardOutput();
                // Output is accumulated because the marker may arrive split across reads; a
                // process that exits also ends the wait.
                return out.contains("Listening on") || p->state() == QProcess::NotRunning;
            },
            [&](QObject *Context, auto Check) {
                QObject::connect(p, &QProcess::readyReadStandardOutput, Context, Check);
                QObject::connect(p, &QProcess::finished, Context, Check);
                QObject::connect(p, &QProcess::errorOccurred, Context, Check);
            });
    // A process that exited, even after printing the marker, counts as a failed start.
    if (!ready || p->state() == QProcess::NotRunning) {
        const QString log = QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
        p->kill();
        p->waitForFinished(2000);
        return QStringLiteral("The compile service could not be started. %1").arg(log);
    }
    qCInfo(lcStudioService) << "Started the compile service at" << base;
    startedService() = std::move(process);
    return QString();
}

void StopStudioCompileService()
{
    // Moving out empties the slot first, so a later call, such as the one from aboutToQuit, finds
    // nothing.
    std::unique_ptr<QProcess> process = std::move(startedService());
    if (!process || process->state() == QProcess::NotRunning) return;
    process->terminate();
    // terminate() asks the process to end; kill() follows if it is still running after 3 s.
    if (!process->waitForFinished(3000)) {
        process->kill();
        process->waitForFinished(2000);
    }
}
