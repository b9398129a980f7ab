// The whole road of a published scenario: a project goes through the compile
// service on loopback, its reply is stored as a playable file, and the player
// plays both tooltips from it.
#include "ServiceTestSupport.h"
#include "TestSupport.h"
#include "TwoTooltipScenario.h"
#include "common/_VeltoraWebRequests.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QProcess>

TEST(PublishAndPlay, APublishedProjectPlaysBothTooltipsInThePlayer)
{
    const QString player = qEnvironmentVariable("VELTORA_PLAYER_BIN");
    if (player.isEmpty() || ServiceTest::PlayerKey().isEmpty()) GTEST_SKIP() << "player program or key not configured";
    RegisterVeltoraEngineClasses();
    ServiceProcess service;
    ASSERT_FALSE(service.BaseUrl().isEmpty());
    qputenv("VELTORA_SERVICE_URL", service.BaseUrl().toUtf8());

    TVeltoraDesignProject project;
    ASSERT_TRUE(TestSupport::MakeTwoTooltipScenario(project));
    QByteArray text;
    QBuffer stream(&text);
    stream.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&stream);

    const QByteArray reply = SendOurScript(QString::fromUtf8(text));
    ASSERT_FALSE(reply.startsWith("ERROR: ")) << reply.constData();
    const QString dir = TestSupport::NewTempDir();
    CreatePlayFile(reply, dir + "/tour.vlplay");

    QProcess p;
    p.start(player, {dir + "/tour.vlplay"});
    ASSERT_TRUE(p.waitForFinished(60000)) << "the player did not end";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();

    TestSupport::ExpectTwoTooltipLog(project, dir + "/play.log");
}
