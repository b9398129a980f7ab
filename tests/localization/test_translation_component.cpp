// The translation component: defaults, one per form, language settings, what loading
// repairs, the linked component's common container, and removal notices.
#include "FakeDispatcher.h"
#include "TestForms.h"
#include "text/qvFormatSettings.h"
#include "text/qvTranslationLine.h"

#include <gtest/gtest.h>

TEST(TranslationComponent, Defaults)
{
    // TfrmTestMain creates its own component in Lang, so each test reads defaults from a freshly
    // built form rather than from a bare component.
    TfrmTestMain form;
    TVerbalix *lang = form.Lang;
    EXPECT_EQ(lang->Version(), "4.2.0_beta");
    // Version is read-only in effect: SetVersion is accepted without error but the reported
    // version stays the built-in one.
    lang->SetVersion("4.1.0.1");
    EXPECT_EQ(lang->Version(), "4.2.0_beta");
    // With one language, Language() resolves ActiveLanguage 1 to the first LangNames entry, the
    // generated name "Language N1".
    EXPECT_EQ(lang->LangDelim(), 1);
    EXPECT_EQ(lang->NumOfLanguages(), 1);
    EXPECT_EQ(lang->ActiveLanguage(), 1);
    EXPECT_EQ(lang->LangNames()->Lines(), QStringList{"Language N1"});
    EXPECT_EQ(lang->Language(), "Language N1");
    EXPECT_EQ(lang->TranslateType(), TTranslateType::ttNoChange);
    EXPECT_TRUE(lang->Options().IsEmpty());
    EXPECT_EQ(lang->ChangingCursor(), -1);
    EXPECT_TRUE(lang->AutoSkipEmpties());
    EXPECT_EQ(lang->ResourceLanguageIndex(), 1);
    EXPECT_EQ(lang->DefaultLanguage(), 1);
    EXPECT_FALSE(lang->StoreAsUTF8());
    EXPECT_TRUE(lang->DontHandleFonts());
    EXPECT_EQ(lang->StringsTypes()->Lines(), (QStringList{"TIB_STRINGLIST", "TSTRINGLIST", "TWIDESTRINGS"}));
    // Thirty excluded property names are built in; checking the first and the last pins both ends
    // of the list's order.
    EXPECT_EQ(lang->ExcludedProperties()->Count(), 30);
    EXPECT_EQ(lang->ExcludedProperties()->Strings(0), "Category");
    EXPECT_EQ(lang->ExcludedProperties()->Strings(29), "ListField");
    EXPECT_EQ(lang->SkipChars(), QStringLiteral(" 0123456789.,/?'\"\\|][}{-=_+)(*^%$#@!`~><;:"));
    // The literal above holds 42 characters once its escapes are resolved, so this size check
    // catches a character lost or added in that literal.
    EXPECT_EQ(lang->SkipChars().size(), 42);

    // Each dialog caption line is a key followed by one text per language, joined the same way
    // line() joins its fields; key and shown text can differ, as in "Yes" and "&Yes".
    const QStringList dialogs = lang->DlgsCaptions()->Lines();
    ASSERT_EQ(dialogs.size(), 15);
    EXPECT_EQ(dialogs.at(0), line({"Warning", "Warning"}));
    EXPECT_EQ(dialogs.at(4), line({"Yes", "&Yes"}));
    EXPECT_EQ(dialogs.at(12), line({"No To All", "N&o to All"}));
    EXPECT_EQ(dialogs.at(13), line({"Yes To All", "Yes to &All"}));

    // Locale entries pack a whole list into one comma-separated value, so a list of n names holds
    // n-1 commas: 12 months give 11, 7 days give 6.
    ASSERT_EQ(lang->MyLocales().size(), 15);
    EXPECT_EQ(lang->MyLocales().at(12).count(','), 11); // twelve long month names
    EXPECT_EQ(lang->MyLocales().at(14).count(','), 6);  // seven long day names
}

TEST(TranslationComponent, OnlyOnePerForm)
{
    TfrmTestMain form;
    // The child count is taken first so the check after the refused construction proves the second
    // component did not stay attached to the form.
    const int children = int(form.children().size());
    // A second translation component on the same form is refused with this message instead of
    // being created next to the first.
    EXPECT_EQ(errorOf([&] { new TVerbalixLinked(&form); }),
              "Only one TqvCustomLang component per Form/DataModule allowed!");
    EXPECT_EQ(form.children().size(), children);
}

