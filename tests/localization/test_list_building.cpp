// Design-mode list building: a small form's captions, hints, string lists, other strings
// and collection items come into the translation lists under the keys the language
// switch uses; translations follow renamed components; every change is recorded.
#include "TestForms.h"
#include "text/qvDFMModifiedInfo.h"

#include <gtest/gtest.h>

#include <QPushButton>

namespace {

// Buttons are components with a caption and a hint; a menu item shows "-" as a separator.
using TBuildButton = TTestActionButton;
// A class of its own for menu items. With the caption "-" it gives no caption line.
class TMenuItem : public TTestActionButton
{
    Q_OBJECT
public:
    using TTestActionButton::TTestActionButton;
};

// Lines is published through Q_PROPERTY so list building can find it as a string list property.
class TBuildMemo : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(TStrings *Lines READ Lines)
public:
    using TComponent::TComponent;
    TStrings *Lines() const { return FLines; }

private:
    // The list is parented to the component and goes with it.
    TStrings *FLines = new TStringList(this);
};

// It has the same Lines property as the memo, yet its lines are kept out. Only the class differs.
class TFormStorage : public TBuildMemo
{
    Q_OBJECT
public:
    using TBuildMemo::TBuildMemo;
};

// A form of its own class; its translation component works in design mode.
class TfrmBuild : public QWidget
{
    Q_OBJECT
public:
    // The object name "frmBuild" differs from the class name, so keys can show which of the two is
    // used. The language count is set only above one.
    explicit TfrmBuild(int Languages = 1)
    {
        setObjectName("frmBuild");
        Lang = new TVerbalix(this);
        Lang->SetName("Verbalix1");
        Lang->SetDesigning(true);
        if (Languages > 1) Lang->SetNumLang(Languages);
    }
    template <typename T>
    T *add(const QString &Name)
    {
        // Components are default-constructed, then parented and named with SetName. Qt widgets
        // take the parent in the constructor and are named through objectName.
        if constexpr (std::is_base_of_v<TComponent, T>) {
            auto *c = new T();
            c->setParent(this);
            c->SetName(Name);
            return c;
        } else {
            auto *c = new T(this);
            c->setObjectName(Name);
            return c;
        }
    }
    TBuildButton *button(const QString &Name, const QString &Caption)
    {
        auto *b = add<TBuildButton>(Name);
        b->Caption = Caption;
        return b;
    }
    TVerbalix *Lang;
};

QStringList lines(const TStrings *List) { return List->Lines(); }

} // namespace

// Four languages give each new line three empty fields after the language-1 text. Other strings
// are checked only with contains, as the widgets may add lines of their own.
TEST(ListBuilding, CollectsEachKindUnderTheSwitchKeys)
{
    TfrmBuild form(4);
    form.button("Button1", "OK")->Hint = "Press to go on";
    form.add<TMenuItem>("N1")->Caption = "-";
    auto *memo = form.add<TBuildMemo>("Memo1");
    memo->Lines()->SetCommaText("first,\"second line\"");
    form.add<TFormStorage>("FormStorage1")->Lines()->Add("kept out");
    auto *grid = form.add<TTestGrid>("Grid1");
    grid->Columns()->Add();
    grid->Column(0)->Text = "Apples";
    auto *push = form.add<QPushButton>("pbStart");
    push->setText("Start");

    form.Lang->BuildList();

    EXPECT_EQ(lines(form.Lang->Captions()), (QStringList{bars("Button1|OK|||")}));
    EXPECT_EQ(lines(form.Lang->Hints()), (QStringList{bars("Button1|Press to go on|||")}));
    EXPECT_EQ(lines(form.Lang->MultiLines()), (QStringList{bars("Memo1.Lines|first,\"second line\"|||")}));
    EXPECT_EQ(lines(form.Lang->Collections()), (QStringList{bars("Grid1.Columns[0].Text|Apples|||")}));
    EXPECT_TRUE(form.Lang->OtherStrings()->Lines().contains(bars("pbStart.Text|Start|||")));

    // Every new line is recorded; a second run finds nothing to do.
    EXPECT_EQ(form.Lang->DFMChanges()->Count(), 4 + form.Lang->OtherStrings()->Count());
    const QStringList before = lines(form.Lang->Captions()) + lines(form.Lang->OtherStrings());
    form.Lang->BuildList();
    EXPECT_EQ(lines(form.Lang->Captions()) + lines(form.Lang->OtherStrings()), before);
    EXPECT_EQ(form.Lang->DFMChanges()->Count(), 0);
}

