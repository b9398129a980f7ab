#include "ServiceHttpServer.h"

#include <QTcpSocket>
#include <QTimer>
#include <cstring>
#include <sys/socket.h>

namespace {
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
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    default: return "Status";
    }
}

THttpResponse plain(int status, const QByteArray &text)
{
    return {status, "text/plain; charset=utf-8", text};
}

// Decimal or hexadecimal digits only, at most 15 of them (no sign, no blanks inside).
bool parseSize(const QByteArray &text, int base, qint64 &value)
{
    const QByteArray t = text.trimmed();
    if (t.isEmpty() || t.size() > 15) return false;
    for (char c : t)
        if (!(c >= '0' && c <= '9') && !(base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))) return false;
    bool ok = false;
    value = t.toLongLong(&ok, base);
    return ok;
}
} // namespace

// One connection: reads one request within the caps, answers it and closes.
class TServiceConnection : public QObject
{
public:
    TServiceConnection(TServiceHttpServer *Server, QTcpSocket *Socket)
        : QObject(Socket), FServer(Server), FSocket(Socket), FIdle(new QTimer(this))
    {
        // Qt stops taking bytes from the system when this much is unread: the sender waits.
        FSocket->setReadBufferSize(256 * 1024);
        FRequest.RemoteAddress = FSocket->peerAddress();
        FIdle->setSingleShot(true);
        FIdle->setInterval(TServiceHttpServer::IdleTimeoutMs);
        connect(FIdle, &QTimer::timeout, this, [this] {
            if (FState == State::Closing) FSocket->abort();
            else refuse(408, "ERROR: The request did not arrive in time.");
        });
        connect(FSocket, &QTcpSocket::readyRead, this, &TServiceConnection::onReadyRead);
        connect(FSocket, &QTcpSocket::disconnected, FSocket, &QObject::deleteLater);
        FIdle->start();
    }

private:
    enum class State { Header, Body, ChunkSize, ChunkData, ChunkEnd, Trailer, Closing };

    void onReadyRead()
    {
        FIdle->start();
        while (FSocket->bytesAvailable() > 0) {
            if (FState == State::Closing) {
                FSocket->read(FSocket->bytesAvailable()); // drained, never kept
                return;
            }
            const QByteArray data = FSocket->read(64 * 1024);
            if (!consume(data)) return;
        }
    }

    // False once the request is answered.
    bool consume(const QByteArray &data)
    {
        FPending += data;
        for (;;) {
            switch (FState) {
            case State::Header: {
                QByteArray header;
                switch (takeUntil("\r\n\r\n", TServiceHttpServer::MaxHeaderSize, header)) {
                case Taken::Waiting: return true;
                case Taken::TooLong: return refuse(431, "ERROR: The request header is too large.");
                case Taken::Done: break;
                }
                if (!parseHeader(header)) return false;
                break;
            }
            case State::Body:
                if (!takeBody()) return true;
                return answer();
            case State::ChunkSize: {
                QByteArray line;
                switch (takeUntil("\r\n", 1024, line)) {
                case Taken::Waiting: return true;
                case Taken::TooLong: return refuse(400, "ERROR: A chunk size line is too long.");
                case Taken::Done: break;
                }
                const qsizetype extension = line.indexOf(';');
                if (extension >= 0) line.truncate(extension);
                qint64 size = 0;
                if (!parseSize(line, 16, size)) return refuse(400, "ERROR: A chunk size is not a number.");
                if (size > FServer->MaxBodySize() - FRequest.Body.size()) return tooLarge();
                FRemaining = size;
                FState = size == 0 ? State::Trailer : State::ChunkData;
                break;
            }
            case State::ChunkData:
                if (!takeBody()) return true;
                FState = State::ChunkEnd;
                break;
            case State::ChunkEnd:
                if (FPending.size() < 2) return true;
                if (!FPending.startsWith("\r\n")) return refuse(400, "ERROR: A chunk does not end where its size says.");
                FPending.remove(0, 2);
                FState = State::ChunkSize;
                break;
            case State::Trailer: {
                QByteArray line;
                switch (takeUntil("\r\n", TServiceHttpServer::MaxHeaderSize, line)) {
                case Taken::Waiting: return true;
                case Taken::TooLong: return refuse(431, "ERROR: The request trailer is too large.");
                case Taken::Done: break;
                }
                if (line.isEmpty()) return answer();
                break;
            }
            case State::Closing:
                return false;
            }
        }
    }

    enum class Taken { Done, Waiting, TooLong };
    // Takes the pending bytes before Terminator (and the terminator) into Out, when
    // they are there and no longer than MaxSize.
    Taken takeUntil(const char *Terminator, qint64 MaxSize, QByteArray &Out)
    {
        const qsizetype end = FPending.indexOf(Terminator);
        if (end < 0) return FPending.size() > MaxSize ? Taken::TooLong : Taken::Waiting;
        if (end > MaxSize) return Taken::TooLong;
        Out = FPending.left(end);
        FPending.remove(0, end + qsizetype(strlen(Terminator)));
        return Taken::Done;
    }

