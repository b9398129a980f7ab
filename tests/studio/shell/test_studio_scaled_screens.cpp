// The real studio on screens of other sizes and scale factors (a 4K screen at 200 %,
// full HD at 150 % and 125 %, a 1366 x 768 laptop at 150 %), each an X server of its
// own with openbox: at a first start, restored from a size larger than the screen and
// maximised, the window with its frame lies on the work area (the status bar in sight),
// and the window manager may make it smaller than the screen.
#include "PrivateXServer.h"
#include "TestSupport.h"

#include "app/_VeltoraSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMargins>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QThread>

#include <functional>

namespace {
// Numbers after "Label" in Text ("Label: 12", "Label = 1, 2, 3, 4", "Label: 12 by 34").
QList<int> numbersAfter(const QString &Text, const QString &Label)
{
    const int at = Text.indexOf(Label);
    if (at < 0) return {};
    const QString line = Text.mid(at + Label.size()).section(QLatin1Char('\n'), 0, 0);
    QList<int> numbers;
    for (const QRegularExpressionMatch &m : QRegularExpression(QStringLiteral("-?\\d+")).globalMatch(line))
        numbers << m.captured().toInt();
    return numbers;
}

// What the X server and the window manager have of the studio's main window, in the
// screen's pixels.
struct SeenWindow
{
    QRect Client, Work;
    QMargins Frame;
    QSize Least;
    bool Maximised = false;
    QRect Outer() const { return Client.marginsAdded(Frame); }
};

class RealStudioOn
{
public:
    RealStudioOn(const PrivateXServer &Server, const QString &Scale, const QString &ConfigHome) : FServer(Server)
    {
        QProcessEnvironment env = Server.Environment();
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), Scale);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome);
        // The update check of a first show finds nothing listening.
        env.insert(QStringLiteral("VELTORA_SERVICE_URL"), QStringLiteral("http://127.0.0.1:9/"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral(VELTORA_STUDIO_BINARY), {});
        FProcess.waitForStarted(10000);
        QElapsedTimer t;
        t.start();
        while (FWindow.isEmpty() && t.elapsed() < 30000 && FProcess.state() == QProcess::Running) {
            FWindow = Server.Run(QStringLiteral("xdotool"),
                                 {"search", "--onlyvisible", "--pid", QString::number(FProcess.processId()), "--name",
                                  "^Veltora Studio"})
                              .section(QLatin1Char('\n'), 0, 0)
                              .trimmed();
            if (FWindow.isEmpty()) QThread::msleep(200);
        }
    }
    ~RealStudioOn()
    {
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }
    bool Up() const { return !FWindow.isEmpty(); }

    // The window once its place and size have stopped changing (the placement corrects
    // itself once the window manager has framed the window).
    SeenWindow Settled()
    {
        SeenWindow seen = read();
        for (int same = 0, round = 0; same < 4 && round < 50; ++round) {
            QThread::msleep(250);
            const SeenWindow now = read();
            same = now.Client == seen.Client && now.Least == seen.Least && now.Frame == seen.Frame ? same + 1 : 0;
            seen = now;
        }
        return seen;
    }

private:
    SeenWindow read() const
    {
        SeenWindow seen;
        const QString info = FServer.Run(QStringLiteral("xwininfo"), {"-id", FWindow});
        const auto number = [&info](const char *Label) { return numbersAfter(info, QLatin1String(Label)).value(0); };
        seen.Client = QRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                            number("Height:"));
        const QString props = FServer.Run(QStringLiteral("xprop"),
                                          {"-id", FWindow, "_NET_FRAME_EXTENTS", "WM_NORMAL_HINTS", "_NET_WM_STATE"});
        const QList<int> frame = numbersAfter(props, QStringLiteral("_NET_FRAME_EXTENTS(CARDINAL) ="));
        if (frame.size() == 4) seen.Frame = QMargins(frame[0], frame[2], frame[1], frame[3]);
        const QList<int> least = numbersAfter(props, QStringLiteral("program specified minimum size:"));
        if (least.size() == 2) seen.Least = QSize(least[0], least[1]);
        seen.Maximised = props.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"));
        const QList<int> work = numbersAfter(FServer.Run(QStringLiteral("xprop"), {"-root", "_NET_WORKAREA"}),
                                             QStringLiteral("_NET_WORKAREA(CARDINAL) ="));
        if (work.size() >= 4) seen.Work = QRect(work[0], work[1], work[2], work[3]);
        return seen;
    }

    const PrivateXServer &FServer;
    QProcess FProcess;
    QString FWindow;
};

