// qvlang-tool on small forms and a temporary data folder: building, checking,
// renaming, dumping, exporting and importing the forms' stored translation data.
#include "DesignTestForms.h"
#include "TestSupport.h"
#include "qvDesignFormRegistry.h"
#include "qvFormTranslations.h"
#include "qvLangTool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {
// gtest failure messages take std::string.
std::string text(const QString &s) { return s.toStdString(); }

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as empty bytes, so the byte comparisons below still run.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A failed ASSERT here returns from this helper only; the test keeps running but is marked
    // failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

template <class Form>
TqvDesignFormEntry entryOf(const QString &Ancestor = {})
{
    // The entry is keyed by the form's meta-object class name and has an optional ancestor. Each
    // call of the factory creates a new form and hands the tool both its ownership and its Lang
    // component.
    return {QString::fromLatin1(Form::staticMetaObject.className()), Ancestor, [] {
                auto *form = new Form;
                return TqvDesignedForm{std::unique_ptr<QObject>(form), form->Lang};
            }};
}

class QvLangTool : public ::testing::Test
{
protected:
    struct Result
    {
        int code;
        QString out, err;
    };

    void SetUp() override
    {
        // Each test gets its own data folder, so files stored by one test cannot reach another.
        dir = TestSupport::NewTempDir();
        // The factory reads buttonText each time the tool builds the form, not at registration, so
        // a test that changes buttonText acts like a developer editing the form's code between
        // runs.
        registry.Register({"TfrmToolTest", {}, [this] {
                               auto *form = new TfrmToolTest(buttonText);
                               return TqvDesignedForm{std::unique_ptr<QObject>(form), form->Lang};
                           }});
    }

    // Every call points the tool at this fixture's folder by prepending "--data-dir <dir>". The
    // tool writes to string-backed streams, which are returned with its exit code. The tests
    // expect 0 on success, 1 when check finds differences or missing data, and 2 on errors.
    Result run(QStringList args)
    {
        args.prepend(dir);
        args.prepend("--data-dir");
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = qvLangToolRun(registry, args, o, e);
        return {code, out, err};
    }

    // The path where the tool keeps a form's stored data inside dir.
    QString dataFile(const QString &formClass) const { return qvFormTranslationResource(formClass, dir); }

    // Stored data in English and German, with the button translated.
    void storeTranslatedData(int activeLanguage = 1)
    {
        // Writes the data directly, without the tool, with language activeLanguage active; in the
        // order set here, 1 is English and 2 is German.
        TfrmToolTest form("OK");
        setLanguages(form.Lang, "English,German");
        // One entry for the button's text, with one value per language: English "OK", German "Ja".
        form.Lang->OtherStrings()->Add(line({"Button1.Text", "OK", "Ja"}));
        form.Lang->SetActLang(activeLanguage);
        writeBytes(dataFile("TfrmToolTest"), qvWriteFormTranslationData(form.Lang));
    }

    QString dir;
    QString buttonText = "OK"; // what the test form's code writes on its button
    TqvDesignFormRegistry registry;
};
} // namespace

TEST_F(QvLangTool, BuiltDataChecksCleanAndKeepsTranslations)
{
    storeTranslatedData();
    const Result built = run({"build", "--write"});
    ASSERT_EQ(built.code, 0) << text(built.err);
    EXPECT_TRUE(built.out.contains("Wrote ")) << text(built.out);

    // A check right after a written build reports the form as up to date and exits 0.
    const Result checked = run({"check"});
    EXPECT_EQ(checked.code, 0) << text(checked.out) << text(checked.err);
    EXPECT_TRUE(checked.out.contains("TfrmToolTest: up to date")) << text(checked.out);

    const Result dumped = run({"dump", "TfrmToolTest"});
    EXPECT_EQ(dumped.code, 0);
    EXPECT_TRUE(dumped.out.contains(R"(Button1.Text = "OK", "Ja")")) << text(dumped.out);
    // Label1 had no stored entry, so the build added it with an empty German text while the button
    // keeps "Ja".
    EXPECT_TRUE(dumped.out.contains(R"(Label1.Text = "Name:", "")")) << text(dumped.out);
}

