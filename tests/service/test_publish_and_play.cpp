// The whole road of a published scenario: a project goes through the compile
// service on loopback, its reply is stored as a playable file, and the player
// plays both tooltips from it.
#include "ServiceTestSupport.h"
#include "TestSupport.h"
#include "_VeltoraDesignProject.h"
#include "_VeltoraRegistration.h"
#include "_VeltoraWebRequests.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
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
    project.LogSettings()->SetEnableLogging(true);
    project.LogSettings()->SetFileName(QStringLiteral("play.log"));
    for (const char *kind : {"Chat Balloon", "Rectangular"}) {
        TBaseToolTipObject *tip = project.AddTip(GlobalRegisteredIntroClasses().ClassByName(kind));
        ASSERT_TRUE(tip) << kind;
        tip->SetAutoCloseSecs(1);
        tip->SetTipPointerLeft(600);
        tip->SetTipPointerTop(500);
    }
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

    QFile log(dir + "/play.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines[0], "Starting to play the scenario.");
    for (int i = 0; i < 2; ++i) {
        const QString id = project.GetTips(i)->TooltipID();
        EXPECT_EQ(lines[1 + 2 * i], QString("Displaying tooltip: %1 at 600 x 500").arg(id));
        EXPECT_EQ(lines[2 + 2 * i], QString("!Tooltip Result! %1:TimerExpired").arg(id));
    }
}
