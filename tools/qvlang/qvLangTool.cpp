/*
 * Parses the arguments into Options, and LangTool dispatches the command. Each form-level command
 * opens a TqvDesignSession per form, in ancestor order, and snapshots the component before and
 * after its work. report compares the form's new data with the stored data, prints the difference
 * and stages the new data. finish commits the stage only with --write. qvLangToolRun turns every
 * caught exception into a message on Err and exit status 2.
 */
#include "qvLangTool.h"

#include "qvComp.h"
#include "qvDesignFormRegistry.h"
#include "qvDesignSession.h"
#include "qvFormDataFolder.h"
#include "qvListSnapshot.h"
#include "qvQVLFile.h"
#include "text/qvDFMModifiedInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

namespace {
// The values match the exit status line of Usage. Only check returns ExitChanges.
enum ExitCode
{
    ExitOk = 0,
    ExitChanges = 1,
    ExitFailure = 2
};

// A separate type lets qvLangToolRun add the --help hint to usage errors only.
VELTORA_DECLARE_EXCEPTION(EUsageError, Exception)

const char *const Usage = "Usage: qvlang-tool [--data-dir DIR] COMMAND [ARGUMENTS] [--write]\n"
                          "Design-time work on the stored translation data of the studio's forms.\n"
                          "\n"
                          "Commands:\n"
                          "  list                       the registered forms and their data files\n"
                          "  build [FORM...]            rebuild the forms' translation lists from their code and\n"
                          "                             show the changes and the lines removed (-) and added (+)\n"
                          "  check [FORM...]            the same; exit 1 when a form's data would change\n"
                          "  rename FORM OLD NEW        rename component OLD to NEW in the form's keys\n"
                          "  dump FORM                  the form's lists as stored\n"
                          "  export FILE.qvl [FORM...]  write the forms' translations into a QVL file\n"
                          "  import FILE.qvl [FORM...]  merge the translations of a QVL file into the forms' data\n"
                          "\n"
                          "Options:\n"
                          "  --data-dir DIR  the folder of the forms' data files (default: %1)\n"
                          "  --write         store the result (build, rename, import); nothing is written without it\n"
                          "\n"
                          "Exit status: 0 done, 1 check found changes, 2 usage error or failure.\n";

struct Options
{
    QString Command;
    QStringList Operands;
    // This default is also what the help text shows, unless --data-dir replaced it before --help
    // was seen.
    QString DataDir = qvDefaultFormDataFolder();
    bool Write = false;
    bool Help = false;
};

// For example, N = 1 gives "1 form" and N = 3 gives "3 forms".
QString formCount(qsizetype N) { return N == 1 ? QStringLiteral("1 form") : QStringLiteral("%1 forms").arg(N); }

// Options may stand anywhere. The first plain argument is the command and the rest are operands,
// in order. A lone "-" is taken as an operand because of the size check. A later --data-dir
// overrides an earlier one. An unknown option throws at once, even when --help is also given.
Options parse(const QStringList &Args)
{
    Options o;
    for (int i = 0; i < Args.size(); ++i) {
        const QString &a = Args.at(i);
        if (a == QLatin1String("--write")) {
            o.Write = true;
        } else if (a == QLatin1String("--data-dir")) {
            // ++i consumes the next argument as the folder. A missing or empty value is a usage
            // error.
            if (++i >= Args.size() || Args.at(i).isEmpty())
                throw EUsageError(QStringLiteral("--data-dir needs a folder"));
            o.DataDir = Args.at(i);
        } else if (a.startsWith(QLatin1String("--data-dir="))) {
            // "--data-dir=" is 11 characters long, so "--data-dir=out" gives "out".
            o.DataDir = a.mid(11);
            if (o.DataDir.isEmpty()) throw EUsageError(QStringLiteral("--data-dir needs a folder"));
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.Help = true;
        } else if (a.startsWith('-') && a.size() > 1) {
            throw EUsageError(QStringLiteral("Unknown option: %1").arg(a));
        } else if (o.Command.isEmpty()) {
            o.Command = a;
        } else {
            o.Operands.append(a);
        }
    }
    return o;
}

class LangTool
{
public:
    // The folder, and so its stage, lives only as long as this tool, which means one Run.
    LangTool(const TqvDesignFormRegistry &Registry, const Options &Opts, QTextStream &Out)
        : FRegistry(Registry), FOpts(Opts), FFolder(Opts.DataDir), FOut(Out)
    {}

