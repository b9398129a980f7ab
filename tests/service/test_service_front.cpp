// The compile service's HTTP front, spoken to through real sockets: bodies over the
// cap are refused before they are read, whether their length is stated or chunked;
// slow and silent clients are timed out, connections capped, replies written whole,
// and work runs on a bounded pool.
#include "CompileService.h"
#include "ServiceHttpServer.h"
#include "ServiceTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMutex>
#include <QThread>
#include <future>

namespace {
using ServiceTest::RawConnection;

// Starts the compile service, or a bare HTTP front with only the routes a test needs, and talks to
// it over raw sockets, checking status lines, headers, timing, memory and the front's log.
// FrontThread runs a TServiceHttpServer with the given limits on its own thread and event loop.
// Its constructor returns only once the port is known, and it records each logged reply under a
// mutex for the test thread to read. Tests using ServiceProcess read its log and peak memory after
// their requests. Limits are kept small so that timeouts and caps are reached within a second or
// two. kCompileHead stops before the blank line, so callers append their framing headers and the
// terminating CRLF.
const QByteArray kCompileHead = "POST /api/compile_script1_1.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: multipart/form-data; boundary=b\r\n";

// The front alone, on a thread with its own event loop, so that the test's blocking
// sockets can talk to it; Setup adds its routes.
class FrontThread : public QThread
{
public:
    struct Logged
    {
        int status;
        // sent is how many bytes reached the socket and size is the whole reply's length; they
        // differ when the reader stops reading before the reply is out.
        qint64 sent, size;
    };

    // Blocks until run() has bound the server, so port is usable as soon as construction ends.
    FrontThread(const TServiceLimits &Limits, std::function<void(TServiceHttpServer &)> Setup)
        : m_limits(Limits), m_setup(std::move(Setup))
    {
        auto ready = m_port.get_future();
        start();
        port = ready.get();
    }
    // quit() ends exec() in run(), and wait() lets the server on run()'s stack be destroyed before
    // m_mutex and m_log, which its logger lambda uses, go away.
    ~FrontThread() override
    {
        quit();
        wait();
    }
    // Returns a copy taken under the lock, because the logger appends from the front's thread.
    QList<Logged> log()
    {
        QMutexLocker lock(&m_mutex);
        return m_log;
    }
    // Filled from listening on port 0, so the system picks a free port and parallel fronts never
    // clash.
    quint16 port = 0;

protected:
    // The server is built here, so its sockets and timers belong to this thread's event loop and
    // not to the test thread, whose sockets block.
    void run() override
    {
        TServiceHttpServer server(1024 * 1024, m_limits);
        m_setup(server);
        server.SetLogger([this](const THttpRequest &, const THttpResponse &r, qint64 sent, qint64 size) {
            QMutexLocker lock(&m_mutex);
            m_log.append({r.Status, sent, size});
        });
        server.listen(QHostAddress::LocalHost, 0);
        // Releases the constructor waiting on the future; until this line, port is unknown.
        m_port.set_value(server.serverPort());
        exec();
    }

private:
    TServiceLimits m_limits;
    std::function<void(TServiceHttpServer &)> m_setup;
    std::promise<quint16> m_port;
    // Guards m_log between the logger on the front thread and log() on the test thread.
    QMutex m_mutex;
    QList<Logged> m_log;
};

THttpResponse text(const QByteArray &body) { return {200, "text/plain", body, {}}; }

// A cheap route, used to show that the front still serves once a cap or a queue has been reached.
void versionRoute(TServiceHttpServer &server)
{
    server.Route("GET", "/v", [](const THttpRequest &) { return text("1.0"); });
}

const QByteArray kVersionRequest = "GET /v HTTP/1.1\r\nHost: x\r\n\r\n";
} // namespace

