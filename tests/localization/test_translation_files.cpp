// QVL text and QVB binary translation files: their exact bytes, reading them back,
// and refusing damaged files without changing anything.
#include "TestForms.h"
#include "TestSupport.h"
#include "TranslationFileFuzzInput.h"
#include "qvQVBFile.h"
#include "qvQVLFile.h"
#include "qvVerbalixDispatcher.h"
#include "text/MemIni.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <functional>

namespace {
// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fills three kinds with one two-language line each; the "\n" in the Other text tests how a line
// break inside a value is written.
void fill(TqvCustomLang *lang)
{
    setLanguages(lang, "English,German");
    lang->DlgsCaptions()->Clear(); // the standard dialog texts would fill the file
    lang->Captions()->Add(bars("TfrmTestMain|Main|Haupt"));
    lang->OtherStrings()->Add(bars("Label1.Text|Two\nlines|Zwei"));
    lang->Collections()->Add(bars("Grid.Columns[0].Title|Name|Name (de)"));
}

// The buffer starts out holding the given bytes, so the save merges into an existing file's
// content instead of writing onto an empty one.
QByteArray qvlOf(TqvCustomLang *lang, const QByteArray &existing = {})
{
    QBuffer buffer;
    buffer.setData(existing);
    buffer.open(QIODevice::ReadWrite);
    lang->SaveAllToStream(buffer, QVLDefaultDelimiter);
    return buffer.data();
}
} // namespace

TEST(QVLFile, GoldenBytesAndReadBack)
{
    TfrmTestMain form;
    fill(form.Lang);
    const QByteArray bytes = qvlOf(form.Lang);
    // Expected layout: a UTF-8 BOM; each key prefixed with the owner class; '[' and ']' in keys
    // written as '-' and '+'; a newline inside text stored as byte 0x1A; every field closed by the
    // delimiter; and a blank line after each section.
    const QByteArray expected = "\xEF\xBB\xBF\n"
                                "[Captions]\n"
                                "TfrmTestMain.TfrmTestMain=Main~!@#Haupt~!@#\n\n"
                                "[Collections]\n"
                                "TfrmTestMain.Grid.Columns-0+.Title=Name~!@#Name (de)~!@#\n\n"
                                "[Language names - for internal use only!]\n"
                                "Language_1=English\nLanguage_2=German\n\n"
                                "[OPTIONS]\n"
                                "Delimiter=~!@#\nIsUTF8File=0\n\n"
                                "[Other]\n"
                                "TfrmTestMain.Label1.Text=Two\x1Alines~!@#Zwei~!@#\n\n";
    EXPECT_EQ(bytes.toStdString(), expected.toStdString());

    // Read back into a form that holds the label (entries of vanished components go).
    TfrmTestMain other;
    (new QLabel(&other))->setObjectName("Label1");
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    // Reading back restores the language names and turns the class-prefixed keys back into the
    // form's own keys, giving the same lines that were saved.
    other.Lang->LoadAllFromStream(in, true, true);
    EXPECT_EQ(other.Lang->LangNames()->Lines(), QStringList({"English", "German"}));
    EXPECT_EQ(other.Lang->Captions()->Lines(), form.Lang->Captions()->Lines());
    EXPECT_EQ(other.Lang->OtherStrings()->Lines(), form.Lang->OtherStrings()->Lines());
    TfrmTestMain raw;
    in.seek(0);
    // LoadKind reads just the collections kind from the parsed file, decoding "-0+" back to "[0]".
    TqvQVLFile::Read(in)->LoadKind(raw.Lang, TStringsType::stCollections, true);
    EXPECT_EQ(raw.Lang->Collections()->Lines(), form.Lang->Collections()->Lines());
}

