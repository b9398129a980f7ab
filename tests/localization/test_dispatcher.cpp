// The dispatcher switches every registered form together, after all agreed, and applies
// a translation file to every form, also to forms opened later.
#include "FakeTranslationReader.h"
#include "TestForms.h"
#include "TestSupport.h"
#include "qvVerbalixDispatcher.h"
#include "rtl/ComponentStream.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {
void writeFile(const QString &path, const QString &text)
{
    // ASSERT_TRUE only leaves this helper on failure. The QFile closes and flushes when it goes
    // out of scope.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

// Three forms registered in order with a dispatcher of three languages; each form's
// label has its own text in every language.
class DispatcherTest : public ::testing::Test
{
protected:
    // Three languages. Each form's Label1 starts in English and gets one stored line with a text
    // per language. The forms are then linked to the dispatcher in the order settings, about,
    // find.
    void SetUp() override
    {
        TStringList names;
        names.SetCommaText("English,German,Russian");
        dispatcher.SetLangNames(&names);
        for (int k = 0; k < 3; ++k) {
            forms()[k]->Label1->setText(English.at(k));
            forms()[k]->Lang->OtherStrings()->Add(
                    bars(QString("Label1.Text|Name %1|Name %1 (de)|Name %1 (ru)").arg(k + 1)));
            // The order of these calls is the registration order checked elsewhere.
            loadLinked(forms()[k]->Lang, &dispatcher);
        }
    }
    // Same order as registration, so list positions match the order the dispatcher asks and
    // switches the forms.
    QList<TfrmSmall *> forms() { return {&settings, &about, &find}; }
    QStringList labels()
    {
        QStringList out;
        for (TfrmSmall *f : forms()) out << f->Label1->text();
        return out;
    }
    QList<int> activeLanguages()
    {
        QList<int> out;
        for (TfrmSmall *f : forms()) out << f->Lang->ActiveLanguage();
        return out;
    }
    // Expected labels for language 1 and language 2.
    const QStringList English{"Name 1", "Name 2", "Name 3"};
    const QStringList German{"Name 1 (de)", "Name 2 (de)", "Name 3 (de)"};

    // Declared before the forms, so it is destroyed after them, because members are destroyed in
    // reverse order.
    TVerbalixDispatcher dispatcher;
    TfrmSettingsPage settings;
    TfrmAboutBox about;
    TfrmFindText find;
};
} // namespace

TEST_F(DispatcherTest, EveryFormAgreesBeforeAnythingChanges)
{
    QList<int> asked{0, 0, 0};
    bool secondAllows = false;
    for (int k = 0; k < 3; ++k)
        forms()[k]->Lang->OnLanguageChanging = [&, k](TqvCustomLang *, int language, bool &allow) {
            // Languages count from 1 here: 1 is English and 2 is German.
            EXPECT_EQ(language, 2);
            ++asked[k];
            if (k == 1) allow = secondAllows;
        };
    int changed = 0;
    dispatcher.OnLanguageChanged = [&](TVerbalixDispatcher *) { ++changed; };

    // The second form refuses, so asking stops there. No form switches, and the dispatcher stays
    // at 1 without firing OnLanguageChanged.
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(asked, (QList<int>{1, 1, 0})); // the third form is never asked
    EXPECT_EQ(labels(), English);
    EXPECT_EQ(activeLanguages(), (QList<int>{1, 1, 1}));
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    EXPECT_EQ(dispatcher.Language(), "English");
    EXPECT_EQ(changed, 0);

    asked = {0, 0, 0};
    secondAllows = true;
    // Now every form agrees. Each is asked once, every label switches, and OnLanguageChanged fires
    // once.
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(asked, (QList<int>{1, 1, 1})); // once each, by the dispatcher only
    EXPECT_EQ(labels(), German);
    EXPECT_EQ(activeLanguages(), (QList<int>{2, 2, 2}));
    EXPECT_EQ(dispatcher.Language(), "German");
    EXPECT_EQ(about.Lang->Language(), "German");
    EXPECT_EQ(changed, 1);

    // The active language, or one outside the range, changes nothing and raises nothing.
    for (int language : {2, 0, 4, -1}) dispatcher.SetActiveLanguage(language);
    EXPECT_EQ(asked, (QList<int>{1, 1, 1}));
    EXPECT_EQ(changed, 1);

    // The dispatcher's own veto comes first.
    dispatcher.OnLanguageChanging = [](TVerbalixDispatcher *, int, bool &allow) { allow = false; };
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(asked, (QList<int>{1, 1, 1}));
    EXPECT_EQ(labels(), German);
}

