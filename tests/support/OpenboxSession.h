#pragma once
// Openbox on the test display for a whole test program, unless a window manager runs
// already: windows then get title bars and borders, as on a user's desktop. Register
// it with ::testing::AddGlobalTestEnvironment(new OpenboxSession).
#include "platform/X11DisplayServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class OpenboxSession : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
        TX11DisplayServer display;
        if (display.WindowManagerActive() || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        FWm.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!FWm.waitForStarted(5000)) return;
        QElapsedTimer t;
        t.start();
        while (!display.WindowManagerActive() && t.elapsed() < 10000) QTest::qWait(50);
        QTest::qWait(500); // it announces itself before it manages windows
    }
    void TearDown() override
    {
        if (FWm.state() == QProcess::NotRunning) return;
        FWm.terminate();
        if (!FWm.waitForFinished(3000)) {
            FWm.kill();
            FWm.waitForFinished(2000);
        }
    }
    // A window manager frames the windows of this display.
    static bool Active()
    {
        return QGuiApplication::platformName() == QLatin1String("xcb") && TX11DisplayServer().WindowManagerActive();
    }

private:
    QProcess FWm;
};
