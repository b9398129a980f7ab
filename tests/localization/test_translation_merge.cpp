// Merging QVL and QVB files into a form's translations, importing one language from a
// QVL file, the per-kind file operations, and the dispatcher writing every form's file.
#include "TestForms.h"
#include "TestSupport.h"
#include "qvQVBFile.h"
#include "qvQVLFile.h"
#include "qvVerbalixDispatcher.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <tuple>

namespace {
// A QVL text naming Names (none: no names section) with the given sections.
QByteArray qvl(const QStringList &Names, const QByteArray &Sections)
{
    // The text starts with an empty line before any section.
    QByteArray text = "\n";
    if (!Names.isEmpty()) {
        text += "[Language names - for internal use only!]\n";
        // Names are numbered from 1, as Language_1, Language_2 and so on.
        for (int i = 0; i < Names.size(); ++i)
            text += QStringLiteral("Language_%1=%2\n").arg(i + 1).arg(Names.at(i)).toUtf8();
    }
    return text + Sections;
}

QString writeFile(const QString &Name, const QByteArray &Bytes)
{
    // Each file goes into the folder TestSupport::NewTempDir returns, under the given name.
    const QString path = TestSupport::NewTempDir() + '/' + Name;
    QFile f(path);
    // A failed write is reported, but the path is still returned, so the test goes on and fails on
    // its own checks.
    if (!f.open(QIODevice::WriteOnly) || f.write(Bytes) != Bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray readAll(const QString &Path)
{
    QFile f(Path);
    // A file that cannot be opened reads as no bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString extendedValues(const TqvCustomLang *Lang, const QString &Path)
{
    const TqvExtendedItem *item = Lang->ExtendedTranslations()->Find(Path);
    // The marker "(none)" tells a missing item apart from an item whose values are empty.
    return item ? item->Values() : QStringLiteral("(none)");
}
} // namespace

// ---- merging ---------------------------------------------------------------------------------

TEST(TranslationMerge, FileTextsGoToTheComponentsLanguagesAndOwnEntriesStay)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        TStringsType kind;
        QStringList own, expected;
        QString label; // Label1's text afterwards (German is active); empty: not checked
    };
    // The component's own OtherStrings entries, present before each merge. Label1 shares its key
    // with the files.
    const QStringList other = {bars("Combo1.Text|Combo|Kombi"), bars("Label1.Text|Name|Name (de)")};
    // In every file the texts of a key are separated and closed by ~!@#, and each key starts with
    // the form's class. In the second case the German, French, English values are put back into
    // the component's English, German order and French is dropped. In the third case language and
    // class names match despite their letter case, and English, which the file lacks, is left
    // empty.
    const QList<Case> cases = {
            {"shared entry takes the file's texts, the one the file lacks is appended",
             qvl({"English", "German"}, "[Other]\nTfrmAboutBox.Label1.Text=File~!@#Datei~!@#\n"),
             TStringsType::stOtherStrings,
             other,
             {bars("Label1.Text|File|Datei"), bars("Combo1.Text|Combo|Kombi")},
             "Datei"},
            {"languages reordered, one the component lacks",
             qvl({"German", "French", "English"}, "[Other]\nTfrmAboutBox.Label1.Text=Datei~!@#Fichier~!@#File~!@#\n"),
             TStringsType::stOtherStrings,
             other,
             {bars("Label1.Text|File|Datei"), bars("Combo1.Text|Combo|Kombi")},
             "Datei"},
            {"a language the file lacks gets empty texts",
             qvl({"german"}, "[Other]\ntfrmaboutbox.Label1.Text=Datei~!@#\n"),
             TStringsType::stOtherStrings,
             other,
             {bars("Label1.Text||Datei"), bars("Combo1.Text|Combo|Kombi")},
             "Datei"},
            {"a file without names: texts as they stand",
             qvl({}, "[Other]\nTfrmAboutBox.Label1.Text=A~!@#B~!@#\n"),
             TStringsType::stOtherStrings,
             other,
             {bars("Label1.Text|A|B"), bars("Combo1.Text|Combo|Kombi")},
             "B"},
            {"the form's own line stays first",
             qvl({"English", "German"}, "[Captions]\nTfrmAboutBox.Label1=Name~!@#Name (de)~!@#\n"),
             TStringsType::stCaptions,
             {bars("TfrmAboutBox|About|Info")},
             {bars("TfrmAboutBox|About|Info"), bars("Label1|Name|Name (de)")},
             ""},
    };
    for (const Case &c : cases) {
        // Each case runs once through a stream and once through a file on disk, with a fresh form
        // each time.
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? " (file)" : " (stream)"));
            TfrmAboutBox form;
            setLanguages(form.Lang, "English,German");
            // German, the second language, is active, so the merged texts must show in German.
            form.Lang->SetActLang(2);
            form.Lang->GetPropListByType(c.kind)->AddStrings(c.own);
            if (fromFile) {
                EXPECT_TRUE(form.Lang->MergeFromFile(c.kind, writeFile("m.qvl", c.file)));
            } else {
                QBuffer in;
                in.setData(c.file);
                in.open(QIODevice::ReadOnly);
                EXPECT_TRUE(form.Lang->MergeFromStream(c.kind, in));
            }
            // Entries the file shares come first with the file's texts, and the component's other
            // entries follow them.
            EXPECT_EQ(form.Lang->GetPropListByType(c.kind)->Lines(), c.expected);
            // Merging leaves the component's language names and its active language as they were.
            EXPECT_EQ(form.Lang->LangNames()->Lines(), QStringList({"English", "German"}));
            EXPECT_EQ(form.Lang->ActiveLanguage(), 2);
            if (!c.label.isEmpty()) {
                // The label shows the merged text in the active language, so merging applies the
                // language again.
                EXPECT_EQ(form.Label1->text(), c.label);
            }
        }
    }
}

