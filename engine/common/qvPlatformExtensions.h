#pragma once
// Desktop services both programs use beyond Qt's widgets: the program's version,
// copyright, location and resources folder; the screen's scale and resolution;
// installed font families; the light or dark appearance; opening files, folders
// and web addresses; and the desktop's open-file and terminate requests.

#include "rtl/Types.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QWidget;
class TStrings;

// Handles a file the desktop asks the program to open.
using TOpenFileEvent = std::function<void(const QString &FileName)>;

class TPlatformExtensions
{
public:
    // The program's version: all four fields start at 0, then the parts of the
    // version text separated by "." fill Major, Minor, Release and Build in turn.
    // EConvertError when a part is not an integer (an empty part included).
    static void AppVersionFields(int &Major, int &Minor, int &Release, int &Build);
    // "Major.Minor.Release.Build" when Build > 0, else "Major.Minor.Release".
    static QString AppVersionStr();
    static QString AppVersionCopyright();
    // Modification time of the running program file; 0 when it cannot be read.
    static TDateTime AppCreationDate();
    // Full path of the running program.
    static QString ApplicationExe();
    // <bindir>/../share/veltora/, or $VELTORA_RESOURCES_DIR when set; with a
    // trailing "/".
    static QString GetAppResourcesFolder();
    // The primary screen's device pixel ratio; 1.0 without a screen.
    static float GetCurrentScreenScale();
    // Trunc(scale x 96); 96 without a screen.
    static int GetCurrentPPI();
    // The installed font families; read once, then served from a cache.
    static void GetSystemFonts(TStrings *List);
    // 0 unknown, 1 light, 2 dark.
    static int GetSystemTheme();
    // Opens a file, folder or web address (http, https, mailto, file) with the
    // desktop's default application. With Args and a FileName that is a program,
    // starts that program with Args split into arguments (quotes group words;
    // nothing is expanded). A file or address that no program opens goes to the
    // handler set by SetOpenFailedHandler.
    static void ShellOpen(const QString &FileName, const QString &Args = QString());
    // Called with the file or address that ShellOpen found no program for (the
    // authoring program tells the user); none by default.
    static void SetOpenFailedHandler(std::function<void(const QString &FileName)> Handler);
    // Shows the folder in the file manager.
    static void OpenFolder(const QString &Path);

    // The version text: QCoreApplication::applicationVersion() when the program
    // set one, else this build's.
    static QString AppVersionText();
};

// The global instance; every operation is class-level.
extern TPlatformExtensions *PlatformExtensions;

// Answers the desktop's requests for the running program: open a file, and
// terminate (SIGTERM, session end).
class TApplicationDelegate2 : public QObject
{
    Q_OBJECT
public:
    static constexpr int TerminateCancel = 0;
    static constexpr int TerminateNow = 1;

    TApplicationDelegate2(TOpenFileEvent OnOpenFile, QWidget *MainForm, QObject *parent = nullptr);
    // Passes FileName to the handler; false when there is none.
    bool OpenFile(const QString &FileName);
    // Closes the main form (every window when none was named) and answers
    // TerminateNow when it closed; the caller then ends the event loop. A form that
    // stays open (its user kept an unsaved project) answers TerminateCancel, and the
    // program goes on.
    int ShouldTerminate();

private:
    TOpenFileEvent FOnOpenFile;
    QPointer<QWidget> FMainForm;
};

// Installs the program's delegate (once at start-up; a later call replaces it):
// files from the desktop go to OnOpenFile, and a terminate request closes
// MainForm and quits the event loop.
void InstallApplicationDelegate2(TOpenFileEvent OnOpenFile, QWidget *MainForm = nullptr);
// A desktop open-file request: true when an installed delegate took the file.
bool HandleDesktopOpenFile(const QString &FileName);
