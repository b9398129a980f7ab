// The compile service program under load and with large scenarios: every reply whole,
// every playable file holding the project that was posted, and one compile's memory
// bounded by the script's size.
#include "ServiceTestSupport.h"
#include "TestSupport.h"
#include "_VeltoraPlayableFile.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <atomic>
#include <thread>

using ServiceTest::ParseReply;
using ServiceTest::RawConnection;

namespace {
// Runs the service program with whole compile requests, over raw sockets, and checks that each
// reply decodes with the player key to exactly the project text that was posted. projectText
// builds a player-format project of alternating tooltip classes, compileRequest deflates it into
// the multipart form a studio posts, and checkReply parses the raw reply and decodes its playable
// file. The ServiceLoad fixture skips every test when no player key is configured and registers
// the engine classes that building projects needs. Cases cover many concurrent clients, a scenario
// over 64 MiB with a memory bound, and texts refused with their reason.
QByteArray playerText(TVeltoraDesignProject &project)
{
    QByteArray text;
    QBuffer b(&text);
    b.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&b);
    return text;
}

QByteArray projectText(const QString &name, int tooltips)
{
    TVeltoraDesignProject project;
    // Tooltips alternate between Chat Balloon (even i) and Rectangular (odd i), named Name plus
    // their index, e.g. "big0"; each client's names differ, so a reply holding another client's
    // project fails the comparison.
    for (int i = 0; i < tooltips; ++i)
        project.AddTip(GlobalRegisteredIntroClasses().ClassByName(i % 2 ? "Rectangular" : "Chat Balloon"))
                ->SetTooltipName(name + QString::number(i));
    return playerText(project);
}

// The studio's form around Text, as a whole HTTP request.
QByteArray compileRequest(const QByteArray &text)
{
    // The deflated size goes into both MAX_FILE_SIZE and ContentSize.
    const QByteArray packed = TestSupport::Deflate(text);
    const QByteArray size = QByteArray::number(packed.size());
    QByteArray body;
    const auto field = [&body](const QByteArray &name, const QByteArray &value, const char *fileName = nullptr) {
        // Parts are delimited by "--b0", matching the boundary declared in the request head.
        body += "--b0\r\nContent-Disposition: form-data; name=\"" + name + '"';
        if (fileName) body += QByteArray("; filename=\"") + fileName + '"';
        body += "\r\n\r\n" + value + "\r\n";
    };
    field("AppStudioVersion", "1.1.0");
    field("MAX_FILE_SIZE", size);
    field("ContentSize", size);
    field("script_file_name", packed, "tmp.vlproj");
    body += "--b0--\r\n";
    return "POST /api/compile_script1_1.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: multipart/form-data; boundary=b0\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Empty when Raw is a whole 200 reply whose playable file holds Text, else what is wrong.
std::string checkReply(const QByteArray &raw, const QByteArray &text, const QByteArray &key)
{
    const ServiceTest::ParsedReply reply = ParseReply(raw);
    // Checks run in order: status, then stated length against bytes received to catch a cut reply,
    // then decoding.
    if (reply.Status != 200) return "status " + std::to_string(reply.Status) + ": " + raw.left(200).toStdString();
    if (reply.ContentLength != reply.Body.size())
        return "Content-Length " + std::to_string(reply.ContentLength) + ", " + std::to_string(reply.Body.size()) +
               " bytes received";
    try {
        if (ExtractPlayerFormatText(DecodePlayableData(reply.Body, key)) != text) return "another project came back";
    } catch (const std::exception &e) {
        return std::string("the file does not decode: ") + e.what();
    }
    return std::string();
}

struct ServiceLoad : ::testing::Test
{
    QByteArray key = ServiceTest::PlayerKey();
    void SetUp() override
    {
        // Skipping in SetUp skips the test body too, so no test runs without a key.
        if (key.isEmpty()) GTEST_SKIP() << "no player key configured";
        RegisterVeltoraEngineClasses();
    }
};
} // namespace

TEST_F(ServiceLoad, SixtyFourClientsGetWholeRepliesHoldingTheirOwnProjects)
{
    constexpr int kClients = 64, kRounds = 2;
    // 64 clients from one address would pass the default caps, so per-address connections and the
    // queue are raised to 256.
    ServiceProcess service({"--max-connections-per-address", "256", "--queue", "256"});
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    QList<QByteArray> texts, requests;
    for (int i = 0; i < kClients; ++i) {
        texts << projectText(QStringLiteral("client %1 tip ").arg(i), 6);
        requests << compileRequest(texts.last());
    }
    std::atomic<int> whole{0};
    std::vector<std::string> failures(kClients);
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i)
        clients.emplace_back([&, i] {
            // Stops after a failure, so failures[i] keeps the first reason.
            for (int round = 0; round < kRounds && failures[i].empty(); ++round) {
                RawConnection c(service.Port());
                if (!c.send(requests[i]))
                    failures[i] = "the request could not be sent";
                else
                    failures[i] = checkReply(c.answer(), texts[i], key);
                if (failures[i].empty()) ++whole;
            }
        });
    for (std::thread &t : clients) t.join();
    for (int i = 0; i < kClients; ++i) EXPECT_EQ(failures[i], "") << "client " << i;
    EXPECT_EQ(whole, kClients * kRounds);
    const QByteArray log = service.Log();
    // The log must not report a reader given up on, i.e. no reply was cut by the write-stall
    // timeout.
    EXPECT_FALSE(log.contains("stopped reading")) << log.constData();
}

