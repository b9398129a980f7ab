// veltora-compile-service: compiles posted scripts into playable files with the
// player's key and answers the version request. Listens on loopback unless told
// otherwise; prints "Listening on http://<address>:<port>/" once it is ready.
#include "CompileService.h"
#include "ServiceHttpServer.h"
#include "PlayerKey.h"
#include "common/_VeltoraWebRequests.h"
#include "common/qvPlatformExtensions.h"
#include "project/_VeltoraRegistration.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QHostAddress>
#include <QRegularExpression>
#include <cstdio>

namespace {
int fail(const QString &message)
{
    fprintf(stderr, "veltora-compile-service: %s\n", qPrintable(message));
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    // Reading a script builds tooltip windows; a service never shows them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("veltora-compile-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Compiles Veltora scripts into playable files."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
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
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) return fail(QStringLiteral("\"%1\" is not a port number.").arg(parser.value(portOption)));
    const QHostAddress address(parser.value(addressOption));
    if (address.isNull()) return fail(QStringLiteral("\"%1\" is not an IP address.").arg(parser.value(addressOption)));
    const QString version = parser.value(versionOption);
    if (!QRegularExpression(QStringLiteral("^\\d{1,9}(\\.\\d{1,9}){0,3}$")).match(version).hasMatch())
        return fail(QStringLiteral("\"%1\" is not a dotted version.").arg(version));
    QDate date;
    if (parser.isSet(dateOption)) {
        date = QDate::fromString(parser.value(dateOption), Qt::ISODate);
        if (!date.isValid()) return fail(QStringLiteral("\"%1\" is not a date.").arg(parser.value(dateOption)));
    }

    RegisterVeltoraEngineClasses();
    const TVeltoraCompileService service(QByteArray(kVeltoraPlayerKey), TVeltoraCompileService::VersionReplyText(version, date));
    TServiceHttpServer server(TVeltoraCompileService::MaxRequestSize);
    service.Bind(server);
    if (!server.listen(address, quint16(port))) return fail(QStringLiteral("Cannot listen on %1 port %2.").arg(address.toString()).arg(port));
    if (!address.isLoopback())
        fprintf(stderr, "veltora-compile-service: listening beyond this computer on %s\n", qPrintable(address.toString()));
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol ? '[' + address.toString() + ']' : address.toString();
    printf("Listening on http://%s:%u/\n", qPrintable(host), unsigned(server.serverPort()));
    fflush(stdout);
    return app.exec();
}
