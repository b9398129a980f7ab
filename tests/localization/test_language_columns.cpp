// Language columns: moving, deleting and inserting a language keeps every list, extended
// item, name and language number in step.
#include "TestForms.h"

#include <gtest/gtest.h>

namespace {
// One line has a text per language, and one has only its key, which is kept because
// AutoSkipEmpties is off. The extended item's Values hold four texts, each followed by a
// delimiter.
void fourLanguages(TqvCustomLang *lang)
{
    setLanguages(lang, "A,B,C,D");
    lang->SetAutoSkipEmpties(false); // keep the line without texts
    lang->OtherStrings()->Clear();
    lang->OtherStrings()->Add(bars("Label1.Text|a|b|c|d"));
    lang->OtherStrings()->Add(bars("Combo1.Text"));
    lang->ExtendedTranslations()->Clear();
    TqvExtendedItem *item = lang->ExtendedTranslations()->Add();
    item->SetIdentifier("Label1.Text");
    item->SetValues(QString("a|b|c|d|").replace('|', D));
}
} // namespace

// Language 3 ("C") is active before each operation, and Language() stays "C" afterwards. Moving 3
// to 1 makes it 1, moving 1 to 3 shifts it to 2, deleting 2 shifts it to 2, and inserting at 2
// pushes it to 4. The key-only line shows one empty field per language.
TEST(LanguageColumns, MoveDeleteInsert)
{
    struct Case
    {
        const char *name;
        std::function<void(TqvCustomLang *)> op;
        QString names, label, empty, extended;
        int active; // language 3 ("C") was active
    };
    const QList<Case> cases = {
            {"move 3 to 1", [](TqvCustomLang *l) { l->MoveLanguage(3, 1); }, "C,A,B,D", "Label1.Text|c|a|b|d",
             "Combo1.Text||||", "c|a|b|d|", 1},
            {"move 1 to 3", [](TqvCustomLang *l) { l->MoveLanguage(1, 3); }, "B,C,A,D", "Label1.Text|b|c|a|d",
             "Combo1.Text||||", "b|c|a|d|", 2},
            {"delete 2", [](TqvCustomLang *l) { l->DeleteLanguage(2); }, "A,C,D", "Label1.Text|a|c|d", "Combo1.Text|||",
             "a|c|d|", 2},
            {"insert at 2", [](TqvCustomLang *l) { l->InsertLanguage(2, "French"); }, "A,French,B,C,D",
             "Label1.Text|a||b|c|d", "Combo1.Text|||||", "a||b|c|d|", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmAboutBox form;
        fourLanguages(form.Lang);
        form.Lang->SetActLang(3);
        c.op(form.Lang);
        EXPECT_EQ(form.Lang->LangNames()->CommaText(), c.names);
        EXPECT_EQ(form.Lang->OtherStrings()->Strings(0), bars(c.label));
        EXPECT_EQ(form.Lang->OtherStrings()->Strings(1), bars(c.empty));
        EXPECT_EQ(form.Lang->ExtendedTranslations()->Items(0)->Values(), QString(c.extended).replace('|', D));
        EXPECT_EQ(form.Lang->ActiveLanguage(), c.active);
        EXPECT_EQ(form.Lang->Language(), "C");
    }
}

// Positions outside 1 to 4 (0, 5 and 6) each produce an error message, and the lines and the
// language count stay untouched.
TEST(LanguageColumns, BadArgumentsChangeNothing)
{
    TfrmAboutBox form;
    fourLanguages(form.Lang);
    const QStringList before = form.Lang->OtherStrings()->Lines();
    EXPECT_NE(errorOf([&] { form.Lang->MoveLanguage(0, 2); }), "");
    EXPECT_NE(errorOf([&] { form.Lang->MoveLanguage(1, 5); }), "");
    EXPECT_NE(errorOf([&] { form.Lang->DeleteLanguage(5); }), "");
    EXPECT_NE(errorOf([&] { form.Lang->InsertLanguage(6, "X"); }), "");
    EXPECT_EQ(form.Lang->OtherStrings()->Lines(), before);
    EXPECT_EQ(form.Lang->NumOfLanguages(), 4);

    TfrmAboutBox single;
    // A component with a single language refuses deletion with this message.
    EXPECT_EQ(errorOf([&] { single.Lang->DeleteLanguage(1); }), "The only language cannot be deleted.");
}
