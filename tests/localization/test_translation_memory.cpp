// The translation memory: base texts to translations by language name, filled from
// the lists of registered forms.
#include "TestForms.h"
#include "qvStringsCollection.h"
#include "qvTranslationMemory.h"

#include <gtest/gtest.h>

TEST(TranslationMemory, LookupsByBaseTextAndLanguageName)
{
    TfrmSettingsPage form;
    // The first name becomes the form's base language and the others become its translated
    // languages.
    setLanguages(form.Lang, "English,German,Russian");
    form.Lang->OtherStrings()->AddStrings(
            {bars("Label1.Text|Save|Speichern|"), bars("Label2.Text|Open||"), bars("Label3.Text||Leer|")});
    TqvTranslationMemory memory;
    // The memory takes its base language and other languages from the first component it is given.
    memory.AddVerbalix(form.Lang);
    EXPECT_EQ(memory.BaseLanguageName, "English");
    EXPECT_EQ(memory.OtherLanguages->Lines(), (QStringList{"German", "Russian"}));

    struct Case
    {
        const char *base, *language;
        bool found;
        QString expected;
    } cases[] = {
            {"Save", "German", true, "Speichern"},
            {"sAVE", "german", true, "Speichern"}, // letter case ignored
            {"Save", "Russian", true, "Save"},     // known, untranslated: the base text
            {"Open", "German", true, "Open"},
            {"Close", "German", false, "Close"}, // not in the memory: the caller keeps its own text
            {"Save", "French", false, "(untouched)"},
            {"", "German", false, "(untouched)"}, // empty base texts are never stored or looked up
    };
    // The text starts as a marker, so each case shows whether GetTranslation wrote to it.
    for (const Case &c : cases) {
        QString text = "(untouched)";
        EXPECT_EQ(memory.GetTranslation(c.base, c.language, text), c.found) << c.base << " " << c.language;
        EXPECT_EQ(text, c.expected) << c.base << " " << c.language;
    }
    // Only Save and Open are stored, because Label3 has an empty base text.
    EXPECT_EQ(memory.Translations->Count(), 2);

    // With this flag set, a base text the memory lacks and one stored without a translation both
    // leave an empty text.
    memory.EmptyForUntranslated = true;
    QString text = "x";
    EXPECT_FALSE(memory.GetTranslation("Close", "German", text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(memory.GetTranslation("Open", "German", text));
    EXPECT_EQ(text, "");

    // UpdateTranslation returns the index of the base text's entry. An unknown language or an
    // empty base text gives -1 and stores nothing.
    EXPECT_EQ(memory.UpdateTranslation("Open", "German", QStringLiteral("Öffnen")),
              memory.Translations->GetIDIndex("Open"));
    EXPECT_EQ(memory.UpdateTranslation("Open", "French", "Ouvrir"), -1);
    EXPECT_EQ(memory.UpdateTranslation("", "German", "Leer"), -1);
    // The updated text is found again under a lower-case base text.
    EXPECT_TRUE(memory.GetTranslation("open", "German", text));
    EXPECT_EQ(text, QStringLiteral("Öffnen"));
}

TEST(TranslationMemory, WhatEntersTheMemory)
{
    TfrmSettingsPage first, second;
    TfrmAboutBox about;
    // All three components get the same language names, so none of them is refused.
    for (TqvCustomLang *lang : {static_cast<TqvCustomLang *>(first.Lang), static_cast<TqvCustomLang *>(second.Lang),
                                static_cast<TqvCustomLang *>(about.Lang)})
        setLanguages(lang, "English,German");
    first.Lang->OtherStrings()->Add(bars("Label1.Text|Save|Speichern"));
    first.Lang->Fonts()->Add(bars("Label1|Arial|Helvetica"));
    first.Lang->CharSets()->Add(bars("Label1|ANSI|Western"));
    // A string-typed extended item holds a base text and its translation, separated and closed by
    // the delimiter. The integer item next to it must not enter the memory.
    TqvExtendedItem *text = first.Lang->ExtendedTranslations()->Add();
    text->SetPropertyType(TTypeKind::tkUString);
    text->SetValues(QString("Close") + D + "Schließen" + D);
    TqvExtendedItem *width = first.Lang->ExtendedTranslations()->Add();
    width->SetPropertyType(TTypeKind::tkInteger);
    width->SetValues(QString("100") + D + "120" + D);
    second.Lang->OtherStrings()->Add(bars("Label1.Text|Cancel|Abbrechen")); // same class as the first form
    about.Lang->OtherStrings()->Add(bars("Label1.Text|Save|Sichern"));

    TqvTranslationMemory memory;
    for (TqvCustomLang *lang : {static_cast<TqvCustomLang *>(first.Lang), static_cast<TqvCustomLang *>(second.Lang),
                                static_cast<TqvCustomLang *>(about.Lang)})
        memory.AddVerbalix(lang);
    QStringList bases;
    // Base texts come out in alphabetical order, Close before Save, even though Save was added
    // first.
    for (int i = 0; i < memory.Translations->Count(); ++i) bases << memory.Translations->Items(i)->ID();
    EXPECT_EQ(bases, (QStringList{"Close", "Save"})); // no fonts, charsets, numbers or second form of a class
    // Each class is listed once, here in alphabetical order even though the settings page was
    // added first.
    EXPECT_EQ(memory.OwnerNames->Lines(), (QStringList{"TfrmAboutBox", "TfrmSettingsPage"}));
    QString translated;
    EXPECT_TRUE(memory.GetTranslation("Save", "German", translated));
    EXPECT_EQ(translated, "Sichern"); // a later form overwrites with a non-empty text
    EXPECT_TRUE(memory.GetTranslation("Close", "German", translated));
    EXPECT_EQ(translated, QStringLiteral("Schließen"));

    // A form whose base language differs is refused; its class is remembered all the same.
    TfrmFindText german;
    // German comes first here, so German is this form's base language.
    setLanguages(german.Lang, "German,English");
    german.Lang->OtherStrings()->Add(bars("Label1.Text|Hilfe|Help"));
    EXPECT_EQ(errorOf([&] { memory.AddVerbalix(german.Lang); }), "Translation Memory: Base language name differs!");
    EXPECT_GE(memory.OwnerNames->IndexOf("TfrmFindText"), 0);
    // Nothing from the refused form was stored.
    EXPECT_FALSE(memory.GetTranslation("Hilfe", "English", translated));
}
