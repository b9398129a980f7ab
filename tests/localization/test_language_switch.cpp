// The language switch of one translation component: which texts reach which
// properties, what stays, and the clean-up before applying.
#include "FakeDispatcher.h"
#include "TestForms.h"
#include "text/qvFormatSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>

namespace {
// A settings page with two languages and one line of every applied kind.
class SwitchTest : public ::testing::Test
{
protected:
    // Two languages and one line of every applied kind. Loaded runs last, so each test starts from
    // a loaded component.
    void SetUp() override
    {
        setLanguages(lang(), "English,German");
        lang()->Captions()->Add(bars("TfrmSettingsPage|Settings|Einstellungen"));
        lang()->Hints()->AddStrings(
                {bars("TfrmSettingsPage|Your settings|Ihre Einstellungen"), bars("Label1|The name|Der Name")});
        lang()->OtherStrings()->Add(bars("Label1.Text|Name:|Name (de):"));
        // The texts are comma text, so the quoted "Wie System" becomes one item with its space.
        lang()->MultiLines()->Add(bars("Combo1.Items|Light,Dark,System|Hell,Dunkel,\"Wie System\""));
        lang()->Collections()->Add(bars("List1.Items[1].Text|Second|Zweite"));
        lang()->Loaded();
    }
    TVerbalixLinked *lang() { return form.Lang; }
    TfrmSettingsPage form;
};
} // namespace

// Captions go to the window title, hints to tool tips, other strings and collection lines to their
// named properties, and multi-line texts to the combo box's items. List item 0 has no line and
// keeps "First". Going back to language 1 restores every language-1 text.
TEST_F(SwitchTest, EveryKindReachesItsProperty)
{
    lang()->SetActLang(2);
    EXPECT_EQ(form.windowTitle(), "Einstellungen");
    EXPECT_EQ(form.toolTip(), "Ihre Einstellungen");
    EXPECT_EQ(form.Label1->toolTip(), "Der Name");
    EXPECT_EQ(form.Label1->text(), "Name (de):");
    EXPECT_EQ(form.Combo1->itemText(2), "Wie System");
    EXPECT_EQ(form.List1->item(1)->text(), "Zweite");
    EXPECT_EQ(form.List1->item(0)->text(), "First");

    lang()->SetActLang(1);
    EXPECT_EQ(form.windowTitle(), "Settings");
    EXPECT_EQ(form.Label1->text(), "Name:");
    EXPECT_EQ(form.Combo1->itemText(2), "System");
    EXPECT_EQ(form.List1->item(1)->text(), "Second");
}

TEST_F(SwitchTest, ComboBoxKeepsItsIndexAndEmitsNoChange)
{
    // Index 2 is chosen so the current item's text changes on the switch. Neither signal may fire,
    // although the text becomes "Wie System".
    form.Combo1->setCurrentIndex(2);
    int changes = 0;
    QObject::connect(form.Combo1, &QComboBox::currentIndexChanged, [&] { ++changes; });
    QObject::connect(form.Combo1, &QComboBox::currentTextChanged, [&] { ++changes; });
    lang()->SetActLang(2);
    EXPECT_EQ(form.Combo1->currentIndex(), 2);
    EXPECT_EQ(form.Combo1->currentText(), "Wie System");
    EXPECT_EQ(changes, 0);

    // Fewer items in the translation: the surplus goes.
    lang()->MultiLines()->SetStrings(0, bars("Combo1.Items|Light,Dark,System|Hell,Dunkel"));
    // Switching to 1 and back re-applies the shortened line. The combo box keeps two items and
    // still emits no change.
    lang()->SetActLang(1);
    lang()->SetActLang(2);
    EXPECT_EQ(form.Combo1->count(), 2);
    EXPECT_EQ(changes, 0);
}

TEST_F(SwitchTest, UntranslatedTextsFollowTranslateTypeAndTestMode)
{
    // The German text of Label1 is empty.
    lang()->OtherStrings()->SetStrings(0, bars("Label1.Text|Name:|"));
    struct Case
    {
        const char *name;
        TTranslateType type;
        bool testMode;
        QString expected;
    } cases[] = {
            {"kept as it is", TTranslateType::ttNoChange, false, "Custom"},
            {"taken from language 1", TTranslateType::ttGetDefault, false, "Name:"},
            {"made visible by test mode", TTranslateType::ttNoChange, true, "nAME:"},
    };
    FakeDispatcher dispatcher;
    dispatcher.TestMode.SetKind(TTestModeKind::tmkFlipCase);
    lang()->SetLangDispatcher(&dispatcher);
    // Each case starts in language 1 with "Custom" written by hand, so the switch to 2 is a real
    // change. ttNoChange keeps "Custom", ttGetDefault copies "Name:", and flip-case test mode
    // shows the language-1 text as "nAME:".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lang()->SetActLang(1);
        form.Label1->setText("Custom");
        lang()->SetTranslateType(c.type);
        dispatcher.TestMode.SetActive(c.testMode);
        lang()->SetActLang(2);
        EXPECT_EQ(form.Label1->text(), c.expected);
    }
}