TEST(TranslationMerge, AllKindsMissingAndDamagedFilesAndQVB)
{
    // The single own entry that every failed or partial merge must keep.
    const QStringList own = {bars("Combo1.Text|Combo|Kombi")};
    auto makeForm = [&](TfrmAboutBox &form) {
        setLanguages(form.Lang, "English,German");
        form.Lang->SetActLang(2);
        form.Lang->OtherStrings()->AddStrings(own);
    };

    // A missing file is no success; a kind without a list is.
    {
        TfrmAboutBox form;
        makeForm(form);
        const QString missing = TestSupport::NewTempDir() + "/none.qvl";
        // A missing file gives false both for one kind and for all kinds.
        EXPECT_FALSE(form.Lang->MergeFromFile(TStringsType::stOtherStrings, missing));
        EXPECT_FALSE(form.Lang->MergeAllFromFile(missing));
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        // This form has no list for ListView and TreeView items, so an empty stream for them
        // succeeds and changes nothing.
        EXPECT_TRUE(form.Lang->MergeFromStream(TStringsType::stListView_TreeView_Items, empty));
        EXPECT_EQ(form.Lang->OtherStrings()->Lines(), own);
    }

    // Every kind at once, from a QVB file whose block names its languages the other way round.
    const QString qvb = TestSupport::NewTempDir() + "/m.qvb";
    {
        TfrmAboutBox source;
        // The source names German first, and its block is saved in that order.
        setLanguages(source.Lang, "German,English");
        source.Lang->OtherStrings()->Add(bars("Label1.Text|Datei|File"));
        source.Lang->Hints()->Add(bars("Label1|Tipp|Tip"));
        source.Lang->SaveAllToBinaryFile(qvb);
    }
    {
        TfrmAboutBox form;
        makeForm(form);
        EXPECT_TRUE(form.Lang->MergeAllFromFile(qvb));
        // The QVB texts are reordered to the component's English, German order, and the new entry
        // comes before the component's own one. The hint list was empty and now gains the hint.
        EXPECT_EQ(form.Lang->OtherStrings()->Lines(), QStringList({bars("Label1.Text|File|Datei"), own.first()}));
        EXPECT_EQ(form.Lang->Hints()->Lines(), QStringList({bars("Label1|Tip|Tipp")}));
        EXPECT_EQ(form.Lang->LangNames()->Lines(), QStringList({"English", "German"}));
        // German is active, so the label takes the German text Datei.
        EXPECT_EQ(form.Label1->text(), "Datei");
    }

    // A damaged file raises and changes nothing.
    QByteArray damaged = readAll(qvb);
    // Cutting 40 bytes off the end leaves a binary file that cannot be read in full.
    damaged.truncate(damaged.size() - 40);
    const QString bad = writeFile("bad.qvb", damaged);
    for (const bool all : {false, true}) {
        TfrmAboutBox form;
        makeForm(form);
        // Both the one-kind merge and the all-kinds merge raise an error on the damaged file.
        EXPECT_NE(errorOf([&] {
                      if (all)
                          form.Lang->MergeAllFromFile(bad);
                      else
                          form.Lang->MergeFromFile(TStringsType::stOtherStrings, bad);
                  }),
                  "");
        // The own entries and the empty hint list are unchanged, so nothing was applied before the
        // error.
        EXPECT_EQ(form.Lang->OtherStrings()->Lines(), own);
        EXPECT_EQ(form.Lang->Hints()->Lines(), QStringList());
    }
}

