/*
 * Serves HTTP/1.1 with one request per connection. TServiceHttpServer accepts sockets, counts them
 * overall and per peer address, and wraps each in a TServiceConnection that reads the request
 * line, headers and a length-delimited or chunked body within size and time limits. A complete
 * request goes to dispatch, which picks the route by path and method and runs its handler either
 * at once on the event loop or on the thread pool, whose result comes back through a queued
 * workerDone call matched to the connection by id. The connection writes the whole reply, logs it,
 * half-closes and drains the peer; its destructor reports back to the server's counters.
 */
#include "ServiceHttpServer.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <cmath>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServiceFront, "veltora.service.front")

namespace {
// Unknown statuses get a generic phrase; the status number itself is still sent.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Every plain reply is UTF-8 text, with optional extra header lines that each end in CR LF.
THttpResponse plain(int status, const QByteArray &text, const QByteArray &extraHeaders = QByteArray())
{
    return {status, "text/plain; charset=utf-8", text, extraHeaders};
}

QByteArray retryAfter(int seconds) { return "Retry-After: " + QByteArray::number(seconds) + "\r\n"; }

// Decimal or hexadecimal digits only, at most 15 of them (no sign, no blanks inside).
bool parseSize(const QByteArray &text, int base, qint64 &value)
{
    const QByteArray t = text.trimmed();
    // Fifteen digits keep even hexadecimal values within qint64, since 16^15 is 2^60.
    if (t.isEmpty() || t.size() > 15) return false;
    // The characters are checked first so only plain digits of the base pass; a sign, a prefix or
    // any other letter fails.
    for (char c : t)
        if (!(c >= '0' && c <= '9') && !(base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))))
            return false;
    bool ok = false;
    value = t.toLongLong(&ok, base);
    return ok;
}

// The connections the descriptor limit leaves room for, keeping a reserve.
int connectionsWithinDescriptorLimit(int wanted)
{
    // An unreadable or unlimited descriptor limit leaves the wanted count as is; otherwise the
    // reserve is taken off and the result never drops below one.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return wanted;
    const qint64 room = qint64(limit.rlim_cur) - TServiceHttpServer::DescriptorReserve;
    return int(qBound(qint64(1), room, qint64(wanted)));
}
} // namespace

// One connection: reads one request within the caps and time limits, has it answered,
// writes the answer whole and closes.
class TServiceConnection : public QObject
{
public:
    // The socket is the parent, so the connection goes when the socket is deleted, and its
    // destructor then reports to the server.
    TServiceConnection(TServiceHttpServer *Server, QTcpSocket *Socket, quint64 Id)
        : QObject(Socket), m_server(Server), m_socket(Socket), m_id(Id), m_timer(new QTimer(this)),
          m_headerTimer(new QTimer(this))
    {
        // Qt stops taking bytes from the system when this much is unread: the sender waits.
        m_socket->setReadBufferSize(256 * 1024);
        m_request.RemoteAddress = m_socket->peerAddress();
        m_timer->setSingleShot(true);
        m_headerTimer->setSingleShot(true);
        connect(m_timer, &QTimer::timeout, this, &TServiceConnection::onTimeout);
        // The header timer answers 408 only while the headers are still being read.
        connect(m_headerTimer, &QTimer::timeout, this, [this] {
            if (m_state == State::Header) refuse(408, "ERROR: The request header did not arrive in time.");
        });
        connect(m_socket, &QTcpSocket::readyRead, this, &TServiceConnection::onReadyRead);
        connect(m_socket, &QTcpSocket::bytesWritten, this, &TServiceConnection::onBytesWritten);
        connect(m_socket, &QTcpSocket::disconnected, this, &TServiceConnection::onDisconnected);
        // The idle timer runs from the start, so a peer that never sends a byte is answered with
        // 408.
        m_timer->start(m_server->m_limits.IdleTimeoutMs);
    }
    // Every connection, refused or not, reports its end here.
    ~TServiceConnection() override { m_server->connectionClosed(this); }

