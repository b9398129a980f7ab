// The example projects shipped in the resources folder: each loads, saves back to the
// same XML, and plays to its end on the real screen with its countdowns shortened;
// one goes through the compile service on loopback and plays in the player.
#include "PublishFixture.h"
#include "TestSupport.h"
#include "project/_IntroPlayer.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {
QStringList examples()
{
    const QDir dir(TestSupport::SourceDir() + "/../resources/Examples");
    QStringList files;
    for (const QString &name : dir.entryList({"*.vlproj"}, QDir::Files, QDir::Name)) files << dir.filePath(name);
    return files;
}

// Equal texts; else the first line where they part, not the whole of two projects.
void expectSameLines(const QString &Actual, const QString &Expected)
{
    const QStringList a = Actual.split('\n'), e = Expected.split('\n');
    for (int i = 0; i < qMin(a.size(), e.size()); ++i)
        if (a[i] != e[i]) {
            ADD_FAILURE() << "line " << i + 1 << ": " << a[i].toStdString() << " instead of " << e[i].toStdString();
            return;
        }
    EXPECT_EQ(a.size(), e.size());
}

// Every tooltip closes itself after a second; the log goes to LogFile.
void shortenCountdowns(TVeltoraDesignProject &Project, const QString &LogFile)
{
    for (int i = 0; i < Project.GetTipsCount(); ++i) Project.GetTips(i)->SetAutoCloseSecs(1);
    Project.LogSettings()->SetEnableLogging(true);
    Project.LogSettings()->SetFileName(LogFile);
}

// Each tooltip was shown and closed by its countdown, in order.
void expectPlayedToTheEnd(const TVeltoraDesignProject &Project, const QString &LogFile)
{
    QFile log(LogFile);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << LogFile.toStdString();
    QStringList results;
    for (const QString &line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts))
        if (line.startsWith("!Tooltip Result! ")) results << line.mid(17);
    QStringList expected;
    for (int i = 0; i < Project.GetTipsCount(); ++i) expected << Project.GetTips(i)->TooltipID() + ":TimerExpired";
    EXPECT_EQ(results, expected);
}
} // namespace

TEST(ExampleProjects, EachLoadsSavesBackTheSameAndPlaysToItsEnd)
{
    RegisterVeltoraEngineClasses();
    const QStringList files = examples();
    ASSERT_GE(files.size(), 2);
    const QString dir = TestSupport::NewTempDir();
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        TVeltoraDesignProject project;
        ASSERT_TRUE(project.LoadFromXMLFile(file, false, false));
        ASSERT_GE(project.GetTipsCount(), 1);
        // Saving to a file names the project after the file: compare under one name.
        const QString saved = project.SaveToXML("Example");

        const QString copy = dir + "/" + QFileInfo(file).fileName();
        project.SaveToXMLFile(copy);
        TVeltoraDesignProject again;
        ASSERT_TRUE(again.LoadFromXMLFile(copy, false, false));
        expectSameLines(again.SaveToXML("Example"), saved);

        const QString log = dir + "/" + QFileInfo(file).completeBaseName() + ".log";
        shortenCountdowns(again, log);
        TIntroPlayer::PlayProjectProj(&again, {});
        expectPlayedToTheEnd(again, log);
    }
}

TEST_F(PublishAndPlayTest, APublishedExamplePlaysInThePlayer)
{
    TVeltoraDesignProject project;
    ASSERT_TRUE(project.LoadFromXMLFile(TestSupport::SourceDir() + "/../resources/Examples/TooltipKinds_EN.vlproj",
                                        false, false));
    shortenCountdowns(project, "play.log");
    const QString dir = TestSupport::NewTempDir();
    const QString failure = ServiceTest::PublishAndPlay(project, Player, dir, 120000);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    expectPlayedToTheEnd(project, dir + "/play.log");
}