// ---- single-language import ----------------------------------------------------------------

TEST(TranslationImport, OneLanguageIntoItsColumn)
{
    // The file holds one extended item with its subcomponent and type lines. It also holds other
    // strings in English and French, including one key with a lower-case class and one key of
    // another form.
    const QString file =
            writeFile("i.qvl", qvl({"English", "French"}, "[Extended]\n"
                                                          "TfrmAboutBox.Label1.ToolTip=Tip~!@#Astuce~!@#\n"
                                                          "TfrmAboutBox.Label1.ToolTip_IsSubComponent=0\n"
                                                          "TfrmAboutBox.Label1.ToolTip_TypeKind=tkUString\n"
                                                          "[Other]\n"
                                                          "TfrmAboutBox.Label1.Text=Name~!@#Nom~!@#\n"
                                                          "TfrmAboutBox.List1.Text=List~!@#\n"
                                                          "tfrmaboutbox.Combo1.Text=Combo~!@#Combo (fr)~!@#\n"
                                                          "TfrmFindText.Label1.Text=Find~!@#Chercher~!@#\n"));
    const QStringList own = {bars("Label1.Text|Name|Name (de)"), bars("List1.Text|List|Liste")};
    // The extended item's starting values are Tip, an empty text and old, each closed by the
    // delimiter.
    const QString tip = QString("Tip") + D + D + "old" + D;
    enum Operation
    {
        All,
        Kind,
        Extended
    };
    struct Case
    {
        const char *name;
        QString languages;
        Operation op;
        QString language;
        bool raise;
        QStringList names, other;
        // The expected error message, empty when no error is raised.
        QString tip, error = {};
    };
    // In the first case French becomes the third language. Label1 gains Nom, and List1 gets an
    // empty text because its file value has only one field. Combo1 is appended with empty English
    // and German texts, the TfrmFindText entry is left out, and the tooltip's third value becomes
    // Astuce. In the second case only OtherStrings change, so the tooltip keeps old. In the third
    // case only the extended item changes, and the component's lower-case french takes the file's
    // French texts.
    const QList<Case> cases = {
            {"a new language is added under its name",
             "English,German",
             All,
             "French",
             false,
             {"English", "German", "French"},
             {bars("Label1.Text|Name|Name (de)|Nom"), bars("List1.Text|List|Liste|"), bars("Combo1.Text|||Combo (fr)")},
             QString("Tip") + D + D + "Astuce" + D},
            {"one kind; a value with fewer fields gives an empty text",
             "English,French",
             Kind,
             "French",
             false,
             {"English", "French"},
             {bars("Label1.Text|Name|Nom"), bars("List1.Text|List|"), bars("Combo1.Text||Combo (fr)")},
             tip},
            {"extended items keep empty texts in their places",
             "English,German,french",
             Extended,
             "French",
             false,
             {"English", "German", "french"},
             own,
             QString("Tip") + D + D + "Astuce" + D},
            {"a language the file lacks changes nothing",
             "English,German",
             All,
             "Klingon",
             false,
             {"English", "German"},
             own,
             tip},
            {"... or raises",
             "English,German",
             All,
             "Klingon",
             true,
             {"English", "German"},
             own,
             tip,
             "Klingon not found in " + file},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAboutBox form;
        setLanguages(form.Lang, c.languages);
        form.Lang->SetAutoSkipEmpties(false);
        // Only the last case asks for an error when the language is missing.
        form.Lang->SetDoRaiseExceptions(c.raise);
        form.Lang->OtherStrings()->AddStrings(own);
        TqvExtendedItem *item = form.Lang->ExtendedTranslations()->Add();
        item->SetIdentifier("Label1.ToolTip");
        item->SetValues(tip);
        const QString error = errorOf([&] {
            switch (c.op) {
            case All: form.Lang->LoadLanguage(file, c.language); break;
            case Kind: form.Lang->LoadLanguageByProp(TStringsType::stOtherStrings, file, c.language); break;
            case Extended: form.Lang->LoadLanguageByExt(file, c.language); break;
            }
        });
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(form.Lang->LangNames()->Lines(), c.names);
        // The language count must agree with the list of names.
        EXPECT_EQ(form.Lang->NumOfLanguages(), c.names.size());
        EXPECT_EQ(form.Lang->OtherStrings()->Lines(), c.other);
        EXPECT_EQ(extendedValues(form.Lang, "Label1.ToolTip"), c.tip);
    }
}