TEST(QVLFile, WritingKeepsOtherFormsAndReplacesOwnEntries)
{
    // The existing file holds another form's entry, an entry of this form under a lower-case class
    // name, and one under the form's object name.
    const QByteArray existing = "[Other]\n"
                                "TfrmAboutBox.Label1.Text=About~!@#\n"
                                "tfrmtestmain.Old.Text=gone~!@#\n"
                                "frmMain.Label1.Text=older naming~!@#\n";
    TfrmTestMain form;
    // The object name differs from the class name so the test can check that entries under the
    // object name count as this form's own.
    form.setObjectName("frmMain");
    fill(form.Lang);
    TqvMemIniFile store;
    QBuffer buffer;
    buffer.setData(qvlOf(form.Lang, existing));
    buffer.open(QIODevice::ReadOnly);
    store.LoadFromStream(&buffer);
    TStringList keys;
    store.ReadSection("Other", &keys);
    // Only the other form's key survives beside the freshly written one: both the lower-case class
    // entry and the object-name entry were replaced by the single "TfrmTestMain" key.
    EXPECT_EQ(keys.Lines(), QStringList({"TfrmAboutBox.Label1.Text", "TfrmTestMain.Label1.Text"}));
}

TEST(QVLFile, ReadingRules)
{
    struct Case
    {
        const char *name;
        QByteArray text;
        QStringList names, other;
    };
    // Each case states the language names and Other lines expected after loading the text into a
    // form that started with names Old1 and Old2.
    const QList<Case> cases = {
            {"no options: default delimiter",
             "[Other]\nTfrmAboutBox.Label1.Text=x~!@#y~!@#\n",
             {"Old1", "Old2"},
             {bars("Label1.Text|x|y")}},
            {"own delimiter, single language",
             "[OPTIONS]\nDelimiter=##\n[Other]\nTfrmAboutBox.Label1.Text=x\n",
             {"Old1", "Old2"},
             {bars("Label1.Text|x")}},
            {"names with a gap",
             "[Language names - for internal use only!]\nLanguage_1=En\nLanguage_3=Fr\n",
             {"En"},
             {}},
            {"names without the first keep the old",
             "[Language names - for internal use only!]\nLanguage_2=De\n",
             {"Old1", "Old2"},
             {}},
            {"other owners and excluded components skipped",
             "[Other]\nTfrmTestMain.Label1.Text=a~!@#\ntfrmABOUTbox.Combo1.Text=b~!@#\nTfrmAboutBox.Skip.Text=s~!@#\n",
             {"Old1", "Old2"},
             {bars("Combo1.Text|b")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a fresh about box with a "Skip" label excluded from translation,
        // language 2 active, and empty-field skipping off.
        TfrmAboutBox form;
        (new QLabel(&form))->setObjectName("Skip");
        setLanguages(form.Lang, "Old1,Old2");
        form.Lang->SetActLang(2);
        form.Lang->DoNotTranslate()->Add("Skip");
        form.Lang->SetAutoSkipEmpties(false);
        QBuffer in;
        in.setData(c.text);
        in.open(QIODevice::ReadOnly);
        // LoadInto applies the parsed file to the component: it reads its own delimiter from
        // OPTIONS if present, takes consecutive names from Language_1 and stops at the first gap,
        // and keeps the old names when Language_1 is missing.
        TqvQVLFile::Read(in)->LoadInto(form.Lang);
        EXPECT_EQ(form.Lang->LangNames()->Lines(), c.names);
        // The gap case cuts the names to one while language 2 was active, so the active index must
        // be pulled back within the new count.
        EXPECT_LE(form.Lang->ActiveLanguage(), form.Lang->NumOfLanguages());
        // Only this form's entries load; the owner match ignores case ("tfrmABOUTbox"), and the
        // excluded "Skip" component gets no line.
        EXPECT_EQ(form.Lang->OtherStrings()->Lines(), c.other);
    }
}

TEST(QVLFile, TextHoldingTheDelimiterIsRefusedAndTheFileKept)
{
    const QString path = TestSupport::NewTempDir() + "/t.qvl";
    TfrmTestMain form;
    fill(form.Lang);
    form.Lang->SaveAllToFile(path, "~!@#");
    const QByteArray before = readAll(path);
    // The German field now holds the delimiter "~!@#", which would break the field layout on
    // reading.
    form.Lang->OtherStrings()->Add(bars("Label2.Text|a~!@#b|c"));
    // The save raises instead of writing.
    EXPECT_NE(errorOf([&] { form.Lang->SaveAllToFile(path, "~!@#"); }), "");
    // The earlier file is left byte for byte as it was.
    EXPECT_EQ(readAll(path), before);
}

TEST(QVLFile, DispatcherLoadsAFileIntoEveryForm)
{
    const QString path = TestSupport::NewTempDir() + "/all.qvl";
    {
        TfrmAboutBox about;
        setLanguages(about.Lang, "English,German");
        about.Lang->OtherStrings()->Add(bars("Label1.Text|Name:|Name (de):"));
        // The about box's component writes the file and goes out of scope before the dispatcher is
        // built.
        about.Lang->SaveAllToFile(path, "~!@#");
    }
    qvRegisterTranslationFileReader(QString(), nullptr);
    TVerbalixDispatcher dispatcher; // registers the standard readers
    TfrmAboutBox about;
    loadLinked(about.Lang, &dispatcher);
    // Loading through the dispatcher sets its languages from the file and passes the entries on to
    // every linked form.
    dispatcher.LoadAllFromFile(path);
    EXPECT_EQ(dispatcher.NumOfLanguages(), 2);
    dispatcher.SetActiveLanguage(2);
    // Switching the dispatcher to language 2 updates the linked form's label with the German text
    // from the file.
    EXPECT_EQ(about.Label1->text(), "Name (de):");
}

// ---- QVB -----------------------------------------------------------------------------------

TEST(QVBFile, HeaderBytesOffsetsAndComment)
{
    TfrmAboutBox about;
    TfrmFindText find;
    setLanguages(about.Lang, "English,German");
    about.Lang->OtherStrings()->Add(bars("Label1.Text|Name:|Name (de):"));
    setLanguages(find.Lang, "English,German");
    find.Lang->OtherStrings()->Add(bars("Label1.Text|Find:|Suchen:"));
    TQVBFileManager manager;
    manager.Add(about.Lang);
    manager.Add(find.Lang);
    manager.SetCommentsFileName("Notiz");
    const QByteArray data = manager.SaveToStream();

    // The signature occupies the first 44 bytes, including its terminating zero byte.
    EXPECT_EQ(data.left(44), QByteArray("QVB file: TVerbalix binary translation data\0", 44));
    // Offset 44 holds the block count, 2.
    EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 44), 2);
    EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 46), 0);
    // From 48 on, each block entry is a u16 name length, the class-name bytes and a u32 offset.
    EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 48), 12);
    EXPECT_EQ(data.mid(50, 12), "TfrmAboutBox");
    const quint32 first = qFromLittleEndian<quint32>(data.constData() + 62);
    EXPECT_EQ(qFromLittleEndian<quint16>(data.constData() + 66), 12);
    EXPECT_EQ(data.mid(68, 12), "TfrmFindText");
    const quint32 second = qFromLittleEndian<quint32>(data.constData() + 80);
    // Two entries of 2+12+4 = 18 bytes follow the 48 header bytes, so the first block starts at
    // 48+36 = 84.
    EXPECT_EQ(first, 84u);
    EXPECT_EQ(data.mid(first, 4), "TPF0");
    EXPECT_EQ(data.mid(second, 4), "TPF0");
    // The comments file name closes the stream as a u16 byte length, 10, followed by the five
    // UTF-16LE characters of "Notiz".
    EXPECT_TRUE(data.endsWith(QByteArray("\x0A\x00N\0o\0t\0i\0z\0", 12)));
    // The stored class name of the component can be read straight from a form's block.
    EXPECT_EQ(TQVBFileManager::GetCompClassNameFromStream("TfrmFindText", data), "TVerbalixLinked");

    TQVBFileManager read;
    // ReadStreamContent parses only the header, giving the block count, the owners in stored order
    // and the comments name.
    read.ReadStreamContent(data);
    ASSERT_EQ(read.GetCompCount(), 2);
    EXPECT_EQ(read.Owners(), QStringList({"TfrmAboutBox", "TfrmFindText"}));
    EXPECT_EQ(read.CommentsFileName(), "Notiz");

    TfrmFindText target;
    // The target uses delimiter 2, so the loaded line arrives with 0x02 separators rather than the
    // delimiter of the saved component.
    target.Lang->SetLangDelim(2);
    TQVBFileManager().LoadFromStream(target.Lang, "TfrmFindText", data);
    EXPECT_EQ(target.Lang->OtherStrings()->Lines(), QStringList({QString("Label1.Text\x02"
                                                                         "Find:\x02Suchen:\x02")}));
    EXPECT_EQ(target.Lang->LangNames()->Lines(), QStringList({"English", "German"}));
}

