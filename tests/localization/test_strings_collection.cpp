// Translation string collections: the sorted identifier table of the lookups, the
// extended translations and the record of design changes.
#include "FakeDispatcher.h"
#include "TestForms.h"
#include "text/qvDFMModifiedInfo.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {
// Adds one item per list: the first string is the ID and the rest are its texts, language 1 first.
// The final sort is what FindID and the lookups below rely on.
void fill(TqvStringsCollection &coll, const QList<QStringList> &items)
{
    for (const QStringList &fields : items) {
        TqvStringsCollectionItem *item = coll.Add();
        item->SetID(fields.first());
        item->SetValues(fields.mid(1));
    }
    coll.Sort(true);
}

QStringList ids(const TqvStringsCollection &coll)
{
    QStringList out;
    for (int i = 0; i < coll.Count(); ++i) out << coll.Items(i)->ID();
    return out;
}
} // namespace

TEST(StringsCollection, FindIDAnswersTheInsertPlace)
{
    TqvStringsCollection coll;
    fill(coll, {{"GHI"}, {"ABC"}, {"def"}});
    // Sorted without letter case, so "def" lands between "ABC" and "GHI".
    EXPECT_EQ(ids(coll), (QStringList{"ABC", "def", "GHI"}));
    struct Case
    {
        const char *id;
        bool found;
        int index;
    } cases[] = {{"Def", true, 1}, {"aaa", false, 0}, {"zzz", false, 3}, {"abc", true, 0}, {"DEG", false, 2}};
    for (const auto &c : cases) {
        int index = -1;
        EXPECT_EQ(coll.FindID(c.id, index), c.found) << c.id;
        EXPECT_EQ(index, c.index) << c.id;
    }
    // GetIDIndex answers -1 for an absent ID instead of an insert place.
    EXPECT_EQ(coll.GetIDIndex("ghi"), 2);
    EXPECT_EQ(coll.GetIDIndex("x"), -1);
}

TEST(StringsCollection, SortedAddKeepsOrderAndDoesNotDuplicate)
{
    TqvStringsCollection coll;
    fill(coll, {{"IDS_1"}, {"IDS_3"}});
    TqvStringsCollectionItem *existing = coll.Items(1);
    // Adding an ID equal to an existing one without case returns that item and adds nothing.
    EXPECT_EQ(coll.Add("ids_3"), existing);
    // Inserted at its sorted place, between IDS_1 and IDS_3.
    coll.Add("IDS_2");
    EXPECT_EQ(ids(coll), (QStringList{"IDS_1", "IDS_2", "IDS_3"}));
}

TEST(StringsCollection, QuickSortOrdersAnyInput)
{
    TqvStringsCollection coll;
    QStringList expected;
    for (int i = 0; i < 300; ++i) {
        // 300 draws from 1000 values make duplicate IDs almost certain, so the sort must cope with
        // equal keys; padding with zeros to four digits keeps string order equal to number order.
        const QString id = QString::number(QRandomGenerator::global()->bounded(1000)).rightJustified(4, '0');
        coll.Add()->SetID(id);
        expected << id;
    }
    coll.Sort(true);
    // The IDs are digits only, so QStringList's case-sensitive sort gives the same order as the
    // collection's.
    expected.sort();
    EXPECT_EQ(ids(coll), expected);
}

TEST(StringsCollection, LookupByIdentifier)
{
    TqvStringsCollection coll;
    fill(coll, {{"IDS_0", "Edit URL", "URL bearbeiten"}, {"IDS_1", "Only English"}});
    // The second of two items is found through the step that looks one item further.
    EXPECT_EQ(coll.GetTranslationByID("ids_1", 1), "Only English");
    EXPECT_EQ(coll.GetTranslationByID("IDS_0", 2), "URL bearbeiten");
    // An item with fewer texts than the language answers empty, not an index error.
    EXPECT_EQ(coll.GetTranslationByID("IDS_1", 4), QString());
    // An unknown ID and an empty collection both answer empty.
    EXPECT_EQ(coll.GetTranslationByID("IDS_9", 1), QString());
    TqvStringsCollection empty;
    EXPECT_EQ(empty.GetTranslationByID("IDS_0", 1), QString());
}

TEST(StringsCollection, ReverseLookupThroughTheSortLanguage)
{
    TqvStringsCollection coll;
    fill(coll, {{"a", "Save", "Speichern"}, {"b", "Open", "Öffnen"}, {"c", "Close", ""}});
    // SortID 1 sorts by the first-language text instead of the ID, which is the order
    // GetTranslationByLang searches.
    coll.SortID = 1;
    coll.Sort(true);
    EXPECT_EQ(coll.GetTranslationByLang("Open", 2), QStringLiteral("Öffnen"));
    EXPECT_EQ(coll.GetTranslationByLang("open", 2), "open"); // letter case counts
    // When the text is not found, GetTranslationByLang answers the asked text itself, while
    // GetTranslationByLang2 answers empty.
    EXPECT_EQ(coll.GetTranslationByLang("Unknown", 2), "Unknown");
    EXPECT_EQ(coll.GetTranslationByLang2("Unknown", 2), QString());
    // Found but untranslated: the answer is empty, not the English text.
    EXPECT_EQ(coll.GetTranslationByLang("Close", 2), QString());
}

