#include "app/StudioDialogs.h"

#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <utility>
#include <vector>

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
// What waits for the nested waits to end.
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> &afterNestedWaits()
{
    static std::vector<std::pair<QPointer<QObject>, std::function<void()>>> requests;
    return requests;
}
} // namespace

int ExecuteStudioDialog(QDialog *Dialog)
{
    const TNestedWait wait;
    if (dialogRunner()) return dialogRunner()(Dialog);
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
    if (--nestedWaits() > 0) return;
    // Posted: they run once the code that waited has gone on, from the event loop.
    for (auto &[context, request] : std::exchange(afterNestedWaits(), {}))
        if (context) QTimer::singleShot(0, context, std::move(request));
}

bool TNestedWait::Active() { return nestedWaits() > 0; }

void TNestedWait::WhenDone(QObject *Context, std::function<void()> Request)
{
    if (!Active()) QTimer::singleShot(0, Context, std::move(Request));
    else afterNestedWaits().emplace_back(Context, std::move(Request));
}
