// Runs of the real studio one after another on one home, under openbox and driven with
// xdotool as a user would: after each run the settings file keeps the sizes and places
// of the run before, except those the user changed in it (a width dragged, the window
// shrunk or maximised, the language chosen). A page never shown, the least window size
// and a maximised window change nothing the user did not change.
#include "OpenboxSession.h"
#include "RealStudio.h"
#include "TestSupport.h"

#include "app/_VeltoraSettings.h"
#include "inspector/PropertyInspector.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMap>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>

#include <functional>

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);
using Page = TfrmVeltoraStudioMain::Page;

QString exampleProject()
{
    return TestSupport::SourceDir() + QStringLiteral("/../resources/Examples/TooltipKinds_EN.vlproj");
}

bool xdotool(const QStringList &Args) { return TestSupport::RunXdotool(Args, 20000); }

// What the settings file keeps of the window and the panels, by setting.
using Stored = QMap<QString, QString>;
Stored readStored()
{
    TVeltoraAppSettings s;
    s.ReadFromFile(RealStudioSupport::StudioSettingsFile());
    const TBounds *b = s.MainWindowBounds();
    return {{QStringLiteral("ProjectListWidth"), QString::number(s.ProjectListWidth())},
            {QStringLiteral("PropEditorCol0Width"), QString::number(s.PropEditorCol0Width())},
            {QStringLiteral("PropertiesPanelHeight"), QString::number(s.PropertiesPanelHeight())},
            {QStringLiteral("TemplatesCategoriesWidth"), QString::number(s.TemplatesCategoriesWidth())},
            {QStringLiteral("MainWindowBounds"),
             QStringLiteral("%1,%2 %3x%4").arg(b->Left()).arg(b->Top()).arg(b->Right()).arg(b->Bottom())},
            {QStringLiteral("MainWindowState"), QString::number(int(s.MainWindowState()))},
            {QStringLiteral("MainWindowFullScreen"), QString::number(s.MainWindowFullScreen())},
            {QStringLiteral("AppLanguageIndex"), QString::number(s.AppLanguageIndex())}};
}

// One run: what the user does in it, and how that changes what the run before stored.
struct StudioRun
{
    const char *Name;
    bool WithProject;
    std::function<void(RealStudio &Studio, Stored &Expected)> UserDoes;
};

class StoredSizes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!OpenboxSession::Active()) GTEST_SKIP() << "no window manager on the display";
        for (const char *tool : {"xdotool", "xwininfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        QFile::remove(RealStudioSupport::StudioSettingsFile());
        // The update check of a first show finds nothing listening.
        qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
    }
};
} // namespace

