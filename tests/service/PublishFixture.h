#pragma once
// A test that publishes through the compile service on loopback and plays the result
// in the player: skipped when the build names no player or key.

#include "ServiceTestSupport.h"
#include "project/_VeltoraRegistration.h"

#include <gtest/gtest.h>

#include <memory>

struct PublishAndPlayTest : ::testing::Test
{
    QString Player = qEnvironmentVariable("VELTORA_PLAYER_BIN");
    std::unique_ptr<ServiceProcess> Service;

    void SetUp() override
    {
        if (Player.isEmpty() || ServiceTest::PlayerKey().isEmpty())
            GTEST_SKIP() << "player program or key not configured";
        RegisterVeltoraEngineClasses();
        Service = std::make_unique<ServiceProcess>();
        ASSERT_FALSE(Service->BaseUrl().isEmpty());
        qputenv("VELTORA_SERVICE_URL", Service->BaseUrl().toUtf8());
    }
};
