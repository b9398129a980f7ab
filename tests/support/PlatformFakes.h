#pragma once
// Fakes of the platform services for tests: each holds what it answers and
// records what it was asked to do.

#include "platform/DesktopAppearance.h"
#include "platform/DesktopOpener.h"
#include "platform/DisplayServer.h"
#include "platform/ScreenMetrics.h"

#include <QHash>
#include <QPair>
#include <QSet>

class TFakeDisplayServer : public IDisplayServer
{
public:
    QList<TPlatformWindow> Entries;       // front to back, physical pixels
    QSet<TWindowNumber> UnreadableBounds; // listed, but Window() cannot read them
    QHash<qint64, QString> Executables;   // by process id
    bool Compositor = false;
    QImage Desktop; // a null image makes CaptureDesktop fail
    std::optional<QPoint> Pointer;

    QList<TPlatformWindow> Windows() override { return Entries; }
    std::optional<TPlatformWindow> Window(TWindowNumber Number) override;
    QString ProcessExecutable(qint64 Pid) override { return Executables.value(Pid); }
    bool CompositorActive() override { return Compositor; }
    QImage CaptureDesktop() override;
    std::optional<QPoint> PointerPosition() override { return Pointer; }
};

class TFakeScreenMetrics : public IScreenMetrics
{
public:
    QList<TScreenInfo> List;
    QList<TScreenInfo> Screens() override { return List; }
};

class TFakeDesktopAppearance : public IDesktopAppearance
{
public:
    QStringList Fonts;
    int ThemeValue = 0;
    int FontQueries = 0;
    QStringList FontFamilies() override
    {
        ++FontQueries;
        return Fonts;
    }
    int Theme() override { return ThemeValue; }
};

class TFakeDesktopOpener : public IDesktopOpener
{
public:
    QList<QUrl> OpenedUrls;
    QList<QPair<QString, QStringList>> StartedPrograms;
    bool OpenUrl(const QUrl &Url) override
    {
        OpenedUrls.append(Url);
        return true;
    }
    bool StartProgram(const QString &Program, const QStringList &Arguments) override
    {
        StartedPrograms.append({Program, Arguments});
        return true;
    }
};
