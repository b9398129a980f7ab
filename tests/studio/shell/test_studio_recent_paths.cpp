// The real studio started on a project named relative to the folder it was started in,
// then from another folder by another relative name through a linked folder, and then
// from a third folder with no project: the recent list and the last project hold the
// file's one absolute name, once, and the welcome page's entry opens it from anywhere.
// The name was kept as typed, so the entry was "not found" elsewhere and a file opened
// by two names was listed twice.
#include "OpenboxSession.h"
#include "RealStudio.h"
#include "TestSupport.h"

#include "app/ListFrameBackground.h"
#include "frames/_VeltoraFrameFileItem.h"
#include "frames/_VeltoraFrameRecentFileItemOnWelcome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);
using Page = TfrmVeltoraStudioMain::Page;

struct Kept
{
    QStringList Recent;
    QString LastProject;
};

Kept keptInSettings()
{
    TVeltoraAppSettings s;
    s.ReadFromFile(RealStudioSupport::StudioSettingsFile());
    Kept kept{{}, s.LastProject()};
    for (int i = 0; i < s.RecentFiles()->Count(); ++i) kept.Recent << s.RecentFiles()->FileName(i);
    return kept;
}

// A folder of its own below Base.
QString folderIn(const QString &Base, const QString &Name)
{
    EXPECT_TRUE(QDir(Base).mkpath(Name));
    return QDir(Base).filePath(Name);
}
} // namespace

TEST(RecentPaths, AProjectOpenedByRelativeNamesIsKeptByItsOneAbsoluteName)
{
    if (!OpenboxSession::Active()) GTEST_SKIP() << "no window manager on the display";
    for (const char *tool : {"xdotool", "xwininfo"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/"); // the first show's update check finds nothing
    QFile::remove(RealStudioSupport::StudioSettingsFile());

    const QString base = TestSupport::NewTempDir();
    const QString projects = folderIn(base, QStringLiteral("projects"));
    ASSERT_TRUE(QFile::copy(TestSupport::SourceDir() + QStringLiteral("/../resources/Examples/TooltipKinds_EN.vlproj"),
                            QDir(projects).filePath(QStringLiteral("Tour.vlproj"))));
    ASSERT_TRUE(QFile::link(projects, QDir(base).filePath(QStringLiteral("linked"))));
    const QString absolute = QDir(QFileInfo(projects).canonicalFilePath()).filePath(QStringLiteral("Tour.vlproj"));

    const struct
    {
        const char *Case;
        QString Folder;
        QString Named;
    } runs[] = {
            {"from the base folder", base, QStringLiteral("projects/Tour.vlproj")},
            {"from another folder, through the linked folder", folderIn(base, QStringLiteral("elsewhere")),
             QStringLiteral("../linked/./Tour.vlproj")},
    };
    for (const auto &run : runs) {
        SCOPED_TRACE(run.Case);
        {
            RealStudio studio({run.Named}, run.Folder);
            ASSERT_TRUE(studio.Up()) << "the studio did not come up with the project";
            ASSERT_TRUE(studio.Quit()) << "the studio did not end";
        }
        const Kept kept = keptInSettings();
        EXPECT_EQ(kept.Recent, QStringList{absolute});
        EXPECT_EQ(kept.LastProject, absolute);
    }

    // From a third folder with no project: the welcome page's entry opens the file.
    {
        TVeltoraAppSettings s;
        s.ReadFromFile(RealStudioSupport::StudioSettingsFile());
        s.SetWelcomePageRecentExpanded(true);
        s.SaveToFile(RealStudioSupport::StudioSettingsFile());
    }
    RealStudio studio({}, folderIn(base, QStringLiteral("third")));
    ASSERT_TRUE(studio.Up()) << "the studio did not come up";
    LayoutProbe probe(studio.Client().size(), Page::Welcome);
    TFrameFileItem *entry = nullptr;
    for (auto *frame : probe->findChildren<TFrameRecentFileItemOnWelcome *>())
        if (frame->isVisible() && frame->FileName() == absolute) entry = frame;
    ASSERT_TRUE(entry) << "the welcome page lists no entry of the project";
    ASSERT_TRUE(studio.Click(probe.Centre(entry->RectangleBackground)));
    EXPECT_TRUE(QTest::qWaitFor([&] { return studio.Title().contains(QLatin1String("[Tour]")); }, 10000))
            << studio.Title().toStdString();
    EXPECT_TRUE(studio.Quit()) << "the studio did not end";
    EXPECT_EQ(keptInSettings().Recent, QStringList{absolute});
}