    quint64 Id() const { return m_id; }
    QHostAddress Address() const { return m_request.RemoteAddress; }

    // Writes the reply; the connection closes once it is out.
    void Respond(const THttpResponse &response)
    {
        // Only the first reply is written; later calls, such as a timer firing during writing, do
        // nothing.
        if (m_state == State::Writing || m_state == State::Lingering) return;
        m_state = State::Writing;
        m_headerTimer->stop();
        m_response = response;
        // The request body and unread bytes are dropped, as nothing more of the request is needed.
        m_request.Body.clear();
        m_pending.clear();
        QByteArray head =
                "HTTP/1.1 " + QByteArray::number(response.Status) + ' ' + reasonPhrase(response.Status) + "\r\n";
        if (!response.ContentType.isEmpty()) head += "Content-Type: " + response.ContentType + "\r\n";
        // Content-Length is always sent and the connection always closes after one reply, so the
        // peer can tell where the body ends.
        head += "Content-Length: " + QByteArray::number(response.Body.size()) + "\r\n" + response.ExtraHeaders +
                "Connection: close\r\n\r\n";
        // The head size lets finish work out how much of the body went out from the bytes written.
        m_headSize = head.size();
        m_written = 0;
        m_socket->write(head);
        m_socket->write(response.Body);
        m_bodySize = response.Body.size();
        // The socket holds the bytes now; the log needs the size and an error's text only.
        if (m_response.Body.size() > 1024) m_response.Body = QByteArray();
        // From here the timer measures stalls in writing; onBytesWritten restarts it on each
        // progress.
        m_timer->start(m_server->m_limits.WriteStallTimeoutMs);
    }

    // Says no at once, before any of a request is read.
    void Refuse(int status, const QByteArray &text, int retrySeconds)
    {
        // Marked so that connectionClosed lowers m_refusing instead of the open counts.
        m_refusal = true;
        Respond(plain(status, text, retryAfter(retrySeconds)));
    }
    bool IsRefusal() const { return m_refusal; }

private:
    // Order matters: isReading treats every state before Working as reading.
    enum class State
    {
        Header,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailer,
        Working,
        Writing,
        Lingering
    };

    void onReadyRead()
    {
        if (m_state == State::Working) return; // the socket's buffer cap holds the sender back
        if (m_state == State::Writing || m_state == State::Lingering) {
            m_socket->read(m_socket->bytesAvailable()); // drained, never kept
            return;
        }
        m_timer->start(m_server->m_limits.IdleTimeoutMs);
        // The header timer starts with the first bytes of the header and is not restarted by later
        // reads.
        if (m_state == State::Header && !m_headerTimer->isActive() && m_headerBytes == 0)
            m_headerTimer->start(m_server->m_limits.HeaderTimeoutMs);
        // Reads in 64 KiB steps and stops once the state leaves reading, so bytes after a complete
        // request stay in the socket.
        while (m_socket->bytesAvailable() > 0 && isReading()) {
            m_pending += m_socket->read(64 * 1024);
            consume();
        }
    }

    bool isReading() const { return m_state < State::Working; }

    void onTimeout()
    {
        switch (m_state) {
        case State::Working: return;
        case State::Writing:
            // The peer stopped reading: give the reply up and say so in the log.
            finish(false);
            // abort rather than close, since close would go on waiting to send the unread reply.
            m_socket->abort();
            m_socket->deleteLater();
            return;
        case State::Lingering:
            // All the peer sent has been read: closing now sends no reset, and the
            // system still delivers what the peer has not read yet.
            m_socket->close();
            m_socket->deleteLater();
            return;
        default: refuse(408, "ERROR: The request did not arrive in time.");
        }
    }

