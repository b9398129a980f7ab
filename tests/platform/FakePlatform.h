/*
 * Test fixture that swaps the four platform services for fakes in SetUp and puts the previous
 * services back in TearDown. Each setter takes ownership of a fake and returns the service it
 * replaces, which FOld keeps. Tests use the raw pointers to set up and inspect the fakes; those
 * pointers point to live objects only between SetUp and TearDown.
 */
#pragma once
// Installs fake platform services for one test and restores the real ones after.

#include "PlatformFakes.h"
#include "platform/PlatformServices.h"

#include <gtest/gtest.h>

class FakePlatform : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Display = new TFakeDisplayServer;
        Screens = new TFakeScreenMetrics;
        Appearance = new TFakeDesktopAppearance;
        Opener = new TFakeDesktopOpener;
        // The default is one primary screen of 1920 by 1080 at scale 1.0, and a test may replace
        // this list.
        Screens->List = {TScreenInfo{QRect(0, 0, 1920, 1080), 1.0, true}};
        FOld.display = PlatformServices::SetDisplayServer(std::unique_ptr<IDisplayServer>(Display));
        FOld.screens = PlatformServices::SetScreenMetrics(std::unique_ptr<IScreenMetrics>(Screens));
        FOld.appearance = PlatformServices::SetAppearance(std::unique_ptr<IDesktopAppearance>(Appearance));
        FOld.opener = PlatformServices::SetOpener(std::unique_ptr<IDesktopOpener>(Opener));
    }
    void TearDown() override
    {
        // The fakes returned here are discarded, so restoring the old services destroys them.
        PlatformServices::SetDisplayServer(std::move(FOld.display));
        PlatformServices::SetScreenMetrics(std::move(FOld.screens));
        PlatformServices::SetAppearance(std::move(FOld.appearance));
        PlatformServices::SetOpener(std::move(FOld.opener));
    }

    // A window of the fake list, in physical pixels.
    static TPlatformWindow Win(TWindowNumber number, const QString &owner, const QString &title, const QRect &bounds,
                               int layer = TWindowLayer::Normal, qint64 pid = 0)
    {
        return TPlatformWindow{number, owner, title, layer, bounds, pid};
    }

    TFakeDisplayServer *Display = nullptr;
    TFakeScreenMetrics *Screens = nullptr;
    TFakeDesktopAppearance *Appearance = nullptr;
    TFakeDesktopOpener *Opener = nullptr;

private:
    struct
    {
        std::unique_ptr<IDisplayServer> display;
        std::unique_ptr<IScreenMetrics> screens;
        std::unique_ptr<IDesktopAppearance> appearance;
        std::unique_ptr<IDesktopOpener> opener;
    } FOld;
};