TEST_F(SwitchTest, LocalesGoIntoTheFormatSettings)
{
    const TqvFormatSettings saved = qvFormatSettings();
    const QString lastMonth = saved.ShortMonthNames.at(11);
    lang()->SetChangeLocales(true);
    lang()->Locales()->Clear();
    // Each line names a format setting. The German ". " gives '.' as separator. Month names
    // replace only the first three of twelve, so month 12 keeps its saved name.
    lang()->Locales()->AddStrings({bars("Thousand Separator|,|. "), bars("Short Month Names|x|Jan.,Feb.,\"M rz\""),
                                   bars("Currency String|$|")});
    lang()->SetActLang(2);
    EXPECT_EQ(qvFormatSettings().ThousandSeparator, QChar('.'));
    EXPECT_EQ(qvFormatSettings().ShortMonthNames.mid(0, 3), (QStringList{"Jan.", "Feb.", "M rz"}));
    EXPECT_EQ(qvFormatSettings().ShortMonthNames.at(11), lastMonth);
    EXPECT_EQ(qvFormatSettings().CurrencyString, saved.CurrencyString); // an empty text changes nothing
    // The format settings are process-wide, so they are restored for the tests that follow.
    qvFormatSettings() = saved;
}

// The current text is already the absolute form of the translated relative path, so it is left as
// it is. After another value is set, the relative text is written as stored.
TEST_F(SwitchTest, RelativeFileNameOfTheCurrentValueStays)
{
    lang()->OtherStrings()->SetStrings(0, bars("Label1.Text|x|../docs/a.txt"));
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath("../docs/a.txt"));
    form.Label1->setText(absolute);
    lang()->SetActLang(2);
    EXPECT_EQ(form.Label1->text(), absolute);

    lang()->SetActLang(1);
    form.Label1->setText("elsewhere");
    lang()->SetActLang(2);
    EXPECT_EQ(form.Label1->text(), "../docs/a.txt");
}

TEST_F(SwitchTest, CleanUpBeforeApplying)
{
    // Three problem lines: a component that does not exist, texts without content ("12" and "--"),
    // and a line with two surplus delimiters.
    lang()->OtherStrings()->AddStrings(
            {bars("Gone.Text|Old|Alt"), bars("Label1.Hint|12|--"), bars("TfrmSettingsPage.Hint|Page|Seite") + D + D});
    // List1 has no item 5, so this line is set aside like the missing component's.
    lang()->Collections()->Add(bars("List1.Items[5].Text|Sixth|Sechste"));
    lang()->DoNotTranslate()->Add("Combo1");
    lang()->SetActLang(2);

    // Lines of missing components and items move aside, lines without content go,
    // surplus delimiters are trimmed; the owner's class name counts as a component.
    EXPECT_EQ(lang()->OtherStrings()->Lines(),
              (QStringList{bars("Label1.Text|Name:|Name (de):"), bars("TfrmSettingsPage.Hint|Page|Seite")}));
    ASSERT_NE(lang()->TmpStrings(), nullptr);
    EXPECT_EQ(lang()->TmpStrings()->Lines(),
              (QStringList{bars("Gone.Text|Old|Alt"), bars("List1.Items[5].Text|Sixth|Sechste")}));
    // The trimmed line is still applied, so the form's tool tip becomes "Seite".
    EXPECT_EQ(form.toolTip(), "Seite");
    EXPECT_EQ(form.Combo1->itemText(0), "Light"); // DoNotTranslate
}

// "wide" does not convert to an integer, so the width keeps 10 and its line stays. The line with
// an unknown property and the one with the non-numeric index [x] are removed. Label1's text is
// applied despite the bad Label1.Wrong line.
TEST(LanguageSwitch, CollectionLinesAndEntriesThatDoNotApply)
{
    TfrmSettingsPage form;
    auto *grid = new TTestGrid;
    grid->setParent(&form);
    grid->SetName("Grid1");
    grid->Columns()->Add();
    TqvCustomLang *lang = form.Lang;
    setLanguages(lang, "English,German");
    lang->Collections()->AddStrings({bars("Grid1.Columns[0].Width|10|wide"), bars("Grid1.Columns[0].Text|Size|Größe"),
                                     bars("Grid1.Columns[0].Missing|x|y"), bars("Grid1.Columns[x].Text|x|y")});
    lang->OtherStrings()->AddStrings({bars("Label1.Text|Name:|Name (de):"), bars("Label1.Wrong|a|b")});
    lang->Loaded();
    lang->SetActLang(2);
    // A value that does not convert is skipped and its line stays; unresolvable lines go.
    EXPECT_EQ(grid->Column(0)->Width, 10);
    EXPECT_EQ(grid->Column(0)->Text, QStringLiteral("Größe"));
    EXPECT_EQ(lang->Collections()->Lines(),
              (QStringList{bars("Grid1.Columns[0].Width|10|wide"), bars("Grid1.Columns[0].Text|Size|Größe")}));
    EXPECT_EQ(form.Label1->text(), "Name (de):");
}
