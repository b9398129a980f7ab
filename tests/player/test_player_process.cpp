// The VeltoraPlayer program end to end: which file it takes, when it quits and with
// what status, and a playable file played through.
#include "TestSupport.h"
#include "TwoTooltipScenario.h"
#include "common/a_b.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {
QString playerBin() { return qEnvironmentVariable("VELTORA_PLAYER_BIN"); }

QByteArray playerKey()
{
    QFile f(qEnvironmentVariable("VELTORA_PLAYER_KEY_FILE"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

struct RunResult
{
    int exitCode = -1;
    qint64 elapsedMs = 0;
    QByteArray stderrText;
};

RunResult runPlayer(const QStringList &args, const QString &workDir = QString())
{
    QProcess p;
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    QElapsedTimer t;
    t.start();
    p.start(playerBin(), args);
    RunResult r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.elapsedMs = t.elapsed();
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.stderrText = p.readAllStandardError();
    return r;
}

// What the compile service makes of a project: markers, zlib, the cipher.
QString writePlayable(const QString &dir, const QByteArray &inflated)
{
    const QString path = dir + "/tour.vlplay";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(EncString(TestSupport::Deflate(inflated), playerKey(), "::"));
    return path;
}

QByteArray projectText(TVeltoraDesignProject &project)
{
    QByteArray text;
    QBuffer b(&text);
    b.open(QIODevice::WriteOnly);
    project.WriteToPlayerFormatStream(&b);
    return text;
}

struct PlayerProcess : ::testing::Test
{
    void SetUp() override
    {
        if (playerBin().isEmpty() || playerKey().isEmpty()) GTEST_SKIP() << "player program or key not configured";
        RegisterVeltoraEngineClasses();
    }
};
} // namespace

TEST_F(PlayerProcess, MissingFileQuitsAtOnceAndNoFileAfterTwoSeconds)
{
    const RunResult missing = runPlayer({"/missing/tour.vlplay"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.stderrText.contains("does not exist"));

    const RunResult none = runPlayer({});
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_GE(none.elapsedMs, 1900); // closed by its timer (a run that hangs is killed after 30 s)
    // Both runs start the same program: only the one without a file waits for the timer
    // (compared with each other, so a slow start, as under a sanitizer, does not count).
    EXPECT_LT(missing.elapsedMs + 1000, none.elapsedMs);

    const QString dir = TestSupport::NewTempDir();
    QFile notes(dir + "/notes.txt");
    notes.open(QIODevice::WriteOnly);
    notes.close();
    const RunResult wrongExt = runPlayer({dir + "/notes.txt"});
    EXPECT_EQ(wrongExt.exitCode, 0); // ignored: waits for the timer
    EXPECT_GE(wrongExt.elapsedMs, 1900);
}

TEST_F(PlayerProcess, CorruptFilesEndWithAMessageAndNonZeroStatus)
{
    const QString dir = TestSupport::NewTempDir();
    const QString noMarkers = writePlayable(dir, "no markers in here");
    RunResult r = runPlayer({"-play", noMarkers});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.stderrText.contains("holds no scenario")) << r.stderrText.constData();

    QFile garbage(dir + "/garbage.vlplay");
    garbage.open(QIODevice::WriteOnly);
    garbage.write("this is not a playable file");
    garbage.close();
    r = runPlayer({"-PLAY:" + dir + "/garbage.vlplay"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.stderrText.isEmpty());
}

TEST_F(PlayerProcess, PlaysAScenarioAndWritesItsLogBesideTheFile)
{
    const QString dir = TestSupport::NewTempDir();
    TVeltoraDesignProject project;
    project.LogSettings()->SetEnableLogging(true);
    project.LogSettings()->SetFileName("play.log");
    const QString path = writePlayable(dir, "junk-!-" + projectText(project) + "-!-trailer");
    const RunResult r = runPlayer({path});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText.constData();
    QFile log(dir + "/play.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "Starting to play the scenario.\n");
}

TEST_F(PlayerProcess, PlaysTwoTooltipsToTheirCountdownAndLogsBoth)
{
    const QString dir = TestSupport::NewTempDir();
    TVeltoraDesignProject project;
    ASSERT_TRUE(TestSupport::MakeTwoTooltipScenario(project));
    const QString path = writePlayable(dir, "-!-" + projectText(project) + "-!-");
    const RunResult r = runPlayer({"-play", path});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText.constData();
    TestSupport::ExpectTwoTooltipLog(project, dir + "/play.log");
}