    int Run()
    {
        const QString &c = FOpts.Command;
        // --write is accepted for build, rename and import only. This test comes before the
        // command lookup, so "--write foo" is reported as "--write does not apply to foo".
        if (FOpts.Write && c != QLatin1String("build") && c != QLatin1String("rename") && c != QLatin1String("import"))
            throw EUsageError(QStringLiteral("--write does not apply to %1").arg(c));
        if (c == QLatin1String("list")) return list();
        if (c == QLatin1String("build")) return build(false);
        if (c == QLatin1String("check")) return build(true);
        if (c == QLatin1String("rename")) return rename();
        if (c == QLatin1String("dump")) return dump();
        if (c == QLatin1String("export")) return exportFile();
        if (c == QLatin1String("import")) return importFile();
        throw EUsageError(QStringLiteral("Unknown command: %1").arg(c));
    }

private:
    // A Max below zero means there is no upper limit on the operand count.
    void expectOperands(int Min, int Max, const char *Synopsis) const
    {
        const int n = int(FOpts.Operands.size());
        if (n < Min || (Max >= 0 && n > Max))
            throw EUsageError(QStringLiteral("Usage: qvlang-tool %1").arg(QLatin1String(Synopsis)));
    }

    // True (after saying so) when there is nothing to work on.
    bool noForms(const QStringList &Named, const char *Work)
    {
        // It is "nothing to do" only when the registry is empty and no form was named. Named forms
        // still go to the registry lookup.
        if (!FRegistry.IsEmpty() || !Named.isEmpty()) return false;
        FOut << "No forms are registered; nothing to " << Work << ".\n";
        return true;
    }

    int list()
    {
        expectOperands(0, 0, "list");
        if (noForms({}, "list")) return ExitOk;
        for (const TqvDesignFormEntry &e : FRegistry.Entries()) {
            FOut << e.ClassName;
            if (!e.AncestorClassName.isEmpty()) FOut << " (inherits " << e.AncestorClassName << ")";
            const QString file = FFolder.FileName(e.ClassName);
            // "(none yet)" depends only on the file on disk. The stage is still empty at this
            // point.
            FOut << "  " << QDir::toNativeSeparators(file) << (QFile::exists(file) ? "" : " (none yet)") << "\n";
        }
        return ExitOk;
    }

    int build(bool CheckOnly)
    {
        if (noForms(FOpts.Operands, CheckOnly ? "check" : "build")) return ExitOk;
        // Ancestor order makes a base form's staged data visible when its descendants are loaded
        // and written in DataToStore.
        const QList<const TqvDesignFormEntry *> forms = FRegistry.InAncestorOrder(FOpts.Operands);
        int changed = 0;
        for (const TqvDesignFormEntry *entry : forms) {
            TqvDesignSession session(FRegistry, *entry, FFolder);
            // The snapshot is taken before BuildList so the line diff shows what list building
            // changed.
            const TqvListSnapshot before(session.Lang());
            session.BuildList();
            // The component's recorded changes are listed first ("*" lines), then the removed and
            // added lines.
            QStringList details = recordedChanges(session.Lang());
            details += before.DiffTo(TqvListSnapshot(session.Lang()));
            if (report(session, details)) ++changed;
        }
        // check never reaches finish, so its staged data is dropped with the tool and nothing is
        // written.
        if (!CheckOnly) return finish(changed);
        if (changed == 0) {
            FOut << "Up to date: " << formCount(forms.size()) << ".\n";
            return ExitOk;
        }
        FOut << changed << " of " << formCount(forms.size())
             << " would change; qvlang-tool build --write stores the new data.\n";
        return ExitChanges;
    }

