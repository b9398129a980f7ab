// The whole road of a published scenario: a project goes through the compile
// service on loopback, its reply is stored as a playable file, and the player
// plays both tooltips from it.
#include "PublishFixture.h"
#include "TestSupport.h"
#include "TwoTooltipScenario.h"
#include "common/_VeltoraWebRequests.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <iostream>

TEST_F(PublishAndPlayTest, APublishedProjectPlaysBothTooltipsInThePlayer)
{
    TVeltoraDesignProject project;
    ASSERT_TRUE(TestSupport::MakeTwoTooltipScenario(project));
    const QString dir = TestSupport::NewTempDir();
    const QString failure = ServiceTest::PublishAndPlay(project, Player, dir);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    TestSupport::ExpectTwoTooltipLog(project, dir + "/play.log");
}

// A demonstration rather than a check, so not part of the suite: run with
// --gtest_also_run_disabled_tests and VELTORA_SHOW_DIR naming a folder to publish a
// 2,000-tooltip scenario through the publish client and keep it as tour2000.vlplay.
TEST_F(PublishAndPlayTest, DISABLED_TwoThousandTooltipsArePublishedForThePlayer)
{
    const QString dir = qEnvironmentVariable("VELTORA_SHOW_DIR");
    if (dir.isEmpty()) GTEST_SKIP() << "VELTORA_SHOW_DIR names no folder";
    constexpr int kTooltips = 2000;
    TVeltoraDesignProject project;
    project.LogSettings()->SetEnableLogging(true);
    project.LogSettings()->SetFileName(QStringLiteral("tour2000.log"));
    for (int i = 0; i < kTooltips; ++i) {
        auto *tip = static_cast<TVeltoraToolTipCustomBalloon *>(
                project.AddTip(GlobalRegisteredIntroClasses().ClassByName(i % 2 ? "Rectangular" : "Chat Balloon")));
        ASSERT_TRUE(tip);
        tip->SetHeader(QStringLiteral("Tooltip %1 of %2").arg(i + 1).arg(kTooltips));
        tip->SetDescription(QStringLiteral("Published through the compile service in one piece."));
        tip->SetAutoCloseSecs(1);
        tip->SetTipPointerLeft(300 + (i % 10) * 60);
        tip->SetTipPointerTop(300 + (i % 7) * 50);
    }
    QByteArray text;
    QBuffer stream(&text);
    stream.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&stream);
    qputenv("VELTORA_WEB_TIMEOUT_MS", "300000");
    const QByteArray reply = SendOurScript(QString::fromUtf8(text));
    ASSERT_FALSE(reply.startsWith("ERROR: ")) << reply.constData();
    CreatePlayFile(reply, dir + "/tour2000.vlplay");
    std::cout << text.size() << " bytes of player text, " << reply.size() << " bytes of playable file\n";
}