TEST_F(QvLangTool, ChangedCodeTextFailsTheCheckAndIsWrittenOnlyWhenAsked)
{
    storeTranslatedData();
    ASSERT_EQ(run({"build", "--write"}).code, 0);
    const QByteArray stored = readBytes(dataFile("TfrmToolTest"));

    // As if the form's code now writes "Okay". The check shows the change and keeps the German
    // "Ja" in the replacement entry.
    buttonText = "Okay";
    const Result checked = run({"check"});
    EXPECT_EQ(checked.code, 1) << text(checked.err);
    EXPECT_TRUE(checked.out.contains(R"(* OtherStrings Button1.Text: "OK" -> "Okay")")) << text(checked.out);
    EXPECT_TRUE(checked.out.contains(R"(- OtherStrings: Button1.Text = "OK", "Ja")")) << text(checked.out);
    EXPECT_TRUE(checked.out.contains(R"(+ OtherStrings: Button1.Text = "Okay", "Ja")")) << text(checked.out);
    // check never writes, even when it finds differences.
    EXPECT_EQ(readBytes(dataFile("TfrmToolTest")), stored);

    // Without --write, build only reports and leaves the stored bytes as they were.
    const Result built = run({"build"});
    EXPECT_EQ(built.code, 0);
    EXPECT_TRUE(built.out.contains("Nothing written")) << text(built.out);
    EXPECT_EQ(readBytes(dataFile("TfrmToolTest")), stored);

    ASSERT_EQ(run({"build", "--write"}).code, 0);
    EXPECT_NE(readBytes(dataFile("TfrmToolTest")), stored);
    EXPECT_EQ(run({"check"}).code, 0);
    EXPECT_TRUE(run({"dump", "TfrmToolTest"}).out.contains(R"(Button1.Text = "Okay", "Ja")"));
}

TEST_F(QvLangTool, ChangedCodeTextOfADialogTemplateFailsTheCheck)
{
    // The template applies its stored texts when it is loaded; the code's text still counts.
    QString okText = "OK";
    // okText is captured by reference, so the factory sees the later change to "Okay"; okText
    // outlives every run in this test.
    registry.Register({"TfrmVLDialogTemplate", {}, [&okText] {
                           auto *form = new TfrmVLDialogTemplate;
                           form->buttonOK->setText(okText);
                           return TqvDesignedForm{std::unique_ptr<QObject>(form), form->Lang};
                       }});
    ASSERT_EQ(run({"build", "TfrmVLDialogTemplate", "--write"}).code, 0);
    okText = "Okay";
    const Result checked = run({"check", "TfrmVLDialogTemplate"});
    EXPECT_EQ(checked.code, 1) << text(checked.out);
    EXPECT_TRUE(checked.out.contains(R"(+ OtherStrings: buttonOK.Text = "Okay")")) << text(checked.out);
}

TEST_F(QvLangTool, FormWithoutDataFailsTheCheckUntilBuilt)
{
    // With no stored data, check fails with 1 and writes nothing, so the folder stays empty.
    const Result checked = run({"check"});
    EXPECT_EQ(checked.code, 1) << text(checked.err);
    EXPECT_TRUE(checked.out.contains("TfrmToolTest: no stored data yet")) << text(checked.out);
    EXPECT_TRUE(QDir(dir).isEmpty());

    ASSERT_EQ(run({"build", "--write"}).code, 0);
    EXPECT_TRUE(QFile::exists(dataFile("TfrmToolTest")));
    const Result again = run({"check"});
    EXPECT_EQ(again.code, 0) << text(again.out);
}

TEST_F(QvLangTool, DataStoredInAnotherLanguageIsNotRebuilt)
{
    // The code writes English texts: building in German would put them in the German column.
    storeTranslatedData(2);
    const QByteArray stored = readBytes(dataFile("TfrmToolTest"));
    // Both commands refuse with 2 and leave the German-active data unchanged.
    for (const QStringList &args : {QStringList{"check"}, QStringList{"build", "--write"}}) {
        const Result r = run(args);
        EXPECT_EQ(r.code, 2) << text(args.join(' '));
        EXPECT_TRUE(r.err.startsWith("Cannot build the lists of TfrmToolTest: "
                                     "its stored data makes language 2 active"))
                << text(r.err);
    }
    EXPECT_EQ(readBytes(dataFile("TfrmToolTest")), stored);
}

TEST_F(QvLangTool, RenameRewritesKeys)
{
    storeTranslatedData();
    const QByteArray stored = readBytes(dataFile("TfrmToolTest"));

    // Without --write, rename only prints the diff.
    const Result shown = run({"rename", "TfrmToolTest", "Button1", "buttonOK"});
    EXPECT_EQ(shown.code, 0) << text(shown.err);
    EXPECT_TRUE(shown.out.contains(R"(- OtherStrings: Button1.Text = "OK", "Ja")")) << text(shown.out);
    EXPECT_TRUE(shown.out.contains(R"(+ OtherStrings: buttonOK.Text = "OK", "Ja")")) << text(shown.out);
    EXPECT_EQ(readBytes(dataFile("TfrmToolTest")), stored);

    ASSERT_EQ(run({"rename", "TfrmToolTest", "Button1", "buttonOK", "--write"}).code, 0);
    const QString dumped = run({"dump", "TfrmToolTest"}).out;
    EXPECT_TRUE(dumped.contains(R"(buttonOK.Text = "OK", "Ja")")) << text(dumped);
    EXPECT_FALSE(dumped.contains("Button1.Text")) << text(dumped);
}