TEST(QVBFile, DamagedFilesAreRefusedAndChangeNothing)
{
    TfrmAboutBox about;
    setLanguages(about.Lang, "English,German");
    about.Lang->OtherStrings()->Add(bars("Label1.Text|Name:|Name (de):"));
    TQVBFileManager manager;
    manager.Add(about.Lang);
    const QByteArray good = manager.SaveToStream();

    // Four damaged copies: one signature byte changed, the first block offset moved to 0xFFFFFF00,
    // the block count set to 500, and the last 30 bytes cut off.
    QByteArray badSignature = good;
    badSignature[10] = 'x';
    QByteArray badOffset = good;
    qToLittleEndian<quint32>(0xFFFFFF00u, badOffset.data() + 62);
    QByteArray badCount = good;
    qToLittleEndian<quint16>(500, badCount.data() + 44);
    QByteArray badBlock = good;
    badBlock.truncate(badBlock.size() - 30);
    // A 20-byte prefix, shorter than the signature itself, is checked as well.
    for (const QByteArray &data : {badSignature, badOffset, badCount, badBlock, good.left(20)}) {
        TfrmAboutBox target;
        target.Lang->OtherStrings()->Add(bars("Label1.Text|kept"));
        QBuffer in;
        in.setData(data);
        in.open(QIODevice::ReadOnly);
        // Each damaged stream raises, and the check below shows the component's list is left
        // exactly as before.
        EXPECT_NE(errorOf([&] { target.Lang->LoadAllFromBinaryStream(in); }), "");
        EXPECT_EQ(target.Lang->OtherStrings()->Lines(), QStringList({bars("Label1.Text|kept")}));
        in.seek(0);
        // The file reader used by the dispatcher refuses the same data on its own.
        EXPECT_NE(errorOf([&] { TqvQVBFileReader().Read(in, "x.qvb"); }), "");
    }
    EXPECT_EQ(errorOf([&] { TQVBFileManager().ReadStreamContent(badSignature); }), "Unrecognized stream format!");
}