    void onBytesWritten(qint64 bytes)
    {
        // Counted in every state, so finish can report how much went out.
        m_written += bytes;
        if (m_state != State::Writing) return;
        if (m_socket->bytesToWrite() > 0) {
            m_timer->start(m_server->m_limits.WriteStallTimeoutMs); // progress: the peer reads
            return;
        }
        finish(true);
        // Our side is done; what the peer still sends is read and dropped until it
        // closes, so that closing never resets the connection under the reply.
        m_state = State::Lingering;
        ::shutdown(int(m_socket->socketDescriptor()), SHUT_WR);
        m_timer->start(m_server->m_limits.LingerMs);
        // Drains whatever is already buffered, since readyRead may not come again for it.
        onReadyRead();
    }

    void onDisconnected()
    {
        // A peer that leaves during writing is logged as complete only if nothing was left to
        // write.
        if (m_state == State::Writing) finish(m_socket->bytesToWrite() == 0);
        m_socket->deleteLater();
    }

    // The reply is done with: log what the peer was sent.
    void finish(bool complete)
    {
        // Logged once, whether called from the final write, a stall or a disconnect.
        if (m_logged) return;
        m_logged = true;
        m_timer->stop();
        if (m_server->m_logger) {
            // Example: a 100-byte head, a 500-byte body and 350 bytes written give 250 body bytes;
            // the bound keeps the count between 0 and the body size.
            const qint64 bodySent = qBound<qint64>(0, m_written - m_headSize, m_bodySize);
            m_server->m_logger(m_request, m_response, complete ? m_bodySize : bodySent, m_bodySize);
        }
    }

    // Works through the pending bytes as far as they go.
    void consume()
    {
        while (isReading()) {
            switch (m_state) {
            case State::Header: {
                QByteArray line;
                // The line limit shrinks by what the header has already used, each line counted
                // with its LF, so the whole header stays within MaxHeaderSize.
                if (!takeLine(TServiceHttpServer::MaxHeaderSize - m_headerBytes, line)) {
                    // No full line yet: refused only once the unread bytes alone would pass the
                    // limit.
                    if (m_pending.size() + m_headerBytes > TServiceHttpServer::MaxHeaderSize)
                        refuse(431, "ERROR: The request header is too large.");
                    return;
                }
                m_headerBytes += line.size() + 1;
                if (line.isEmpty()) {
                    // Empty lines before the request line are allowed; after it, the end.
                    if (m_headerLines.isEmpty()) continue;
                    m_headerTimer->stop();
                    parseHeader();
                } else {
                    m_headerLines << line;
                }
                break;
            }
            case State::Body:
                if (!takeBody()) return;
                // The body is complete; answer switches to Working, which ends the loop.
                answer();
                return;
            case State::ChunkSize: {
                QByteArray line;
                if (!takeLine(1024, line)) {
                    if (m_pending.size() > 1024) refuse(400, "ERROR: A chunk size line is too long.");
                    return;
                }
                // Chunk extensions after ";" are ignored.
                const qsizetype extension = line.indexOf(';');
                if (extension >= 0) line.truncate(extension);
                qint64 size = 0;
                if (!parseSize(line, 16, size)) return refuse(400, "ERROR: A chunk size is not a number.");
                // A chunk may not take the body past MaxBodySize; comparing with the room left
                // avoids adding to an unchecked size.
                if (size > m_server->MaxBodySize() - m_request.Body.size()) return tooLarge();
                m_remaining = size;
                // A zero size ends the chunks and leads to the trailer.
                m_state = size == 0 ? State::Trailer : State::ChunkData;
                break;
            }
            case State::ChunkData:
                if (!takeBody()) return;
                m_state = State::ChunkEnd;
                break;
            case State::ChunkEnd:
                // After the chunk data a CR LF or a lone LF must follow; a lone CR waits for more
                // bytes, and anything else is refused.
                if (m_pending.startsWith('\n'))
                    m_pending.remove(0, 1);
                else if (m_pending.startsWith("\r\n"))
                    m_pending.remove(0, 2);
                else if (m_pending.size() >= 2 || (!m_pending.isEmpty() && m_pending.at(0) != '\r'))
                    return refuse(400, "ERROR: A chunk does not end where its size says.");
                else
                    return;
                m_state = State::ChunkSize;
                break;
            case State::Trailer: {
                QByteArray line;
                if (!takeLine(TServiceHttpServer::MaxHeaderSize, line)) {
                    if (m_pending.size() > TServiceHttpServer::MaxHeaderSize)
                        refuse(431, "ERROR: The request trailer is too large.");
                    return;
                }
                // Trailer lines are read and dropped; the empty line ends the request.
                if (line.isEmpty()) return answer();
                break;
            }
            default: return;
            }
        }
    }

