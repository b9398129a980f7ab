// Text lookup by key: what code asks for at run time, in every language, with the
// fallbacks, test modes, escapes and borrowing from other forms.
#include "FakeDispatcher.h"
#include "TestForms.h"

#include <gtest/gtest.h>

namespace {
// The main window's component with four languages and a few Strings.
class LookupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The labels the OtherStrings lines name: a switch keeps only lines of existing components.
        for (const char *name : {"Label1", "Label2", "Label3"}) (new QLabel(&form))->setObjectName(name);
        setLanguages(lang(), "English,German,Russian,Spanish");
        // Five lines in this order: IDS_49, IDS_50, IDS_51, strsLoadingProject, IDS_52. The
        // identifier and editing tests count on these indexes.
        lang()->Strings()->AddStrings({
                line({"IDS_49", "Tooltips: %d", "Tooltipps: %d", QStringLiteral("Подсказки: %d"), "Consejos: %d"}),
                line({"IDS_50", "Only English", "", "", ""}), line({"IDS_51", "Two\nlines", "Zwei\nZeilen", "", ""}),
                line({"strsLoadingProject", "Loading project...", "Projekt wird geladen...", "", "Cargando..."}),
                line({"IDS_52", "Short"}), // fewer texts than languages
        });
        // The bare "Label1" line checks that a key never matches as a prefix, and the short
        // "Label2.Text" line checks that a lookup stays within its own line.
        lang()->OtherStrings()->AddStrings({line({"Label1.Text", "Name:", "", "", ""}), line({"Label1", "wrong"}),
                                            line({"Label2.Text", "x"}),
                                            line({"Label3.Text", "Three", "Drei", "", ""})});
        // Called after the lines are added, as when a form finishes loading.
        lang()->Loaded();
    }
    TVerbalix *lang() { return form.Lang; }
    TfrmTestMain form;
};
} // namespace

TEST_F(LookupTest, GetTextOrDefaultInEachLanguage)
{
    struct Case
    {
        int language;
        const char *id;
        QString expected;
    } cases[] = {
            {1, "IDS_49", "Tooltips: %d"},
            {2, "IDS_49", "Tooltipps: %d"},
            {3, "ids_49", QStringLiteral("Подсказки: %d")},
            {4, "IDS_49", "Consejos: %d"},
            {2, "IDS_50", "Only English"}, // empty German text: English
            {3, "strsLoadingProject", "Loading project..."},
            {2, "IDS_51", "Zwei\nZeilen"}, // a multi-line text stays one language's text
            {3, "IDS_51", "Two\nlines"},
            {4, "IDS_52", "Short"}, // a short line: fallback, not an error
            {2, "IDS_99", ""},      // unknown: empty, nothing raised
    };
    // Each case sets the active language first. IDs match without letter case, and an empty text
    // falls back to language 1.
    for (const auto &c : cases) {
        lang()->SetActLang(c.language);
        EXPECT_EQ(lang()->GetTextOrDefault(c.id), c.expected) << c.id << " " << c.language;
    }
}

TEST_F(LookupTest, TranslateTypeDecidesTheFallbackOfGetText)
{
    lang()->SetActLang(2);
    // With the default translate type, an untranslated text answers empty; ttGetDefault makes
    // GetText fall back to language 1 instead.
    EXPECT_EQ(lang()->GetText("IDS_50"), QString());
    lang()->SetTranslateType(TTranslateType::ttGetDefault);
    EXPECT_EQ(lang()->GetText("IDS_50"), "Only English");
    // Asking for language 1 or for the default text leaves the active language at 2.
    EXPECT_EQ(lang()->GetTextOrDefined("IDS_50", 1), "Only English");
    EXPECT_EQ(lang()->GetDefaultText("IDS_49"), "Tooltips: %d");
    EXPECT_EQ(lang()->ActiveLanguage(), 2);
}

TEST_F(LookupTest, UnknownKeysRaiseOnlyWhenAsked)
{
    lang()->SetDoRaiseExceptions(true);
    try {
        lang()->GetTextOrDefault("IDS_99");
        FAIL() << "no exception";
    } catch (const ELanguageError &e) {
        // The message quotes the identifier as it was asked.
        EXPECT_EQ(e.Message(), "String identifier \"IDS_99\" not found!");
    }
    // The same switch also makes GetTextFrom raise on the other lists.
    EXPECT_THROW(lang()->GetTextFrom(lang()->OtherStrings(), "Nothing", true), ELanguageError);
}

TEST_F(LookupTest, DefaultLanguageComesBeforeLanguageOne)
{
    lang()->SetUseDefaultLanguage(true);
    lang()->SetDefaultLanguage(4);
    lang()->SetActLang(3);
    // The Russian text is empty, so the default language 4 answers before language 1.
    EXPECT_EQ(lang()->GetTextOrDefault("strsLoadingProject"), "Cargando...");
    // Empty in both Russian and Spanish, so language 1 answers.
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_50"), "Only English");
    EXPECT_EQ(lang()->ActiveLanguage(), 3);
}

