// The playback loop: the log of a scenario closed by Next, the countdown and Cancel,
// progress cancelling, the end steps after an exception, pointer re-basing for
// another desktop size and window scaling for another screen scale.
#include "FakeMediaPlayer.h"
#include "ScriptedToolTip.h"
#include "TestSupport.h"
#include "common/_VeltoraUtils.h"
#include "project/_IntroPlayer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

namespace {
// Each test logs to its own file in a fresh temporary directory, and the scripted tooltip's shared
// script and events, which are static and outlive a test, are reset before and after it.
struct IntroPlayerTest : ::testing::Test
{
    void SetUp() override
    {
        // Registering the scripted kind lets AddTip create it from its class.
        RegisterScriptedToolTipKind();
        TScriptedToolTip::ResetScript();
        logFile = QDir(TestSupport::NewTempDir()).filePath("play.log");
    }
    void TearDown() override { TScriptedToolTip::ResetScript(); }

    // A project logging to logFile with n scripted tooltips "T1".."Tn" at (10 i, 20 i).
    std::unique_ptr<TVeltoraDesignProject> scenario(int n)
    {
        // Logging goes to the fixture's file, so logLines reads exactly what the playback wrote.
        auto project = std::make_unique<TVeltoraDesignProject>();
        project->LogSettings()->SetEnableLogging(true);
        project->LogSettings()->SetFileName(logFile);
        // Tooltip i gets the ID "Ti" and the pointer (10 i, 20 i), which the log prints as "at 10
        // x 20" for T1.
        for (int i = 1; i <= n; ++i) {
            TBaseToolTipObject *tip = project->AddTip(TipClassOf<TScriptedToolTip>());
            tip->SetTooltipID(QStringLiteral("T%1").arg(i));
            tip->SetTipPointerLeft(10 * i);
            tip->SetTipPointerTop(20 * i);
        }
        return project;
    }
    QStringList logLines() const
    {
        QFile f(logFile);
        // A missing log gives an empty list; skipping empty parts drops the final newline.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    static QStringList shown()
    {
        QStringList ids;
        // A display event reads "display <id> ...", so its second space-separated field is the
        // tooltip's ID.
        for (const QString &e : TScriptedToolTip::Events())
            if (e.startsWith("display ")) ids << e.section(' ', 1, 1);
        return ids;
    }
    QString logFile;
};
} // namespace

TEST_F(IntroPlayerTest, LogOfNextTimerAndCancelEndsAfterTheCancelledTooltip)
{
    auto project = scenario(5);
    // The closing reasons are handed out in order, one per tooltip shown; the Cancel of T3 ends
    // the playback before T4 and T5.
    TScriptedToolTip::Script() = {TTipClosedReason::ClickedNext, TTipClosedReason::TimerExpired,
                                  TTipClosedReason::ClickedCancel};
    // An empty function means no progress callback.
    TIntroPlayer::PlayProjectProj(project.get(), {});

    // Each tooltip gives a display line with its pointer and a result line with its closing
    // reason; the cancel message comes last.
    EXPECT_EQ(logLines(), QStringList({
                                  "Starting to play the scenario.",
                                  "Displaying tooltip: T1 at 10 x 20",
                                  "!Tooltip Result! T1:ClickedNext",
                                  "Displaying tooltip: T2 at 20 x 40",
                                  "!Tooltip Result! T2:TimerExpired",
                                  "Displaying tooltip: T3 at 30 x 60",
                                  "!Tooltip Result! T3:ClickedCancel",
                                  "The playback has been cancelled by the user. Clicked the Cancel button.",
                          }));
    // Each shown tooltip is hidden again, and is the current one while it shows.
    ASSERT_EQ(TScriptedToolTip::Events().size(), 6);
    for (int i = 0; i < 3; ++i) {
        // Events alternate: a display at each even index, the matching hide at the next odd one,
        // for T1 to T3.
        EXPECT_TRUE(TScriptedToolTip::Events()[2 * i].contains("current=1 ontop=0 designer=0"));
        EXPECT_EQ(TScriptedToolTip::Events()[2 * i + 1], QStringLiteral("hide T%1").arg(i + 1));
    }
    // The current tooltip is cleared once playback ends.
    EXPECT_TRUE(CurrentPlayingTip.isNull());
}

TEST_F(IntroPlayerTest, TooltipsGetTheDesktopAndTheProjectsStayOnTop)
{
    auto project = scenario(1);
    project->SetPlayOnTop(true);
    // The tooltip is marked as in the editor, yet its event shows designer=0, so the player clears
    // that flag before showing it; PlayOnTop reaches it as ontop=1.
    project->GetTips(0)->InDesigner = true;
    TIntroPlayer::PlayProjectProj(project.get(), {});
    const QRectF area = GetMainDisplayBounds();
    // The tooltip is given the main display's bounds as its work area.
    EXPECT_EQ(project->GetTips(0)->OurScreenWorkArea, area);
    ASSERT_EQ(TScriptedToolTip::Events().size(), 2);
    EXPECT_TRUE(TScriptedToolTip::Events()[0].endsWith(
            QStringLiteral("ontop=1 designer=0 area=%1x%2").arg(area.width()).arg(area.height())));
}

// The background audio plays while the tooltips show and is stopped, with its
// temporary file gone, however the playback ends.
TEST_F(IntroPlayerTest, BackgroundAudioPlaysDuringTheScenarioAndStopsAtItsEnd)
{
    // Once played through and once with the first display throwing, to show the audio end steps
    // run either way.
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "display fails" : "played through");
        // Removing the log lets logLines see only this pass.
        QFile::remove(logFile);
        auto project = scenario(2);
        TFakeMediaPlayer player;
        TToolTipAudio *audio = project->ProjectAudio();
        // The fake player records what it is loaded with and whether it plays.
        audio->SetMediaPlayer(&player);
        audio->SetUsedAudioType(TUsedAudioType::UseAudioFile);
        audio->SetContentExt("wav");
        QBuffer bytes;
        bytes.setData("RIFF....WAVE");
        bytes.open(QIODevice::ReadOnly);
        // These bytes become the audio content; the extension gives its temporary file the ".wav"
        // suffix checked below.
        audio->ContentFromStream(&bytes);