TEST(ListBuilding, ChangedTextReplacesTheActiveLanguageAndIsRecorded)
{
    TfrmBuild form(2);
    TBuildButton *button = form.button("Button1", "OK");
    form.Lang->Captions()->Add(bars("Button1|Okay|Gut"));
    form.Lang->Captions()->Add(bars("Button10|Cancel|Abbrechen")); // a longer key, not Button1's line
    int notified = 0;
    form.Lang->OnDFMDataChanged = [&](QObject *) { ++notified; };

    form.Lang->BuildList();

    // The stored language-1 "Okay" gives way to the form's "OK", while the German text stays. The
    // change holds the key, both values and the list, and the notification fires once.
    EXPECT_EQ(lines(form.Lang->Captions()), (QStringList{bars("Button1|OK|Gut")}));
    ASSERT_EQ(form.Lang->DFMChanges()->Count(), 1);
    const TDFMModifiedInfoItem *change = form.Lang->DFMChanges()->Items(0);
    EXPECT_EQ(change->StringID(), "Button1");
    EXPECT_EQ(change->OldValue, "Okay");
    EXPECT_EQ(change->NewValue, "OK");
    EXPECT_EQ(change->TranslationList, TStringsType::stCaptions);
    EXPECT_EQ(notified, 1);

    // With language 2 active, an empty stored translation is not filled with the
    // language-1 text; a stored one follows the form.
    form.Lang->Captions()->SetStrings(0, bars("Button1|OK|"));
    form.Lang->SetActLang(2);
    button->Caption = "OK";
    form.Lang->BuildList();
    EXPECT_EQ(lines(form.Lang->Captions()), (QStringList{bars("Button1|OK|")}));
}

TEST(ListBuilding, RenamedComponentKeepsItsTranslations)
{
    TfrmBuild form(2);
    TBuildButton *button = form.button("Button1", "OK");
    form.Lang->BuildList();
    form.Lang->Captions()->SetStrings(0, bars("Button1|OK|Gut"));

    // Only the object name changes between the runs. The German "Gut" moves to the new key.
    button->setObjectName("Button2");
    form.Lang->BuildList();

    EXPECT_EQ(lines(form.Lang->Captions()), (QStringList{bars("Button2|OK|Gut")}));
}

TEST(ListBuilding, GarbageTextsFollowAutoSkipEmpties)
{
    // The texts are dashes, digits with a colon, and empty. When empties are skipped none of them
    // is collected, and otherwise each is taken as it is.
    for (const QString &text : {QStringLiteral("----"), QStringLiteral("12:30"), QString()}) {
        for (bool skip : {true, false}) {
            TfrmBuild form;
            form.Lang->SetAutoSkipEmpties(skip);
            form.button("Button1", text);
            form.Lang->BuildList();
            // Collected as it is, even empty, when nothing is skipped.
            EXPECT_EQ(form.Lang->Captions()->Lines().contains(bars("Button1|" + text)), !skip)
                    << text.toStdString() << " skip " << skip;
        }
    }
}

