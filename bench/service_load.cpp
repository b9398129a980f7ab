// veltora-service-load: puts the compile service under load and reports what clients
// saw. Each client posts its own real project again and again for a while and checks
// every reply: whole (Content-Length equals the bytes received) and a playable file
// that decrypts to the project it posted.
//
//   build/bin/veltora-service-load --port 47180 --clients 64 --seconds 20 --tooltips 3 --pid <service pid>
//
// Prints clients, requests per second, p50 and p99 latency, the service's peak memory
// (with --pid), refusals (503) and broken replies. --save FILE keeps the first reply.
#include "PlayerKey.h"
#include "_VeltoraPlayableFile.h"
#include "common/_VeltoraUtils.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"

#include <QApplication>
#include <QBuffer>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <zlib.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {
// Builds each client's project in the player format: tooltips alternate "Chat Balloon" (even
// index) and "Rectangular" (odd index), named with the client number and a 1-based index. Every
// client's text therefore differs, so a reply meant for another client fails the comparison in
// judge. For example, client 2 with 3 tooltips gets "Client 2, tooltip 1", "Client 2, tooltip 2"
// and "Client 2, tooltip 3".
QByteArray projectText(int client, int tooltips)
{
    TVeltoraDesignProject project;
    for (int i = 0; i < tooltips; ++i)
        project.AddTip(GlobalRegisteredIntroClasses().ClassByName(i % 2 ? "Rectangular" : "Chat Balloon"))
                ->SetTooltipName(QStringLiteral("Client %1, tooltip %2").arg(client).arg(i + 1));
    QByteArray text;
    // The buffer writes straight into text, so once the stream is written, text holds the whole
    // serialized project.
    QBuffer b(&text);
    b.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&b);
    return text;
}