TEST(TranslationComponent, PublishedListsByClass)
{
    TfrmTestMain main;
    TfrmVLDialogTemplate dialog;
    // Lists are found by a published name or by a strings type; the main form's component has no
    // list for list-view/tree-view items, and the dialog template's linked component has none for
    // dialog captions or locales.
    EXPECT_EQ(main.Lang->GetPropListByName("Dialogs"), main.Lang->DlgsCaptions());
    EXPECT_EQ(main.Lang->GetPropListByName("other"), main.Lang->OtherStrings());
    EXPECT_EQ(main.Lang->GetPropListByType(TStringsType::stLocales), main.Lang->Locales());
    EXPECT_EQ(main.Lang->GetPropListByType(TStringsType::stListView_TreeView_Items), nullptr);
    EXPECT_EQ(dialog.Lang->GetPropListByType(TStringsType::stDlgsCaptions), nullptr);
    EXPECT_EQ(dialog.Lang->GetPropListByType(TStringsType::stLocales), nullptr);
    EXPECT_EQ(dialog.Lang->GetPropListByType(TStringsType::stCollections), dialog.Lang->Collections());
}

TEST(TranslationComponent, LanguageSettingErrors)
{
    TfrmTestMain form;
    setLanguages(form.Lang, "English,German,Russian,Spanish");
    EXPECT_EQ(form.Lang->NumOfLanguages(), 4);
    // Outside loading an out-of-range language index raises, and the message names the owning form
    // class and the valid range [1..NumOfLanguages], here [1..4].
    EXPECT_EQ(errorOf([&] { form.Lang->SetActLang(0); }),
              "TfrmTestMain: 0 - is not a valid property value!\rValue must be within [1..4]!");
    // Zero languages gets its own message, distinct from the range message used for too-large
    // counts.
    EXPECT_EQ(errorOf([&] { form.Lang->SetNumLang(0); }),
              "0 - is not a valid property value !\rValue must be more than ZERO !");
    // A count read from outside data cannot multiply every line without end.
    EXPECT_EQ(errorOf([&] { form.Lang->SetNumLang(1632374018); }),
              "1632374018 - is not a valid property value!\rValue must be within [1..100]!");
    // Both failed SetNumLang calls leave the count at the four languages set before.
    EXPECT_EQ(form.Lang->NumOfLanguages(), 4);
    EXPECT_EQ(errorOf([&] { form.Lang->SetLanguage("French"); }),
              "Language name shall be included in the LangNames property!");

    // A component with no owner form still checks the range; its message carries no class name,
    // and its single default language gives the range [1..1].
    TVerbalix ownerless;
    EXPECT_EQ(errorOf([&] { ownerless.SetActLang(2); }),
              "2 - is not a valid property value!\rValue must be within [1..1]!");

    // While loading, an invalid language is ignored and an unknown name is added.
    form.Lang->SetLoading(true);
    // With loading on, index 9 is dropped silently instead of raising, and an unknown name is
    // appended to LangNames as a fifth entry (index 4) instead of raising.
    form.Lang->SetActLang(9);
    form.Lang->SetLanguage("French");
    form.Lang->SetLoading(false);
    // Index 9 was ignored, so the active language is still the first.
    EXPECT_EQ(form.Lang->ActiveLanguage(), 1);
    EXPECT_EQ(form.Lang->LangNames()->Strings(4), "French");

    // Setting a language by name selects its 1-based position in LangNames: "German" is second, so
    // ActiveLanguage becomes 2.
    form.Lang->SetLanguage("German");
    EXPECT_EQ(form.Lang->ActiveLanguage(), 2);
}

TEST(TranslationComponent, SwitchingAsksTheHandlerAndFiresOnce)
{
    TfrmTestMain form;
    setLanguages(form.Lang, "English,German");
    int changed = 0;
    bool allow = false;
    form.Lang->OnChangeLanguage = [&](QObject *) { ++changed; };
    // The changing handler can veto a switch through its bool out-parameter; the test drives that
    // answer from allow.
    form.Lang->OnLanguageChanging = [&](TqvCustomLang *, int, bool &a) { a = allow; };
    // Vetoed: the active language stays 1 and the changed handler is not called.
    form.Lang->SetActLang(2);
    EXPECT_EQ(form.Lang->ActiveLanguage(), 1);
    allow = true;
    form.Lang->SetActLang(2);
    // Setting the language that is already active does nothing, so after two calls with 2 the
    // changed handler has run exactly once.
    form.Lang->SetActLang(2);
    EXPECT_EQ(form.Lang->ActiveLanguage(), 2);
    EXPECT_EQ(form.Lang->Language(), "German");
    EXPECT_EQ(changed, 1);
}

