// veltora-compile-service: compiles posted scripts into playable files with the
// player's key and answers the version request. Listens on loopback unless told
// otherwise; prints "Listening on http://<address>:<port>/" once it is ready.
#include "CompileService.h"
#include "PlayerKey.h"
#include "ServiceHttpServer.h"
#include "common/_VeltoraWebRequests.h"
#include "common/qvPlatformExtensions.h"
#include "project/_VeltoraRegistration.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHostAddress>
#include <QRegularExpression>
#include <cstdio>
#include <sys/resource.h>

namespace {
// Writes the message to stderr with the program's name in front and returns 2, which main passes
// on as the exit status of every startup failure.
int fail(const QString &message)
{
    fprintf(stderr, "veltora-compile-service: %s\n", qPrintable(message));
    return 2;
}

// Every open connection takes a descriptor: use all the system allows us.
void raiseDescriptorLimit()
{
    rlimit limit{};
    // Nothing is done when the limit cannot be read or the soft limit already equals the hard one;
    // the result of setrlimit is not checked.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}
} // namespace

int main(int argc, char **argv)
{
    // Reading a script builds tooltip windows; a service never shows them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The environment variable is set first because the platform plugin is chosen when
    // QApplication is built.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltora-compile-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Compiles Veltora scripts into playable files."));
    parser.addHelpOption();
    // With 0, the port actually used is read back from serverPort() in the printed line.
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on; 0 picks a free one."),
                                        QStringLiteral("port"), QString::number(kDefaultServicePort));
    const QCommandLineOption addressOption(QStringLiteral("listen"), QStringLiteral("Address to listen on."),
                                           QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption versionOption(QStringLiteral("current-version"),
                                           QStringLiteral("Newest released version the version request answers."),
                                           QStringLiteral("version"), TPlatformExtensions::AppVersionText());
    const QCommandLineOption dateOption(QStringLiteral("version-date"),
                                        QStringLiteral("Its release date (YYYY-MM-DD); no date lines without it."),
                                        QStringLiteral("date"));
    parser.addOptions({portOption, addressOption, versionOption, dateOption});
    // Timeouts and caps of the front, for tests and for tuning a busy service.
    const TServiceLimits defaults;
    // Each entry pairs an option with the TServiceLimits field it fills and the smallest value
    // allowed, so a single loop parses and checks them all.
    struct LimitOption
    {
        QCommandLineOption option;
        int TServiceLimits::*field;
        int minimum;
    };
    const QList<LimitOption> limitOptions = {
            {{QStringLiteral("idle-timeout"),
              QStringLiteral("Milliseconds a request may send nothing before it gets 408."), QStringLiteral("ms"),
              QString::number(defaults.IdleTimeoutMs)},
             &TServiceLimits::IdleTimeoutMs,
             1},
            {{QStringLiteral("header-timeout"),
              QStringLiteral("Milliseconds from a request's first byte to the end of its headers before it gets 408."),
              QStringLiteral("ms"), QString::number(defaults.HeaderTimeoutMs)},
             &TServiceLimits::HeaderTimeoutMs,
             1},
            {{QStringLiteral("stall-timeout"),
              QStringLiteral("Milliseconds a client may read nothing of its reply before the reply is given up."),
              QStringLiteral("ms"), QString::number(defaults.WriteStallTimeoutMs)},
             &TServiceLimits::WriteStallTimeoutMs,
             1},
            {{QStringLiteral("max-connections"), QStringLiteral("Open connections in all."), QStringLiteral("count"),
              QString::number(defaults.MaxConnections)},
             &TServiceLimits::MaxConnections,
             1},
            {{QStringLiteral("max-connections-per-address"), QStringLiteral("Open connections from one address."),
              QStringLiteral("count"), QString::number(defaults.MaxConnectionsPerAddress)},
             &TServiceLimits::MaxConnectionsPerAddress,
             1},
            {{QStringLiteral("workers"), QStringLiteral("Compiles that run at once; 0 is one per core."),
              QStringLiteral("count"), QString::number(defaults.Workers)},
             &TServiceLimits::Workers,
             0},
            {{QStringLiteral("queue"), QStringLiteral("Compiles that may wait for a worker; beyond them 503."),
              QStringLiteral("count"), QString::number(defaults.MaxQueued)},
             &TServiceLimits::MaxQueued,
             0},
    };
    for (const LimitOption &o : limitOptions) parser.addOption(o.option);
    // All options must be added before process(), which stops the program on --help or a malformed
    // command line.
    parser.process(app);

    TServiceLimits limits;
    for (const LimitOption &o : limitOptions) {
        bool ok = false;
        const int value = parser.value(o.option).toInt(&ok);
        // An unset option yields its default text, so it passes; for example, --idle-timeout=abc
        // fails toInt and --queue=-1 is below 0, and either one exits with 2.
        if (!ok || value < o.minimum)
            return fail(QStringLiteral("\"%1\" is not a valid value for --%2.")
                                .arg(parser.value(o.option), o.option.names().first()));
        // Writes the value through the pointer to member into the matching field of limits.
        limits.*o.field = value;
    }

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // toUInt rejects negative numbers; 65536 parses but fails the range check.
    if (!portOk || port > 65535)
        return fail(QStringLiteral("\"%1\" is not a port number.").arg(parser.value(portOption)));
    const QHostAddress address(parser.value(addressOption));
    // Only numeric addresses are accepted, since a host name such as "localhost" makes a null
    // QHostAddress.
    if (address.isNull()) return fail(QStringLiteral("\"%1\" is not an IP address.").arg(parser.value(addressOption)));
    const QString version = parser.value(versionOption);
    // Allows one to four dot-separated parts of up to nine digits each, so every part fits in a
    // 32-bit int: "2.10.3" passes, "v2" and five parts fail.
    if (!QRegularExpression(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$")).match(version).hasMatch())
        return fail(QStringLiteral("\"%1\" is not a dotted version.").arg(version));
    // When --version-date is not given, the date stays null and is passed on that way.
    QDate date;
    if (parser.isSet(dateOption)) {
        // Qt::ISODate reads YYYY-MM-DD; a day past the end of its month is invalid and fails.
        date = QDate::fromString(parser.value(dateOption), Qt::ISODate);
        if (!date.isValid()) return fail(QStringLiteral("\"%1\" is not a date.").arg(parser.value(dateOption)));
    }

    RegisterVeltoraEngineClasses();
    const TVeltoraCompileService service(QByteArray(kVeltoraPlayerKey),
                                         TVeltoraCompileService::VersionReplyText(version, date));
    // Called before the server is built.
    raiseDescriptorLimit();
    // The service's request size cap becomes the limit on a request body.
    TServiceHttpServer server(TVeltoraCompileService::MaxRequestSize, limits);
    // Routes are bound before listen, so even the first connection finds them.
    service.Bind(server);
    // The port was checked to be at most 65535, so the cast keeps its value.
    if (!server.listen(address, quint16(port)))
        return fail(QStringLiteral("Cannot listen on %1 port %2.").arg(address.toString()).arg(port));
    if (!address.isLoopback())
        fprintf(stderr, "veltora-compile-service: listening beyond this computer on %s\n",
                qPrintable(address.toString()));
    const QString host =
            address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + address.toString() + ']' : address.toString();
    printf("Listening on http://%s:%u/\n", qPrintable(host), unsigned(server.serverPort()));
    // Flushing makes the line visible at once even when stdout is a pipe and fully buffered.
    fflush(stdout);
    return app.exec();
}
