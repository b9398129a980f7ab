#pragma once
// Test peers for publishing: the compile service program on a free loopback port,
// and a scripted HTTP peer that records what it is sent.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>

class TVeltoraDesignProject;

namespace ServiceTest {
// The player's key this build uses; empty when the build names none.
QByteArray PlayerKey();
// A raw HTTP/1.1 response that closes the connection.
QByteArray HttpReply(int Status, const QByteArray &Body, const QByteArray &ExtraHeaders = QByteArray());
// Publishes Project through the service at VELTORA_SERVICE_URL, stores the reply as
// Dir/tour.vlplay and plays it with the player program (whose log, when the project
// logs to a relative file, lands in Dir). Empty when the player ended well, else what
// went wrong.
QString PublishAndPlay(TVeltoraDesignProject &Project, const QString &Player, const QString &Dir,
                       int TimeoutMs = 60000);

// A blocking loopback connection, for speaking to the service byte by byte.
struct RawConnection
{
    int fd = -1;
    // ReceiveBuffer, when given, is set before connecting: a small one makes the
    // service wait for the reader.
    explicit RawConnection(quint16 Port, int ReceiveBuffer = 0);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;
    bool send(const QByteArray &Bytes) const;
    bool answerWaiting(int TimeoutMs = 0) const;
    // Everything the service answers until it closes (or TimeoutMs pass without a byte).
    QByteArray answer(int TimeoutMs = 20000) const;
    // Sends Total bytes of body, made by Piece, until the service answers early.
    qint64 sendBodyUntilAnswered(qint64 Total, const std::function<QByteArray(const QByteArray &)> &Piece) const;
};

// A response split into its status, Content-Length (-1 when absent) and body.
struct ParsedReply
{
    int Status = 0;
    qint64 ContentLength = -1;
    QByteArray Head, Body;
};
ParsedReply ParseReply(const QByteArray &Raw);
} // namespace ServiceTest

// veltora-compile-service started with --port 0 and Args; stopped when destroyed.
class ServiceProcess
{
public:
    explicit ServiceProcess(const QStringList &Args = QStringList());
    ~ServiceProcess();
    // "http://127.0.0.1:<port>/", or empty when the program did not start.
    QString BaseUrl() const { return FBaseUrl; }
    // What it has written to standard error so far.
    QByteArray Log();
    // The most memory it has held at once (its peak resident set), in bytes; -1 when unknown.
    qint64 PeakMemory() const;
    quint16 Port() const;

private:
    QProcess FProcess;
    QString FBaseUrl;
    QByteArray FLog;
};

// Answers every request with Reply (never, when Reply is empty) and records it.
class FakeHttpServer
{
public:
    struct Request
    {
        QByteArray Head; // request line and headers
        QByteArray Body;
        QByteArray Header(const QByteArray &Name) const;
    };

    explicit FakeHttpServer(const QByteArray &AReply);
    QString Url(const QString &Path = QString()) const;
    QList<Request> Requests;
    QByteArray Reply;

private:
    QTcpServer FServer;
};