TEST_F(QvLangTool, DamagedDataIsReportedAndLeftAlone)
{
    registry.Register(entryOf<TfrmVLDialogTemplate>());
    registry.Register(entryOf<TfrmVeltoraInsertURL>("TfrmVLDialogTemplate"));
    // The same damaged bytes go into both forms' files.
    const QByteArray damaged("TPF0\xF0 not a component stream");
    writeBytes(dataFile("TfrmToolTest"), damaged);
    writeBytes(dataFile("TfrmVLDialogTemplate"), damaged);
    const QString qvl = dir + "/studio.qvl";

    // Each case names the form whose data the error must name.
    const struct
    {
        QStringList args;
        QString failingForm;
    } cases[] = {
            {{"check", "TfrmToolTest"}, "TfrmToolTest"},
            {{"build", "TfrmToolTest", "--write"}, "TfrmToolTest"},
            {{"dump", "TfrmToolTest"}, "TfrmToolTest"},
            {{"rename", "TfrmToolTest", "Button1", "buttonOK", "--write"}, "TfrmToolTest"},
            {{"export", qvl, "TfrmToolTest"}, "TfrmToolTest"},
            // An inherited form is built on its ancestor's data.
            {{"build", "TfrmVeltoraInsertURL", "--write"}, "TfrmVLDialogTemplate"},
    };
    for (const auto &c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << text(c.args.join(' '));
        EXPECT_TRUE(r.err.startsWith("Cannot read the translation data of " + c.failingForm + ": "))
                << text(c.args.join(' ')) << ": " << text(r.err);
        // Every case must leave both damaged files as they were and create neither the inherited
        // form's data nor the QVL file.
        EXPECT_FALSE(r.out.contains("Wrote")) << text(c.args.join(' '));
        EXPECT_EQ(readBytes(dataFile("TfrmToolTest")), damaged);
        EXPECT_EQ(readBytes(dataFile("TfrmVLDialogTemplate")), damaged);
        EXPECT_FALSE(QFile::exists(dataFile("TfrmVeltoraInsertURL")));
        EXPECT_FALSE(QFile::exists(qvl));
    }
}

TEST_F(QvLangTool, ExportAndImportCarryTranslationsThroughQVL)
{
    storeTranslatedData();
    const QByteArray stored = readBytes(dataFile("TfrmToolTest"));
    // A translator's file that holds another form's entries already.
    const QString qvl = TestSupport::NewTempDir() + "/studio.qvl";
    // The existing file starts with a UTF-8 byte-order mark, uses CRLF line endings and holds
    // another form's entry, whose values are separated by "~!@#"; the export must keep that entry.
    writeBytes(qvl, "\xEF\xBB\xBF\r\n[Other]\r\nTfrmElse.Label1.Text=Hi~!@#Hallo~!@#\r\n\r\n");

    const Result exported = run({"export", qvl});
    ASSERT_EQ(exported.code, 0) << text(exported.err);
    QString file = QString::fromUtf8(readBytes(qvl));
    EXPECT_TRUE(file.contains("TfrmToolTest.Button1.Text=OK~!@#Ja~!@#")) << text(file);
    EXPECT_TRUE(file.contains("TfrmElse.Label1.Text=Hi~!@#Hallo~!@#")) << text(file);

    // The translator changes the German text.
    file.replace("OK~!@#Ja~!@#", "OK~!@#Jawohl~!@#");
    writeBytes(qvl, file.toUtf8());
    // Without a form name or --write, import only shows the diff, and the stored bytes stay
    // unchanged.
    const Result shown = run({"import", qvl});
    EXPECT_EQ(shown.code, 0) << text(shown.err);
    EXPECT_TRUE(shown.out.contains(R"(+ OtherStrings: Button1.Text = "OK", "Jawohl")")) << text(shown.out);
    EXPECT_EQ(readBytes(dataFile("TfrmToolTest")), stored);

    const Result imported = run({"import", qvl, "TfrmToolTest", "--write"});
    ASSERT_EQ(imported.code, 0) << text(imported.err);
    EXPECT_TRUE(run({"dump", "TfrmToolTest"}).out.contains(R"(Button1.Text = "OK", "Jawohl")"));
}