        QStringList seen;
        QString audioFile;
        // While each tooltip shows, the hook records whether audio plays and whether its file
        // exists on disk.
        TScriptedToolTip::OnDisplay() = [&](TScriptedToolTip *tip) {
            audioFile = player.FileName();
            seen << QStringLiteral("%1 playing=%2 file=%3")
                            .arg(tip->TooltipID())
                            .arg(player.IsPlaying())
                            .arg(QFile::exists(player.FileName()));
            // Throwing from the first display stops the loop, so only T1 is seen.
            if (fail) throw EReadError("display failed");
        };
        if (fail) {
            EXPECT_THROW(TIntroPlayer::PlayProjectProj(project.get(), {}), EReadError);
        } else {
            TIntroPlayer::PlayProjectProj(project.get(), {});
        }

        EXPECT_EQ(seen, fail ? QStringList({"T1 playing=1 file=1"})
                             : QStringList({"T1 playing=1 file=1", "T2 playing=1 file=1"}));
        // The audio start is logged right after the scenario start, before any tooltip.
        EXPECT_EQ(logLines().mid(0, 2),
                  QStringList({"Starting to play the scenario.", "Starting the scenario's background audio."}));
        EXPECT_EQ(player.LoadedBytes, QByteArray("RIFF....WAVE"));
        // However the playback ended, the audio is stopped, unloaded and its temporary file
        // deleted.
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_FALSE(player.HasMedia());
        EXPECT_TRUE(audioFile.endsWith(".wav"));
        EXPECT_FALSE(QFile::exists(audioFile));
    }
}

TEST_F(IntroPlayerTest, EmptyScenarioLogsOnlyTheStart)
{
    auto project = scenario(0);
    TIntroPlayer::PlayProjectProj(project.get(), {});
    EXPECT_EQ(logLines(), QStringList({"Starting to play the scenario."}));
}

TEST_F(IntroPlayerTest, ProgressCallbackSeesEachTooltipAndCanCancel)
{
    auto project = scenario(3);
    QStringList calls;
    // Called before each tooltip with a 1-based index and the count; setting cancel at index 2
    // stops before T2 shows, and no call follows.
    TIntroPlayer::PlayProjectProj(project.get(), [&](int index, int count, bool &cancel) {
        calls << QStringLiteral("%1/%2").arg(index).arg(count);
        cancel = index == 2;
    });
    EXPECT_EQ(calls, QStringList({"1/3", "2/3"}));
    EXPECT_EQ(shown(), QStringList({"T1"}));
    EXPECT_EQ(logLines().mid(3), QStringList({"The playback has been cancelled by the splash event."}));
}