    int rename()
    {
        expectOperands(3, 3, "rename FORM OLD NEW [--write]");
        // Operand 0 is the form, operand 1 the old name and operand 2 the new name.
        const QString &oldName = FOpts.Operands.at(1), &newName = FOpts.Operands.at(2);
        if (oldName.isEmpty() || newName.isEmpty())
            throw EUsageError(QStringLiteral("rename needs the old and the new component name"));
        TqvDesignSession session(FRegistry, *form(FOpts.Operands.at(0)), FFolder);
        const TqvListSnapshot before(session.Lang());
        session.Lang()->ComponentRenamed(oldName, newName);
        // The 1 or 0 only decides whether finish prints the hint; finish returns ExitOk either
        // way.
        return finish(report(session, before.DiffTo(TqvListSnapshot(session.Lang()))) ? 1 : 0);
    }

    int dump()
    {
        expectOperands(1, 1, "dump FORM");
        // The session shows the form with its ancestors' data loaded, not just its own file.
        const TqvDesignSession session(FRegistry, *form(FOpts.Operands.at(0)), FFolder);
        const TqvCustomLang *lang = session.Lang();
        FOut << session.ClassName() << ": " << QDir::toNativeSeparators(FFolder.FileName(session.ClassName()))
             << "\nLanguages: " << lang->LangNames()->Lines().join(QStringLiteral(", ")) << " (active "
             << lang->ActiveLanguage() << ")\n";
        const QStringList lines = TqvListSnapshot(lang).Dump();
        if (lines.isEmpty()) FOut << "No translation lines.\n";
        for (const QString &l : lines) FOut << l << "\n";
        return ExitOk;
    }

