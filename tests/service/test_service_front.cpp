// The compile service's HTTP front, spoken to through real sockets: bodies over the
// cap are refused before they are read, whether their length is stated or chunked.
#include "CompileService.h"
#include "ServiceTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A blocking loopback connection to the service.
struct RawConnection
{
    int fd = -1;
    explicit RawConnection(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawConnection()
    {
        if (fd >= 0) ::close(fd);
    }
    bool send(const QByteArray &bytes) const
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n <= 0) return false;
            done += n;
        }
        return true;
    }
    bool answerWaiting(int timeoutMs = 0) const
    {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) > 0;
    }
    // Everything the service answers until it closes (or 20 s pass).
    QByteArray answer() const
    {
        QByteArray all;
        char buffer[4096];
        while (answerWaiting(20000)) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            all.append(buffer, n);
        }
        return all;
    }
    // Sends Total bytes of body, made by Piece, until the service answers early.
    qint64 sendBodyUntilAnswered(qint64 total, const std::function<QByteArray(const QByteArray &)> &piece) const
    {
        const QByteArray block(1024 * 1024, 'x');
        qint64 sent = 0;
        while (sent < total && !answerWaiting() && send(piece(block))) sent += block.size();
        return sent;
    }
};

const QByteArray kCompileHead = "POST /api/compile_script1_1.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: multipart/form-data; boundary=b\r\n";
} // namespace

TEST(ServiceFront, BodiesOverTheCapAreRefusedBeforeTheyAreRead)
{
    ServiceProcess service;
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    constexpr qint64 k400MB = 400LL * 1024 * 1024;

    {
        // The stated length alone is enough: the answer comes without a byte of the body.
        RawConnection c(service.Port());
        ASSERT_GE(c.fd, 0);
        ASSERT_TRUE(c.send(kCompileHead + "Content-Length: " + QByteArray::number(k400MB) + "\r\n\r\n"));
        ASSERT_TRUE(c.answerWaiting(10000));
        EXPECT_TRUE(c.answer().startsWith("HTTP/1.1 413 ")) << "stated length";
    }
    {
        // A 400 MB POST sent in full: refused, and the connection is closed.
        RawConnection c(service.Port());
        ASSERT_TRUE(c.send(kCompileHead + "Content-Length: " + QByteArray::number(k400MB) + "\r\n\r\n"));
        c.sendBodyUntilAnswered(k400MB, [](const QByteArray &b) { return b; });
        EXPECT_TRUE(c.answer().startsWith("HTTP/1.1 413 ")) << "400 MB body";
    }
    {
        // Chunked: refused as soon as the chunks pass the cap.
        RawConnection c(service.Port());
        ASSERT_TRUE(c.send(kCompileHead + "Transfer-Encoding: chunked\r\n\r\n"));
        const qint64 sent = c.sendBodyUntilAnswered(k400MB, [](const QByteArray &b) {
            return QByteArray::number(b.size(), 16) + "\r\n" + b + "\r\n";
        });
        EXPECT_LT(sent, k400MB);
        EXPECT_TRUE(c.answer().startsWith("HTTP/1.1 413 ")) << "chunked body";
    }
    EXPECT_LT(service.PeakMemory(), 100LL * 1024 * 1024);
    EXPECT_GT(service.PeakMemory(), 0);
}

TEST(ServiceFront, RequestsAreFramedByTheirLengthOrTheirChunks)
{
    ServiceProcess service;
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    const struct
    {
        const char *what;
        QByteArray request;
        QByteArray statusLine;
    } cases[] = {
        {"version", "GET /api/current_version.php HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 "},
        {"a query is not part of the path", "GET /api/current_version.php?x=1 HTTP/1.1\r\n\r\n", "HTTP/1.1 200 "},
        {"unknown path", "GET /elsewhere HTTP/1.1\r\n\r\n", "HTTP/1.1 404 "},
        {"wrong method", "GET /api/compile_script1_1.php HTTP/1.1\r\n\r\n", "HTTP/1.1 405 "},
        {"a form in chunks reaches the compiler", kCompileHead + "Transfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\n0\r\n\r\n",
         "HTTP/1.1 400 "},
        {"a length that is no number", kCompileHead + "Content-Length: 12x\r\n\r\n", "HTTP/1.1 400 "},
        {"two lengths", kCompileHead + "Content-Length: 1\r\nContent-Length: 1\r\n\r\nx", "HTTP/1.1 400 "},
        {"length and chunks", kCompileHead + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 400 "},
        {"another encoding", kCompileHead + "Transfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501 "},
        {"a bad chunk size", kCompileHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400 "},
        {"a chunk longer than stated", kCompileHead + "Transfer-Encoding: chunked\r\n\r\n1\r\nabc\r\n", "HTTP/1.1 400 "},
        {"not HTTP", "hello\r\n\r\n", "HTTP/1.1 400 "},
        {"an endless header", "GET / HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a'), "HTTP/1.1 431 "},
    };
    for (const auto &c : cases) {
        RawConnection connection(service.Port());
        ASSERT_GE(connection.fd, 0);
        ASSERT_TRUE(connection.send(c.request)) << c.what;
        const QByteArray answer = connection.answer();
        EXPECT_TRUE(answer.startsWith(c.statusLine)) << c.what << ": " << answer.left(200).constData();
        EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n")) << c.what;
    }
    const QByteArray log = service.Log();
    EXPECT_TRUE(log.contains("POST /api/compile_script1_1.php -> 400")) << log.constData();
    EXPECT_TRUE(log.contains("GET /api/current_version.php -> 200")) << log.constData();
}
