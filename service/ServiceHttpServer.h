#pragma once
// The service's HTTP/1.1 front: one request per connection, answered and closed.
// A request body is held in memory only up to a cap: a larger declared length is
// refused with 413 before any of the body is read, and a chunked body as soon as it
// passes the cap; the connection is closed either way.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <functional>

class QTcpSocket;

struct THttpRequest
{
    QByteArray Method;
    QByteArray Path; // without the query
    QHash<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Body;
    QHostAddress RemoteAddress;
};

struct THttpResponse
{
    int Status = 200;
    QByteArray ContentType;
    QByteArray Body;
};

class TServiceHttpServer : public QTcpServer
{
    Q_OBJECT
public:
    using THandler = std::function<THttpResponse(const THttpRequest &)>;
    // Called once per answered request (also for refusals), for the service's log.
    using TLogger = std::function<void(const THttpRequest &, const THttpResponse &)>;

    static constexpr qint64 MaxHeaderSize = 64 * 1024;
    // A connection that moves no bytes for this long is closed.
    static constexpr int IdleTimeoutMs = 60000;

    TServiceHttpServer(qint64 MaxBodySize, QObject *Parent = nullptr);

    // Method and path must match exactly; other paths get 404, other methods 405.
    void Route(const QByteArray &Method, const QByteArray &Path, THandler Handler);
    void SetLogger(TLogger Logger) { FLogger = std::move(Logger); }
    qint64 MaxBodySize() const { return FMaxBodySize; }

protected:
    void incomingConnection(qintptr Descriptor) override;

private:
    friend class TServiceConnection;
    THttpResponse Dispatch(const THttpRequest &Request) const;
    struct TRoute
    {
        QByteArray Method, Path;
        THandler Handler;
    };
    QList<TRoute> FRoutes;
    TLogger FLogger;
    qint64 FMaxBodySize;
};