TEST_F(LookupTest, OtherListsMatchWholeKeysAndStayInTheirLine)
{
    lang()->SetActLang(2);
    const TStrings *other = lang()->OtherStrings();
    // Keys match without letter case, in the active language (German here).
    EXPECT_EQ(lang()->GetTextFrom(other, "label3.TEXT", false), "Drei");
    // The last argument lets an empty German text fall back to language 1; with false, the same
    // lookup answers empty.
    EXPECT_EQ(lang()->GetTextFrom(other, "Label1.Text", true), "Name:");
    EXPECT_EQ(lang()->GetTextFrom(other, "Label1.Text", false), QString());
    EXPECT_EQ(lang()->GetTextFrom(other, "Label1", true), "wrong");         // the key, not a prefix of another
    EXPECT_EQ(lang()->GetTextFrom(other, "Label2.Text", false), QString()); // short line: nothing of the next
    // By index: index 3 is the Label3 entry, and an index past the end answers empty.
    EXPECT_EQ(lang()->GetTextFromByIndex(other, 3, false), "Drei");
    EXPECT_EQ(lang()->GetTextFromByIndex(other, 0, true), "Name:");
    EXPECT_EQ(lang()->GetTextFromByIndex(other, 9, true), QString());
    // GetStringValue reads the language it is given, whatever the active one is.
    EXPECT_EQ(lang()->GetStringValue(other, "LABEL3.Text", 1), "Three");
}

TEST_F(LookupTest, TestModesShowMissingTranslations)
{
    FakeDispatcher dispatcher;
    lang()->SetLangDispatcher(&dispatcher);
    dispatcher.TestMode.SetActive(true);
    dispatcher.TestMode.SetKind(TTestModeKind::tmkFlipCase);
    lang()->SetActLang(2);
    // Flip case marks only texts that fell back to language 1, here the untranslated IDS_50 and
    // the Label1 text.
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_50"), "oNLY eNGLISH");
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_49"), "Tooltipps: %d"); // translated: unchanged
    EXPECT_EQ(lang()->GetTextFrom(lang()->OtherStrings(), "Label1.Text", true), "nAME:");

    dispatcher.TestMode.SetKind(TTestModeKind::tmkExpandChars);
    // Expand chars puts a "*" after each character of the fallback text.
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_50"), "O*n*l*y* *E*n*g*l*i*s*h*");

    dispatcher.TestMode.SetKind(TTestModeKind::tmkExpandWidth);
    const QString wide = lang()->GetTextOrDefault("IDS_50");
    EXPECT_TRUE(wide.contains('*'));
    // Expand width upper-cases the text and pads it with "*", so removing the stars leaves the
    // upper-case text.
    EXPECT_EQ(QString(wide).remove('*'), "ONLY ENGLISH");
    // A padding character that measures nothing still ends.
    dispatcher.TestMode.SetPaddingChar(QChar(0x200B));
    EXPECT_GT(lang()->GetTextOrDefault("IDS_50").size(), QString("Only English").size());

    lang()->SetActLang(1);
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_50"), "Only English"); // language 1 is never changed
}

TEST_F(LookupTest, EscapedTextsAreUnescaped)
{
    lang()->AddString("IDS_60", {"Line\\nbreak \\x41", "Zeile\\nUmbruch"});
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_60"), "Line\\nbreak \\x41");
    lang()->SetEscapedStrings(true);
    // With escapes on, "\\n" becomes a line break and "\\x41" becomes the character A.
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_60"), "Line\nbreak A");
    lang()->SetActLang(2);
    // The German text is unescaped too.
    EXPECT_EQ(lang()->GetText("IDS_60"), "Zeile\nUmbruch");
}

TEST_F(LookupTest, EditingStringsKeepsLookupsCurrent)
{
    lang()->AddString("IDS_49", {"Tips: %d"});
    // Adding an existing ID removes the old line and appends the new one: still five lines, with
    // IDS_49 now last and its other texts empty, so German falls back to "Tips: %d".
    EXPECT_EQ(lang()->Strings()->Count(), 5);
    EXPECT_EQ(lang()->Strings()->Strings(4), line({"IDS_49", "Tips: %d", "", "", ""}));
    lang()->SetActLang(2);
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_49"), "Tips: %d");

    lang()->ReplaceStringValue(lang()->Strings(), "ids_52", "Kurz", 2);
    // The removal moved IDS_52 from index 4 to 3; setting language 2 through the lowercase key
    // grows its line to three fields.
    EXPECT_EQ(lang()->Strings()->Strings(3), line({"IDS_52", "Short", "Kurz"}));
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_52"), "Kurz");

    lang()->DeleteString("IDS_52");
    // A deleted ID answers empty, like an unknown one.
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_52"), QString());

    TStringList replaced;
    replaced.Add(line({"IDS_70", "New", "Neu", "", ""}));
    // SetStrings replaces the whole list, so IDS_49 is gone.
    lang()->SetStrings(&replaced);
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_70"), "Neu");
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_49"), QString());
}