    // Takes one line ended by LF (a CR before it is dropped) of at most MaxSize bytes.
    bool takeLine(qint64 MaxSize, QByteArray &Out)
    {
        const qsizetype end = m_pending.indexOf('\n');
        // A line longer than MaxSize stays in m_pending, where the caller's size check then sees
        // it.
        if (end < 0 || end > MaxSize) return false;
        Out = m_pending.left(end);
        if (Out.endsWith('\r')) Out.chop(1);
        m_pending.remove(0, end + 1);
        return true;
    }

    // Moves up to m_remaining pending bytes into the body; true once none remain.
    bool takeBody()
    {
        // Bytes beyond the body stay in m_pending for the next chunk line.
        const qint64 take = qMin<qint64>(m_remaining, m_pending.size());
        m_request.Body += m_pending.left(take);
        m_pending.remove(0, take);
        m_remaining -= take;
        return m_remaining == 0;
    }

    void parseHeader()
    {
        // The request line must have exactly three space-separated parts, the last one an HTTP/1
        // version.
        const QList<QByteArray> start = m_headerLines.first().trimmed().split(' ');
        if (start.size() != 3 || !start[2].startsWith("HTTP/1.")) return refuse(400, "ERROR: Not an HTTP/1 request.");
        m_request.Method = start[0];
        const qsizetype query = start[1].indexOf('?');
        // The query string is cut off, so routes match the path alone.
        m_request.Path = query < 0 ? start[1] : start[1].left(query);
        for (qsizetype i = 1; i < m_headerLines.size(); ++i) {
            const QByteArray line = m_headerLines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) return refuse(400, "ERROR: A header line is malformed.");
            // Header names are lowered so lookups ignore case.
            const QByteArray name = line.left(colon).trimmed().toLower();
            // Either length header given twice, or both given together below, is refused so the
            // body's end cannot be read in two ways.
            if (m_request.Headers.contains(name) && (name == "content-length" || name == "transfer-encoding"))
                return refuse(400, "ERROR: The request states its length twice.");
            m_request.Headers.insert(name, line.mid(colon + 1).trimmed());
        }
        m_headerLines.clear();
        const bool hasLength = m_request.Headers.contains("content-length");
        const bool hasEncoding = m_request.Headers.contains("transfer-encoding");
        if (hasLength && hasEncoding) return refuse(400, "ERROR: The request states its length twice.");
        if (hasEncoding) {
            // Only a single plain "chunked" encoding is accepted.
            if (m_request.Headers.value("transfer-encoding").toLower() != "chunked")
                return refuse(501, "ERROR: Only the chunked transfer encoding is understood.");
            m_state = State::ChunkSize;
        } else {
            qint64 length = 0;
            // Without Content-Length or chunking the body is empty: length stays zero and the
            // request is answered at once.
            if (hasLength && !parseSize(m_request.Headers.value("content-length"), 10, length))
                return refuse(400, "ERROR: The content length is not a number.");
            // Refused from the stated length alone: none of the body is read.
            if (length > m_server->MaxBodySize()) return tooLarge();
            m_remaining = length;
            m_state = State::Body;
        }
        // 100 Continue is sent only once the headers are accepted, so a refused request's body is
        // never invited.
        if (m_request.Headers.value("expect").toLower() == "100-continue")
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }

    void tooLarge() { refuse(413, "ERROR: The request is too large."); }
    void refuse(int status, const QByteArray &text) { Respond(plain(status, text)); }

    void answer()
    {
        // Working stops reading, and with the timer stopped no timeout fires while the handler
        // runs.
        m_state = State::Working;
        m_timer->stop();
        THttpRequest request = std::move(m_request);
        // What the log needs of the request stays here.
        m_request = THttpRequest{request.Method, request.Path, {}, {}, request.RemoteAddress};
        m_server->dispatch(this, std::move(request));
    }

    TServiceHttpServer *m_server;
    QTcpSocket *m_socket;
    quint64 m_id;
    QTimer *m_timer;       // idle while reading, stall while writing, linger after
    QTimer *m_headerTimer; // the request line and headers, from their first byte
    State m_state = State::Header;
    // Bytes read from the socket but not yet parsed.
    QByteArray m_pending;
    QList<QByteArray> m_headerLines;
    // Bytes of header lines so far, each counted with its LF.
    qint64 m_headerBytes = 0;
    // Body or chunk bytes still to come.
    qint64 m_remaining = 0;
    THttpRequest m_request;
    THttpResponse m_response;
    // Head and body sizes of the reply and all bytes written, used to log how much of the body
    // went out.
    qint64 m_headSize = 0, m_bodySize = 0, m_written = 0;
    bool m_logged = false;
    // Set by Refuse; tells connectionClosed which counter to lower.
    bool m_refusal = false;
};

