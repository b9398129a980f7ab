// What a translation component leaves alone, and its access to properties by name.
#include "TestForms.h"
#include "properties/qvPropertyAccess.h"
#include "qvVerbalixDispatcher.h"
#include "text/qvTestModeInfo.h"

#include <gtest/gtest.h>

TEST(Exclusions, NotHandledPropertyTable)
{
    TfrmSettingsPage form;
    TqvCustomLang *lang = form.Lang;
    lang->SmartExcludeProps()->AddStrings({"LabelMessageText.Text", "!QComboBox.Items", "TfrmSettingsPage.Caption"});
    struct Case
    {
        const char *component, *property;
        bool excluded;
    } cases[] = {
            {"Label1", "FileName", true},      // an excluded name
            {"Label1", "Font.FileName", true}, // ... as a segment of a path
            {"Label1", "FileNameX", false},
            {"Label1", "Name", true}, // never translated
            {"Label1", "Text", false},
            {"LabelMessageText", "Text", true}, // "component.property"
            {"Combo1", "Items", true},          // "!Class.property" of that component's class
            {"Label1", "Items", false},
            {"Unknown", "Items", false},
            {"TfrmSettingsPage", "Caption", true},
            {"TfrmSettingsPage", "Hint", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lang->NotHandledProperty(c.component, c.property), c.excluded) << c.component << "." << c.property;
}

// The defaults make an image list item's CollectionName skipped, with the property name matched
// regardless of case.
TEST(Exclusions, DispatcherListInItsThreeForms)
{
    TVerbalixDispatcher dispatcher;
    TVirtualImageListItem imageItem;
    QLabel label;
    QComboBox combo;
    auto skip = [&](const QObject *o, const char *p) { return dispatcher.ShallSkipObjectOrProperty(o, p); };
    // The defaults.
    EXPECT_TRUE(skip(&imageItem, "CollectionName"));
    EXPECT_TRUE(skip(&imageItem, "collectionname"));
    EXPECT_FALSE(skip(&imageItem, "Caption"));
    // With a null object there is no class to match, so this class-bound default does not skip
    // CollectionName.
    EXPECT_FALSE(skip(nullptr, "CollectionName"));

    TStringList lines;
    lines.AddStrings({"Hint", "!QLabel", "!QComboBox.Items"});
    // The list mixes the three line forms: a bare property name, "!Class" for every property of a
    // class, and "!Class.property" for one property of a class.
    dispatcher.SetGlobalExclusionList(&lines);
    EXPECT_TRUE(skip(&combo, "Hint")); // a bare name: every object, and no object
    EXPECT_TRUE(skip(nullptr, "hint"));
    EXPECT_TRUE(skip(&label, "Text")); // every property of the class
    EXPECT_TRUE(skip(&combo, "Items"));
    // "!QComboBox.Items" names only Items, so a combo box's Text is still translated.
    EXPECT_FALSE(skip(&combo, "Text"));

    // Components ask through their dispatcher; without one nothing is skipped.
    TfrmSettingsPage form;
    // Lang has no dispatcher yet, so SkipPropertyGlobally returns false even for a class that the
    // dispatcher's list excludes.
    EXPECT_FALSE(form.Lang->SkipPropertyGlobally(&label, "Text"));
    form.Lang->SetLangDispatcher(&dispatcher);
    EXPECT_TRUE(form.Lang->SkipPropertyGlobally(&label, "Text"));
}

TEST(Exclusions, LoadingPurgesExcludedLines)
{
    TfrmSettingsPage form;
    TqvCustomLang *lang = form.Lang;
    setLanguages(lang, "English,German");
    // An exact component.property entry. It must not catch Label1.Text, although that name is a
    // prefix of it.
    lang->SmartExcludeProps()->Add("Label1.TextPrompt");
    lang->OtherStrings()->AddStrings({bars("Label1.Text|a|b"), bars("Label1.TextPrompt|a|b"), bars("Label1.Name|a|b"),
                                      bars("Label1.FileName|a|b")});
    lang->Collections()->AddStrings({bars("List1.Items[0].Text|a|b"), bars("List1.Items[0].Name|a|b")});
    lang->Hints()->Add(bars("Label1|a|b"));
    TStringList excluded;
    excluded.AddStrings({"Hint", "FileName"});
    lang->SetLoading(true);
    lang->SetExProps(&excluded);
    lang->SetLoading(false);
    lang->Loaded();
    EXPECT_EQ(lang->OtherStrings()->Lines(), QStringList{bars("Label1.Text|a|b")});
    EXPECT_EQ(lang->Collections()->Lines(), QStringList{bars("List1.Items[0].Text|a|b")});
    EXPECT_EQ(lang->Hints()->Count(), 0); // "Hint" among the excluded names clears the whole kind
}

// Button1 is linked to actSave and both have the same caption. Its caption is then left to the
// action, so the switch drops Button1's line, keeps the button at "Save" and translates only the
// action.
TEST(Exclusions, TextsOfAnActionAreLeftToTheAction)
{
    TfrmSettingsPage form;
    auto *action = new TTestAction;
    action->setParent(&form);
    action->SetName("actSave");
    action->Caption = "Save";
    auto *button = new TTestActionButton;
    button->setParent(&form);
    button->SetName("Button1");
    button->Caption = "Save";
    button->Action = action;
    TqvCustomLang *lang = form.Lang;
    setLanguages(lang, "English,German");
    lang->Captions()->AddStrings({bars("Button1|Save|Speichern"), bars("actSave|Save|Speichern")});
    lang->Loaded();

    EXPECT_TRUE(lang->IsSameAsAction(button, TStringsType::stCaptions));
    // The link counts only for the captions list. For display labels the button is not treated as
    // the action's.
    EXPECT_FALSE(lang->IsSameAsAction(button, TStringsType::stDisplayLabels));
    lang->SetActLang(2);
    EXPECT_EQ(lang->Captions()->Lines(), QStringList{bars("actSave|Save|Speichern")});
    EXPECT_EQ(button->Caption, "Save");
    EXPECT_EQ(action->Caption, QStringLiteral("Speichern"));

    // Once action values are overridden, the button's own caption line is no longer given up to
    // the action.
    lang->SetOverrideActionsValues(true);
    EXPECT_FALSE(lang->IsSameAsAction(button, TStringsType::stCaptions));
}

TEST(Exclusions, ContentAndLineHelpers)
{
    TfrmSettingsPage form;
    TqvCustomLang *lang = form.Lang;
    setLanguages(lang, "English,German,Russian");
    // Texts made only of digits, dashes, parentheses and spaces count as no content, so the length
    // is 0. "OK|Ja" gives 4, so the delimiter is not counted.
    EXPECT_EQ(lang->ValidContentLength(bars("12| - |(3)")), 0);
    EXPECT_EQ(lang->ValidContentLength(bars("OK|Ja")), 4);
    // With three languages the single text sits between delimiters. An index of 9, beyond every
    // language, yields the three delimiters alone.
    EXPECT_EQ(lang->BuildStringByOne("Ja", 2), QString(D) + "Ja" + D + D);
    EXPECT_EQ(lang->BuildStringByOne("x", 9), QString(3, D));
}

// Properties are found by name regardless of case ("text" reads what "Text" wrote). An unknown
// name is ignored on write and reads back empty, as does a null object.
TEST(PropertyAccessByName, ReadWriteAndPaths)
{
    TfrmSettingsPage form;
    auto *inner = new TfrmAboutBox(&form); // a frame-like form inside with its own component
    inner->setObjectName("About");
    TqvCustomLang *lang = form.Lang;

    lang->SetObjectStrProperty(form.Label1, "Text", "Hello");
    EXPECT_EQ(form.Label1->text(), "Hello");
    EXPECT_EQ(lang->GetObjectStrProperty(form.Label1, "text"), "Hello");
    lang->SetObjectStrProperty(form.Label1, "NoSuchProperty", "x"); // nothing, no error
    EXPECT_EQ(lang->GetObjectStrProperty(form.Label1, "NoSuchProperty"), "");
    EXPECT_EQ(lang->GetObjectStrProperty(nullptr, "Text"), "");

    // A match needs the property name, its class name and its type kind. Items is a TStrings class
    // property, so TCollection and the string kinds fail.
    EXPECT_TRUE(ObjectHasProperty(form.Combo1, "Items", "TStrings", {TTypeKind::tkClass}));
    EXPECT_FALSE(ObjectHasProperty(form.Combo1, "Items", "TCollection", {TTypeKind::tkClass}));
    EXPECT_FALSE(ObjectHasProperty(form.Combo1, "Items", QString(), tkStrings()));

    TStringList members;
    TTestModeInfo info;
    // Members accumulate in one list: the enum names of Kind, nothing from GetSetMembers on a
    // non-set, then the names of the Options set, in that order.
    GetEnumMembers(*qvFindProperty(&info, "Kind"), &members);
    GetSetMembers(*qvFindProperty(&info, "Kind"), &members); // not a set: nothing
    GetSetMembers(*qvFindProperty(lang, "Options"), &members);
    EXPECT_EQ(members.Lines(), (QStringList{"tmkExpandWidth", "tmkFlipCase", "tmkExpandChars", "loUseExtUDStrings",
                                            "loUseExtCommonStrings"}));

    // The dotted path is walked from the form. When a segment is not found, the last component
    // reached is returned: inner for "About.Missing.Label1", the form itself for "Missing".
    EXPECT_EQ(lang->GetComponentByNamePath("About.Label1"), inner->Label1);
    EXPECT_EQ(lang->GetComponentByNamePath("About.Missing.Label1"), inner);
    EXPECT_EQ(lang->GetComponentByNamePath("Missing"), &form);

    // Every written string passes the process-wide hook first.
    qvInterceptStringChange = [](QObject *, const QString &prop, QString &value) { value = prop + ":" + value; };
    lang->SetObjectStrProperty(form.Label1, "Text", "Hi");
    qvInterceptStringChange = nullptr;
    EXPECT_EQ(form.Label1->text(), "Text:Hi");

    // With StoreAsUTF8, "ä" is written as its two UTF-8 bytes, each held as one Latin-1 character.
    // Reading gives them back undecoded.
    lang->SetStoreAsUTF8(true);
    lang->SetObjectStrProperty(form.Label1, "Text", QStringLiteral("ä"));
    EXPECT_EQ(lang->GetObjectStrProperty(form.Label1, "Text"), QString::fromLatin1("\xC3\xA4"));
}