TEST_F(DispatcherTest, FailingFormPutsEveryFormBackAndTheSwitchCanBeRetried)
{
    int failures = 1;
    // Throws only on the first apply, so the retry below succeeds.
    about.Lang->OnChangeLanguage = [&](QObject *) {
        if (failures > 0) {
            --failures;
            throw ELanguageError("cannot show the form");
        }
    };
    int findApplied = 0;
    find.Lang->OnChangeLanguage = [&](QObject *) { ++findApplied; };

    // The form's error message reaches the caller of SetActiveLanguage.
    EXPECT_EQ(errorOf([&] { dispatcher.SetActiveLanguage(2); }), "cannot show the form");
    EXPECT_EQ(findApplied, 2); // the form after the failing one was switched, then put back
    EXPECT_EQ(labels(), English);
    EXPECT_EQ(activeLanguages(), (QList<int>{1, 1, 1}));
    EXPECT_EQ(dispatcher.ActiveLanguage(), 1);
    // After a failed switch no form is left with DontFireChanging set, so the retry asks every
    // form again.
    for (TfrmSmall *f : forms()) EXPECT_FALSE(f->Lang->DontFireChanging);

    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(labels(), German);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
}

TEST_F(DispatcherTest, LanguageNamesGrowAndShrinkWithTheCount)
{
    TStringList english;
    english.Add("English");
    dispatcher.SetLangNames(&english);
    EXPECT_EQ(dispatcher.NumOfLanguages(), 1);
    EXPECT_EQ(settings.Lang->NumOfLanguages(), 1);

    // Growing adds a generated "Language N<number>" name for each new slot and keeps existing
    // names.
    dispatcher.SetNumOfLanguages(3);
    EXPECT_EQ(dispatcher.LangNames()->Lines(), (QStringList{"English", "Language N2", "Language N3"}));
    EXPECT_EQ(about.Lang->NumOfLanguages(), 3);
    // Shrinking drops names from the end.
    dispatcher.SetNumOfLanguages(1);
    EXPECT_EQ(dispatcher.LangNames()->Lines(), QStringList{"English"});

    // A count below 1 is refused before anything changes.
    EXPECT_EQ(errorOf([&] { dispatcher.SetNumOfLanguages(0); }),
              "0 - is not a valid property value !\rValue must be more than ZERO !");
    EXPECT_EQ(dispatcher.NumOfLanguages(), 1);
    EXPECT_EQ(dispatcher.LangNames()->Lines(), QStringList{"English"});
    EXPECT_EQ(find.Lang->NumOfLanguages(), 1);

    TStringList none;
    // An empty name list still leaves one language, with a generated name, and the forms take that
    // name too.
    dispatcher.SetLangNames(&none);
    EXPECT_EQ(dispatcher.NumOfLanguages(), 1);
    EXPECT_EQ(dispatcher.LangNames()->Lines(), QStringList{"Language N1"});
    EXPECT_EQ(settings.Lang->LangNames()->Lines(), QStringList{"Language N1"});

    // Fewer languages than the active one: the active language follows, so a form
    // opened afterwards registers without complaint.
    TStringList three;
    three.SetCommaText("English,German,Russian");
    dispatcher.SetLangNames(&three);
    dispatcher.SetActiveLanguage(3);
    // With only two languages left, the active language 3 moves to 2, so the name becomes German.
    dispatcher.SetNumOfLanguages(2);
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
    EXPECT_EQ(dispatcher.Language(), "German");
    TfrmSettingsPage late;
    EXPECT_NO_THROW(loadLinked(late.Lang, &dispatcher));
    EXPECT_EQ(late.Lang->ActiveLanguage(), 2);
}

TEST_F(DispatcherTest, LanguageByName)
{
    // German is found in LangNames at index 2, and the switch runs as usual.
    dispatcher.SetLanguage("German");
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
    EXPECT_EQ(labels(), German);
    // An unknown name raises an error and leaves the current language in place.
    EXPECT_EQ(errorOf([&] { dispatcher.SetLanguage("French"); }),
              "Language name shall be included in LangNames property!");
    EXPECT_EQ(dispatcher.Language(), "German");

    // A vetoed switch keeps the name with the language.
    dispatcher.OnLanguageChanging = [](TVerbalixDispatcher *, int, bool &allow) { allow = false; };
    dispatcher.SetLanguage("Russian");
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
    EXPECT_EQ(dispatcher.Language(), "German");

    // Without names the name is only stored.
    dispatcher.LangNames()->Clear();
    // With no names to look up, the name is stored as given and the index stays.
    dispatcher.SetLanguage("Klingon");
    EXPECT_EQ(dispatcher.Language(), "Klingon");
    EXPECT_EQ(dispatcher.ActiveLanguage(), 2);
}