TServiceHttpServer::TServiceHttpServer(qint64 MaxBodySize, const TServiceLimits &Limits, QObject *Parent)
    : QTcpServer(Parent), m_maxBodySize(MaxBodySize), m_limits(Limits)
{
    // At least one connection, and no more than the descriptor limit allows.
    m_maxConnections = connectionsWithinDescriptorLimit(qMax(1, m_limits.MaxConnections));
    // A worker count of zero or less means the ideal thread count.
    m_pool.setMaxThreadCount(m_limits.Workers > 0 ? m_limits.Workers : QThread::idealThreadCount());
}

TServiceHttpServer::~TServiceHttpServer()
{
    // m_closing keeps connectionClosed from touching the counters while the sockets are deleted.
    m_closing = true;
    // The sockets and their connections go first, while the members they report to live.
    qDeleteAll(findChildren<QTcpSocket *>(QString(), Qt::FindDirectChildrenOnly));
    // Waits for handlers still running on the pool, whose jobs capture this server.
    m_pool.waitForDone();
}

void TServiceHttpServer::Route(const QByteArray &Method, const QByteArray &Path, THandler Handler, TRun Run)
{
    // Routes are searched in order and a later match replaces an earlier one, so a later route
    // with the same path and method wins.
    m_routes.append({Method, Path, std::move(Handler), Run});
}

void TServiceHttpServer::incomingConnection(qintptr Descriptor)
{
    // The peer's count is read from the raw descriptor before a socket exists; an unreadable
    // address counts as zero.
    const int fromAddress = [&] {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getpeername(int(Descriptor), reinterpret_cast<sockaddr *>(&address), &length) != 0) return 0;
        return m_perAddress.value(QHostAddress(reinterpret_cast<sockaddr *>(&address)));
    }();
    const bool full = m_open >= m_maxConnections;
    const bool tooMany = fromAddress >= m_limits.MaxConnectionsPerAddress;
    // Refusals are capped at half the reserve; beyond that the descriptor is closed without a
    // reply.
    if ((full || tooMany) && m_refusing >= DescriptorReserve / 2) {
        // Not even room to say no: the descriptor reserve is kept for the program.
        ::close(int(Descriptor));
        return;
    }
    // A connection over a limit still gets a socket so it can be answered with 503 or 429 and a
    // Retry-After.
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(Descriptor)) {
        delete socket;
        ::close(int(Descriptor));
        return;
    }
    auto *connection = new TServiceConnection(this, socket, m_nextId++);
    m_connections.insert(connection->Id(), connection);
    if (full || tooMany) {
        // Refused connections count in m_refusing, not in m_open or the per-address map.
        ++m_refusing;
        if (full)
            connection->Refuse(503, "ERROR: The service is busy: too many open connections.", 1);
        else
            connection->Refuse(429, "ERROR: Too many open connections from your address.", 1);
        return;
    }
    ++m_open;
    ++m_perAddress[connection->Address()];
}