TEST(StringsCollection, EmptyTextsAskTheTranslationMemoryWhenAllowed)
{
    TfrmTestMain form;
    FakeDispatcher dispatcher;
    form.Lang->SetLangDispatcher(&dispatcher);
    TStringList names;
    names.SetCommaText("English,German");
    form.Lang->SetLangNames(&names);
    dispatcher.Memory["Save|German"] = "Speichern";

    // Created with the form's component, through which the lookup reaches the dispatcher's memory;
    // keys read "text|language name".
    TqvStringsCollection coll(form.Lang);
    fill(coll, {{"IDS_0", "Save", ""}});
    EXPECT_EQ(coll.GetTranslationByID("IDS_0", 2), QString()); // memory not used for components
    dispatcher.MemoryOn = true;
    // With MemoryOn, the empty German text is filled from memory; language 1 has its own text and
    // answers that.
    EXPECT_EQ(coll.GetTranslationByID("IDS_0", 2), "Speichern");
    EXPECT_EQ(coll.GetTranslationByID("IDS_0", 1), "Save");
}

TEST(ExtendedItems, ValuesExAndRenamedComponents)
{
    TfrmVeltoraInsertURL form;
    TqvExtendedItem *item = form.Lang->ExtendedTranslations()->Add();
    item->SetIdentifier("Label1.Text");
    // Once tied to Label1, the identifier follows the component's current name, so renaming the
    // label turns "Label1.Text" into "LabelURL.Text".
    item->SetRelComponent(form.Label1);
    form.Label1->setObjectName("LabelURL");
    EXPECT_EQ(item->GetIdentifier(), "LabelURL.Text");
    // Find matches identifiers without letter case.
    EXPECT_EQ(form.Lang->ExtendedTranslations()->Find("labelurl.text"), item);

    TqvExtendedItem *root = form.Lang->ExtendedTranslations()->Add();
    root->SetIdentifier("TfrmVeltoraInsertURL.Caption");
    // The identifier naming the form's class is root; the one naming a component is not.
    EXPECT_TRUE(root->GetIsRoot());
    EXPECT_FALSE(item->GetIsRoot());

    // The value starts with FF FE: the 10 bytes are that mark plus four 16-bit units, read as
    // UTF-16 little-endian, and writing puts the mark back.
    item->ReadValues(QByteArray("\xFF\xFEU\x00R\x00L\x00\x01\x00", 10));
    EXPECT_EQ(item->Values(), QString("URL") + QChar(1));
    EXPECT_EQ(item->WriteValues(), QByteArray("\xFF\xFEU\x00R\x00L\x00\x01\x00", 10));
    item->ReadValues(QByteArray("\x4F\x04\x4E\x00"
                                "Adresse\x01",
                                12));
    EXPECT_EQ(item->Values(), QString("Adresse") + QChar(1)); // not FF FE: 8-bit text
    item->ReadValues(QByteArray());
    EXPECT_EQ(item->Values(), QString("Adresse") + QChar(1)); // empty leaves them
    item->SetValues(QString());
    // Empty values write no bytes at all, not even the mark.
    EXPECT_TRUE(item->WriteValues().isEmpty());
}

TEST(DFMModifiedInfo, FindReorderAndCount)
{
    TDFMModifiedInfoItems items;
    for (const char *key : {"Button1", "Label1", "Memo1"}) items.Add()->SetStringID(key);
    TDFMModifiedInfoItem *added = items.Add();
    added->SetStringID("Edit1");
    // Edit1 moves to its sorted place after Button1, and ReorderItem answers that index.
    EXPECT_EQ(items.ReorderItem(added), 1);
    EXPECT_EQ(items.Items(1), added);
    // Find ignores the letter case of the string ID.
    EXPECT_EQ(items.Find("edit1", TStringsType::stCaptions, false), added);
    EXPECT_EQ(items.Find("Zed", TStringsType::stCaptions, false), nullptr);
    items.Items(0)->IsExtended = true;
    // With item 0 marked extended, the plain count covers the other 3 items and the extended count
    // is 1.
    EXPECT_EQ(items.GetChangesCount(TStringsType::stCaptions, false), 3);
    EXPECT_EQ(items.GetChangesCount(TStringsType::stHints, true), 1);
    TDFMModifiedInfoItems copy;
    // Assign copies the items in their reordered order.
    copy.Assign(&items);
    ASSERT_EQ(copy.Count(), 4);
    EXPECT_EQ(copy.Items(1)->StringID(), "Edit1");
}
