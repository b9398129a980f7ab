#pragma once
// The one place where the studio runs its modal dialogs and file choosers. Callers
// never call exec() themselves; a test installs a runner that fills the fields and
// answers instead of showing anything.

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QObject;
class QWidget;

// Every dialog shown here, file choosers too, is kept above the window it is opened from
// (the active one, else the topmost modal one, else its parent, else the main window):
// that window becomes its transient parent, WM_TRANSIENT_FOR under X11.

// Runs Dialog modally and returns its result; the installed runner when there is one.
int ExecuteStudioDialog(QDialog *Dialog);

using TStudioDialogRunner = std::function<int(QDialog *Dialog)>;
// Installs a runner (an empty one restores exec()); returns the previous one.
TStudioDialogRunner SetStudioDialogRunner(TStudioDialogRunner Runner);
// Shows Dialog without modality and waits in a local event loop until it finishes
// (done(), or closing it); returns its result. The installed runner answers instead
// when there is one, as for ExecuteStudioDialog.
int RunModelessStudioDialog(QDialog *Dialog);

// One request for a file name, as the system's open and save dialogs take it.
struct TFileDialogRequest
{
    enum TKind
    {
        Open,
        Save
    } Kind = Open;
    QWidget *Parent = nullptr;
    QString Title;
    // "Description (*.ext)|*.ext|All Files (*.*)|*.*"
    QString Filter;
    // Added to a chosen name without an extension (save only), without the dot.
    QString DefaultSuffix;
    QString InitialFolder;
    QString FileName;
    // The filter entry shown first, counted from 1 (0: the first); when ChosenFilterIndex
    // is set, it receives the entry the user ended with.
    int FilterIndex = 0;
    int *ChosenFilterIndex = nullptr;
};

// The chosen file, "" when the user cancels. Open asks for an existing file; Save
// asks before replacing one.
QString RunFileDialog(const TFileDialogRequest &Request);

using TFileDialogRunner = std::function<QString(const TFileDialogRequest &Request)>;
TFileDialogRunner SetFileDialogRunner(TFileDialogRunner Runner);

// The Qt filter text of a "Description|*.ext|..." filter.
QString QtFileFilter(const QString &Filter);

// Nested waits (a modal dialog, the splash, Delay, playback): while one runs, commands
// that would free what it uses, and closing the main window, are refused.
class TNestedWait
{
public:
    TNestedWait();
    ~TNestedWait();
    TNestedWait(const TNestedWait &) = delete;
    TNestedWait &operator=(const TNestedWait &) = delete;
    static bool Active();
    // While a nested wait runs: keeps Request for the end of the last one (dropped when
    // Context is gone by then) and answers true. Otherwise false, and the caller goes on.
    static bool Defer(QObject *Context, std::function<void()> Request);
};

// Waits while processing events (a nested wait: closing the window is refused meanwhile).
void Delay(int Milliseconds);