void TServiceHttpServer::connectionClosed(TServiceConnection *Connection)
{
    // During destruction the counters and maps are left alone.
    if (m_closing) return;
    m_connections.remove(Connection->Id());
    if (Connection->IsRefusal()) {
        --m_refusing;
        return;
    }
    --m_open;
    auto it = m_perAddress.find(Connection->Address());
    // An address's entry is removed when its count reaches zero, so the map holds only addresses
    // with open connections.
    if (it != m_perAddress.end() && --it.value() <= 0) m_perAddress.erase(it);
}

int TServiceHttpServer::retryAfterSeconds() const
{
    // The estimated wait is the queued jobs per thread plus one, times the average work time.
    // Example: 8 pending, 4 threads and a 1500 ms average give 4500 ms, so 5 seconds, bounded to 1
    // to 120.
    const double waitMs = (double(m_pending) / m_pool.maxThreadCount() + 1) * m_averageWorkMs;
    return int(qBound(1.0, std::ceil(waitMs / 1000), 120.0));
}

void TServiceHttpServer::dispatch(TServiceConnection *Connection, THttpRequest Request)
{
    const TRoute *route = nullptr;
    bool pathKnown = false;
    // A path known under another method answers 405 rather than 404.
    for (const TRoute &r : m_routes) {
        if (r.Path != Request.Path) continue;
        pathKnown = true;
        if (r.Method == Request.Method) route = &r;
    }
    if (!route) {
        Connection->Respond(pathKnown ? plain(405, "ERROR: Method not allowed.") : plain(404, "ERROR: Not found."));
        return;
    }
    // A handler's exception becomes a 500 carrying the exception's text.
    const auto run = [](const THandler &handler, const THttpRequest &request) {
        try {
            return handler(request);
        } catch (const std::exception &e) {
            return plain(500, QByteArray("ERROR: ") + e.what());
        }
    };
    if (route->Run == TRun::OnEventLoop) {
        Connection->Respond(run(route->Handler, Request));
        return;
    }
    // Jobs in flight may reach the thread count plus MaxQueued; beyond that the request gets 503
    // with an estimated Retry-After.
    if (m_pending >= m_pool.maxThreadCount() + m_limits.MaxQueued) {
        Connection->Respond(
                plain(503, "ERROR: The service is busy; please try again shortly.", retryAfter(retryAfterSeconds())));
        return;
    }
    ++m_pending;
    // Only the id is captured, not the connection, because the connection may close before the job
    // ends.
    const quint64 id = Connection->Id();
    // The handler is copied and the request moved into the job, so neither depends on the route
    // list or the connection while it runs.
    m_pool.start([this, id, run, handler = route->Handler, request = std::move(Request)] {
        QElapsedTimer clock;
        clock.start();
        const THttpResponse response = run(handler, request);
        const qint64 elapsed = clock.elapsed();
        // The result comes back as a queued call on the server's thread, where the connection map
        // and counters live.
        QMetaObject::invokeMethod(
                this, [this, id, response, elapsed] { workerDone(id, response, elapsed); }, Qt::QueuedConnection);
    });
}

void TServiceHttpServer::workerDone(quint64 ConnectionId, const THttpResponse &Response, qint64 ElapsedMs)
{
    --m_pending;
    // A moving average that weights the newest run by a fifth: a 1000 ms average and a 2000 ms run
    // give 1200 ms.
    m_averageWorkMs = 0.8 * m_averageWorkMs + 0.2 * double(ElapsedMs);
    // The peer may have gone meanwhile; its answer then goes nowhere.
    if (TServiceConnection *connection = m_connections.value(ConnectionId))
        connection->Respond(Response);
    else
        qCDebug(lcServiceFront) << "a reply for a connection that has closed was dropped";
}