TEST_F(ServiceLoad, AScenarioBeyond64MiBCompilesWithinTwiceItsSize)
{
    // One tooltip's block repeated: a scenario just beyond 64 MiB of text, built in moments.
    const QByteArray one = projectText(QStringLiteral("big"), 1);
    // The tooltip data value spans the lines after the property name up to the line beginning
    // "end".
    const qsizetype at = one.indexOf("  ZZOurDFMData =");
    ASSERT_GE(at, 0);
    const qsizetype valueStart = one.indexOf('\n', at) + 1;
    const qsizetype valueEnd = one.indexOf("\nend", valueStart);
    ASSERT_GT(valueEnd, valueStart);
    const QByteArray block = one.mid(valueStart, valueEnd - valueStart);
    // One copy more than fits in 66 MiB: a 1000-byte block gives 69,206,016 / 1000 = 69,206, plus
    // 1 = 69,207 copies.
    const int copies = int(66LL * 1024 * 1024 / block.size()) + 1;
    QByteArray value;
    value.reserve(qsizetype(copies) * (block.size() + 3));
    // Copies are joined with " +" at line end, and the last ends with a bare newline.
    for (int i = 0; i < copies; ++i) value += block + (i + 1 < copies ? " +\n" : "\n");
    QByteArray text = one.left(valueStart) + value + one.mid(valueEnd + 1);
    // The tooltip count is raised to match the number of blocks.
    text.replace("ZOurTipsCount = 1\n", "ZOurTipsCount = " + QByteArray::number(copies) + "\n");
    ASSERT_GT(text.size(), 66LL * 1024 * 1024);

    ServiceProcess service;
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    // Measured before the request, so the bound below is on the compile's growth only.
    const qint64 idle = service.PeakMemory();
    // Made before connecting: a connection that stays silent meanwhile is timed out.
    const QByteArray request = compileRequest(text);
    RawConnection c(service.Port());
    ASSERT_TRUE(c.send(request));
    EXPECT_EQ(checkReply(c.answer(60000), text, key), "");
#ifndef VELTORA_SANITIZED // the sanitizer's allocator keeps freed blocks and copies on every realloc
    // Growth must stay under twice the text size.
    EXPECT_LT(service.PeakMemory() - idle, 2 * text.size()) << "peak " << service.PeakMemory() << ", idle " << idle;
#endif
}

TEST_F(ServiceLoad, TextThatIsNoScenarioProjectIsRefusedWithItsReason)
{
    ServiceProcess service;
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    const QByteArray project = projectText(QStringLiteral("ok"), 1);
    // The first "object" inside the tooltip data is the tooltip's own header.
    QByteArray brokenTooltip = project;
    // Six letters replaced: the first "object" after ZZOurDFMData becomes "objekt", so only the
    // tooltip block is malformed.
    brokenTooltip.replace(brokenTooltip.indexOf("object", brokenTooltip.indexOf("ZZOurDFMData")), 6, "objekt");
    // Each bad text must bring a 400 whose body begins with the common sentence and names its own
    // reason.
    const struct
    {
        const char *what;
        QByteArray text;
        QByteArray reason;
    } cases[] = {
            {"another root class", "object X: TFoo\r\nend\r\n", "Its root object is a \"TFoo\""},
            {"a line that is no object", "hello there\n", "does not begin with an \"object\" line"},
            {"a broken tooltip block", brokenTooltip, "Tooltip 1: "},
            {"a string that never ends", project.left(project.indexOf("ZZOurDFMData") + 40), "A string is not closed"},
    };
    for (const auto &c : cases) {
        const QByteArray request = compileRequest(c.text);
        RawConnection connection(service.Port());
        ASSERT_TRUE(connection.send(request));
        const ServiceTest::ParsedReply reply = ParseReply(connection.answer());
        EXPECT_EQ(reply.Status, 400) << c.what;
        EXPECT_TRUE(reply.Body.startsWith("ERROR: The script is not a scenario project."))
                << c.what << ": " << reply.Body.constData();
        EXPECT_TRUE(reply.Body.contains(c.reason)) << c.what << ": " << reply.Body.constData();
    }
}