TEST_F(DispatcherTest, RegistrationOrderAndFormsOpenedLater)
{
    dispatcher.SetActiveLanguage(2);
    TfrmSettingsPage late;
    // Linked while German is active, so its label takes the German column at once.
    late.Lang->OtherStrings()->Add(bars("Label1.Text|Late|Spät|"));
    loadLinked(late.Lang, &dispatcher);
    EXPECT_EQ(late.Label1->text(), QStringLiteral("Spät")); // in the chosen language at once
    EXPECT_EQ(late.Lang->LangNames()->Lines(), (QStringList{"English", "German", "Russian"}));

    dispatcher.AddReference(late.Lang); // a second registration is no registration
    // Registering the same form again does not add it, so the count stays at 4.
    ASSERT_EQ(dispatcher.GetVerbalixsCount(), 4);
    QList<TqvCustomLang *> order;
    for (int i = 0; i < 4; ++i) order << dispatcher.GetVerbalixs(i);
    EXPECT_EQ(order, (QList<TqvCustomLang *>{settings.Lang, about.Lang, find.Lang, late.Lang}));
    // Indexes outside the range return nullptr instead of raising.
    EXPECT_EQ(dispatcher.GetVerbalixs(4), nullptr);
    EXPECT_EQ(dispatcher.GetVerbalixs(-1), nullptr);

    {
        // The form is destroyed at the end of the block, and its registration goes with it.
        TfrmAboutBox closed;
        loadLinked(closed.Lang, &dispatcher);
        EXPECT_EQ(dispatcher.GetVerbalixsCount(), 5);
    }
    EXPECT_EQ(dispatcher.GetVerbalixsCount(), 4);
    // Deleting the linked component alone also unregisters it.
    delete late.Lang;
    EXPECT_EQ(dispatcher.GetVerbalixsCount(), 3);
}

TEST(DispatcherLifetime, DestroyingTheDispatcherLeavesNoFormLinked)
{
    TfrmSettingsPage a;
    TfrmAboutBox b;
    auto *dispatcher = new TVerbalixDispatcher;
    loadLinked(a.Lang, dispatcher);
    loadLinked(b.Lang, dispatcher);
    // Deleting the dispatcher while the forms live clears each form's link to it.
    delete dispatcher;
    EXPECT_EQ(a.Lang->LangDispatcher(), nullptr);
    EXPECT_EQ(b.Lang->LangDispatcher(), nullptr);
}

TEST(DispatcherStoring, ExclusionListIsWrittenOnlyWhenChanged)
{
    TVerbalixDispatcher dispatcher;
    // ComponentToText gives the stored text. The list appears there only once it differs from its
    // default content.
    EXPECT_FALSE(ComponentToText(&dispatcher).contains("GlobalExclusionList"));
    dispatcher.GlobalExclusionList()->Add("!TStyleBook");
    EXPECT_TRUE(ComponentToText(&dispatcher).contains("GlobalExclusionList"));
    dispatcher.GlobalExclusionList()->Clear(); // an empty list differs from the defaults too
    EXPECT_TRUE(ComponentToText(&dispatcher).contains("GlobalExclusionList"));
}

namespace {
// The dispatcher test forms with a fake translation file reader for ".fqv" files.
class DispatcherFileTest : public DispatcherTest
{
protected:
    void SetUp() override
    {
        DispatcherTest::SetUp();
        // The fake reader is registered for the fqv extension after the base setup has linked the
        // forms. TearDown removes it so other tests do not see it.
        qvRegisterTranslationFileReader("fqv", reader);
        folder = TestSupport::NewTempDir();
    }
    void TearDown() override { qvRegisterTranslationFileReader("fqv", nullptr); }
    QStringList otherStrings()
    {
        QStringList out;
        for (TfrmSmall *f : forms()) out << f->Lang->OtherStrings()->Lines();
        return out;
    }
    // Shared between the registry and the test, which reads its Reads count.
    std::shared_ptr<FakeTranslationReader> reader = std::make_shared<FakeTranslationReader>();
    QString folder;
};
} // namespace