    // Moves up to FRemaining pending bytes into the body; true once none remain.
    bool takeBody()
    {
        const qint64 take = qMin<qint64>(FRemaining, FPending.size());
        FRequest.Body += FPending.left(take);
        FPending.remove(0, take);
        FRemaining -= take;
        return FRemaining == 0;
    }

    bool parseHeader(const QByteArray &header)
    {
        const QList<QByteArray> lines = header.split('\n');
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        if (start.size() != 3 || !start[2].startsWith("HTTP/1.")) return refuse(400, "ERROR: Not an HTTP/1 request.");
        FRequest.Method = start[0];
        FRequest.Path = start[1].left(start[1].indexOf('?') < 0 ? start[1].size() : start[1].indexOf('?'));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0) return refuse(400, "ERROR: A header line is malformed.");
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (FRequest.Headers.contains(name) && (name == "content-length" || name == "transfer-encoding"))
                return refuse(400, "ERROR: The request states its length twice.");
            FRequest.Headers.insert(name, line.mid(colon + 1).trimmed());
        }
        const bool hasLength = FRequest.Headers.contains("content-length");
        const bool hasEncoding = FRequest.Headers.contains("transfer-encoding");
        if (hasLength && hasEncoding) return refuse(400, "ERROR: The request states its length twice.");
        if (hasEncoding) {
            if (FRequest.Headers.value("transfer-encoding").toLower() != "chunked")
                return refuse(501, "ERROR: Only the chunked transfer encoding is understood.");
            FState = State::ChunkSize;
        } else {
            qint64 length = 0;
            if (hasLength && !parseSize(FRequest.Headers.value("content-length"), 10, length))
                return refuse(400, "ERROR: The content length is not a number.");
            // Refused from the stated length alone: none of the body is read.
            if (length > FServer->MaxBodySize()) return tooLarge();
            FRemaining = length;
            FState = State::Body;
        }
        if (FRequest.Headers.value("expect").toLower() == "100-continue") FSocket->write("HTTP/1.1 100 Continue\r\n\r\n");
        return true;
    }

    bool tooLarge() { return refuse(413, "ERROR: The request is too large."); }

    bool refuse(int status, const QByteArray &text)
    {
        respond(plain(status, text));
        return false;
    }

    bool answer()
    {
        THttpResponse response;
        try {
            response = FServer->Dispatch(FRequest);
        } catch (const std::exception &e) {
            response = plain(500, QByteArray("ERROR: ") + e.what());
        }
        FRequest.Body.clear();
        respond(response);
        return false;
    }

    void respond(const THttpResponse &response)
    {
        if (FServer->FLogger) FServer->FLogger(FRequest, response);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.Status) + ' ' + reasonPhrase(response.Status) + "\r\n";
        if (!response.ContentType.isEmpty()) head += "Content-Type: " + response.ContentType + "\r\n";
        head += "Content-Length: " + QByteArray::number(response.Body.size()) + "\r\nConnection: close\r\n\r\n";
        FSocket->write(head);
        FSocket->write(response.Body);
        FState = State::Closing;
        FPending.clear();
        FRequest = THttpRequest();
        // Close our side once the answer is out, but keep discarding what the client
        // still sends for a while: closing with unread bytes would reset the connection
        // and could take the answer with it.
        connect(FSocket, &QTcpSocket::bytesWritten, this, [this] {
            if (FSocket->bytesToWrite() == 0) ::shutdown(int(FSocket->socketDescriptor()), SHUT_WR);
        });
        FIdle->start(2000);
    }

    TServiceHttpServer *FServer;
    QTcpSocket *FSocket;
    QTimer *FIdle;
    State FState = State::Header;
    QByteArray FPending;
    qint64 FRemaining = 0;
    THttpRequest FRequest;
};

TServiceHttpServer::TServiceHttpServer(qint64 MaxBodySize, QObject *Parent) : QTcpServer(Parent), FMaxBodySize(MaxBodySize)
{
}

void TServiceHttpServer::Route(const QByteArray &Method, const QByteArray &Path, THandler Handler)
{
    FRoutes.append({Method, Path, std::move(Handler)});
}

void TServiceHttpServer::incomingConnection(qintptr Descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(Descriptor)) {
        delete socket;
        return;
    }
    new TServiceConnection(this, socket);
}

THttpResponse TServiceHttpServer::Dispatch(const THttpRequest &Request) const
{
    bool pathKnown = false;
    for (const TRoute &r : FRoutes) {
        if (r.Path != Request.Path) continue;
        pathKnown = true;
        if (r.Method == Request.Method) return r.Handler(Request);
    }
    return pathKnown ? plain(405, "ERROR: Method not allowed.") : plain(404, "ERROR: Not found.");
}
