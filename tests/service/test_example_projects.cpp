// The example projects shipped in the resources folder: each loads, saves back to the
// same XML, and plays to its end on the real screen with its countdowns shortened;
// one goes through the compile service on loopback and plays in the player. Every
// shipped project's dimmed desktop, played on the real screen, lights what its
// tooltip points at.
#include "PublishFixture.h"
#include "TestSupport.h"
#include "project/_IntroPlayer.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <functional>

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

QString placeText(const QRectF &R)
{
    if (R.isEmpty()) return QStringLiteral("(none)");
    return QStringLiteral("%1 x %2 at %3, %4").arg(R.width()).arg(R.height()).arg(R.x()).arg(R.y());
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

TEST(ShippedProjects, EveryDimmedHoleLightsWhatItsTooltipPointsAt)
{
    RegisterVeltoraEngineClasses();
    QStringList faults;
    int holes = 0;
    for (const QString &file : TestSupport::ShippedProjects()) {
        TVeltoraDesignProject project;
        ASSERT_TRUE(project.LoadFromXMLFile(file, false, false)) << file.toStdString();
        // Each tooltip is looked at once it shows and waits, then closed.
        std::function<void()> look = [&] {
            auto *tip = qobject_cast<TVeltoraToolTipCustomBalloon *>(CurrentPlayingTip.data());
            if (!tip) return;
            if (!tip->IsDisplaying()) {
                QTimer::singleShot(10, look);
                return;
            }
            TDimmedDesktopBackground *bg = tip->DimmedBG();
            if (bg->Active() && bg->WindowType() != TDimWindowType::dwtNone) {
                ++holes;
                const QPainterPath hole = bg->Layer()->HolePath.translated(bg->LayerToDesktop(QPointF()));
                const QPoint anchor = tip->AnchorPoint();
                const QRect window = tip->TooltipForm()->Widget()->geometry();
                if (!hole.contains(QPointF(anchor)) && !hole.contains(QRectF(window)))
                    faults << QStringLiteral("%1 %2: the hole %3 holds neither the point %4, %5 nor the window %6")
                                      .arg(QFileInfo(file).fileName(), tip->TooltipID(), placeText(hole.boundingRect()))
                                      .arg(anchor.x())
                                      .arg(anchor.y())
                                      .arg(placeText(window));
            }
            tip->SetClosedReason(TTipClosedReason::ClickedNext);
        };
        // Silent: only the hole is looked at, and the sound would reach the tests that listen.
        for (int i = 0; i < project.GetTipsCount(); ++i)
            project.GetTips(i)->AudioContent()->SetUsedAudioType(TUsedAudioType::UseNothing);
        TIntroPlayer::PlayProjectProj(&project, [&](int, int, bool &) { QTimer::singleShot(0, look); });
    }
    EXPECT_GE(holes, 4) << "the spotlight example in each language";
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