TEST(TranslationComponent, FewerLanguagesCutLinesByField)
{
    TfrmTestMain form;
    setLanguages(form.Lang, "English,German,Russian,Spanish");
    // Line A carries four language fields (the second empty), line B only one, to show how cutting
    // treats short lines.
    form.Lang->OtherStrings()->AddStrings({line({"A.Text", "en", "", "ru", "es"}), line({"B.Text", "en"})});
    // Shrinking to two languages keeps the key and the first two fields of each line: A keeps its
    // empty German field, B is left as it was, and LangNames loses its last two names.
    form.Lang->SetNumLang(2);
    EXPECT_EQ(form.Lang->OtherStrings()->Lines(), (QStringList{line({"A.Text", "en", ""}), line({"B.Text", "en"})}));
    EXPECT_EQ(form.Lang->LangNames()->Lines(), (QStringList{"English", "German"}));
    // Growing again fills the new name slot with the generated "Language N3".
    form.Lang->SetNumLang(3);
    EXPECT_EQ(form.Lang->LangNames()->Strings(2), "Language N3");
    // Strings, dialog captions and locales are padded to the new count.
    EXPECT_EQ(form.Lang->DlgsCaptions()->Strings(0), line({"Warning", "Warning", "", ""}));
}

TEST(TranslationComponent, LoadingRepairsOlderData)
{
    TfrmTestMain form;
    setLanguages(form.Lang, "English,German");
    // The loop below uses the base-class pointer, so the repairs run through TqvCustomLang itself.
    TqvCustomLang *lang = form.Lang;

    // Eleven locale lines (older data) get the four name lists of this system.
    for (int i = 0; i < 11; ++i) lang->Locales()->Add(line({LocalesNames().at(i), "v", ""}));
    // 86 dialog captions without NeedAllDlgs: the basic 15 stay.
    lang->DlgsCaptions()->Clear();
    // All StandardDialogCaptionCount keys are written, each with a single text, while NeedAllDlgs
    // is still off.
    for (int i = 0; i < StandardDialogCaptionCount; ++i) lang->DlgsCaptions()->Add(line({StandardDialogKey(i), "x"}));
    // Loaded() brings the eleven locale lines up to fifteen and trims the dialog captions to the
    // basic fifteen, because only NeedAllDlgs asks for the full set.
    lang->Loaded();

    ASSERT_EQ(lang->Locales()->Count(), 15);
    // The added entry 12 takes its key from the locale names and its value from qvFormatSettings
    // entry 12.
    EXPECT_EQ(lang->Locales()->Strings(12), line({"Long Month Names", qvFormatSettings().Entry(12)}));
    ASSERT_EQ(lang->DlgsCaptions()->Count(), 15);
    // D selects which delimiter LineKey splits on; the last of the basic fifteen captions has the
    // key "Help".
    EXPECT_EQ(LineKey(lang->DlgsCaptions()->Strings(14), D), "Help");

    // Turning NeedAllDlgs on afterwards fills the list out to all 86 captions at once, the last
    // one keyed and shown as "Find".
    lang->SetNeedAllDlgs(true);
    EXPECT_EQ(lang->DlgsCaptions()->Count(), 86);
    EXPECT_EQ(lang->DlgsCaptions()->Strings(85), line({"Find", "Find"}));
}

TEST(TranslationComponent, TabDelimitedDataBecomesDelimiterOne)
{
    // A stream that stored delimiter 9.
    TfrmTestMain nine;
    setLanguages(nine.Lang, "English,German");
    nine.Lang->SetLoading(true);
    // Delimiter 9 is accepted only because loading is on; the line added below then uses TAB, as
    // data stored under that delimiter would.
    nine.Lang->SetLangDelim(9);
    nine.Lang->SetLoading(false);
    nine.Lang->Captions()->Add("Button1\tOK\tOK\t");
    // Loaded() turns the stored delimiter back to 1 and rewrites the TAB-separated line into the
    // layout line() builds.
    nine.Lang->Loaded();
    EXPECT_EQ(nine.Lang->LangDelim(), 1);
    EXPECT_EQ(nine.Lang->Captions()->Strings(0), line({"Button1", "OK", "OK"}));

    // TAB-delimited lines under delimiter 1 (a stream that left the default out).
    TfrmTestMain tabs;
    setLanguages(tabs.Lang, "English,German");
    // With the default dialog captions gone, the TAB line is the only text Loaded() sees under
    // delimiter 1.
    tabs.Lang->DlgsCaptions()->Clear();
    tabs.Lang->Captions()->Add("Button1\tOK\tJa\t");
    // Here the TABs are taken as field separators too, so the line ends up with key, "OK" and
    // "Ja".
    tabs.Lang->Loaded();
    EXPECT_EQ(tabs.Lang->Captions()->Strings(0), line({"Button1", "OK", "Ja"}));

    // With the delimiter present the TABs are genuine text and stay.
    TfrmTestMain genuine;
    setLanguages(genuine.Lang, "English,German");
    // This line already uses delimiter 1, so its TABs are part of one field and must survive
    // Loaded() untouched.
    genuine.Lang->Captions()->Add(line({"Button1", "a\tb\tc\t", "c"}));
    genuine.Lang->Loaded();
    EXPECT_EQ(genuine.Lang->Captions()->Strings(0), line({"Button1", "a\tb\tc\t", "c"}));
}