TEST(QVBFile, SaveAddsOrReplacesTheFormsBlock)
{
    const QString path = TestSupport::NewTempDir() + "/t.QVB";
    // The binary test goes by the extension alone, ignoring case, since the file does not exist
    // yet.
    EXPECT_TRUE(qvIsBinaryFile(path));
    EXPECT_TRUE(qvIsBinaryFile("a.qvb"));
    EXPECT_FALSE(qvIsBinaryFile("a.qvl"));
    TfrmAboutBox about;
    TfrmFindText find;
    about.Lang->OtherStrings()->Add(bars("Label1.Text|one"));
    find.Lang->OtherStrings()->Add(bars("Label1.Text|find"));
    // The three saves go to one file: about's block, then find's block, then about again.
    about.Lang->SaveAllToBinaryFile(path);
    find.Lang->SaveAllToBinaryFile(path);
    about.Lang->OtherStrings()->SetStrings(0, bars("Label1.Text|two"));
    about.Lang->SaveAllToBinaryFile(path);
    // The file holds one block per form; about's second save replaced its block instead of adding
    // a third, and the order stays about, find.
    TQVBFileManager read(path);
    EXPECT_EQ(read.Owners(), QStringList({"TfrmAboutBox", "TfrmFindText"}));

    TfrmAboutBox target;
    target.Lang->LoadAllFromBinaryFile(path);
    EXPECT_EQ(target.Lang->OtherStrings()->Lines(), QStringList({bars("Label1.Text|two")}));
    // Loading the binary file also applies the text to the form, so the label shows "two".
    EXPECT_EQ(target.Label1->text(), "two");
}

TEST(QVBFile, U16FieldsThatWouldOverflowAreRefused)
{
    TQVBFileManager manager;
    // 40000 characters exceed what a u16 byte-length field can hold: as UTF-16 they are 80000
    // bytes, above 65535.
    manager.SetCommentsFileName(QString(40000, 'x'));
    EXPECT_NE(errorOf([&] { manager.SaveToStream(); }), "");
}

