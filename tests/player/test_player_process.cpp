// The VeltoraPlayer program end to end: which file it takes, when it quits and with
// what status, and a playable file played through.
#include "PlayerRun.h"
#include "SoundRecorder.h"
#include "TestSupport.h"
#include "TwoTooltipScenario.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_ToolTipAudio.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <sys/stat.h>

namespace {
using PlayerRun::PlayerBin;
using PlayerRun::PlayerKey;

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
    p.start(PlayerBin(), args);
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

QString writePlayable(const QString &dir, const QByteArray &inflated)
{
    return PlayerRun::WritePlayable(dir, inflated);
}

QByteArray projectText(TVeltoraDesignProject &project) { return PlayerRun::ProjectText(project); }

struct PlayerProcess : ::testing::Test
{
    void SetUp() override
    {
        if (PlayerBin().isEmpty() || PlayerKey().isEmpty()) GTEST_SKIP() << "player program or key not configured";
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

TEST_F(PlayerProcess, AFolderOrANamedPipeIsNotARegularFile)
{
    const QString dir = TestSupport::NewTempDir();
    ASSERT_TRUE(QDir(dir).mkdir("folder.vlplay"));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/pipe.vlplay").constData(), 0600), 0);
    for (const char *name : {"folder.vlplay", "pipe.vlplay"}) {
        const RunResult r = runPlayer({"-play", dir + '/' + name});
        EXPECT_EQ(r.exitCode, 2) << name;
        EXPECT_TRUE(r.stderrText.contains("is not a regular file")) << name << ": " << r.stderrText.constData();
        EXPECT_LT(r.elapsedMs, 20000) << name; // never waits on the pipe
    }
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
    // A scenario without tooltips plays nothing, and the player says why.
    EXPECT_TRUE(r.stderrText.contains("holds no tooltips this player can show")) << r.stderrText.constData();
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

TEST_F(PlayerProcess, ASwitchWithoutAValueSaysThatNoFileWasNamed)
{
    for (const QStringList &args : {QStringList{"-play"}, QStringList{"-play:"}, QStringList{"-play", "-x"}}) {
        const RunResult r = runPlayer(args);
        // Status 2 as for a missing file, and it closes without the timer: the message
        // is given at start-up, never after waiting.
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_EQ(QString::fromUtf8(r.stderrText).trimmed().split(QLatin1Char('\n')).last(),
                  "VeltoraPlayer: No file was named after \"-play\".")
                << r.stderrText.constData();
    }
}

TEST_F(PlayerProcess, StartedThroughPathItFindsABareNameBesideItself)
{
    // The program's own folder holds the player and the tour; it is started by name
    // from another folder, so argv[0] carries no folder.
    const QString bin = TestSupport::NewTempDir();
    ASSERT_TRUE(QFile::copy(PlayerBin(), bin + "/VeltoraPlayer"));
    QFile::setPermissions(bin + "/VeltoraPlayer", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TVeltoraDesignProject project;
    project.LogSettings()->SetEnableLogging(true);
    project.LogSettings()->SetFileName("tour.log");
    writePlayable(bin, "-!-" + projectText(project) + "-!-");
    const QString elsewhere = TestSupport::NewTempDir();

    QProcess p;
    p.setWorkingDirectory(elsewhere);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", bin + ":" + env.value("PATH"));
    p.setProcessEnvironment(env);
    p.start("/bin/sh", {"-c", "exec VeltoraPlayer -play tour.vlplay"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    QFile log(bin + "/tour.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), "Starting to play the scenario.\n");
    EXPECT_FALSE(QFile::exists(elsewhere + "/tour.log"));
}

namespace {
QString xdotool(const QStringList &args)
{
    QProcess p;
    p.start("xdotool", args);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Ids of the player's windows that are mapped.
QStringList visiblePlayerWindows()
{
    return xdotool({"search", "--onlyvisible", "--class", "VeltoraPlayer"}).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST_F(PlayerProcess, AMinimisedTooltipComesBackAndTheTourGoesOn)
{
    if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "openbox or xdotool missing";
    QProcess wm;
    wm.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(wm.waitForStarted(5000));
    const auto stopWm = qScopeGuard([&] {
        wm.terminate();
        if (!wm.waitForFinished(5000)) wm.kill();
        wm.waitForFinished();
    });
    QThread::msleep(1000); // openbox takes the screen

    const QString dir = TestSupport::NewTempDir();
    TVeltoraDesignProject project;
    project.LogSettings()->SetEnableLogging(true);
    project.LogSettings()->SetFileName("tour.log");
    TBaseToolTipObject *tip = project.AddTip(GlobalRegisteredIntroClasses().ClassByName("Chat Balloon"));
    ASSERT_NE(tip, nullptr);
    tip->SetAutoCloseSecs(0); // waits for the user
    tip->SetTipPointerLeft(900);
    tip->SetTipPointerTop(500);
    const QString path = writePlayable(dir, "-!-" + projectText(project) + "-!-");

    QProcess player;
    player.start(PlayerBin(), {"-play", path});
    ASSERT_TRUE(player.waitForStarted(10000));
    ASSERT_TRUE(PlayerRun::WaitUntil([] { return !visiblePlayerWindows().isEmpty(); }, 20000)) << "no tooltip window";
    const QString window = visiblePlayerWindows().first();
    xdotool({"windowminimize", "--sync", window});
    EXPECT_TRUE(PlayerRun::WaitUntil([&] { return visiblePlayerWindows().contains(window); }, 10000))
            << "the tooltip stays away";
    EXPECT_FALSE(player.waitForFinished(500)) << "the minimise ended the tour";
    xdotool({"windowactivate", "--sync", window});
    // Pressed on the focused window through the server (no --window): xdotool checks
    // the focus again before releasing, and once the tooltip has gone it would send the
    // release to nobody and leave Return held down, repeating into the next tests' windows.
    xdotool({"key", "Return"});
    ASSERT_TRUE(player.waitForFinished(20000));
    EXPECT_EQ(player.exitCode(), 0) << player.readAllStandardError().constData();
    QFile log(dir + "/tour.log");
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(":ClickedNext"));
}

// What a user hears: a tooltip speaks its text whole, sentence after sentence, until the
// tooltip ends; a countdown that ends it first ends the speech with it, and nothing is
// heard once the player has quit.
TEST_F(PlayerProcess, ATooltipSpeaksItsSentencesUntilItEnds)
{
    const QString why = TSoundRecorder::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    const QString twoSentences =
            QStringLiteral("This is the first sentence of the text. And this is the second sentence of the same text.");
    struct Case
    {
        int Countdown;
        QString Text;
        double MinSeconds, MaxSeconds; // of sound heard
    };
    const Case cases[] = {
            {9, twoSentences, 3.0, 5.0},             // both sentences, whole
            {2, twoSentences.repeated(4), 0.8, 2.3}, // cut by the countdown after 2 s
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Countdown);
        const QString dir = TestSupport::NewTempDir();
        TVeltoraDesignProject project;
        project.LogSettings()->SetEnableLogging(true); // says how the tooltip ended
        project.LogSettings()->SetFileName("tour.log");
        TBaseToolTipObject *tip = project.AddTip(GlobalRegisteredIntroClasses().ClassByName("Chat Balloon"));
        ASSERT_TRUE(tip);
        tip->SetAutoCloseSecs(c.Countdown);
        tip->AudioContent()->SetUsedAudioType(TUsedAudioType::UseTextToSpeech);
        tip->AudioContent()->TextToSpeechContent()->SetText(c.Text);
        const QString path = writePlayable(dir, "-!-" + projectText(project) + "-!-");

        TSoundRecorder recorder;
        ASSERT_TRUE(recorder.Start());
        const RunResult r = runPlayer({"-play", path});
        QThread::msleep(700); // a speech that outlived the player would be heard now
        const double heard = TSoundRecorder::SecondsOfSound(recorder.Stop());
        QFile log(dir + "/tour.log");
        const QByteArray logText = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray("no log");
        EXPECT_EQ(r.exitCode, 0) << r.stderrText.constData();
        EXPECT_GE(r.elapsedMs, c.Countdown * 1000 - 100) // the countdown ran
                << r.stderrText.constData() << "\nlog: " << logText.constData();
        EXPECT_GE(heard, c.MinSeconds) << r.stderrText.constData();
        EXPECT_LE(heard, c.MaxSeconds);
    }
}