TEST(TranslationComponent, LinkedComponentTakesItsContainersDialogs)
{
    TfrmTestMain main;
    setLanguages(main.Lang, "English,German");
    main.Lang->DlgsCaptions()->Clear();
    main.Lang->DlgsCaptions()->Add(line({"Cancel", "Cancel", "Abbrechen"}));
    // The container's lines use delimiter 2 while the dialog's component keeps the default 1, so
    // taking them over requires converting the lines.
    main.Lang->SetLangDelim(2); // the container's lines use another delimiter
    main.Lang->Loaded();

    TfrmVLDialogTemplate dialog;
    setLanguages(dialog.Lang, "English,German");
    // Outside loading, the linked component copies the container's lists at once rather than
    // waiting for Loaded().
    dialog.Lang->SetCommonContainer(main.Lang); // not loading: takes the lists at once
    dialog.Lang->SetActLang(2);
    // The lookup for "cancel" matches the key "Cancel" regardless of case and returns the field
    // for active language 2.
    EXPECT_EQ(dialog.Lang->GetTextFrom(dialog.Lang->DlgsCaptions(), "cancel", true), "Abbrechen");
    // The copied line has been rewritten to the dialog's own delimiter.
    EXPECT_EQ(dialog.Lang->DlgsCaptions()->Strings(0), line({"Cancel", "Cancel", "Abbrechen"}));
}

TEST(TranslationComponent, RemovedComponentsLeaveDoNotTranslateAndExtendedItems)
{
    TfrmVeltoraInsertURL form;
    form.Lang->DoNotTranslate()->AddStrings({"Label2", "edURL"});
    // Extended items are keyed by "Component.Property", so each belongs to the component named
    // before the dot.
    form.Lang->ExtendedTranslations()->Add()->SetIdentifier("Label2.Text");
    form.Lang->ExtendedTranslations()->Add()->SetIdentifier("Label1.Text");
    form.Lang->OtherStrings()->Add(line({"Label2.Text", "x"}));
    // Loaded() runs before the deletion, so the removal notice reaches a fully loaded component.
    form.Lang->Loaded();
    // Deleting Label2 sends a removal notice: its DoNotTranslate entry and its extended item go,
    // while its OtherStrings line stays, as the count of 1 shows.
    delete form.Label2;
    EXPECT_EQ(form.Lang->DoNotTranslate()->Lines(), QStringList{"edURL"});
    ASSERT_EQ(form.Lang->ExtendedTranslations()->Count(), 1);
    EXPECT_EQ(form.Lang->ExtendedTranslations()->Items(0)->GetIdentifier(), "Label1.Text");
    EXPECT_EQ(form.Lang->OtherStrings()->Count(), 1);
}

TEST(TranslationComponent, LoadedRegistersWithTheDispatcher)
{
    FakeDispatcher dispatcher;
    TfrmTestMain form;
    form.Lang->SetLoading(true);
    // Attached while loading, the component takes the fake dispatcher's language count but does
    // not register yet.
    form.Lang->SetLangDispatcher(&dispatcher);
    EXPECT_EQ(form.Lang->NumOfLanguages(), 4); // taken over while loading
    EXPECT_TRUE(dispatcher.Registered.isEmpty());
    form.Lang->SetLoading(false);
    // Only Loaded() registers the component with the dispatcher.
    form.Lang->Loaded();
    EXPECT_EQ(dispatcher.Registered, QList<TqvCustomLang *>{form.Lang});
    // Destroying the component removes it from the dispatcher's list again.
    delete form.Lang;
    EXPECT_TRUE(dispatcher.Registered.isEmpty());
}