// ---- file operations -------------------------------------------------------------------------

TEST(TranslationFileOperations, LanguageNamesOfFilesAndPerKindReadsAndWrites)
{
    // A QVL file with nothing but a names section.
    const QString qvlFile = writeFile("n.qvl", qvl({"German", "French"}, ""));
    const QString qvbFile = TestSupport::NewTempDir() + "/n.qvb";
    {
        TfrmAboutBox about;
        setLanguages(about.Lang, "English,Spanish");
        // The binary file holds one block, for TfrmAboutBox, with English and Spanish.
        about.Lang->SaveAllToBinaryFile(qvbFile);
    }
    TfrmAboutBox form;
    TfrmFindText other;
    TStringList names;
    for (const auto &[path, lang, expected] : std::initializer_list<std::tuple<QString, TqvCustomLang *, QStringList>>{
                 {qvlFile, form.Lang, {"German", "French"}},
                 {qvbFile, form.Lang, {"English", "Spanish"}},
                 {qvbFile, other.Lang, {}}, // no block of that form
                 {TestSupport::NewTempDir() + "/none.qvl", form.Lang, {}}}) {
        SCOPED_TRACE(path.toStdString());
        // A stale name is added before each call, so each case shows that the list is emptied
        // before it is filled.
        names.Add("stale");
        // The QVL file gives its names section, and the QVB file gives the names of the calling
        // form's block.
        lang->GetLanguageNamesFromFile(path, &names);
        EXPECT_EQ(names.Lines(), expected);
    }

    // One kind and the extended items to a file and back; the form keeps its other entries.
    const QString path = TestSupport::NewTempDir() + "/k.qvl";
    setLanguages(form.Lang, "English,German");
    form.Lang->OtherStrings()->Add(bars("Label1.Text|Name|Name (de)"));
    form.Lang->Hints()->Add(bars("Label1|Tip|Tipp"));
    TqvExtendedItem *item = form.Lang->ExtendedTranslations()->Add();
    item->SetIdentifier("Label1.ToolTip");
    item->SetValues(QString("Tip") + D + "Tipp" + D);
    // A kind without a list returns -1 and creates no file.
    EXPECT_EQ(form.Lang->SaveToFile(TStringsType::stListView_TreeView_Items, path, "~!@#"), -1);
    EXPECT_FALSE(QFile::exists(path));
    // Writing OtherStrings returns 1 here, with one entry in the list.
    EXPECT_EQ(form.Lang->SaveToFile(TStringsType::stOtherStrings, path, "~!@#"), 1);
    // The extended items go into the same file next to the other strings.
    form.Lang->SaveExtendedToFile(path, "~!@#");

    TfrmAboutBox back;
    // A missing file gives -1.
    EXPECT_EQ(back.Lang->LoadFromFile(TStringsType::stOtherStrings, TestSupport::NewTempDir() + "/none.qvl", true), -1);
    // The hints were never saved, so no entry loads and the result is 0.
    EXPECT_EQ(back.Lang->LoadFromFile(TStringsType::stHints, path, true), 0);
    EXPECT_EQ(back.Lang->LoadFromFile(TStringsType::stOtherStrings, path, true), 1);
    EXPECT_EQ(back.Lang->OtherStrings()->Lines(), form.Lang->OtherStrings()->Lines());
    // The language names are read from the file as well.
    EXPECT_EQ(back.Lang->LangNames()->Lines(), QStringList({"English", "German"}));
    back.Lang->LoadExtendedFromFile(path, true);
    // The extended item's values come back unchanged.
    EXPECT_EQ(extendedValues(back.Lang, "Label1.ToolTip"), item->Values());

    // The whole file without applying the language.
    TfrmAboutBox quiet;
    quiet.Label1->setText("unchanged");
    quiet.Lang->LoadAllFromFileDNC(path, true);
    EXPECT_EQ(quiet.Lang->OtherStrings()->Lines(), form.Lang->OtherStrings()->Lines());
    // The label keeps its text even though the strings were loaded.
    EXPECT_EQ(quiet.Label1->text(), "unchanged");
}