TEST(ListBuilding, FormLinesAreKeyedByTheClassName)
{
    TfrmBuild form;
    form.setWindowTitle("Build");
    // The stored key is the object name, and building rewrites it to the class name "TfrmBuild".
    form.Lang->Captions()->Add(bars("frmBuild|Build"));
    form.Lang->BuildList();
    EXPECT_EQ(lines(form.Lang->Captions()), (QStringList{bars("TfrmBuild|Build")}));

    // A form whose caption is not stored yet gets its line at the top.
    TfrmBuild other;
    other.setWindowTitle("Other");
    other.button("Button1", "OK");
    other.Lang->BuildList();
    // The new form line is put at index 0, ahead of Button1's caption.
    EXPECT_EQ(other.Lang->Captions()->Strings(0), bars("TfrmBuild|Other"));
}

// Button2 is in the do-not list, so it gets no caption. The smart exclusion removes Button1's
// hint, and the line for the missing property goes.
TEST(ListBuilding, ExclusionsAndVanishedPropertiesLeaveNoLines)
{
    TfrmBuild form;
    form.button("Button1", "OK")->Hint = "hint";
    form.button("Button2", "Cancel");
    form.Lang->OtherStrings()->Add(bars("Button1.Missing|gone"));
    TStringList doNot;
    doNot.Add("Button2");
    form.Lang->SetDoNotList(&doNot);
    TStringList smart;
    smart.Add("Button1.Hint");
    form.Lang->SetSmartProps(&smart); // designing: the lists are rebuilt at once

    EXPECT_EQ(lines(form.Lang->Captions()), (QStringList{bars("Button1|OK")}));
    EXPECT_EQ(form.Lang->Hints()->Count(), 0);
    EXPECT_FALSE(form.Lang->OtherStrings()->Text().contains("Missing"));
}

TEST(ListBuilding, ComponentRenamedRewritesOnlyTheKeysFirstPart)
{
    TfrmBuild form;
    form.Lang->Captions()->Add(bars("Button1|Button1 starts"));
    form.Lang->OtherStrings()->Add(bars("Button1.Text|x"));
    form.Lang->OtherStrings()->Add(bars("Button10.Text|y"));
    form.Lang->OtherStrings()->Add(bars("TfrmBuild.Title|TfrmBuild"));
    TStringList smart;
    smart.Add("Button1.Hint");
    form.Lang->SmartExcludeProps()->Assign(&smart);
    TqvExtendedItem *item = form.Lang->ExtendedTranslations()->Add();
    item->SetIdentifier("Button1.Font.Family");

    // An empty new name changes nothing.
    form.Lang->ComponentRenamed("Button1", "");
    EXPECT_EQ(form.Lang->Captions()->Strings(0), bars("Button1|Button1 starts"));

    // Only keys whose first part is exactly "Button1" change: captions, other strings, smart
    // exclusions and the extended identifier. Button10's key and any text that merely contains
    // "Button1" are left alone.
    form.Lang->ComponentRenamed("Button1", "Start");
    EXPECT_EQ(lines(form.Lang->Captions()), (QStringList{bars("Start|Button1 starts")}));
    EXPECT_EQ(form.Lang->OtherStrings()->Strings(0), bars("Start.Text|x"));
    EXPECT_EQ(form.Lang->OtherStrings()->Strings(1), bars("Button10.Text|y"));
    EXPECT_EQ(form.Lang->SmartExcludeProps()->Strings(0), "Start.Hint");
    EXPECT_EQ(item->GetIdentifier(), "Start.Font.Family");

    // The form itself: its class name ("T" + name) is the key's first part.
    form.Lang->ComponentRenamed("frmBuild", "frmMain");
    // The text "TfrmBuild" in that line's value is not touched, only the key.
    EXPECT_EQ(form.Lang->OtherStrings()->Strings(2), bars("TfrmMain.Title|TfrmBuild"));
}

TEST(ListBuilding, LanguageSwitchWhileDesigningBuildsFirst)
{
    TfrmBuild form(2);
    form.button("Button1", "OK");
    // While designing, the switch builds the lists first, so Button1's line appears with an empty
    // German text.
    form.Lang->SetActLang(2);
    EXPECT_EQ(lines(form.Lang->Captions()), (QStringList{bars("Button1|OK|")}));
}

#include "test_list_building.moc"