TEST_F(LookupTest, EmptyTextsComeFromTheTranslationMemory)
{
    FakeDispatcher dispatcher;
    lang()->SetLangDispatcher(&dispatcher);
    dispatcher.MemoryOn = true;
    dispatcher.Memory["Name:|German"] = "Name (Speicher):";
    dispatcher.Memory["Only English|German"] = "Nur Englisch";
    lang()->SetActLang(2);
    // Empty German texts come from memory under "text|language name"; with memory off, they fall
    // back to language 1.
    EXPECT_EQ(lang()->GetTextFrom(lang()->OtherStrings(), "Label1.Text", false), "Name (Speicher):");
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_50"), "Nur Englisch");
    dispatcher.MemoryOn = false;
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_50"), "Only English");
}

TEST_F(LookupTest, StringIdentifiersByIndexAndByName)
{
    EXPECT_EQ(lang()->GetStringID(0), "IDS_49");
    EXPECT_EQ(lang()->GetStringID(4), "IDS_52");
    // Both an index below 0 and an index equal to Count raise the same message.
    for (int bad : {-1, 5}) EXPECT_EQ(errorOf([&] { lang()->GetStringID(bad); }), "List index is out of bounds!");
    EXPECT_EQ(lang()->GetIDIndex("ids_50"), 1); // letters A to Z compare without case
    EXPECT_EQ(lang()->GetIDIndex("IDS_5"), -1); // a prefix of a key is no key
    EXPECT_LT(qvCompareText("a", "_"), 0);      // letters compare as capitals, before "_"
    // Outside A to Z, letter case is not folded.
    EXPECT_NE(qvCompareText(QStringLiteral("ä"), QStringLiteral("Ä")), 0);

    // Empties Strings and OtherStrings, after which lookups no longer find the old IDs.
    lang()->ClearTranslations();
    EXPECT_EQ(lang()->Strings()->Count(), 0);
    EXPECT_EQ(lang()->OtherStrings()->Count(), 0);
    EXPECT_EQ(lang()->GetTextOrDefault("IDS_49"), QString()); // the lookup tables follow
}

TEST(TextLookupBorrowing, DialogCaptionsComeFromTheFirstFormThatHasThem)
{
    FakeDispatcher dispatcher;
    TfrmTestMain main;
    setLanguages(main.Lang, "English,German");
    main.Lang->DlgsCaptions()->Clear();
    main.Lang->DlgsCaptions()->Add(line({"Cancel", "Cancel", "Abbrechen"}));
    main.Lang->SetLangDispatcher(&dispatcher);

    TfrmVLDialogTemplate dialog;
    setLanguages(dialog.Lang, "English,German");
    TVerbalixOptions options;
    options.Include(TVerbalixOption::loUseExtCommonStrings);
    dialog.Lang->SetOptions(options);
    // Loaded empties the dialog's own captions, so every caption lookup must be borrowed through
    // the dispatcher.
    dialog.Lang->Loaded(); // clears its own dialog captions
    EXPECT_EQ(dialog.Lang->DlgsCaptions()->Count(), 0);
    // No dispatcher: nothing to borrow from.
    EXPECT_EQ(dialog.Lang->GetTextFrom(dialog.Lang->DlgsCaptions(), "Cancel", true), QString());

    dialog.Lang->SetLangDispatcher(&dispatcher);
    dialog.Lang->SetActLang(2);
    // Borrowed from the main form in the main form's active language, which is still 1 here even
    // though the dialog is on 2.
    EXPECT_EQ(dialog.Lang->GetTextFrom(dialog.Lang->DlgsCaptions(), "Cancel", true), "Cancel");
    main.Lang->SetActLang(2);
    // After the main form switches to German, the borrowed caption follows, both by key and by
    // index.
    EXPECT_EQ(dialog.Lang->GetTextFrom(dialog.Lang->DlgsCaptions(), "Cancel", true), "Abbrechen");
    EXPECT_EQ(dialog.Lang->GetTextFromByIndex(dialog.Lang->DlgsCaptions(), 0, true), "Abbrechen");
}

TEST(TextLookupBorrowing, TwoFormsBorrowingFromEachOtherDoNotRecurse)
{
    FakeDispatcher dispatcher;
    TfrmVLDialogTemplate a, b;
    TVerbalixOptions options;
    options.Include(TVerbalixOption::loUseExtUDStrings);
    for (TqvCustomLang *l : {static_cast<TqvCustomLang *>(a.Lang), static_cast<TqvCustomLang *>(b.Lang)}) {
        l->SetOptions(options);
        l->SetLangDispatcher(&dispatcher);
    }
    // The two forms borrow from each other and neither has IDS_0, yet the lookup ends and answers
    // empty.
    EXPECT_EQ(a.Lang->GetTextOrDefault("IDS_0"), QString());
    b.Lang->AddString("IDS_0", {"From b"});
    // Once b has IDS_0, a finds it through the dispatcher.
    EXPECT_EQ(a.Lang->GetTextOrDefault("IDS_0"), "From b");
    EXPECT_EQ(b.Lang->GetTextOrDefault("IDS_0"), "From b"); // nobody lends: its own list answers
}
