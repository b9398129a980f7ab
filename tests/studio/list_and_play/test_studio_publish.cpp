// Publishing from the studio: through the compile service on a loopback port into a
// playable file the player plays; an ERROR reply and a closed port are shown and
// leave an existing file as it was.
#include "ServiceTestSupport.h"
#include "StudioTestSupport.h"
#include "TestSupport.h"
#include "TwoTooltipScenario.h"

#include "project/_VeltoraDesignProject.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <gtest/gtest.h>

using Veltora::Studio::Command;

namespace {
// Each test gets a fresh studio window holding the two-tooltip scenario, its own temporary folder,
// and target, the playable file the chooser answers with.
struct StudioPublish : ::testing::Test
{
    void SetUp() override
    {
        w = NewStudioWindow();
        dir = TestSupport::NewTempDir();
        ASSERT_TRUE(TestSupport::MakeTwoTooltipScenario(*w->CurrentProject));
        w->SynchProjectList();
        // A changed, named project: Publish saves it first.
        w->SetCurrentProjectName(dir + "/tour.vlproj");
        w->SetProjectChanged(true);
        target = dir + "/tour.vlplay";
    }
    // The service address travels through the environment, so unsetting it keeps one test's
    // address from reaching the next.
    void TearDown() override { qunsetenv("VELTORA_SERVICE_URL"); }
    // Writes "earlier file" at target and publishes against Url with the chooser answering target
    // and message boxes answered OK. It expects exactly one message, puts the first text (or
    // empty) into Message, and returns target's contents so callers can see the old file survived.
    QByteArray publishExpectingError(const QString &Url, QString &Message)
    {
        qputenv("VELTORA_SERVICE_URL", Url.toUtf8());
        QFile old(target);
        EXPECT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier file");
        old.close();
        // Both answer objects put the earlier runners back when this method returns.
        FileAnswer file(target);
        MessageAnswers ok(mrOk);
        w->action(Command::Publish)->trigger();
        EXPECT_EQ(ok.Texts.size(), 1);
        Message = ok.Texts.value(0);
        QFile f(target);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    std::unique_ptr<TfrmVeltoraStudioMain> w;
    QString dir, target;
};
} // namespace

TEST_F(StudioPublish, WritesThePlayableFileThatThePlayerPlays)
{
    const QString player = qEnvironmentVariable("VELTORA_PLAYER_BIN");
    if (player.isEmpty() || ServiceTest::PlayerKey().isEmpty()) GTEST_SKIP() << "player program or key not configured";
    ServiceProcess service;
    // Without an address there is no service to publish to.
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    qputenv("VELTORA_SERVICE_URL", service.BaseUrl().toUtf8());
    FileAnswer file(target);
    MessageAnswers ok(mrOk);
    w->action(Command::Publish)->trigger();
    // Success shows no message box; any text that appeared is printed to explain the failure.
    EXPECT_TRUE(ok.Texts.isEmpty()) << ok.Texts.join(" | ").toStdString();
    // Saved first, then the proposal: the project's name with ".vlplay" in its folder.
    EXPECT_TRUE(QFile::exists(dir + "/tour.vlproj"));
    EXPECT_FALSE(w->ProjectChanged());
    ASSERT_EQ(file.Requests.size(), 1);
    EXPECT_EQ(file.Requests[0].FileName, "tour.vlplay");
    // Compared as QDir, so two spellings of the same folder still match.
    EXPECT_EQ(QDir(file.Requests[0].InitialFolder), QDir(dir));
    ASSERT_TRUE(QFile::exists(target));

    QProcess p;
    p.start(player, {target});
    // Waits up to 60000 ms for the player to end.
    ASSERT_TRUE(p.waitForFinished(60000)) << "the player did not end";
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    TestSupport::ExpectTwoTooltipLog(*w->CurrentProject, dir + "/play.log");
}

TEST_F(StudioPublish, AnErrorReplyIsShownAndNothingIsWritten)
{
    // A 200 reply whose body starts with "ERROR: ". The message shown is the text after that
    // prefix.
    FakeHttpServer server(ServiceTest::HttpReply(200, "ERROR: The script is damaged."));
    QString message;
    EXPECT_EQ(publishExpectingError(server.Url(), message), "earlier file");
    EXPECT_EQ(message, "The script is damaged.");
}

TEST_F(StudioPublish, AClosedPortAsksToCheckTheConnection)
{
    // Listening with no port given takes a free one. Closing it right away leaves a port where
    // nothing listens, so the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    QString message;
    EXPECT_EQ(publishExpectingError(QString("http://127.0.0.1:%1/").arg(port), message), "earlier file");
    EXPECT_TRUE(message.endsWith("Please make sure you are connected to the Internet!")) << message.toStdString();
}

TEST_F(StudioPublish, AForeignReplyIsReportedAndNothingIsWritten)
{
    // A 200 reply that is neither a playable file nor an ERROR reply; the test asks only that some
    // message is shown.
    FakeHttpServer server(ServiceTest::HttpReply(200, "<html>not a playable file</html>"));
    QString message;
    EXPECT_EQ(publishExpectingError(server.Url(), message), "earlier file");
    EXPECT_FALSE(message.isEmpty());
}
