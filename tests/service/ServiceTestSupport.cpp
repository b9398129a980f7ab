/*
 * Runs the compile service and test peers for publishing tests. ServiceProcess starts the service
 * with port 0, learns its URL from the "Listening on " line it prints, and keeps its standard
 * error in FLog across Log calls. FakeHttpServer collects each request until its head and
 * Content-Length body have arrived, records it, then answers. RawConnection is a blocking socket
 * for driving the service byte by byte, and ParseReply splits what comes back. PublishAndPlay
 * writes the project in player format, passes it to SendOurScript, stores the reply with
 * CreatePlayFile and runs the player on it.
 */
#include "ServiceTestSupport.h"
#include "common/_VeltoraWebRequests.h"
#include "project/_VeltoraDesignProject.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

QByteArray ServiceTest::PlayerKey()
{
    QFile f(qEnvironmentVariable("VELTORA_PLAYER_KEY_FILE"));
    // A missing or unreadable key file yields an empty key; trimmed drops a trailing newline.
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

QByteArray ServiceTest::HttpReply(int Status, const QByteArray &Body, const QByteArray &ExtraHeaders)
{
    // The reason phrase is "Status" for every code; ExtraHeaders must end each of its lines with
    // \r\n, as it sits just before the blank line.
    return "HTTP/1.1 " + QByteArray::number(Status) + " Status\r\nContent-Length: " + QByteArray::number(Body.size()) +
           "\r\nConnection: close\r\n" + ExtraHeaders + "\r\n" + Body;
}

QString ServiceTest::PublishAndPlay(TVeltoraDesignProject &Project, const QString &Player, const QString &Dir,
                                    int TimeoutMs)
{
    QByteArray text;
    QBuffer stream(&text);
    stream.open(QIODevice::WriteOnly);
    Project.WriteToPlayerFormatStream(&stream);
    const QByteArray reply = SendOurScript(QString::fromUtf8(text));
    // A reply starting "ERROR: " is returned unchanged as the failure and no file is written.
    if (reply.startsWith("ERROR: ")) return QString::fromUtf8(reply);
    CreatePlayFile(reply, Dir + "/tour.vlplay");

    QProcess p;
    // The file is the only argument, with no -play switch, and the working directory is inherited,
    // not Dir.
    p.start(Player, {Dir + "/tour.vlplay"});
    if (!p.waitForFinished(TimeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("the player did not end");
    }
    // A crash fails even when exitCode reads 0.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("the player failed (%1): %2")
                .arg(p.exitCode())
                .arg(QString::fromUtf8(p.readAllStandardError()));
    return QString();
}

ServiceProcess::ServiceProcess(const QStringList &Args)
{
    FProcess.start(qEnvironmentVariable("VELTORA_SERVICE_BIN"), QStringList{"--port", "0"} + Args);
    QByteArray out;
    const QDeadlineTimer deadline(20000);
    // Each wait uses the time left of 20 s in all; if no full line arrives, FBaseUrl stays empty.
    while (!deadline.hasExpired() && FProcess.waitForReadyRead(int(deadline.remainingTime()))) {
        out += FProcess.readAllStandardOutput();
        const qsizetype at = out.indexOf("Listening on ");
        const qsizetype end = out.indexOf('\n', at);
        if (at >= 0 && end > at) {
            FBaseUrl = QString::fromUtf8(out.mid(at + 13, end - at - 13)).trimmed();
            break;
        }
    }
}

ServiceProcess::~ServiceProcess()
{
    FProcess.terminate();
    if (!FProcess.waitForFinished(5000)) {
        FProcess.kill();
        FProcess.waitForFinished();
    }
}

QByteArray ServiceProcess::Log()
{
    // Log lines are written as requests end; give the last one a moment.
    FProcess.waitForReadyRead(200);
    // readAllStandardError drains the pipe, so appending keeps everything seen so far.
    FLog += FProcess.readAllStandardError();
    return FLog;
}

qint64 ServiceProcess::PeakMemory() const
{
    QFile status(QStringLiteral("/proc/%1/status").arg(FProcess.processId()));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

quint16 ServiceProcess::Port() const
{
    // Text after the last colon, slashes removed: "4711/" gives 4711; an empty URL gives 0.
    return quint16(FBaseUrl.section(QLatin1Char(':'), -1).remove(QLatin1Char('/')).toUInt());
}

QByteArray FakeHttpServer::Request::Header(const QByteArray &Name) const
{
    for (const QByteArray &line : Head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Names match case-insensitively and the first match wins; trimming also drops the \r.
        if (colon > 0 && line.left(colon).trimmed().toLower() == Name.toLower()) return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

FakeHttpServer::FakeHttpServer(const QByteArray &AReply) : Reply(AReply)
{
    FServer.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
        while (QTcpSocket *socket = FServer.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            // The buffer is shared per connection, so bytes gather across readyRead calls.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
                if (headEnd < 0) return;
                Request r{buffer->left(headEnd), QByteArray()};
                // Without Content-Length the length is 0, so the request is whole once its head
                // ends.
                const qsizetype length = r.Header("Content-Length").toLongLong();
                if (buffer->size() - headEnd - 4 < length) return;
                r.Body = buffer->mid(headEnd + 4, length);
                buffer->clear();
                Requests << r;
                // With an empty Reply the request is recorded but the connection is left open,
                // unanswered.
                if (Reply.isEmpty()) return;
                socket->write(Reply);
                socket->disconnectFromHost();
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

QString FakeHttpServer::Url(const QString &Path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(FServer.serverPort()).arg(Path);
}

ServiceTest::RawConnection::RawConnection(quint16 Port, int ReceiveBuffer)
{
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (ReceiveBuffer > 0) ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &ReceiveBuffer, sizeof ReceiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(Port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        fd = -1;
    }
}

ServiceTest::RawConnection::~RawConnection()
{
    if (fd >= 0) ::close(fd);
}

bool ServiceTest::RawConnection::send(const QByteArray &Bytes) const
{
    for (qsizetype done = 0; done < Bytes.size();) {
        // MSG_NOSIGNAL turns a write to a closed peer into a failed return instead of SIGPIPE; the
        // loop resends after partial writes.
        const ssize_t n = ::send(fd, Bytes.constData() + done, size_t(Bytes.size() - done), MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

bool ServiceTest::RawConnection::answerWaiting(int TimeoutMs) const
{
    pollfd p{fd, POLLIN, 0};
    // A closed peer also reads as ready, so an answer that is just a close counts.
    return ::poll(&p, 1, TimeoutMs) > 0;
}

QByteArray ServiceTest::RawConnection::answer(int TimeoutMs) const
{
    QByteArray all;
    char buffer[65536];
    // The timeout restarts after each read, so the whole call can run longer than TimeoutMs.
    while (answerWaiting(TimeoutMs)) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        all.append(buffer, n);
    }
    return all;
}

qint64
ServiceTest::RawConnection::sendBodyUntilAnswered(qint64 Total,
                                                  const std::function<QByteArray(const QByteArray &)> &Piece) const
{
    const QByteArray block(1024 * 1024, 'x');
    qint64 sent = 0;
    while (sent < Total && !answerWaiting() && send(Piece(block))) sent += block.size();
    return sent;
}

ServiceTest::ParsedReply ServiceTest::ParseReply(const QByteArray &Raw)
{
    ParsedReply r;
    const qsizetype end = Raw.indexOf("\r\n\r\n");
    // Otherwise the defaults stand: status 0, length -1.
    if (!Raw.startsWith("HTTP/1.1 ") || end < 0) return r;
    r.Head = Raw.left(end);
    r.Body = Raw.mid(end + 4);
    r.Status = Raw.mid(9, 3).toInt();
    for (const QByteArray &line : r.Head.split('\n'))
        if (line.toLower().startsWith("content-length:")) r.ContentLength = line.mid(15).trimmed().toLongLong();
    return r;
}
