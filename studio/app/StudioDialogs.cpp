#include "app/StudioDialogs.h"

#include "app/DeferredRequests.h"
#include "app/StudioHostWindow.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace {
TStudioDialogRunner &dialogRunner()
{
    static TStudioDialogRunner r;
    return r;
}
TFileDialogRunner &fileRunner()
{
    static TFileDialogRunner r;
    return r;
}
int &nestedWaits()
{
    static int n = 0;
    return n;
}
TDeferredRequests &afterNestedWaits()
{
    static TDeferredRequests requests;
    return requests;
}

// The window Dialog is opened from, or null when none is shown.
QWidget *openingWindow(const QWidget *Dialog)
{
    QWidget *parent = Dialog->parentWidget() ? Dialog->parentWidget()->window() : nullptr;
    for (QWidget *w : {QApplication::activeWindow(), QApplication::activeModalWidget(), parent, StudioMainWindow()})
        if (w && w != Dialog && w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
            return w;
    return nullptr;
}

// Qt takes a dialog's transient parent from its parent widget, which is not always the
// window the user works in: the find dialog belongs to no editor, the inspector's editors
// to no window, and a window stacked below its owner would hide whatever it shows.
void keepAboveOpeningWindow(QWidget *Dialog)
{
    QWidget *owner = openingWindow(Dialog);
    if (!owner) return;
    Dialog->winId();
    owner->winId();
    QWindow *dialog = Dialog->windowHandle();
    for (const QWindow *w = owner->windowHandle(); w; w = w->transientParent())
        if (w == dialog) return; // the opener stays above this dialog already
    dialog->setTransientParent(owner->windowHandle());
}
} // namespace

int ExecuteStudioDialog(QDialog *Dialog)
{
    const TNestedWait wait;
    if (dialogRunner()) return dialogRunner()(Dialog);
    keepAboveOpeningWindow(Dialog);
    return Dialog->exec();
}

TStudioDialogRunner SetStudioDialogRunner(TStudioDialogRunner Runner)
{
    return std::exchange(dialogRunner(), std::move(Runner));
}

int RunModelessStudioDialog(QDialog *Dialog)
{
    const TNestedWait wait;
    if (dialogRunner()) return dialogRunner()(Dialog);
    QPointer<QDialog> guard(Dialog);
    QEventLoop loop;
    QObject::connect(Dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(Dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    Dialog->setModal(false);
    keepAboveOpeningWindow(Dialog);
    Dialog->show();
    Dialog->raise();
    Dialog->activateWindow();
    if (Dialog->isVisible()) loop.exec();
    return guard ? guard->result() : 0;
}

QString QtFileFilter(const QString &Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // "Description (*.ext)" already names its patterns; otherwise add them.
        const QString patterns = QString(parts.at(i + 1)).replace(QLatin1Char(';'), QLatin1Char(' '));
        result.append(parts.at(i).contains(QLatin1Char('(')) ? parts.at(i)
                                                             : QStringLiteral("%1 (%2)").arg(parts.at(i), patterns));
    }
    return result.join(QStringLiteral(";;"));
}

QString RunFileDialog(const TFileDialogRequest &Request)
{
    const TNestedWait wait;
    if (fileRunner()) return fileRunner()(Request);
    QFileDialog dialog(Request.Parent, Request.Title, Request.InitialFolder, QtFileFilter(Request.Filter));
    if (Request.Kind == TFileDialogRequest::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(Request.DefaultSuffix);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!Request.FileName.isEmpty()) dialog.selectFile(Request.FileName);
    const QStringList filters = dialog.nameFilters();
    if (Request.FilterIndex > 0 && Request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters.at(Request.FilterIndex - 1));
    keepAboveOpeningWindow(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    if (Request.ChosenFilterIndex) *Request.ChosenFilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return dialog.selectedFiles().constFirst();
}

TFileDialogRunner SetFileDialogRunner(TFileDialogRunner Runner)
{
    return std::exchange(fileRunner(), std::move(Runner));
}

void Delay(int Milliseconds)
{
    const TNestedWait wait;
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

TNestedWait::TNestedWait() { ++nestedWaits(); }

TNestedWait::~TNestedWait()
{
    if (--nestedWaits() == 0) afterNestedWaits().PostAll();
}

bool TNestedWait::Active() { return nestedWaits() > 0; }

bool TNestedWait::Defer(QObject *Context, std::function<void()> Request)
{
    if (!Active()) return false;
    afterNestedWaits().Add(Context, std::move(Request));
    return true;
}
