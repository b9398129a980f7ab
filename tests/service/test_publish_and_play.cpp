// The whole road of a published scenario: a project goes through the compile
// service on loopback, its reply is stored as a playable file, and the player
// plays both tooltips from it.
#include "PublishFixture.h"
#include "TestSupport.h"
#include "TwoTooltipScenario.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"

#include <gtest/gtest.h>

TEST_F(PublishAndPlayTest, APublishedProjectPlaysBothTooltipsInThePlayer)
{
    TVeltoraDesignProject project;
    ASSERT_TRUE(TestSupport::MakeTwoTooltipScenario(project));
    const QString dir = TestSupport::NewTempDir();
    const QString failure = ServiceTest::PublishAndPlay(project, Player, dir);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();

    TestSupport::ExpectTwoTooltipLog(project, dir + "/play.log");
}