TEST(ServiceFront, BodiesOverTheCapAreRefusedBeforeTheyAreRead)
{
    ServiceProcess service;
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    // 400 × 1024 × 1024 = 419,430,400 bytes, a quarter of which is the memory bound checked below.
    constexpr qint64 k400MB = 400LL * 1024 * 1024;

    {
        // The stated length alone is enough: the answer comes without a byte of the body.
        RawConnection c(service.Port());
        ASSERT_GE(c.fd, 0);
        ASSERT_TRUE(c.send(kCompileHead + "Content-Length: " + QByteArray::number(k400MB) + "\r\n\r\n"));
        // The 413 has to be waiting while not one body byte has been sent.
        ASSERT_TRUE(c.answerWaiting(10000));
        EXPECT_TRUE(c.answer().startsWith("HTTP/1.1 413 ")) << "stated length";
    }
    {
        // A 400 MB POST sent in full: refused, and the connection is closed.
        RawConnection c(service.Port());
        ASSERT_TRUE(c.send(kCompileHead + "Content-Length: " + QByteArray::number(k400MB) + "\r\n\r\n"));
        // The lambda shapes each piece for the wire; here it is unchanged, since the stated length
        // frames the body.
        c.sendBodyUntilAnswered(k400MB, [](const QByteArray &b) { return b; });
        EXPECT_TRUE(c.answer().startsWith("HTTP/1.1 413 ")) << "400 MB body";
    }
    {
        // Chunked: refused as soon as the chunks pass the cap.
        RawConnection c(service.Port());
        ASSERT_TRUE(c.send(kCompileHead + "Transfer-Encoding: chunked\r\n\r\n"));
        const qint64 sent = c.sendBodyUntilAnswered(
                k400MB, [](const QByteArray &b) { return QByteArray::number(b.size(), 16) + "\r\n" + b + "\r\n"; });
        // The refusal came before the whole stream was pushed, so the cap was applied to the
        // chunks as they arrived.
        EXPECT_LT(sent, k400MB);
        EXPECT_TRUE(c.answer().startsWith("HTTP/1.1 413 ")) << "chunked body";
    }
#ifndef VELTORA_SANITIZED // the sanitizer's allocator keeps freed blocks and copies on every realloc
    // Peak memory under 100 MiB, a quarter of one body, shows that bodies were refused without
    // being buffered.
    EXPECT_LT(service.PeakMemory(), 100LL * 1024 * 1024);
#endif
    // Shows that the peak was really measured, so the bound above cannot pass on a zero.
    EXPECT_GT(service.PeakMemory(), 0);
}