TEST_F(StoredSizes, EveryRunKeepsWhatTheUserDidNotChange)
{
    const StudioRun runs[] = {
            {"a first start, the welcome page only", false,
             [](RealStudio &, Stored &Expected) {
                 // What the pages were given: the settings' own values; the window where
                 // the first start put it.
                 Expected.remove(QStringLiteral("MainWindowBounds"));
                 Expected[QStringLiteral("ProjectListWidth")] = QStringLiteral("0");
                 Expected[QStringLiteral("PropEditorCol0Width")] = QStringLiteral("150");
                 Expected[QStringLiteral("PropertiesPanelHeight")] = QStringLiteral("0");
             }},
            {"the design page, the list's edge and the name column dragged", true,
             [](RealStudio &Studio, Stored &Expected) {
                 LayoutProbe probe(Studio.Client().size(), Page::Design, exampleProject());
                 probe->SelectProjectListItem(0);
                 QTest::qWait(100);
                 auto *list = probe->designPage()->tooltipList();
                 auto *panels = probe->findChild<QSplitter *>(QStringLiteral("SplitterDesignPanels"));
                 auto *tree = probe->findChild<TPropertyInspector *>(QStringLiteral("tvOI"));
                 ASSERT_TRUE(panels && tree);
                 // The user picks the first tooltip, drags the name column's edge 40 pixels
                 // and the list's edge 60 pixels to the right.
                 QListWidget *rows = list->listWidget();
                 ASSERT_TRUE(Studio.Click(probe.At(rows->viewport(), rows->visualItemRect(rows->item(0)).center())));
                 QTest::qWait(500);
                 const int names = tree->header()->sectionSize(0);
                 const QPoint edge = probe.At(tree->header()->viewport(),
                                              QPoint(names - 1, tree->header()->viewport()->height() / 2));
                 ASSERT_TRUE(Studio.DragRight(edge, 40));
                 QTest::qWait(300);
                 ASSERT_TRUE(Studio.DragRight(probe.Centre(panels->handle(1)), 60));
                 QTest::qWait(300);
                 Expected[QStringLiteral("ProjectListWidth")] = QString::number(list->width() + 60);
                 Expected[QStringLiteral("PropEditorCol0Width")] = QString::number(names + 40);
             }},
            {"the welcome page only", false, [](RealStudio &, Stored &) {}},
            {"the design page at the least window size", true,
             [](RealStudio &Studio, Stored &Expected) {
                 ASSERT_TRUE(xdotool({"windowsize", QString::number(Studio.Window()), "100", "100"}));
                 QTest::qWait(1000);
                 const QRect client = Studio.Client();
                 EXPECT_LT(client.width(), 700) << "the window did not shrink";
                 // The window's size is the user's; its place stays.
                 const QStringList place = Expected[QStringLiteral("MainWindowBounds")].split(QLatin1Char(' '));
                 Expected[QStringLiteral("MainWindowBounds")] =
                         QStringLiteral("%1 %2x%3").arg(place.value(0)).arg(client.width()).arg(client.height());
             }},
            {"the design page maximised", true,
             [](RealStudio &Studio, Stored &Expected) {
                 // A double click on the title bar.
                 const QRect frame = Studio.Frame();
                 const QPoint title(frame.left() + frame.width() / 3, frame.top() + 8);
                 ASSERT_TRUE(xdotool({"mousemove", QString::number(title.x()), QString::number(title.y()), "click",
                                      "--repeat", "2", "--delay", "80", "1"}));
                 const QSize screen = QGuiApplication::primaryScreen()->size();
                 EXPECT_TRUE(QTest::qWaitFor([&] { return Studio.Frame().width() >= screen.width(); }, 5000))
                         << "not maximised";
                 QTest::qWait(500);
                 Expected[QStringLiteral("MainWindowState")] = QString::number(int(TWindowState::wsMaximized));
             }},
            {"a language chosen on the settings page", false,
             [](RealStudio &Studio, Stored &Expected) {
                 LayoutProbe probe(Studio.Client().size(), Page::Settings);
                 auto *settings = probe->findChild<QWidget *>(QStringLiteral("NavigationSettings"));
                 auto *language = probe->findChild<QComboBox *>(QStringLiteral("ComboBoxAppSettingsLanguage"));
                 ASSERT_TRUE(settings && language);
                 ASSERT_TRUE(Studio.Click(probe.Centre(settings)));
                 QTest::qWait(500);
                 ASSERT_TRUE(Studio.Click(probe.Centre(language)));
                 QTest::qWait(500);
                 ASSERT_TRUE(xdotool({"key", "Down", "Return"}));
                 QTest::qWait(1500);
                 Expected[QStringLiteral("AppLanguageIndex")] = QStringLiteral("2");
             }},
            {"the design page in German, a tooltip picked", true,
             [](RealStudio &Studio, Stored &) {
                 LayoutProbe probe(Studio.Client().size(), Page::Design, exampleProject());
                 QListWidget *rows = probe->designPage()->tooltipList()->listWidget();
                 ASSERT_TRUE(Studio.Click(probe.At(rows->viewport(), rows->visualItemRect(rows->item(1)).center())));
                 QTest::qWait(500);
             }},
    };
    Stored before = readStored();
    for (const StudioRun &run : runs) {
        SCOPED_TRACE(run.Name);
        Stored expected = before;
        {
            RealStudio studio(run.WithProject ? QStringList{exampleProject()} : QStringList());
            ASSERT_TRUE(studio.Up()) << "the studio did not come up";
            run.UserDoes(studio, expected);
            if (::testing::Test::HasFatalFailure()) return;
            ASSERT_TRUE(studio.Quit()) << "the studio did not end";
        }
        const Stored stored = readStored();
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(stored.value(it.key()), it.value()) << it.key().toStdString();
        before = stored;
    }
}
