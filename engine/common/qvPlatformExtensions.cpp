/*
 * Implements the desktop services on top of Qt and PlatformServices. Version fields come from the
 * application's version text or the build's own text. Screen scale and PPI come from the first
 * screen PlatformServices lists, and font families from a cache filled on first use. ShellOpen
 * either starts a program with split arguments or hands a URL to the opener, whose failure
 * callback reaches the handler stored by SetOpenFailedHandler. InstallApplicationDelegate2 keeps
 * one delegate through a QPointer and wires terminate requests to its ShouldTerminate;
 * HandleDesktopOpenFile forwards to that delegate while it exists.
 */
#include "common/qvPlatformExtensions.h"

#include "VeltoraBuildInfo.h"
#include "common/_VeltoraUtils.h"
#include "platform/PlatformServices.h"
#include "platform/TerminateRequest.h"
#include "rtl/Classes.h"
#include "rtl/DateUtils.h"
#include "rtl/SysUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>
#include <cmath>
#include <memory>

namespace {
// The object PlatformExtensions points at; every member is static, so it holds no state.
TPlatformExtensions g_instance;

// Installed font families, read on the first query and never refreshed.
std::unique_ptr<TStringList> FontNameCache;
// The program's delegate, owned by the application object.
QPointer<TApplicationDelegate2> Delegate;

// Web addresses and file URLs go to the desktop as they are; any other text is a
// local path, so a name like "x:y" never reaches a scheme handler.
std::function<void(const QString &)> &openFailedHandler()
{
    // A function-local static is built on first use, so it exists whenever a failure callback
    // looks it up.
    static std::function<void(const QString &)> handler;
    return handler;
}

QUrl urlFor(const QString &name)
{
    const QUrl url(name, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                          scheme == QLatin1String("mailto") || scheme == QLatin1String("file")))
        return url;
    return QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath());
}
} // namespace

TPlatformExtensions *PlatformExtensions = &g_instance;

// ---- the program --------------------------------------------------------------

QString TPlatformExtensions::AppVersionText()
{
    const QString set = QCoreApplication::applicationVersion();
    return set.isEmpty() ? QStringLiteral(VELTORA_VERSION_TEXT) : set;
}

void TPlatformExtensions::AppVersionFields(int &Major, int &Minor, int &Release, int &Build)
{
    const QString text = AppVersionText();
    if (text.isEmpty()) StrToInt(text); // an empty version is one empty part
    FieldsFromVersion(text, Major, Minor, Release, Build);
}

QString TPlatformExtensions::AppVersionStr()
{
    int major, minor, release, build;
    AppVersionFields(major, minor, release, build);
    QString text = IntToStr(major) + QLatin1Char('.') + IntToStr(minor) + QLatin1Char('.') + IntToStr(release);
    if (build > 0) text += QLatin1Char('.') + IntToStr(build);
    return text;
}

QString TPlatformExtensions::AppVersionCopyright() { return QStringLiteral(VELTORA_COPYRIGHT_TEXT); }

TDateTime TPlatformExtensions::AppCreationDate()
{
    const QDateTime modified = QFileInfo(ApplicationExe()).lastModified(); // follows links
    // An unreadable or missing program file yields an invalid time, reported as date 0.
    return modified.isValid() ? DateTimeFromQDateTime(modified) : TDateTime(0);
}

QString TPlatformExtensions::ApplicationExe() { return QCoreApplication::applicationFilePath(); }