TEST(ServiceFront, RequestsAreFramedByTheirLengthOrTheirChunks)
{
    ServiceProcess service;
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    // In the chunked-form case, "abc" in one chunk (with an extension to be skipped) is no valid
    // form, so its 400 comes from the compiler after framing; the endless header is 70 KiB with no
    // blank line and hits the header cap (431).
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
            {"a form in chunks reaches the compiler",
             kCompileHead + "Transfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\n0\r\n\r\n", "HTTP/1.1 400 "},
            {"a length that is no number", kCompileHead + "Content-Length: 12x\r\n\r\n", "HTTP/1.1 400 "},
            {"two lengths", kCompileHead + "Content-Length: 1\r\nContent-Length: 1\r\n\r\nx", "HTTP/1.1 400 "},
            {"length and chunks", kCompileHead + "Content-Length: 1\r\nTransfer-Encoding: chunked\r\n\r\n",
             "HTTP/1.1 400 "},
            {"another encoding", kCompileHead + "Transfer-Encoding: gzip\r\n\r\n", "HTTP/1.1 501 "},
            {"a bad chunk size", kCompileHead + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", "HTTP/1.1 400 "},
            {"a chunk longer than stated", kCompileHead + "Transfer-Encoding: chunked\r\n\r\n1\r\nabc\r\n",
             "HTTP/1.1 400 "},
            {"not HTTP", "hello\r\n\r\n", "HTTP/1.1 400 "},
            {"an endless header", "GET / HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'a'), "HTTP/1.1 431 "},
            {"bare LF line ends", "GET /api/current_version.php HTTP/1.1\nHost: x\n\n", "HTTP/1.1 200 "},
            {"bare LF in a chunked form",
             "POST /api/compile_script1_1.php HTTP/1.1\nContent-Type: multipart/form-data; boundary=b\n"
             "Transfer-Encoding: chunked\n\n3\nabc\n0\n\n",
             "HTTP/1.1 400 "},
    };
    for (const auto &c : cases) {
        // A fresh connection per case, because every answer must close the connection.
        RawConnection connection(service.Port());
        ASSERT_GE(connection.fd, 0);
        ASSERT_TRUE(connection.send(c.request)) << c.what;
        const QByteArray answer = connection.answer();
        EXPECT_TRUE(answer.startsWith(c.statusLine)) << c.what << ": " << answer.left(200).constData();
        EXPECT_TRUE(answer.contains("\r\nConnection: close\r\n")) << c.what;
    }
    const QByteArray log = service.Log();
    // The front logs routed requests as "METHOD path -> status"; the POST entry shows the chunked
    // form was unframed and routed.
    EXPECT_TRUE(log.contains("POST /api/compile_script1_1.php -> 400")) << log.constData();
    EXPECT_TRUE(log.contains("GET /api/current_version.php -> 200")) << log.constData();
}

TEST(ServiceFront, SilentAndDribblingClientsGet408)
{
    TServiceLimits limits;
    limits.IdleTimeoutMs = 300;
    // The header deadline is three times the idle timeout, so the two timers can be told apart by
    // elapsed time.
    limits.HeaderTimeoutMs = 900;
    FrontThread front(limits, versionRoute);

    QElapsedTimer clock;
    clock.start();
    RawConnection silent(front.port);
    EXPECT_TRUE(silent.answer().startsWith("HTTP/1.1 408 ")) << "silent";
    EXPECT_LT(clock.elapsed(), 3000);

    // A byte every 100 ms never lets the connection go idle: the header's own deadline
    // ends it.
    RawConnection dribbling(front.port);
    clock.restart();
    const QByteArray head = "GET /v HTTP/1.1\r\nX-Slow: " + QByteArray(100, 'a');
    // Sends one byte, then waits up to 100 ms for an answer; the 125-byte head would take about
    // 12.5 s, so the 408 stops the loop, and no gap ever reaches the 300 ms idle limit.
    for (qsizetype i = 0; i < head.size() && !dribbling.answerWaiting(100); ++i) dribbling.send(head.mid(i, 1));
    EXPECT_TRUE(dribbling.answer().startsWith("HTTP/1.1 408 ")) << "dribbling";
    // At least 800 ms proves the 900 ms header deadline, not the 300 ms idle timer, ended the
    // connection.
    EXPECT_GE(clock.elapsed(), 800);
    EXPECT_LT(clock.elapsed(), 5000);

    // The defaults end a silent connection within a minute and a header within seconds,
    // but give a reader that pauses a good while.
    const TServiceLimits defaults;
    EXPECT_LE(defaults.IdleTimeoutMs, 60000);
    EXPECT_LE(defaults.HeaderTimeoutMs, 15000);
    EXPECT_GE(defaults.WriteStallTimeoutMs, 10000);
}

TEST(ServiceFront, ALargeReplyReachesAReaderThatPausesWhole)
{
    QByteArray big(12 * 1024 * 1024, Qt::Uninitialized);
    // Letters cycle with step 7 and shift every 4099 bytes: i = 0 gives 'a', i = 1 gives 'h'; the
    // pattern never repeats on a short period, so a dropped or repeated block makes the comparison
    // fail.
    for (qsizetype i = 0; i < big.size(); ++i) big[i] = char('a' + (i * 7 + i / 4099) % 26);
    const auto bigRoute = [&big](TServiceHttpServer &server) {
        server.Route("GET", "/big", [&big](const THttpRequest &) { return text(big); });
    };
    const QByteArray request = "GET /big HTTP/1.1\r\n\r\n";
    {
        // Default limits: the reader waits before reading and the reply still arrives whole.
        FrontThread front(TServiceLimits(), bigRoute);
        RawConnection reader(front.port, 16 * 1024);
        ASSERT_TRUE(reader.send(request));
        // The 12 MiB reply is far larger than socket buffers, so the front must wait on this
        // reader; the default stall timeout, at least 10 s, covers a 1.5 s pause.
        QThread::msleep(1500);
        const ServiceTest::ParsedReply reply = ServiceTest::ParseReply(reader.answer());
        EXPECT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.ContentLength, big.size());
        EXPECT_TRUE(reply.Body == big) << reply.Body.size() << " of " << big.size() << " bytes arrived";
        // Gives the front thread time to log after its last write before the log is read.
        QThread::msleep(100);
        const auto log = front.log();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].sent, big.size());
    }
    {
        // A reader that stops reading is given up, and the log says how much it got.
        TServiceLimits limits;
        // The reader never reads, so writing stalls and the front gives up after 300 ms.
        limits.WriteStallTimeoutMs = 300;
        FrontThread front(limits, bigRoute);
        RawConnection reader(front.port, 16 * 1024);
        ASSERT_TRUE(reader.send(request));
        QList<FrontThread::Logged> log;
        // Polls up to 50 × 100 ms = 5 s for the single log entry of the abandoned reply.
        for (int i = 0; i < 50 && log.isEmpty(); ++i) {
            QThread::msleep(100);
            log = front.log();
        }
        ASSERT_EQ(log.size(), 1);
        EXPECT_LT(log[0].sent, big.size());
        EXPECT_EQ(log[0].size, big.size());
    }
}