TEST(TranslationDispatcherFiles, SaveAllWritesEveryRegisteredForm)
{
    const QString dir = TestSupport::NewTempDir();
    const QString qvlPath = dir + "/all.qvl", qvbPath = dir + "/all.qvb";
    TVerbalixDispatcher dispatcher;
    TfrmAboutBox about;
    TfrmFindText find;
    loadLinked(about.Lang, &dispatcher);
    loadLinked(find.Lang, &dispatcher);
    about.Lang->OtherStrings()->Add(bars("Label1.Text|About"));
    find.Lang->OtherStrings()->Add(bars("Label1.Text|Find"));
    {
        TfrmSettingsPage settings; // an entry of a form that is not open stays
        settings.Lang->OtherStrings()->Add(bars("Label1.Text|Settings"));
        // The settings form writes its entry into the file first, then goes out of scope.
        settings.Lang->SaveAllToFile(qvlPath, "~!@#");
    }

    // The dispatcher writes the entries of the forms linked to it into the existing file.
    dispatcher.SaveAllToFile(qvlPath, "~!@#");
    TqvMemIniFile store;
    store.LoadFromFile(qvlPath);
    TStringList keys;
    store.ReadSection("Other", &keys);
    // The entry of the settings form, written earlier and not linked, is still there. Each key
    // starts with its form's class.
    EXPECT_EQ(keys.Lines(),
              QStringList({"TfrmAboutBox.Label1.Text", "TfrmFindText.Label1.Text", "TfrmSettingsPage.Label1.Text"}));
    // The stored value closes its single text with the separator.
    EXPECT_EQ(store.ReadString("Other", "TfrmFindText.Label1.Text", ""), "Find~!@#");

    dispatcher.SaveAllToBinaryFile(qvbPath);
    // The binary file holds blocks only for the two linked forms.
    EXPECT_EQ(TQVBFileManager(qvbPath).Owners(), QStringList({"TfrmAboutBox", "TfrmFindText"}));

    // A form whose entries cannot be written leaves the file as it was, also the
    // entries of the forms before it.
    const QByteArray before = readAll(qvlPath);
    about.Lang->OtherStrings()->SetStrings(0, bars("Label1.Text|About (new)"));
    // The new entry of the find form has the separator ~!@# inside its own text.
    find.Lang->OtherStrings()->Add(bars("Combo1.Text|a~!@#b"));
    EXPECT_NE(errorOf([&] { dispatcher.SaveAllToFile(qvlPath, "~!@#"); }), "");
    // The file is byte for byte as before, so About's changed text was not written either.
    EXPECT_EQ(readAll(qvlPath), before);
}