QString TPlatformExtensions::GetAppResourcesFolder()
{
    QString folder = qEnvironmentVariable("VELTORA_RESOURCES_DIR");
    if (folder.isEmpty())
        folder = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/veltora"));
    // The trailing slash lets callers append file names directly; "/opt/v/bin/../share/veltora" is
    // cleaned to "/opt/v/share/veltora/".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// ---- screen, fonts, theme ---------------------------------------------------------

float TPlatformExtensions::GetCurrentScreenScale()
{
    const QList<TScreenInfo> screens = PlatformServices::ScreenMetrics().Screens();
    return screens.isEmpty() ? 1.0f : float(screens.first().DevicePixelRatio);
}

int TPlatformExtensions::GetCurrentPPI()
{
    int ppi = 96;
    // The product is truncated, not rounded: scale 1.5 gives 144, and 1.33 gives 127.68, which
    // becomes 127.
    if (!PlatformServices::ScreenMetrics().Screens().isEmpty()) ppi = int(std::trunc(GetCurrentScreenScale() * 96));
    return ppi;
}

void TPlatformExtensions::GetSystemFonts(TStrings *List)
{
    // Filled once; later calls copy the cached list, and a null List only fills the cache.
    if (!FontNameCache) {
        FontNameCache = std::make_unique<TStringList>();
        FontNameCache->AddStrings(PlatformServices::Appearance().FontFamilies());
    }
    if (List) List->Assign(FontNameCache.get());
}

int TPlatformExtensions::GetSystemTheme() { return PlatformServices::Appearance().Theme(); }

// ---- opening ------------------------------------------------------------------------

void TPlatformExtensions::ShellOpen(const QString &FileName, const QString &Args)
{
    if (FileName.isEmpty()) return;
    const QFileInfo info(FileName);
    // Without Args, or when the path is not an executable regular file, even a program goes to the
    // desktop opener.
    if (!Args.isEmpty() && info.isFile() && info.isExecutable()) {
        PlatformServices::Opener().StartProgram(info.absoluteFilePath(), QProcess::splitCommand(Args));
        return;
    }
    // The handler is looked up when the failure is reported, so a handler set after this call is
    // still used.
    PlatformServices::Opener().OpenUrlReportingFailure(urlFor(FileName), [FileName] {
        if (openFailedHandler()) openFailedHandler()(FileName);
    });
}

void TPlatformExtensions::SetOpenFailedHandler(std::function<void(const QString &FileName)> Handler)
{
    openFailedHandler() = std::move(Handler);
}

void TPlatformExtensions::OpenFolder(const QString &Path)
{
    if (Path.isEmpty()) return;
    PlatformServices::Opener().OpenUrl(QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath()));
}

// ---- the desktop's requests --------------------------------------------------------

TApplicationDelegate2::TApplicationDelegate2(TOpenFileEvent OnOpenFile, QWidget *MainForm, QObject *parent)
    : QObject(parent), FOnOpenFile(std::move(OnOpenFile)), FMainForm(MainForm)
{}

bool TApplicationDelegate2::OpenFile(const QString &FileName)
{
    if (!FOnOpenFile) return false;
    FOnOpenFile(FileName);
    return true;
}

int TApplicationDelegate2::ShouldTerminate()
{
    // With a main form, its close() decides; otherwise every window is asked to close, and one
    // left visible cancels.
    if (FMainForm) return FMainForm->close() ? TerminateNow : TerminateCancel;
    QApplication::closeAllWindows();
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible()) return TerminateCancel;
    return TerminateNow;
}

void InstallApplicationDelegate2(TOpenFileEvent OnOpenFile, QWidget *MainForm)
{
    // Deleting the old delegate keeps only one delegate; on the first call the QPointer is null
    // and the delete does nothing.
    delete Delegate.data();
    Delegate = new TApplicationDelegate2(std::move(OnOpenFile), MainForm, QCoreApplication::instance());
    TApplicationDelegate2 *delegate = Delegate;
    const auto terminate = [delegate] {
        if (delegate->ShouldTerminate() == TApplicationDelegate2::TerminateNow) QCoreApplication::quit();
    };
    // A desktop session that ends stops its programs with SIGTERM.
    new TTerminateRequestHandler(terminate, delegate);
}

// False both when no delegate is installed and when the delegate has no open-file handler.
bool HandleDesktopOpenFile(const QString &FileName) { return Delegate && Delegate->OpenFile(FileName); }