TEST_F(QvLangTool, InheritedFormStoresOnlyWhatDiffersFromItsAncestor)
{
    // Registered before their ancestor: the ancestor is still built first.
    registry.Register(entryOf<TfrmVeltoraInsertURL>("TfrmVLDialogTemplate"));
    registry.Register(entryOf<TfrmToolPlainDialog>("TfrmVLDialogTemplate"));
    registry.Register(entryOf<TfrmVLDialogTemplate>());

    const Result built = run({"build", "--write"});
    ASSERT_EQ(built.code, 0) << text(built.err);
    // The ancestor's section comes first in the output, even though it was registered last.
    EXPECT_LT(built.out.indexOf("TfrmVLDialogTemplate:"), built.out.indexOf("TfrmVeltoraInsertURL:"))
            << text(built.out);
    const Result checked = run({"check"});
    EXPECT_EQ(checked.code, 0) << text(checked.out);

    EXPECT_TRUE(readBytes(dataFile("TfrmVLDialogTemplate")).contains("TranslationData"));
    EXPECT_TRUE(readBytes(dataFile("TfrmVeltoraInsertURL")).contains("TranslationData"));
    // The dialog that adds nothing to translate stores no TranslationData; an absent file would
    // read as empty and pass this check too.
    EXPECT_FALSE(readBytes(dataFile("TfrmToolPlainDialog")).contains("TranslationData"));
    const QString dumped = run({"dump", "TfrmVeltoraInsertURL"}).out;
    // The inherited form's dump shows the ancestor's button text together with its own label.
    EXPECT_TRUE(dumped.contains(R"(buttonOK.Text = "OK")")) << text(dumped);
    EXPECT_TRUE(dumped.contains(R"(Label1.Text = "URL:")")) << text(dumped);
}

TEST_F(QvLangTool, UsageErrorsFailWithAMessage)
{
    registry.Register(entryOf<TfrmVLDialogTemplate>());
    registry.Register(entryOf<TfrmVeltoraInsertURL>("TfrmVLDialogTemplate"));
    // Its ancestor is never registered, which one of the cases below reports.
    registry.Register(entryOf<TfrmToolPlainDialog>("TfrmNotRegistered"));
    const struct
    {
        QStringList args;
        QString message;
    } cases[] = {
            {{}, "No command given"},
            {{"frob"}, "Unknown command: frob"},
            {{"check", "--force"}, "Unknown option: --force"},
            {{"check", "--write"}, "--write does not apply to check"},
            {{"rename", "TfrmToolTest", "Button1"}, "Usage: qvlang-tool rename"},
            {{"dump", "TfrmNope"}, "Unknown form: TfrmNope"},
            {{"check", "TfrmToolPlainDialog"},
             "TfrmToolPlainDialog inherits TfrmNotRegistered, which is not registered"},
            {{"import", dir + "/missing.qvl"}, "Cannot read " + dir + "/missing.qvl"},
    };
    // Every usage error exits 2, with its message at the start of the error output.
    for (const auto &c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.code, 2) << text(c.args.join(' '));
        EXPECT_TRUE(r.err.startsWith(c.message)) << text(c.args.join(' ')) << ": " << text(r.err);
    }
    // --data-dir without a folder.
    QString out, err;
    QTextStream o(&out), e(&err);
    // Called directly, because run() would put a folder after "--data-dir"; here the option is the
    // last argument and has no folder.
    EXPECT_EQ(qvLangToolRun(registry, {"check", "--data-dir"}, o, e), 2);
    EXPECT_TRUE(err.startsWith("--data-dir needs a folder")) << text(err);
}

TEST_F(QvLangTool, ListAndAnEmptyRegistry)
{
    registry.Register(entryOf<TfrmVLDialogTemplate>());
    registry.Register(entryOf<TfrmVeltoraInsertURL>("TfrmVLDialogTemplate"));
    const Result listed = run({"list"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_TRUE(listed.out.contains("TfrmVeltoraInsertURL (inherits TfrmVLDialogTemplate)")) << text(listed.out);
    // The fixture's TfrmToolTest has no data yet, so its data path is listed with native
    // separators and "(none yet)".
    EXPECT_TRUE(listed.out.contains(QDir::toNativeSeparators(dataFile("TfrmToolTest")) + " (none yet)"));

    // Replacing the registry drops every entry, the fixture's TfrmToolTest included; check and
    // build then exit 0 with a message.
    registry = TqvDesignFormRegistry();
    for (const char *command : {"check", "build"}) {
        const Result r = run({command});
        EXPECT_EQ(r.code, 0) << command;
        EXPECT_TRUE(r.out.startsWith("No forms are registered")) << command;
    }
}