TEST_F(DispatcherFileTest, FileAppliesToEveryFormAndToFormsOpenedLater)
{
    const QString path = folder + "/studio.fqv";
    // Sections are named by form class and list. The Russian column is left empty, and the names
    // line renames German to Deutsch.
    writeFile(path, "#names English,Deutsch,Russian\n"
                    "[TfrmSettingsPage.OtherStrings]\nLabel1.Text|Settings name|Einstellungsname|\n"
                    "[TfrmAboutBox.OtherStrings]\nLabel1.Text|About name|Info-Name|\n"
                    "[TfrmFindText.OtherStrings]\nLabel1.Text|Find name|Suchname|\n");
    // German is made active first, so applying the file shows the second column at once.
    dispatcher.SetActiveLanguage(2);
    dispatcher.SetFileName(path);
    dispatcher.LoadAllFromFile(path);
    EXPECT_EQ(labels(), (QStringList{"Einstellungsname", "Info-Name", "Suchname"}));
    // The file's names replace the dispatcher's, and Language follows the active index to Deutsch.
    EXPECT_EQ(dispatcher.LangNames()->Lines(), (QStringList{"English", "Deutsch", "Russian"}));
    EXPECT_EQ(dispatcher.Language(), "Deutsch");

    // A form opened later takes the file at once, without reading it again.
    TfrmFindText late;
    loadLinked(late.Lang, &dispatcher);
    EXPECT_EQ(late.Label1->text(), "Suchname");
    EXPECT_EQ(late.Lang->LangNames()->Strings(1), "Deutsch");
    // The late form got the file's texts, but the file was read only once.
    EXPECT_EQ(reader->Reads, 1);

    // A file name without folder that is not in the current folder counts as missing.
    dispatcher.SetFileName("studio-missing.fqv");
    TfrmAboutBox plain;
    plain.Lang->OtherStrings()->Add(bars("Label1.Text|Plain|Schlicht|"));
    loadLinked(plain.Lang, &dispatcher);
    // With no usable file, the late form keeps its own stored line and shows its German text.
    EXPECT_EQ(plain.Label1->text(), "Schlicht");
}

TEST_F(DispatcherFileTest, FileThatFailsLeavesEveryFormAsItWas)
{
    dispatcher.SetActiveLanguage(2);
    // A snapshot of every form's lists, to prove a failed load changes none of them.
    const QStringList lists = otherStrings();
    const QString corrupt = folder + "/corrupt.fqv";
    // The #corrupt line makes the load fail after the TfrmAboutBox section was read.
    writeFile(corrupt, "#names English,German,Russian\n[TfrmAboutBox.OtherStrings]\nLabel1.Text|x|y|\n#corrupt\n");
    // Nothing was applied, even the section read before the bad line.
    EXPECT_EQ(errorOf([&] { dispatcher.LoadAllFromFile(corrupt); }), "damaged translation file: " + corrupt);
    EXPECT_EQ(labels(), German);
    EXPECT_EQ(otherStrings(), lists);

    // The file reads, but one form cannot take it: the forms before it are put back too.
    const QString refused = folder + "/refused.fqv";
    writeFile(refused, "#names English,Deutsch,Russian\n"
                       "[TfrmSettingsPage.OtherStrings]\nLabel1.Text|S|S-de|\n"
                       "[TfrmAboutBox.OtherStrings]\nLabel1.Text|A|A-de|\n#refuse TfrmAboutBox\n");
    EXPECT_EQ(errorOf([&] { dispatcher.LoadAllFromFile(refused); }), "refused: TfrmAboutBox");
    EXPECT_EQ(labels(), German);
    EXPECT_EQ(otherStrings(), lists);
    // The renamed language was not kept either, neither on the form nor on the dispatcher.
    EXPECT_EQ(settings.Lang->LangNames()->Strings(1), "German");
    EXPECT_EQ(dispatcher.LangNames()->Strings(1), "German");

    // Only the first 16 characters are compared, because the rest of the message depends on the
    // path.
    EXPECT_EQ(errorOf([&] { dispatcher.LoadAllFromFile(folder + "/absent.fqv"); }).left(16), "Cannot open file");
}

TEST_F(DispatcherTest, MemoryFillsAnUntranslatedTextFromAnotherForm)
{
    // These replace the SetUp lines. about holds "save" in lowercase with no German text, and find
    // holds a text no form translates.
    settings.Lang->OtherStrings()->SetStrings(0, bars("Label1.Text|Save|Speichern|"));
    about.Lang->OtherStrings()->SetStrings(0, bars("Label1.Text|save||"));
    find.Lang->OtherStrings()->SetStrings(0, bars("Label1.Text|Only here||"));
    dispatcher.TranslationMemoryOptions()->SetActive(true);
    dispatcher.TranslationMemoryOptions()->SetAutoUseForComponents(true);
    // Built after the options are set and before the switch, so the memory holds every form's
    // lines.
    dispatcher.InitTranslationMemory();
    dispatcher.SetActiveLanguage(2);
    // A text the memory holds without a translation comes back as it is.
    EXPECT_EQ(labels(), (QStringList{"Speichern", "Speichern", "Only here"}));

    QString text;
    // Both the text and the language name are matched regardless of case.
    EXPECT_TRUE(dispatcher.TranslationMemory("SAVE", "german", text));
    EXPECT_EQ(text, "Speichern");
    dispatcher.TranslationMemoryOptions()->SetActive(false);
    // Once the memory is inactive, a lookup finds nothing, even for a text it holds.
    EXPECT_FALSE(dispatcher.TranslationMemory("Save", "German", text));
}