TEST_F(IntroPlayerTest, ExceptionInADisplayRunsTheEndStepsAndPropagates)
{
    auto project = scenario(3);
    TScriptedToolTip::OnDisplay() = [](TScriptedToolTip *tip) {
        // The second display throws; the exception leaves PlayProjectProj only after its end
        // steps.
        if (tip->TooltipID() == "T2") throw EReadError("display failed");
    };
    EXPECT_THROW(TIntroPlayer::PlayProjectProj(project.get(), {}), EReadError);
    EXPECT_EQ(shown(), QStringList({"T1"}));
    // The current tooltip is cleared even though an exception ended playback.
    EXPECT_TRUE(CurrentPlayingTip.isNull());
}

TEST_F(IntroPlayerTest, PlayFileLoadsFromTheFileAndLogsBesideIt)
{
    const QString dir = TestSupport::NewTempDir();
    {
        auto project = scenario(2);
        // A relative log name, which the check below finds in the project's directory.
        project->LogSettings()->SetFileName("relative.log");
        project->SaveToXMLFile(QDir(dir).filePath("tour.vlproj"));
    }
    TIntroPlayer::PlayFileProj(QDir(dir).filePath("tour.vlproj"));
    EXPECT_EQ(shown(), QStringList({"T1", "T2"}));
    EXPECT_TRUE(QFile::exists(QDir(dir).filePath("relative.log")));

    TScriptedToolTip::Events().clear();
    // A missing file raises EFileError.
    EXPECT_THROW(TIntroPlayer::PlayFileProj(QDir(dir).filePath("missing.vlproj")), EFileError);
    QFile other(QDir(dir).filePath("other.xml"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("<?xml version=\"1.0\"?><Other/>");
    other.close();
    TIntroPlayer::PlayFileProj(other.fileName()); // not a project: nothing plays
    EXPECT_TRUE(TScriptedToolTip::Events().isEmpty());
}

// ---- adapting tooltips to the current desktop ------------------------------------

TEST_F(IntroPlayerTest, PointerPositionsAreRebasedForAnotherDesktopSize)
{
    // NaN marks an unknown original size.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *what;
        QRectF original, area;
        // Flags for the tooltip, then for its dimmed background, then the four expected pointer
        // values.
        bool keepX, keepY, bgKeepX, bgKeepY;
        int x, y, bgX, bgY;
    };
    // For "bigger, flagged" the desktop grew by 2560 - 1920 = 640 and 1440 - 1080 = 360, so 1800
    // becomes 2440 and 1000 becomes 1360, keeping the distance from the right and bottom edges;
    // "smaller" subtracts the same amounts. Only the size change counts, as "moved, same size"
    // shows. An unknown original counts as size zero: 1800 + 1920 = 3720.
    const Case cases[] = {
            {"same desktop", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, true, true, true, true, 1800, 1000, 1700, 900},
            {"bigger, flagged", {0, 0, 1920, 1080}, {0, 0, 2560, 1440}, true, true, true, true, 2440, 1360, 2340, 1260},
            {"bigger, unflagged",
             {0, 0, 1920, 1080},
             {0, 0, 2560, 1440},
             false,
             false,
             false,
             false,
             1800,
             1000,
             1700,
             900},
            {"flags of their own",
             {0, 0, 1920, 1080},
             {0, 0, 2560, 1440},
             true,
             false,
             false,
             true,
             2440,
             1000,
             1700,
             1260},
            {"moved, same size",
             {0, 0, 1920, 1080},
             {100, 50, 1920, 1080},
             true,
             true,
             true,
             true,
             1800,
             1000,
             1700,
             900},
            {"smaller", {0, 0, 1920, 1080}, {0, 0, 1280, 720}, true, true, true, true, 1160, 640, 1060, 540},
            // A file's sizes far outside the integers: the coordinates stay bounded.
            {"inverted huge original",
             QRectF(QPointF(1e30, 1e30), QPointF(-1e30, -1e30)),
             {0, 0, 1920, 1080},
             true,
             true,
             true,
             true,
             INT_MAX,
             INT_MAX,
             INT_MAX,
             INT_MAX},
            {"no original", {nan, nan, nan, nan}, {0, 0, 1920, 1080}, true, true, false, false, 3720, 2080, 1700, 900},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVeltoraDesignProject project;
        project.OriginalScreenSize()->SetRect(c.original);
        TScriptedToolTip tip;
        tip.SetTipPointerLeft(1800);
        tip.SetTipPointerTop(1000);
        tip.SetUseLeftRelativeToWidth(c.keepX);
        tip.SetUseTopRelativeToHeight(c.keepY);
        // DimmedBackgroundOf returns the tooltip's own dimmed background, so the settings below
        // reach it.
        ASSERT_EQ(TIntroPlayer::DimmedBackgroundOf(&tip), tip.DimmedBG());
        tip.DimmedBG()->SetTipPointerLeft(1700);
        tip.DimmedBG()->SetTipPointerTop(900);
        tip.DimmedBG()->SetUseLeftRelativeToWidth(c.bgKeepX);
        tip.DimmedBG()->SetUseTopRelativeToHeight(c.bgKeepY);

        // Positions are rebased from the project's original screen rectangle to the given area.
        TIntroPlayer::UpdateTipPositions(&project, &tip, c.area);
        EXPECT_EQ(tip.TipPointerLeft(), c.x);
        EXPECT_EQ(tip.TipPointerTop(), c.y);
        EXPECT_EQ(tip.DimmedBG()->TipPointerLeft(), c.bgX);
        EXPECT_EQ(tip.DimmedBG()->TipPointerTop(), c.bgY);
    }
    TTestToolTip plain; // a kind without a dimmed background
    // A kind without a dimmed background yields null.
    EXPECT_EQ(TIntroPlayer::DimmedBackgroundOf(&plain), nullptr);
}

TEST_F(IntroPlayerTest, WindowsAreScaledForAnotherScreenScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        bool scaleSizes;
        float original, current;
        int width, height;
    };
    // From scale 2 to 1 the ratio is 0.5, so 301 x 151 becomes 150.5 x 75.5, truncated to 150 x
    // 75; from 1 to 2 it doubles to 602 x 302. Scaling off, equal scales, an original of 0, -1 or
    // NaN, or a current of 0 or infinity leave 301 x 151. 1000 to 1 gives 0.301 x 0.151, held at 1
    // x 1.
    const Case cases[] = {
            {true, 2, 1, 150, 75},    {true, 1, 2, 602, 302},  {false, 2, 1, 301, 151}, {true, 1, 1, 301, 151},
            {true, 0, 1, 301, 151},   {true, -1, 1, 301, 151}, {true, 1, 0, 301, 151},  {true, nan, 1, 301, 151},
            {true, 1, inf, 301, 151}, {true, 1000, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.scaleSizes << " " << c.original << " -> " << c.current);
        TVeltoraDesignProject project;
        project.SetScaleTootipSizes(c.scaleSizes);
        project.SetOriginalScale(c.original);
        TScriptedToolTip tip;
        // With no change, Width and Height read back this client size.
        tip.Form->SetClientWidth(301);
        tip.Form->SetClientHeight(151);
        TIntroPlayer::ScaleTipWindow(&project, &tip, c.current);
        EXPECT_EQ(tip.Form->Width(), c.width);
        EXPECT_EQ(tip.Form->Height(), c.height);
    }
}

TEST_F(IntroPlayerTest, PlaybackAdaptsEachTooltipBeforeItShows)
{
    auto project = scenario(1);
    const QRectF area = GetMainDisplayBounds();
    // Authored on a desktop 100 x 50 pixels smaller, at twice the current scale.
    project->OriginalScreenSize()->SetRect(area.adjusted(0, 0, -100, -50));
    project->SetScaleTootipSizes(true);
    project->SetOriginalScale(2 * project->OriginalScale());
    auto *tip = static_cast<TScriptedToolTip *>(project->GetTips(0));
    tip->SetUseLeftRelativeToWidth(true);
    tip->SetUseTopRelativeToHeight(true);
    tip->Form->SetClientWidth(301);
    tip->Form->SetClientHeight(151);
    TIntroPlayer::PlayProjectProj(project.get(), {});
    // After the start line, T1 shows at the rebased pointer: 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_EQ(logLines().value(1), "Displaying tooltip: T1 at 110 x 70");
    // The doubled original scale halves the window: 301 x 151 becomes 150 x 75 after truncation,
    // as in the scaling test.
    EXPECT_EQ(tip->Form->Width(), 150);
    EXPECT_EQ(tip->Form->Height(), 75);
}
