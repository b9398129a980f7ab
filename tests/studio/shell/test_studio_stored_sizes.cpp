// Runs of the real studio one after another on one home, under openbox and driven with
// xdotool as a user would: after each run the settings file keeps the sizes and places
// of the run before, except those the user changed in it (a width dragged, the window
// shrunk or maximised, the language chosen). A page never shown, the least window size
// and a maximised window change nothing the user did not change.
#include "OpenboxSession.h"
#include "TestSupport.h"

#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "inspector/PropertyInspector.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "platform/X11DisplayServer.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace {
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);
using Page = TfrmVeltoraStudioMain::Page;

QString exampleProject()
{
    return TestSupport::SourceDir() + QStringLiteral("/../resources/Examples/TooltipKinds_EN.vlproj");
}

bool xdotool(const QStringList &Args) { return TestSupport::RunXdotool(Args, 20000); }

// The client area of a window on the screen, as the X server has it.
QRect clientRect(WId Window)
{
    QProcess p;
    p.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(Window)});
    if (!p.waitForFinished(5000)) return QRect();
    const QString info = QString::fromLocal8Bit(p.readAllStandardOutput());
    const auto number = [&info](const char *Label) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(Label)));
        return re.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

// The real program's settings file (this program's has its own name).
QString studioSettingsFile()
{
    return QFileInfo(GetAppSettingsFileName()).absoluteDir().filePath(QStringLiteral("VeltoraStudio.config"));
}

// What the settings file keeps of the window and the panels, by setting.
using Stored = QMap<QString, QString>;
Stored readStored()
{
    TVeltoraAppSettings s;
    s.ReadFromFile(studioSettingsFile());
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

// The real program, started on the test's home, and ended as a user ends it.
class RealStudio
{
public:
    explicit RealStudio(const QString &Project)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(VELTORA_STUDIO_BINARY), Project.isEmpty() ? QStringList() : QStringList{Project});
        const QString title = Project.isEmpty() ? QString() : QFileInfo(Project).completeBaseName();
        QTest::qWaitFor(
                [&] {
                    for (const TPlatformWindow &w : FDisplay.Windows())
                        if (w.Pid == FProcess.processId() && w.Title.startsWith(QLatin1String("Veltora Studio")) &&
                            w.Title.contains(title))
                            FWindow = w.Number;
                    return FWindow != 0;
                },
                30000);
        // Laid out, painted and done with its first show.
        QTest::qWait(1500);
    }
    ~RealStudio()
    {
        if (FProcess.state() == QProcess::NotRunning) return;
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    bool Up() const { return FWindow != 0; }
    WId Window() const { return WId(FWindow); }
    QRect Client() const { return clientRect(Window()); }
    QRect Frame() { return FDisplay.Window(FWindow) ? FDisplay.Window(FWindow)->Bounds : QRect(); }
    // A click at a point of the client area.
    bool Click(const QPoint &At, const QString &Button = QStringLiteral("1"))
    {
        return xdotool({"mousemove", "--window", QString::number(FWindow), QString::number(At.x()),
                        QString::number(At.y()), "click", Button});
    }
    // A drag by Dx pixels to the right from a point of the client area, in steps.
    bool DragRight(const QPoint &From, int Dx)
    {
        QStringList args{"mousemove",
                         "--window",
                         QString::number(FWindow),
                         QString::number(From.x()),
                         QString::number(From.y()),
                         "mousedown",
                         "1",
                         "sleep",
                         "0.3"};
        for (int step = 1; step <= 4; ++step)
            args << "mousemove"
                 << "--window" << QString::number(FWindow) << QString::number(From.x() + Dx * step / 4)
                 << QString::number(From.y()) << "sleep"
                 << "0.2";
        args << "mouseup"
             << "1";
        return xdotool(args);
    }
    // Alt+F4 to the active studio (openbox closes it), and the program ends.
    bool Quit()
    {
        xdotool({"windowactivate", "--sync", QString::number(FWindow)});
        xdotool({"key", "alt+F4"});
        return FProcess.waitForFinished(30000) && FProcess.exitCode() == 0;
    }

private:
    QProcess FProcess;
    TX11DisplayServer FDisplay;
    TWindowNumber FWindow = 0;
};

// A studio of this process, never on screen, laid out at the real one's client size:
// where the real one shows a widget (the layout is the same on the same display).
class LayoutProbe
{
public:
    LayoutProbe(const QSize &Client, Page Shown, bool WithProject)
    {
        // With the real one's settings.
        QFile::remove(GetAppSettingsFileName());
        QFile::copy(studioSettingsFile(), GetAppSettingsFileName());
        RegisterVeltoraEngineClasses();
        FWindow = std::make_unique<TfrmVeltoraStudioMain>();
        FWindow->FormCreate();
        FWindow->setAttribute(Qt::WA_DontShowOnScreen);
        FWindow->show();
        FWindow->resize(Client);
        if (WithProject) FWindow->LoadProject(exampleProject());
        FWindow->SwitchToTab(Shown, true);
        QTest::qWait(200);
    }
    ~LayoutProbe()
    {
        // Gone without closing, so that it writes no settings of its own.
        FWindow->hide();
        FWindow.reset();
    }
    TfrmVeltoraStudioMain *operator->() const { return FWindow.get(); }
    QPoint Centre(const QWidget *W) const { return W->mapTo(FWindow.get(), W->rect().center()); }
    QPoint At(const QWidget *W, const QPoint &P) const { return W->mapTo(FWindow.get(), P); }

private:
    std::unique_ptr<TfrmVeltoraStudioMain> FWindow;
};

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
        QFile::remove(studioSettingsFile());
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
                 LayoutProbe probe(Studio.Client().size(), Page::Design, true);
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
                 LayoutProbe probe(Studio.Client().size(), Page::Settings, false);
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
                 LayoutProbe probe(Studio.Client().size(), Page::Design, true);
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
            RealStudio studio(run.WithProject ? exampleProject() : QString());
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