// Compresses with zlib at level 9 into a buffer sized by compressBound, the worst case. It then
// shrinks the buffer to the length compress2 writes back into size.
QByteArray deflate9(const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
              uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// The studio's publish request for Text.
QByteArray compileRequest(const QByteArray &text)
{
    // The project travels deflated, and its packed length is sent twice, as the MAX_FILE_SIZE and
    // ContentSize fields, before the file part.
    const QByteArray packed = deflate9(text);
    const QByteArray size = QByteArray::number(packed.size());
    QByteArray body;
    // Each field becomes one multipart part under boundary b0. The file part comes last and is
    // followed by the closing "--b0--".
    for (const auto &[name, value] : {std::pair<QByteArray, QByteArray>{"AppStudioVersion", "1.1.0"},
                                      {"MAX_FILE_SIZE", size},
                                      {"ContentSize", size}})
        body += "--b0\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
    body += "--b0\r\nContent-Disposition: form-data; name=\"script_file_name\"; filename=\"tmp.vlproj\"\r\n\r\n" +
            packed + "\r\n--b0--\r\n";
    // Content-Length counts only the body, not these header lines. Each client's request is built
    // once and reused for every post.
    return "POST /api/compile_script1_1.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; "
           "boundary=b0\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// One request on a fresh connection; the whole answer until the service closes.
QByteArray exchange(quint16 port, const QByteArray &request)
{
    // Only the loopback address is used, so the service must listen on this machine at the given
    // port.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        bool sent = true;
        // Loops because send may take only part of the request. A failed or zero send stops
        // sending and skips reading, leaving the answer empty.
        for (qsizetype done = 0; sent && done < request.size();) {
            const ssize_t n = ::send(fd, request.constData() + done, size_t(request.size() - done), MSG_NOSIGNAL);
            sent = n > 0;
            done += n;
        }
        char buffer[65536];
        // Reads until the service closes the connection or recv fails, so an answer is complete
        // only when the service closes after each reply.
        for (ssize_t n; sent && (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
    }
    ::close(fd);
    return answer;
}

// Whole means a 200 whose body is complete and decodes to the posted text; Refused means a 503;
// Broken is anything else, including no answer at all.
enum class Outcome
{
    Whole,
    Refused,
    Broken
};

Outcome judge(const QByteArray &answer, const QByteArray &text, QByteArray *save)
{
    // The header ends at the first blank line. An answer without one, such as the empty answer of
    // a failed connection, counts as broken.
    const qsizetype end = answer.indexOf("\r\n\r\n");
    if (end < 0) return Outcome::Broken;
    const QByteArray head = answer.left(end), body = answer.mid(end + 4);
    if (head.startsWith("HTTP/1.1 503 ")) return Outcome::Refused;
    if (!head.startsWith("HTTP/1.1 200 ")) return Outcome::Broken;
    // The head is lowered so the header name matches in any case. 15 is the length of
    // "content-length:"; the value is read up to the carriage return, trimmed, and compared with
    // the body's size, so "Content-Length: 5120" passes only with 5,120 body bytes.
    const qsizetype at = head.toLower().indexOf("content-length:");
    if (at < 0 || head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong() != body.size())
        return Outcome::Broken;
    // Any exception from decoding, or a decoded text that differs from what this client posted,
    // marks the reply broken.
    try {
        if (ExtractPlayerFormatText(DecodePlayableData(body, QByteArray(kVeltoraPlayerKey))) != text)
            return Outcome::Broken;
    } catch (const std::exception &) {
        return Outcome::Broken;
    }
    // Only the first whole reply is kept, because later ones find save already filled. The caller
    // holds the mutex while judging, so threads do not race on it.
    if (save && save->isEmpty()) *save = body;
    return Outcome::Whole;
}

// Reads the VmHWM line of the process's status, the high-water mark of its resident memory. The
// value is given in kB and returned in bytes; -1 means the process or line could not be read, and
// it prints as unknown.
qint64 peakMemory(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The service's port."), QStringLiteral("port"),
                                  QStringLiteral("47180"));
    const QCommandLineOption clients(QStringLiteral("clients"), QStringLiteral("Clients at once."), QStringLiteral("n"),
                                     QStringLiteral("8"));
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("How long clients post."),
                                     QStringLiteral("s"), QStringLiteral("10"));
    const QCommandLineOption requests(QStringLiteral("requests"),
                                      QStringLiteral("Requests per client (instead of --seconds)."),
                                      QStringLiteral("n"));
    const QCommandLineOption tooltips(QStringLiteral("tooltips"), QStringLiteral("Tooltips in each project."),
                                      QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption pid(QStringLiteral("pid"), QStringLiteral("The service's process, for its peak memory."),
                                 QStringLiteral("pid"));
    const QCommandLineOption save(QStringLiteral("save"), QStringLiteral("Keeps the first whole reply in this file."),
                                  QStringLiteral("file"));
    parser.addOptions({port, clients, seconds, requests, tooltips, pid, save});
    parser.process(app);
    RegisterVeltoraEngineClasses();

    // Clients and tooltips are each at least 1. All texts and requests are built before the clock
    // starts, so only the exchanges are timed.
    const int clientCount = qMax(1, parser.value(clients).toInt());
    const quint16 servicePort = quint16(parser.value(port).toUInt());
    QList<QByteArray> texts, posts;
    for (int i = 0; i < clientCount; ++i) {
        texts << projectText(i, qMax(1, parser.value(tooltips).toInt()));
        posts << compileRequest(texts.last());
    }
    const qint64 limitMs = parser.value(seconds).toLongLong() * 1000;
    // When --requests is set, each client posts exactly that many times and --seconds is ignored;
    // -1 means the clients run by time.
    const int perClient = parser.isSet(requests) ? parser.value(requests).toInt() : -1;

    std::mutex mutex;
    std::vector<qint64> latencies;
    std::atomic<int> whole{0}, refused{0}, broken{0};
    QByteArray saved;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int i = 0; i < clientCount; ++i)
        threads.emplace_back([&, i] {
            // In timed mode the limit is checked only before a request, so one started just before
            // the limit still finishes and elapsed can exceed --seconds.
            for (int n = 0; perClient < 0 ? clock.elapsed() < limitMs : n < perClient; ++n) {
                QElapsedTimer one;
                one.start();
                const QByteArray answer = exchange(servicePort, posts[i]);
                const qint64 ms = one.elapsed();
                // The lock guards latencies and saved; the three outcome counters are atomic.
                std::lock_guard<std::mutex> lock(mutex);
                switch (judge(answer, texts[i], parser.isSet(save) ? &saved : nullptr)) {
                case Outcome::Whole: ++whole; break;
                case Outcome::Refused: ++refused; break;
                case Outcome::Broken: ++broken; break;
                }
                latencies.push_back(ms);
            }
        });
    for (std::thread &t : threads) t.join();
    const double elapsed = double(clock.elapsed()) / 1000;

    std::sort(latencies.begin(), latencies.end());
    // Picks the entry at index p times the count, clamped to the last entry: with 200 latencies,
    // p50 takes index 100 and p99 takes index 198.
    const auto percentile = [&](double p) {
        return latencies.empty() ? qint64(0) : latencies[std::min(latencies.size() - 1, size_t(p * latencies.size()))];
    };
    const qint64 peak = parser.isSet(pid) ? peakMemory(parser.value(pid).toLongLong()) : -1;
    printf("clients %d, tooltips %d: %zu requests in %.1f s, %.1f requests/s, p50 %lld ms, p99 %lld ms, "
           "peak memory %s, whole %d, refused %d, broken %d\n",
           clientCount, parser.value(tooltips).toInt(), latencies.size(), elapsed, double(latencies.size()) / elapsed,
           percentile(0.50), percentile(0.99),
           peak < 0 ? "unknown" : qPrintable(QStringLiteral("%1 MB").arg(peak / (1024 * 1024))), int(whole),
           int(refused), int(broken));
    // Exit codes: 2 when the saved reply cannot be written in full, 1 when any reply was broken,
    // otherwise 0.
    if (parser.isSet(save) && !saved.isEmpty()) {
        QFile out(parser.value(save));
        if (!out.open(QIODevice::WriteOnly) || out.write(saved) != saved.size()) return 2;
    }
    return broken == 0 ? 0 : 1;
}
