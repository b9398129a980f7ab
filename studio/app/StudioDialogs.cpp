#include "app/StudioDialogs.h"

#include "app/DeferredRequests.h"
#include "app/StudioHostWindow.h"
#include "app/StudioText.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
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
        // Qt reads the patterns between the last parentheses, apart by blanks: a
        // description that names them apart by ";" ("(*.htm; *.html)") would make Qt
        // look for "*.htm;", so they are written as Qt reads them.
        const QString patterns =
                parts.at(i + 1).split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts).join(u' ');
        const int open = parts.at(i).lastIndexOf(QLatin1Char('('));
        const QString description = (open < 0 ? parts.at(i) : parts.at(i).left(open)).trimmed();
        result.append(QStringLiteral("%1 (%2)").arg(description, patterns));
    }
    return result.join(QStringLiteral(";;"));
}

namespace {
bool hasWildcard(const QString &Text)
{
    return Text.contains(QLatin1Char('*')) || Text.contains(QLatin1Char('?')) || Text.contains(QLatin1Char('['));
}

// The one extension a file type names ("... (*.vlproj)" gives "vlproj", "... (*.htm
// *.html)" "htm"); "" for one that names none ("All Files (*.*)").
QString filterSuffix(const QString &NameFilter)
{
    const int open = NameFilter.lastIndexOf(QLatin1Char('('));
    const QString first = NameFilter.mid(open + 1).section(QLatin1Char(')'), 0, 0).simplified().section(u' ', 0, 0);
    if (!first.startsWith(QLatin1String("*."))) return QString();
    const QString suffix = first.mid(2);
    return hasWildcard(suffix) ? QString() : suffix;
}

// Name with its extension, or Suffix in place of one that is missing, empty or a
// pattern ("Proj.*").
QString withUsableSuffix(const QString &Name, const QString &Suffix)
{
    const int dot = Name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : Name.mid(dot + 1);
    if (!extension.isEmpty() && !hasWildcard(extension)) return Name;
    const QString base = dot < 0 ? Name : Name.left(dot);
    return Suffix.isEmpty() ? base : base + QLatin1Char('.') + Suffix;
}

// Icons and types of a file dialog's entries by name and kind only. Qt's own look into
// a file whose name says nothing, on the main thread, and some files never answer a
// read (/proc/kmsg, which root may open): the dialog, and the studio with it, would
// wait for good. A file one of the dialog's own file types names is of that type
// ("Veltora Studio Project Files", in the studio's language); a folder is one in the
// studio's language too (Qt's translations lack that word for some languages).
class TNameOnlyFileIconProvider final : public QFileIconProvider
{
public:
    // NameFilters as Qt's dialog takes them ("Description (*.ext *.ext2)").
    explicit TNameOnlyFileIconProvider(const QStringList &NameFilters)
        : FFolderType(StudioText(StudioMainLang(), QStringLiteral("IDS_Folder"), QStringLiteral("Folder")))
    {
        for (const QString &filter : NameFilters) {
            const int open = filter.lastIndexOf(QLatin1Char('('));
            if (open < 0) continue;
            QStringList patterns = filter.mid(open + 1).section(QLatin1Char(')'), 0, 0).split(u' ', Qt::SkipEmptyParts);
            patterns.removeIf([](const QString &P) { return P == QLatin1String("*") || P == QLatin1String("*.*"); });
            if (!patterns.isEmpty()) FOwnTypes.append({filter.left(open).trimmed(), patterns});
        }
    }
    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &Info) const override
    {
        // Folders and drives are told apart by their kind alone.
        if (Info.isDir() || Info.isRoot()) return QFileIconProvider::icon(Info);
        const QIcon themed = QIcon::fromTheme(typeByName(Info).iconName());
        return themed.isNull() ? icon(File) : themed;
    }
    QString type(const QFileInfo &Info) const override
    {
        if (Info.isDir() && !Info.isRoot()) return FFolderType;
        if (!Info.isFile()) return QFileIconProvider::type(Info);
        for (const TOwnType &own : FOwnTypes)
            if (QDir::match(own.Patterns, Info.fileName())) return own.Description;
        const QMimeType type = typeByName(Info);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeType typeByName(const QFileInfo &Info) const
    {
        return FMimeTypes.mimeTypeForFile(Info, QMimeDatabase::MatchExtension);
    }
    struct TOwnType
    {
        QString Description;
        QStringList Patterns;
    };
    QList<TOwnType> FOwnTypes;
    QString FFolderType;
    QMimeDatabase FMimeTypes;
};

// The save dialog. Choosing a file type makes Qt's dialog give the name that type's
// first pattern as its extension, so "All Files (*.*)" turns "Proj.vlproj" into
// "Proj.*": here a name keeps the extension of the last type that names one (the
// request's default at first), and the dialog never ends on a name with a pattern in it.
class TSaveFileDialog final : public QFileDialog
{
public:
    explicit TSaveFileDialog(const TFileDialogRequest &Request)
        : QFileDialog(Request.Parent, Request.Title, Request.InitialFolder, QtFileFilter(Request.Filter)),
          m_suffix(Request.DefaultSuffix)
    {
        setAcceptMode(AcceptSave);
        setFileMode(AnyFile);
        setDefaultSuffix(m_suffix);
        connect(this, &QFileDialog::filterSelected, this, [this](const QString &Filter) {
            if (const QString suffix = filterSuffix(Filter); !suffix.isEmpty()) m_suffix = suffix;
            setDefaultSuffix(m_suffix);
            if (const QString usable = usableChoice(); !usable.isEmpty()) setChoice(usable);
        });
    }

    void accept() override
    {
        const QString usable = usableChoice();
        // A pattern names no file: the dialog stays open for another name.
        if (hasWildcard(QFileInfo(usable.isEmpty() ? selectedFiles().value(0) : usable).fileName())) return;
        if (!usable.isEmpty()) setChoice(usable);
        QFileDialog::accept(); // asks before replacing a file of the name it ends with
    }

private:
    // The file the name field names, with a usable extension; "" when it names a
    // folder or nothing, or already has one.
    QString usableChoice() const
    {
        const QFileInfo chosen(selectedFiles().value(0));
        if (chosen.fileName().isEmpty() || chosen.isDir()) return QString();
        const QString usable = withUsableSuffix(chosen.fileName(), m_suffix);
        return usable == chosen.fileName() ? QString() : chosen.dir().filePath(usable);
    }

    void setChoice(const QString &File)
    {
        // Qt leaves the name field as it is while the field has the focus.
        QWidget *focused = focusWidget();
        if (focused) focused->clearFocus();
        selectFile(File);
        if (focused) focused->setFocus();
    }

    QString m_suffix;
};
} // namespace

QString RunFileDialog(const TFileDialogRequest &Request)
{
    const TNestedWait wait;
    if (fileRunner()) return fileRunner()(Request);
    // Outlives the dialog, which uses it to the end.
    TNameOnlyFileIconProvider icons(QtFileFilter(Request.Filter).split(QStringLiteral(";;")));
    std::unique_ptr<QFileDialog> owned;
    if (Request.Kind == TFileDialogRequest::Save)
        owned = std::make_unique<TSaveFileDialog>(Request);
    else
        owned = std::make_unique<QFileDialog>(Request.Parent, Request.Title, Request.InitialFolder,
                                              QtFileFilter(Request.Filter));
    QFileDialog &dialog = *owned;
    dialog.setIconProvider(&icons);
    if (Request.Kind != TFileDialogRequest::Save) {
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
