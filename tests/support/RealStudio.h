#pragma once
// The real studio program on the test's display and home, driven with xdotool as a user
// drives it, and a studio of the test process laid out like it to find where a widget is
// on its screen. The test target defines VELTORA_STUDIO_BINARY.
#include "TestSupport.h"

#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "platform/X11DisplayServer.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <memory>

namespace RealStudioSupport {
// The client area of a window on the screen, as the X server has it.
inline QRect ClientRect(WId Window)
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

// The real program's settings file (the test program's has its own name).
inline QString StudioSettingsFile()
{
    return QFileInfo(GetAppSettingsFileName()).absoluteDir().filePath(QStringLiteral("VeltoraStudio.config"));
}
} // namespace RealStudioSupport

// The real program, started with Args in WorkingFolder (the test's own when empty) and
// ended as a user ends it; it is up once its main window shows, with the name of the
// project its first argument names in the title.
class RealStudio
{
public:
    explicit RealStudio(const QStringList &Args = {}, const QString &WorkingFolder = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        FProcess.setProcessEnvironment(env);
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!WorkingFolder.isEmpty()) FProcess.setWorkingDirectory(WorkingFolder);
        FProcess.start(QStringLiteral(VELTORA_STUDIO_BINARY), Args);
        const QString title = Args.isEmpty() ? QString() : QFileInfo(Args.constFirst()).completeBaseName();
        FWindow = WaitForWindow(QStringLiteral("Veltora Studio"), title, 30000);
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
    QRect Client() const { return RealStudioSupport::ClientRect(Window()); }
    QRect Frame() { return FDisplay.Window(FWindow) ? FDisplay.Window(FWindow)->Bounds : QRect(); }
    // A window of the program whose title begins with Begins and holds Holds, within
    // TimeoutMs; 0 when none came.
    TWindowNumber WaitForWindow(const QString &Begins, const QString &Holds = QString(), int TimeoutMs = 5000)
    {
        TWindowNumber found = 0;
        (void)QTest::qWaitFor(
                [&] {
                    for (const TPlatformWindow &w : FDisplay.Windows())
                        if (w.Pid == FProcess.processId() && w.Title.startsWith(Begins) && w.Title.contains(Holds))
                            found = w.Number;
                    return found != 0;
                },
                TimeoutMs);
        return found;
    }
    // Window has left the screen (its frame too) within TimeoutMs.
    bool WaitUntilGone(TWindowNumber Window, int TimeoutMs)
    {
        return QTest::qWaitFor([&] { return !FDisplay.ShowsWindow(Window); }, TimeoutMs);
    }
    // The title of the main window as the window manager has it now.
    QString Title() { return FDisplay.Window(FWindow) ? FDisplay.Window(FWindow)->Title : QString(); }
    // A click at a point of the client area.
    bool Click(const QPoint &At, const QString &Button = QStringLiteral("1"))
    {
        return TestSupport::RunXdotool({"mousemove", "--window", QString::number(FWindow), QString::number(At.x()),
                                        QString::number(At.y()), "click", Button},
                                       20000);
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
        return TestSupport::RunXdotool(args, 20000);
    }
    // Keys (xdotool's names) to the main window, activated first.
    bool Keys(const QStringList &Keys)
    {
        return TestSupport::RunXdotool({"windowactivate", "--sync", QString::number(FWindow)}, 20000) &&
               TestSupport::RunXdotool(QStringList{"key", "--delay", "60"} + Keys, 20000);
    }
    // Alt+F4 to the active studio (openbox closes it), and the program ends.
    bool Quit()
    {
        TestSupport::RunXdotool({"windowactivate", "--sync", QString::number(FWindow)}, 20000);
        TestSupport::RunXdotool({"key", "alt+F4"}, 20000);
        return FProcess.waitForFinished(30000) && FProcess.exitCode() == 0;
    }

private:
    QProcess FProcess;
    TX11DisplayServer FDisplay;
    TWindowNumber FWindow = 0;
};

// A studio of this process, never on screen, laid out at the real one's client size
// with the real one's settings, showing Shown (with Project open when one is named):
// where the real one shows a widget (the layout is the same on the same display).
class LayoutProbe
{
public:
    LayoutProbe(const QSize &Client, TfrmVeltoraStudioMain::Page Shown, const QString &Project = QString())
    {
        QFile::remove(GetAppSettingsFileName());
        QFile::copy(RealStudioSupport::StudioSettingsFile(), GetAppSettingsFileName());
        RegisterVeltoraEngineClasses();
        FWindow = std::make_unique<TfrmVeltoraStudioMain>();
        FWindow->FormCreate();
        FWindow->setAttribute(Qt::WA_DontShowOnScreen);
        FWindow->show();
        FWindow->resize(Client);
        if (!Project.isEmpty()) FWindow->LoadProject(Project);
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