TEST(ServiceFront, ConnectionsAreCappedPerAddressAndInAll)
{
    const struct
    {
        const char *what;
        int perAddress, total;
        QByteArray statusLine;
    } cases[] = {
            {"per address", 3, 100, "HTTP/1.1 429 "},
            {"in all", 100, 3, "HTTP/1.1 503 "},
    };
    for (const auto &c : cases) {
        TServiceLimits limits;
        limits.MaxConnectionsPerAddress = c.perAddress;
        limits.MaxConnections = c.total;
        FrontThread front(limits, versionRoute);
        std::vector<std::unique_ptr<RawConnection>> held;
        // Three connections are opened and kept silent, filling whichever cap is 3.
        for (int i = 0; i < 3; ++i) held.push_back(std::make_unique<RawConnection>(front.port));
        // Lets the front accept the three before the fourth arrives.
        QThread::msleep(100);
        {
            RawConnection extra(front.port);
            const QByteArray answer = extra.answer(5000);
            EXPECT_TRUE(answer.startsWith(c.statusLine)) << c.what << ": " << answer.left(100).constData();
            // Both refusals tell the client when to return.
            EXPECT_TRUE(answer.contains("\r\nRetry-After: ")) << c.what;
        }
        // A closed connection makes room again.
        held.pop_back();
        // Gives the front time to see the close and free the slot.
        QThread::msleep(200);
        RawConnection next(front.port);
        ASSERT_TRUE(next.send(kVersionRequest));
        EXPECT_TRUE(next.answer(5000).startsWith("HTTP/1.1 200 ")) << c.what;
    }
}

TEST(ServiceFront, WorkRunsSideBySideBehindABoundedQueueAndVersionRequestsNeverWait)
{
    TServiceLimits limits;
    limits.Workers = 2;
    // Two workers and one queue slot: a third request waits, a fourth is refused.
    limits.MaxQueued = 1;
    FrontThread front(limits, [](TServiceHttpServer &server) {
        versionRoute(server);
        server.Route(
                "POST", "/slow",
                [](const THttpRequest &) {
                    QThread::msleep(800);
                    return text("done");
                },
                TServiceHttpServer::TRun::OnWorker);
    });
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 4; ++i) {
        slow.push_back(std::make_unique<RawConnection>(front.port));
        ASSERT_TRUE(slow.back()->send("POST /slow HTTP/1.1\r\nContent-Length: 0\r\n\r\n"));
        // 50 ms apart, so the posts reach the front in order and the fourth is the one refused.
        QThread::msleep(50);
    }
    // Two run, one waits, the fourth is told to come back.
    const QByteArray refused = slow[3]->answer(5000);
    EXPECT_TRUE(refused.startsWith("HTTP/1.1 503 ")) << refused.left(100).constData();
    EXPECT_TRUE(refused.contains("\r\nRetry-After: "));

    RawConnection version(front.port);
    ASSERT_TRUE(version.send(kVersionRequest));
    EXPECT_TRUE(version.answer(5000).startsWith("HTTP/1.1 200 "));
    // Answered before 600 ms, while both workers are still inside their 800 ms sleep, so the
    // version route did not wait behind them.
    EXPECT_LT(clock.elapsed(), 600) << "the version request waited behind the work";

    EXPECT_TRUE(slow[0]->answer(5000).endsWith("done"));
    EXPECT_TRUE(slow[1]->answer(5000).endsWith("done"));
    // Two 800 ms jobs in series would end after 1600 ms; before 1500 ms they ran side by side.
    EXPECT_LT(clock.elapsed(), 1500) << "the first two did not run side by side";
    // The queued third runs once a worker frees, ending near 1600 ms.
    EXPECT_TRUE(slow[2]->answer(5000).endsWith("done"));
}
