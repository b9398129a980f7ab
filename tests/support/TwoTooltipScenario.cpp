/*
 * Builds and checks a two-tooltip playback. One function turns on logging and adds a chat balloon
 * and a rectangular tooltip that close themselves after a second. The other reads the play log and
 * expects the start line, then a display line and a timer result for each tooltip in order.
 */
#include "TwoTooltipScenario.h"

#include <gtest/gtest.h>

#include <QFile>

bool TestSupport::MakeTwoTooltipScenario(TVeltoraDesignProject &Project)
{
    Project.LogSettings()->SetEnableLogging(true);
    Project.LogSettings()->SetFileName(QStringLiteral("play.log"));
    for (const char *kind : {"Chat Balloon", "Rectangular"}) {
        TBaseToolTipObject *tip = Project.AddTip(GlobalRegisteredIntroClasses().ClassByName(QString::fromLatin1(kind)));
        // Stops at the first tip AddTip does not return.
        if (!tip) return false;
        tip->SetAutoCloseSecs(1);
        tip->SetTipPointerLeft(600);
        tip->SetTipPointerTop(500);
    }
    return true;
}

void TestSupport::ExpectTwoTooltipLog(const TVeltoraDesignProject &Project, const QString &LogFile)
{
    QFile log(LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << LogFile.toStdString();
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // Exactly five lines: one start line and two per tooltip; on failure all lines are shown.
    ASSERT_EQ(lines.size(), 5) << lines.join(" | ").toStdString();
    EXPECT_EQ(lines[0], "Starting to play the scenario.");
    for (int i = 0; i < 2; ++i) {
        const QString id = Project.GetTips(i)->TooltipID();
        // 600 x 500 is the pointer position each tooltip got when it was made.
        EXPECT_EQ(lines[1 + 2 * i], QString("Displaying tooltip: %1 at 600 x 500").arg(id));
        EXPECT_EQ(lines[2 + 2 * i], QString("!Tooltip Result! %1:TimerExpired").arg(id));
    }
}