TEST(TranslationFileFuzz, RegressionCorpusLoadsOrIsRefused)
{
    // Each file in the corpus must either load or raise Exception; any other exception, or a
    // crash, fails the test.
    const QDir dir(TestSupport::SourceDir() + "/localization/fixtures/translation_files");
    const QStringList entries = dir.entryList(QDir::Files);
    ASSERT_FALSE(entries.isEmpty());
    for (const QString &name : entries) {
        SCOPED_TRACE(name.toStdString());
        try {
            ReadTranslationFileFuzzInput(readAll(dir.filePath(name)));
        } catch (const Exception &) {}
    }
}

// ---- files read by the dispatcher ------------------------------------------------------------

namespace {
// Three forms with their own label texts in English and German.
struct ThreeForms
{
    ThreeForms()
    {
        // k numbers the forms 1 to 3, so every label's text shows which form it came from.
        int k = 0;
        for (TfrmSmall *f : forms()) {
            setLanguages(f->Lang, "English,German");
            f->Lang->OtherStrings()->Add(bars(QString("Label1.Text|Own %1|Eigen %1").arg(++k)));
        }
    }
    // labels() reports the forms in this order: settings, about, find.
    QList<TfrmSmall *> forms() { return {&settings, &about, &find}; }
    QStringList labels()
    {
        QStringList out;
        for (TfrmSmall *f : forms()) out << f->Label1->text();
        return out;
    }
    TfrmSettingsPage settings;
    TfrmAboutBox about;
    TfrmFindText find;
};

void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The ASSERT only ends this helper; the calling test carries on after a failure here.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

TEST(QVBFile, DispatcherLoadsARealFileIntoSeveralForms)
{
    const QString path = TestSupport::NewTempDir() + "/studio.QVB";
    {
        // Only settings and about get blocks in the file; find gets none, to show that a form with
        // no block keeps its own texts.
        ThreeForms authored;
        authored.settings.Lang->OtherStrings()->Clear();
        authored.settings.Lang->OtherStrings()->Add(bars("Label1.Text|Settings|Einstellungen"));
        authored.about.Lang->OtherStrings()->Clear();
        authored.about.Lang->OtherStrings()->Add(bars("Label1.Text|About|Info"));
        for (TfrmSmall *f : {static_cast<TfrmSmall *>(&authored.settings), static_cast<TfrmSmall *>(&authored.about)})
            f->Lang->SaveAllToBinaryFile(path);
    }
    // Called before the dispatcher is built, whose constructor registers the standard readers
    // again.
    qvRegisterTranslationFileReader(QVBFileExtension, nullptr);
    TVerbalixDispatcher dispatcher; // registers the standard readers
    ThreeForms forms;
    // The dispatcher takes its language names from a form before the forms are linked.
    dispatcher.SetLangNames(forms.settings.Lang->LangNames());
    for (TfrmSmall *f : forms.forms()) loadLinked(f->Lang, &dispatcher);
    dispatcher.SetFileName(path);
    // The file name is set before loading, so forms linked later can also be served from the same
    // file.
    dispatcher.LoadAllFromFile(path);
    EXPECT_EQ(dispatcher.LangNames()->Lines(), (QStringList{"English", "German"}));
    dispatcher.SetActiveLanguage(2);
    // Each form takes its own block; a form the file has no block for keeps its texts.
    EXPECT_EQ(forms.labels(), (QStringList{"Einstellungen", "Info", "Eigen 3"}));

    // A form linked after the load gets its block straight away and shows the file's "Info" rather
    // than its own text.
    TfrmAboutBox later;
    loadLinked(later.Lang, &dispatcher);
    EXPECT_EQ(later.Label1->text(), "Info");
}

TEST(QVBFile, TheFormsOwnLineMovesToTheTopOfItsList)
{
    TfrmSettingsPage source;
    setLanguages(source.Lang, "English,German");
    // The line keyed by the form's own class comes last, and a look-alike key with an extra "X"
    // sits in between.
    source.Lang->Captions()->AddStrings({bars("Label1|Name|Name"), bars("TfrmSettingsPageX|Other|Andere"),
                                         bars("TfrmSettingsPage|Settings|Einstellungen")});
    source.Lang->Hints()->AddStrings({bars("Label1|Tip|Tipp"), bars("TfrmSettingsPage|Form tip|Formtipp")});
    source.Lang->OtherStrings()->AddStrings({bars("Label1.Text|A|B"), bars("TfrmSettingsPage|x|y")});
    TQVBFileManager manager;
    manager.Add(source.Lang);
    const QByteArray data = manager.SaveToStream();

    TfrmSettingsPage target;
    TQVBFileManager().LoadFromStream(target.Lang, "TfrmSettingsPage", data);
    // After loading, the line keyed exactly by the form's class is first and the rest keep their
    // order; the "X" key is not taken as the form's line.
    EXPECT_EQ(target.Lang->Captions()->Lines(),
              (QStringList{bars("TfrmSettingsPage|Settings|Einstellungen"), bars("Label1|Name|Name"),
                           bars("TfrmSettingsPageX|Other|Andere")}));
    EXPECT_EQ(target.Lang->Hints()->Lines(),
              (QStringList{bars("TfrmSettingsPage|Form tip|Formtipp"), bars("Label1|Tip|Tipp")}));
    // Kinds keyed by component and property keep their order.
    EXPECT_EQ(target.Lang->OtherStrings()->Lines(), source.Lang->OtherStrings()->Lines());
}

TEST(QVLFile, ATextThatIsNoTranslationFileIsRefused)
{
    const QString folder = TestSupport::NewTempDir();
    const QString list = folder + "/shopping.txt";
    // The text has a section and a key, but none of the options, language names or translation
    // sections a translation file has.
    writeText(list, "Milk\nBread\n[Saturday]\nEggs=12\n");
    ThreeForms forms;
    TqvCustomLang *lang = forms.about.Lang;
    const QStringList before = lang->OtherStrings()->Lines();
    const QString refused =
            "\"" + list + "\" is not a translation file: it has no options, no language names and no translations.";
    // Both file loads give the same message, naming the file in quotes.
    EXPECT_EQ(errorOf([&] { lang->LoadAllFromFile(list, true); }), refused);
    EXPECT_EQ(errorOf([&] { lang->LoadAllFromFileDNC(list, true); }), refused);
    QFile stream(list);
    ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
    // A stream load raises as well, and the check below shows the lists are unchanged.
    EXPECT_NE(errorOf([&] { lang->LoadAllFromStream(stream, true, false); }), "");
    EXPECT_EQ(lang->OtherStrings()->Lines(), before);

    TVerbalixDispatcher dispatcher;
    setLanguages(forms.settings.Lang, "English,German");
    dispatcher.SetLangNames(forms.settings.Lang->LangNames());
    for (TfrmSmall *f : forms.forms()) loadLinked(f->Lang, &dispatcher);
    // The dispatcher refuses the file with the same message, and the linked forms keep their own
    // texts when the language changes.
    EXPECT_EQ(errorOf([&] { dispatcher.LoadAllFromFile(list); }), refused);
    EXPECT_EQ(forms.about.Lang->OtherStrings()->Lines(), before);
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(forms.labels(), (QStringList{"Eigen 1", "Eigen 2", "Eigen 3"}));

    // Named as the dispatcher's file, it is reported once; forms opened later keep their
    // own texts and follow the language, and none of them raises.
    LogLines log("veltora.localization");
    // The refused file is now named as the dispatcher's file, so every later linking tries it
    // again.
    dispatcher.SetFileName(list);
    QList<std::shared_ptr<TfrmAboutBox>> later;
    for (int i = 0; i < 3; ++i) {
        auto form = std::make_shared<TfrmAboutBox>();
        setLanguages(form->Lang, "English,German");
        form->Lang->OtherStrings()->Add(bars("Label1.Text|Later|Später"));
        // Linking a later form raises nothing, and the form still follows the active language with
        // its own German text.
        EXPECT_EQ(errorOf([&] { loadLinked(form->Lang, &dispatcher); }), "");
        EXPECT_EQ(form->Label1->text(), "Später");
        later << form;
    }
    // Three later forms lead to exactly one log line, and the lines are printed if that count is
    // wrong.
    EXPECT_EQ(log.Lines.size(), 1) << qPrintable(log.Lines.join('\n'));
}

TEST(QVLFile, WholeFileLoadsClearFirstOrLoadIntoTheCurrentLists)
{
    const QString path = TestSupport::NewTempDir() + "/forms.qvl";
    {
        TfrmAboutBox authored;
        setLanguages(authored.Lang, "English,German");
        authored.Lang->OtherStrings()->AddStrings(
                {bars("Label1.Text|Name:|Name (Datei):"), bars("List1.Hint|New|Neu")});
        authored.Lang->SaveAllToFile(path, QVLDefaultDelimiter);
    }
    enum Load
    {
        File,
        FileDNC,
        Stream
    };
    struct Case
    {
        const char *name;
        Load load;
        bool clearFirst;
        QStringList expected;
    };
    // Cleared: only the file's two lines remain, the file's Label1 text replacing the form's.
    const QStringList cleared{bars("Label1.Text|Name:|Name (Datei):"), bars("List1.Hint|New|Neu")};
    // Merged: Label1 is replaced in place, Combo1 stays because the file lacks it, and the file's
    // new List1 line is appended.
    const QStringList merged{bars("Label1.Text|Name:|Name (Datei):"), bars("Combo1.Items|Light,Dark|Hell,Dunkel"),
                             bars("List1.Hint|New|Neu")};
    const Case cases[] = {{"file, cleared", File, true, cleared},     {"file, merged", File, false, merged},
                          {"DNC, cleared", FileDNC, true, cleared},   {"DNC, merged", FileDNC, false, merged},
                          {"stream, cleared", Stream, true, cleared}, {"stream, merged", Stream, false, merged}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAboutBox form;
        setLanguages(form.Lang, "English,German");
        form.Lang->OtherStrings()->AddStrings(
                {bars("Label1.Text|Name:|Name (alt):"), bars("Combo1.Items|Light,Dark|Hell,Dunkel")});
        // The file is opened only in the Stream case; the other two loads open the path
        // themselves.
        QFile file(path);
        switch (c.load) {
        case File: form.Lang->LoadAllFromFile(path, c.clearFirst); break;
        case FileDNC: form.Lang->LoadAllFromFileDNC(path, c.clearFirst); break;
        case Stream:
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            form.Lang->LoadAllFromStream(file, c.clearFirst, false);
            break;
        }
        EXPECT_EQ(form.Lang->OtherStrings()->Lines(), c.expected);
    }
}

TEST(TranslationFiles, AWriteCutShortKeepsThePreviousFile)
{
    // A write that stops half-way (a full disk): the file size limit cuts the new file short.
    const QString dir = TestSupport::NewTempDir();
    const QByteArray before = "[Strings]\nold=kept\n";
    // The 19-byte old content fits the 64-byte limit set below, while the over-4096-byte new
    // content does not.
    const QByteArray longer = "[Strings]\n" + QByteArray(4096, 'x') + "=y\n";
    const struct
    {
        const char *Name;
        std::function<void(const QString &)> Write;
    } writers[] = {
            {"qvl.qvl", [&](const QString &path) { qvSaveFileAtomically(path, longer); }},
            {"ini.qvl",
             [&](const QString &path) {
                 TqvMemIniFile ini(path);
                 ini.WriteString("Strings", QString(4096, 'x'), "y");
                 ini.UpdateFile();
             }},
    };
    for (const auto &writer : writers) {
        SCOPED_TRACE(writer.Name);
        const QString path = dir + "/" + writer.Name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(before);
        f.close();
        // The write stops at the limit and must raise EFileError rather than leave a truncated
        // file in place.
        TestSupport::WithFileSizeLimit(64, [&] { EXPECT_THROW(writer.Write(path), EFileError); });
        // The previous content survives the failed write unchanged.
        EXPECT_EQ(readAll(path), before);
    }
    // Only the two target files remain, so no temporary file is left behind by either writer.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), (QStringList{"ini.qvl", "qvl.qvl"})); // no leftover temporary file
}