    int exportFile()
    {
        expectOperands(1, -1, "export FILE.qvl [FORM...]");
        const QString file = FOpts.Operands.at(0);
        const QStringList named = FOpts.Operands.mid(1);
        if (noForms(named, "export")) return ExitOk;
        const QList<const TqvDesignFormEntry *> forms = FRegistry.InAncestorOrder(named);
        // Every form goes into a copy first: a failure leaves the file as it was.
        QTemporaryDir work;
        if (!work.isValid())
            throw Exception(QStringLiteral("Cannot create a temporary folder: %1").arg(work.errorString()));
        const QString copy = work.filePath(QStringLiteral("export.qvl"));
        // When the target exists, its content is the starting point of the copy. Otherwise the
        // first form's save creates the copy.
        if (QFile::exists(file)) {
            QFile existing(file);
            if (!existing.copy(copy))
                throw Exception(QStringLiteral("Cannot read %1: %2").arg(file, existing.errorString()));
        }
        for (const TqvDesignFormEntry *entry : forms) {
            const TqvDesignSession session(FRegistry, *entry, FFolder);
            // Each form writes into the same copy in turn, in ancestor order.
            session.Lang()->SaveAllToFile(copy, QVLDefaultDelimiter);
        }
        QFile result(copy);
        if (!result.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Cannot read %1: %2").arg(copy, result.errorString()));
        // The target is replaced only once every form has been saved into the copy.
        qvSaveFileAtomically(file, result.readAll());
        FOut << "Exported " << formCount(forms.size()) << " to " << QDir::toNativeSeparators(file) << ".\n";
        return ExitOk;
    }

    int importFile()
    {
        expectOperands(1, -1, "import FILE.qvl [FORM...] [--write]");
        const QString file = FOpts.Operands.at(0);
        const QStringList named = FOpts.Operands.mid(1);
        const QFileInfo info(file);
        // The file is checked before noForms, so a missing file is an error even when no forms are
        // registered.
        if (!info.isFile() || !info.isReadable())
            throw Exception(QStringLiteral("Cannot read %1: no such readable file").arg(file));
        if (noForms(named, "import")) return ExitOk;
        int changed = 0;
        for (const TqvDesignFormEntry *entry : FRegistry.InAncestorOrder(named)) {
            TqvDesignSession session(FRegistry, *entry, FFolder);
            const TqvListSnapshot before(session.Lang());
            // A failed merge throws before finish, so forms merged earlier in the loop are never
            // committed.
            if (!session.Lang()->MergeAllFromFileDNC(file))
                throw Exception(
                        QStringLiteral("Cannot merge %1 into the translations of %2").arg(file, entry->ClassName));
            if (report(session, before.DiffTo(TqvListSnapshot(session.Lang())))) ++changed;
        }
        return finish(changed);
    }

    const TqvDesignFormEntry *form(const QString &Name) const { return FRegistry.InAncestorOrder({Name}).first(); }

    // One line per recorded change, in the form "* <list> <id>: \"old\" -> \"new\"".
    static QStringList recordedChanges(const TqvCustomLang *Lang)
    {
        QStringList result;
        const TDFMModifiedInfoItems *changes = Lang->DFMChanges();
        for (int i = 0; i < changes->Count(); ++i) {
            const TDFMModifiedInfoItem *c = changes->Items(i);
            result.append(QStringLiteral("* %1 %2: %3 -> %4")
                                  .arg(qvListDisplayName(c->TranslationList, c->IsExtended), c->StringID(),
                                       qvQuoted(c->OldValue), qvQuoted(c->NewValue)));
        }
        return result;
    }

    // Says what changes for the form and stages its new data when it differs from
    // the stored data; true then.
    bool report(const TqvDesignSession &Session, const QStringList &Details)
    {
        // The whole stored bytes are compared. A form can therefore differ with no changed lines
        // ("same lines") and still be staged.
        const QByteArray data = Session.DataToStore();
        const std::optional<QByteArray> stored = FFolder.Read(Session.ClassName());
        // Only when a stored version exists and is byte-for-byte equal is the form left unstaged.
        if (stored && *stored == data) {
            FOut << Session.ClassName() << ": up to date\n";
            return false;
        }
        FOut << Session.ClassName() << ": "
             << (!stored             ? "no stored data yet"
                 : Details.isEmpty() ? "stored data differs (same lines)"
                                     : "changed")
             << "\n";
        for (const QString &d : Details) FOut << "  " << d << "\n";
        FFolder.Stage(Session.ClassName(), data);
        return true;
    }

    // This always returns ExitOk. With --write it commits the stage and names each file written.
    // Without --write it prints a hint only when some form changed.
    int finish(int Changed)
    {
        if (FOpts.Write) {
            for (const QString &file : FFolder.Commit()) FOut << "Wrote " << QDir::toNativeSeparators(file) << "\n";
        } else if (Changed > 0) {
            FOut << "Nothing written; --write stores the changes.\n";
        }
        return ExitOk;
    }

    const TqvDesignFormRegistry &FRegistry;
    const Options &FOpts;
    TqvFormDataFolder FFolder;
    QTextStream &FOut;
};
} // namespace

// QVLANG_DEFAULT_DATA_DIR is a string macro fixed at build time.
QString qvDefaultFormDataFolder() { return QStringLiteral(QVLANG_DEFAULT_DATA_DIR); }

int qvLangToolRun(const QStringList &Args, QTextStream &Out, QTextStream &Err)
{
    return qvLangToolRun(TqvDesignFormRegistry::Instance(), Args, Out, Err);
}

int qvLangToolRun(const TqvDesignFormRegistry &Registry, const QStringList &Args, QTextStream &Out, QTextStream &Err)
{
    // The code stays ExitFailure unless the help text or a command completes without throwing.
    int code = ExitFailure;
    try {
        const Options opts = parse(Args);
        if (opts.Help) {
            // The usage text's %1 becomes the data folder in native separators.
            Out << QString::fromLatin1(Usage).arg(QDir::toNativeSeparators(opts.DataDir));
            code = ExitOk;
        } else if (opts.Command.isEmpty()) {
            throw EUsageError(QStringLiteral("No command given"));
        } else {
            code = LangTool(Registry, opts, Out).Run();
        }
    } catch (const EUsageError &e) {
        Err << e.Message() << "\nqvlang-tool --help lists the commands.\n";
    } catch (const Exception &e) {
        Err << e.Message() << "\n";
    } catch (const std::exception &e) {
        Err << "qvlang-tool failed: " << e.what() << "\n";
    }
    // Both streams are flushed on every path, including after an error.
    Out.flush();
    Err.flush();
    return code;
}