// The settings file the studio reads at its start, written before it starts.
void writeSettings(const QString &ConfigHome, const std::function<void(TVeltoraAppSettings &)> &Change)
{
    const QString folder = ConfigHome + QStringLiteral("/Ornavel/VeltoraStudio");
    QDir().mkpath(folder);
    TVeltoraAppSettings s;
    Change(s);
    s.SaveToFile(folder + QStringLiteral("/VeltoraStudio.config"));
}
} // namespace

TEST(ScaledScreens, TheMainWindowLiesOnTheScreenAtEveryScale)
{
    if (!PrivateXServer::ToolsInstalled()) GTEST_SKIP() << "Xvfb, openbox, xprop, xwininfo or xdotool is missing";
    const struct
    {
        QSize Screen;
        const char *Scale;
    } screens[] = {{{3840, 2160}, "2"}, {{1920, 1080}, "1.5"}, {{1920, 1080}, "1.25"}, {{1366, 768}, "1.5"}};
    // Each start on a home of its own: what it reads, and what the window must show.
    const struct
    {
        const char *Name;
        std::function<void(TVeltoraAppSettings &)> Settings; // none: a first start
        bool Maximised;
    } starts[] = {
            {"a first start", nullptr, false},
            {"restored from a larger screen",
             [](TVeltoraAppSettings &S) { S.MainWindowBounds()->SetRect(QRectF(-40, -30, 5000, 3000)); }, false},
            {"maximised",
             [](TVeltoraAppSettings &S) {
                 S.MainWindowBounds()->SetRect(QRectF(100, 80, 900, 600));
                 S.SetMainWindowState(TWindowState::wsMaximized);
             },
             true},
    };
    for (const auto &screen : screens) {
        const QString where = QStringLiteral("%1 x %2 at %3")
                                      .arg(screen.Screen.width())
                                      .arg(screen.Screen.height())
                                      .arg(screen.Scale);
        SCOPED_TRACE(where.toStdString());
        PrivateXServer server(screen.Screen);
        ASSERT_TRUE(server.Up()) << "no X server with openbox";
        for (const auto &start : starts) {
            SCOPED_TRACE(start.Name);
            const QString home = TestSupport::NewTempDir();
            if (start.Settings) writeSettings(home, start.Settings);
            RealStudioOn studio(server, QString::fromLatin1(screen.Scale), home);
            ASSERT_TRUE(studio.Up()) << "the studio did not come up";
            const SeenWindow seen = studio.Settled();
            ASSERT_TRUE(seen.Work.isValid() && !seen.Client.isEmpty() && seen.Least.isValid());
            EXPECT_FALSE(seen.Frame.isNull()) << "not framed by the window manager";
            EXPECT_TRUE(seen.Work.contains(seen.Outer()))
                    << "frame at " << seen.Outer().x() << "," << seen.Outer().y() << " " << seen.Outer().width()
                    << " x " << seen.Outer().height() << " on a work area of " << seen.Work.width() << " x "
                    << seen.Work.height();
            EXPECT_LT(seen.Least.height(), screen.Screen.height());
            EXPECT_LE(seen.Least.height() + seen.Frame.top() + seen.Frame.bottom(), seen.Work.height())
                    << "least height " << seen.Least.height();
            EXPECT_LE(seen.Least.width() + seen.Frame.left() + seen.Frame.right(), seen.Work.width())
                    << "least width " << seen.Least.width();
            EXPECT_EQ(seen.Maximised, start.Maximised);
        }
    }
}
