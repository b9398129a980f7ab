#pragma once
// The service's HTTP/1.1 front: one request per connection, answered and closed.
// A request body is held in memory only up to a cap: a larger declared length is
// refused with 413 before any of the body is read, and a chunked body as soon as it
// passes the cap; the connection is closed either way.
//
// Sockets live on the event loop's thread; routes marked to run on workers (compiles)
// run on a bounded pool of threads, with a bounded queue in front of it: beyond it a
// request gets 503 with Retry-After. Other routes (the version request) are answered
// on the event loop at once, never behind a compile. A reply is written whole before
// the connection closes, unless the peer stops reading it for a while.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QThreadPool>
#include <functional>

class QTcpSocket;
class TServiceConnection;

struct THttpRequest
{
    QByteArray Method;
    QByteArray Path;                       // without the query
    QHash<QByteArray, QByteArray> Headers; // names in lower case
    QByteArray Body;
    QHostAddress RemoteAddress;
};

struct THttpResponse
{
    int Status = 200;
    QByteArray ContentType;
    QByteArray Body;
    QByteArray ExtraHeaders; // complete lines, each ended by CR LF
};

// Timeouts and caps of the front; the defaults suit a service on the network.
struct TServiceLimits
{
    // No byte of a request for this long: 408.
    int IdleTimeoutMs = 20000;
    // The request line and headers must be complete this long after their first byte: 408.
    int HeaderTimeoutMs = 10000;
    // A reply the peer reads nothing of for this long is given up.
    int WriteStallTimeoutMs = 30000;
    // After a reply is out: how long the peer may take to close its side.
    int LingerMs = 2000;
    // Open connections in all and from one address; beyond either the service answers
    // 503 or 429 and closes. The total is lowered to what the descriptor limit allows.
    int MaxConnections = 1024;
    int MaxConnectionsPerAddress = 32;
    // Worker threads (0: one per core) and the requests that may wait for one.
    int Workers = 0;
    int MaxQueued = 64;
};

class TServiceHttpServer : public QTcpServer
{
    Q_OBJECT
public:
    using THandler = std::function<THttpResponse(const THttpRequest &)>;
    // Called once per request when its reply is done with (also for refusals), for the
    // service's log: the reply (its body only when short), the body bytes the peer was
    // sent and the body's size.
    using TLogger = std::function<void(const THttpRequest &, const THttpResponse &, qint64 BytesSent, qint64 BodySize)>;
    enum class TRun
    {
        OnEventLoop,
        OnWorker
    };

    static constexpr qint64 MaxHeaderSize = 64 * 1024;
    // Descriptors kept free for refusing politely and for the program's own files.
    static constexpr int DescriptorReserve = 64;

    TServiceHttpServer(qint64 MaxBodySize, const TServiceLimits &Limits = {}, QObject *Parent = nullptr);
    ~TServiceHttpServer() override;

    // Method and path must match exactly; other paths get 404, other methods 405. A
    // handler that runs on workers must be safe to run on several threads at once.
    void Route(const QByteArray &Method, const QByteArray &Path, THandler Handler, TRun Run = TRun::OnEventLoop);
    void SetLogger(TLogger Logger) { m_logger = std::move(Logger); }
    qint64 MaxBodySize() const { return m_maxBodySize; }
    const TServiceLimits &Limits() const { return m_limits; }
    // The connection cap after the descriptor limit is taken into account.
    int EffectiveMaxConnections() const { return m_maxConnections; }
    int OpenConnections() const { return m_open; }

protected:
    void incomingConnection(qintptr Descriptor) override;

private:
    friend class TServiceConnection;
    struct TRoute
    {
        QByteArray Method, Path;
        THandler Handler;
        TRun Run;
    };
    // Answers at once, hands the request to a worker (the reply comes to Connection
    // later), or refuses it when the queue is full.
    void dispatch(TServiceConnection *Connection, THttpRequest Request);
    void workerDone(quint64 ConnectionId, const THttpResponse &Response, qint64 ElapsedMs);
    void connectionClosed(TServiceConnection *Connection);
    int retryAfterSeconds() const;

    QList<TRoute> m_routes;
    TLogger m_logger;
    qint64 m_maxBodySize;
    TServiceLimits m_limits;
    int m_maxConnections = 0;
    QThreadPool m_pool;
    int m_pending = 0;             // requests queued or running on workers
    double m_averageWorkMs = 1000; // of recent worker requests, for Retry-After
    int m_open = 0;
    int m_refusing = 0; // connections kept only to say no
    QHash<QHostAddress, int> m_perAddress;
    QHash<quint64, TServiceConnection *> m_connections;
    quint64 m_nextId = 1;
    bool m_closing = false;
};
