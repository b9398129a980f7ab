// The rich-text editor and its dialogs, offscreen: the document operations (link
// protocols, marker formats, tabs, picture sizes), the editor's closing, commands,
// undo steps, lists, links, pictures, search and files, and the two style dialogs.
#include "RichTextEditorTests.h"
#include "TestSupport.h"

#include "app/StudioDialogs.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraCommonUtils.h"
#include "editors/TextSearch.h"
#include "inspector/InspectorValues.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextEditing.h"
#include "richtext/_VeltoraEditListStyle.h"
#include "richtext/_VeltoraEditParaStyle.h"
#include "richtext/_VeltoraInsertURL.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "richtext/formats/RichTextFileFormat.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextList>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace RichTextEditing;
using namespace RichTextEditorTests;
using O = TFindInCodeOption;

namespace {

// Selects Length characters from Start through the editor's own setters, start first.
void select(TfrmVLRTFEditor *E, int Start, int Length)
{
    E->SetSelectionStart(Start);
    E->SetSelectionLength(Length);
}

// The N-th paragraph of the editor's document, counted from 0.
QTextBlock block(TfrmVLRTFEditor *E, int N) { return E->rve->document()->findBlockByNumber(N); }

void setOptions(TFindInCodeOptions Options)
{
    // The options live in the shared studio settings that DoFindInCode reads, so they outlast a
    // test unless set again.
    StudioAppSettings()->FindInCodeSettings()->SetFindInCodeOptions(Options);
}
} // namespace

// ---- document operations ------------------------------------------------------------------

TEST(RichTextOperations, ChoosingAProtocolReplacesOnlyASchemeAtTheStart)
{
    const struct
    {
        const char *Url, *Protocol, *Expected;
    } cases[] = {
            {"https://example.org/a", "mailto:", "mailto:example.org/a"},
            {"gopher://host/x", "https://", "https://host/x"},
            {"example.org", "ftp://", "ftp://example.org"},
            {"https://http://example.org", "file://", "file://example.org"},
            {"ex.com/login?next=https://evil.test", "https://", "https://ex.com/login?next=https://evil.test"},
            {"", "http://", "http://"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ChangeUrlProtocol(QString::fromUtf8(c.Url), QString::fromUtf8(c.Protocol)),
                  QString::fromUtf8(c.Expected))
                << c.Url;
}

TEST(RichTextOperations, MarkerFormatsReplaceOnlyTheirOnePlaceholder)
{
    const struct
    {
        const char *Format, *Marker;
    } cases[] = {{"%0:s.", "7."},  {"(%s)", "(7)"},         {"%", "%"},           {"%5:s", "%5:s"},
                 {"%d%d", "%d%d"}, {"%0:s-%0:s", "7-%0:s"}, {"\u2022", "\u2022"}, {"", ""}};
    // Only %s and %0:s count as the placeholder and only its first use is replaced; "%", "%5:s"
    // and "%d%d" stay literal.
    for (const auto &c : cases)
        EXPECT_EQ(MarkerText(QString::fromUtf8(c.Format), QStringLiteral("7")), QString::fromUtf8(c.Marker))
                << c.Format;
    EXPECT_EQ(ListNumberText(QTextListFormat::ListUpperRoman, 14), QStringLiteral("XIV"));
    // Letters go on past z: 26 is z, 27 is aa, 28 is ab.
    EXPECT_EQ(ListNumberText(QTextListFormat::ListLowerAlpha, 28), QStringLiteral("ab"));
}

TEST(RichTextOperations, TabTextsKeepTheNumbersAndTheKindsOfExistingTabs)
{
    QList<QTextOption::Tab> tabs{{5, QTextOption::RightTab},
                                 {15, QTextOption::CenterTab},
                                 {25, QTextOption::DelimiterTab, QLatin1Char(',')},
                                 {35, QTextOption::LeftTab}};
    // "word" and "-5" are dropped, leaving 10, 20 and 40; these take the kinds of the first three
    // existing tabs by index, so index 0 stays RightTab, index 2 keeps its ',' delimiter, and the
    // fourth tab is gone.
    StringToTabs(QStringLiteral("10, 20,word, -5 40"), tabs);
    ASSERT_EQ(tabs.size(), 3);
    EXPECT_EQ(TabsToString(tabs), QStringLiteral("10,20,40"));
    EXPECT_EQ(tabs.at(0).type, QTextOption::RightTab);
    EXPECT_EQ(tabs.at(2).delimiter, QLatin1Char(','));
    // Quotes around a number are stripped; empty text then removes every tab.
    StringToTabs(QStringLiteral("\"50\" 60"), tabs);
    EXPECT_EQ(TabsToString(tabs), QStringLiteral("50,60"));
    StringToTabs(QString(), tabs);
    EXPECT_TRUE(tabs.isEmpty());
    // With no existing tab to copy from, a new one is a left tab.
    StringToTabs(QStringLiteral("8"), tabs);
    EXPECT_EQ(tabs.at(0).type, QTextOption::LeftTab);
}

TEST(RichTextOperations, PicturesAreScaledDownToTheEditorOnly)
{
    // Too wide pictures keep their proportion: 800x600 in 400 becomes 400x300; in 1000 it stays
    // 800x600.
    EXPECT_EQ(InsertedPictureSize({800, 600}, 400), QSize(400, 300));
    EXPECT_EQ(InsertedPictureSize({800, 600}, 1000), QSize(800, 600));
    // Not laid out yet: the picture's own size, not a picture of no size.
    EXPECT_EQ(InsertedPictureSize({800, 600}, 0), QSize(800, 600));
    TRichTextDocument doc;
    // A null image inserts nothing and reports false.
    EXPECT_FALSE(InsertPicture(QTextCursor(&doc), QImage(), 400));
}

TEST(RichTextOperations, TheFormatComesFromTheFileName)
{
    const struct
    {
        const char *Name;
        int Format;
    } cases[] = {{"a.rvf", rffRichTextStream}, {"A.RTF", rffRTF},        {"x.docx", rffDOCX},      {"p.htm", rffHTML},
                 {"p.html", rffHTML},          {"r.md", rffMarkdown},    {"r.mdtxt", rffMarkdown}, {"t.txt", rffText},
                 {"noext", rffText},           {"dir.rtf/file", rffText}};
    // Extensions compare without case; only the last path part counts, so "dir.rtf/file" has no
    // extension and is read as text.
    for (const auto &c : cases) EXPECT_EQ(GetRichFileFormatByFileName(QString::fromUtf8(c.Name)), c.Format) << c.Name;
}

// ---- the editor's text in and out ------------------------------------------------------------------

TEST(RTFEditor, OkWritesTheTextBackCancelAndEscapeDiscardTheCloseBoxAsks)
{
    TRichTextDocument source;
    QTextCursor(&source).insertText(QStringLiteral("Stored"));
    // The encoded form a property holds; the editor is given and returns text in this form.
    const QString stored = GetEncodedRVFControlText(&source);

    QString text = stored;
    {
        // OK without edits still writes the text back, and ShowRTFEditor returns true.
        Dialogs d([](QDialog *) { return TfrmVLDialogTemplate::mrOK; });
        EXPECT_TRUE(ShowRTFEditor(text));
    }
    TRichTextDocument back;
    SetEncodedRVFText(&back, text);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Stored"));

    for (bool escape : {false, true}) {
        // Each round edits, then leaves by Cancel or Escape; the answer is whatever result the
        // editor then has.
        Dialogs d([&](QDialog *Dlg) {
            auto *e = qobject_cast<TfrmVLRTFEditor *>(Dlg);
            e->rve->insertPlainText(QStringLiteral("edit "));
            if (escape)
                QTest::keyClick(e, Qt::Key_Escape);
            else
                e->buttonCancel->click();
            return e->result();
        });
        QString t = stored;
        EXPECT_FALSE(ShowRTFEditor(t));
        EXPECT_EQ(t, stored);
        // No question is asked although the text was edited.
        EXPECT_TRUE(d.Messages.isEmpty());
    }

    auto e = editorWith({QStringLiteral("x")});
    e->rve->insertPlainText(QStringLiteral("changed"));
    int answer = mrNo;
    Dialogs d([&](QDialog *) { return answer; });
    // Result 0 before rejecting shows afterwards whether reject() closed the editor.
    e->setResult(0);
    e->reject();
    // The answer No to the question keeps the editor open with its result unchanged.
    EXPECT_EQ(e->result(), 0);
    ASSERT_EQ(d.Messages.size(), 1);
    EXPECT_EQ(d.Messages.at(0), QStringLiteral("Are you sure want to close the editor without saving your changes?"));
    answer = mrYes;
    e->reject();
    // Yes to the same question closes it as cancelled.
    EXPECT_EQ(e->result(), TfrmVLDialogTemplate::mrCancel);
}

TEST(RTFEditor, AStoredTextThatCannotBeReadIsKeptUnlessTheUserWritesANewOne)
{
    const QString broken = QStringLiteral("not a rich text %%%");
    QString text = broken;
    Dialogs d([](QDialog *Dlg) {
        return qobject_cast<TFormOurMessageDlg *>(Dlg) ? int(mrOk) : TfrmVLDialogTemplate::mrOK;
    });
    // The unreadable text is reported once and OK without edits returns false, so the caller keeps
    // the stored value.
    EXPECT_FALSE(ShowRTFEditor(text));
    EXPECT_EQ(text, broken);
    ASSERT_EQ(d.Messages.size(), 1);
    EXPECT_TRUE(d.Messages.at(0).contains(QStringLiteral("cannot be read")));

    Dialogs edit([](QDialog *Dlg) {
        if (auto *e = qobject_cast<TfrmVLRTFEditor *>(Dlg)) e->rve->insertPlainText(QStringLiteral("New"));
        return TfrmVLDialogTemplate::mrOK;
    });
    // Once the user writes something, OK returns true and the stored text is replaced.
    EXPECT_TRUE(ShowRTFEditor(text));
    EXPECT_NE(text, broken);
}

TEST(RTFEditor, TheInspectorOpensItForRichTextRows)
{
    // Rich text rows are known by name: DescriptionRTF has a dialog, and HeaderRTF maps to the
    // rich text key.
    EXPECT_TRUE(bool(FindPropertyDialog(PropertyDialogKeys::RichText, QStringLiteral("DescriptionRTF"))));
    EXPECT_EQ(TextDialogKeyFor(QStringLiteral("HeaderRTF")), PropertyDialogKeys::RichText);
}

// ---- character and paragraph commands ------------------------------------------------------------------

TEST(RTFEditor, CtrlBWhileTypingMakesTheNextCharactersBold)
{
    auto e = editorWith({QString()});
    e->show();
    // The window must be active for Ctrl+B to reach the bold action as a shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(e.get()));
    e->rve->setFocus();
    QTest::keyClicks(e->rve, QStringLiteral("ab"));
    QTest::keyClick(e->rve, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(e->rve, QStringLiteral("cd"));
    const QTextBlock b = block(e.get(), 0);
    ASSERT_EQ(b.text(), QStringLiteral("abcd"));
    QTextCursor c(b);
    // charFormat reads the character before the cursor: position 2 reads 'b', typed before Ctrl+B,
    // and 4 reads 'd' after it.
    c.setPosition(2);
    EXPECT_LT(c.charFormat().fontWeight(), QFont::DemiBold);
    c.setPosition(4);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(e->acFormatBold->isChecked());
}

TEST(RTFEditor, AMixedSelectionTakesTheOppositeOfTheCaretStyleEverywhere)
{
    auto e = editorWith({QStringLiteral("plain bold")});
    // "bold" (6 to 10) is made bold, then the whole line is selected with the caret at its end,
    // after the bold 'd'.
    select(e.get(), 6, 4);
    e->acFormatBold->trigger();
    select(e.get(), 0, 10);
    // The caret (at the end) is bold: bold goes everywhere.
    e->acFormatBold->trigger();
    // Position 1 reads 'p' and 8 reads 'o'; both end up below DemiBold, so with a bold caret the
    // toggle removed bold from the whole selection.
    for (int p : {1, 8}) {
        QTextCursor c(e->rve->document());
        c.setPosition(p);
        EXPECT_LT(c.charFormat().fontWeight(), QFont::DemiBold) << p;
    }
    select(e.get(), 0, 5);
    // Subscript toggles the same way: on, then off again with a second trigger.
    e->acFormatSubScript->trigger();
    EXPECT_EQ(e->rve->textCursor().charFormat().verticalAlignment(), QTextCharFormat::AlignSubScript);
    e->acFormatSubScript->trigger();
    EXPECT_EQ(e->rve->textCursor().charFormat().verticalAlignment(), QTextCharFormat::AlignNormal);
}

TEST(RTFEditor, IndentStepsStopAtTheirLimitsAndDisableThemselves)
{
    auto e = editorWith({QStringLiteral("one")});
    ChangeParagraphs(e->rve->textCursor(), [](QTextBlockFormat &F) { F.setLeftMargin(190); });
    // The margin was changed outside the editor's commands; ParaStyleToUI refreshes which indent
    // steps are enabled.
    e->ParaStyleToUI();
    ASSERT_TRUE(e->acIndentIncrease->isEnabled());
    e->acIndentIncrease->trigger();
    // From 190 the step ends at 200, the limit, and the action then disables itself; from 10 the
    // decrease ends at 0 the same way.
    EXPECT_EQ(block(e.get(), 0).blockFormat().leftMargin(), 200);
    EXPECT_FALSE(e->acIndentIncrease->isEnabled());
    ChangeParagraphs(e->rve->textCursor(), [](QTextBlockFormat &F) { F.setLeftMargin(10); });
    e->ParaStyleToUI();
    e->acIndentDecrease->trigger();
    EXPECT_EQ(block(e.get(), 0).blockFormat().leftMargin(), 0);
    EXPECT_FALSE(e->acIndentDecrease->isEnabled());
}

TEST(RTFEditor, EachParagraphCommandIsOneUndoStep)
{
    auto e = editorWith({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    e->rve->selectAll();
    e->acTextAlignCenter->trigger();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(block(e.get(), i).blockFormat().alignment(), Qt::AlignHCenter);
    e->acIndentIncrease->trigger();
    // The first undo takes back only the indent and the second only the alignment; the text itself
    // never changes.
    e->acUndo->trigger();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(block(e.get(), i).blockFormat().leftMargin(), 0) << i;
    EXPECT_EQ(block(e.get(), 2).blockFormat().alignment(), Qt::AlignHCenter);
    e->acUndo->trigger();
    for (int i = 0; i < 3; ++i) EXPECT_NE(block(e.get(), i).blockFormat().alignment(), Qt::AlignHCenter) << i;
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("one\ntwo\nthree"));
}

// ---- lists ----------------------------------------------------------------------------------------------------

TEST(RTFEditor, ListKindsContinueEqualListsAndChangeOnlyTheirOwnList)
{
    auto e = editorWith({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("gap"),
                         QStringLiteral("d"), QStringLiteral("e")});
    // Positions 0 to 3 cover "a", its break and "b", so blocks 0 and 1 become a numbered list.
    select(e.get(), 0, 3);
    e->acRTFListNumbers->trigger();
    // The caret alone in "c": numbering there joins the existing list instead of starting again at
    // 1.
    e->SetSelectionStart(block(e.get(), 2).position());
    e->acRTFListNumbers->trigger();
    ASSERT_TRUE(block(e.get(), 2).textList());
    EXPECT_EQ(block(e.get(), 2).textList(), block(e.get(), 0).textList()) << "the numbering goes on";
    EXPECT_EQ(block(e.get(), 2).textList()->itemText(block(e.get(), 2)), QStringLiteral("3."));
    // Choosing the current kind again changes nothing.
    const QTextList *numbers = block(e.get(), 0).textList();
    e->acRTFListNumbers->trigger();
    EXPECT_EQ(block(e.get(), 0).textList(), numbers);

    // Three characters from "d" reach into "e", so these two get bullets, in a list of their own.
    select(e.get(), block(e.get(), 4).position(), 3);
    e->acRTFListBullets->trigger();
    EXPECT_EQ(e->CurrentListInEditor(), TEditCommand::PARA_LIST_BULLETS);
    e->SetSelectionStart(0);
    // With the caret in block 0, the new kind changes the style of that list only; block 4's
    // bullets stay discs.
    e->acRTFListSmallRoman->trigger();
    EXPECT_EQ(block(e.get(), 1).textList()->format().style(), QTextListFormat::ListLowerRoman);
    EXPECT_EQ(block(e.get(), 4).textList()->format().style(), QTextListFormat::ListDisc) << "the other list stays";

    // The quick button removes the list at the caret, and starts the last kind outside one.
    e->acRTFListQuckAction->trigger();
    EXPECT_FALSE(block(e.get(), 0).textList());
    e->acRTFListQuckAction->trigger();
    EXPECT_EQ(block(e.get(), 0).textList()->format().style(), QTextListFormat::ListLowerRoman);
}

TEST(RTFEditor, ListIndentsKeepTheGapBetweenMarkerAndText)
{
    auto e = editorWith({QStringLiteral("item")});
    e->acRTFListBullets->trigger();
    QTextList *list = block(e.get(), 0).textList();
    ASSERT_TRUE(list);
    // A fresh bullet list has the marker at 0 and the text at 20; the decrease can't go below 0.
    EXPECT_FALSE(e->acIndentDecrease->isEnabled()) << "marker 0, text 20: no step out";
    // Increase moves marker and text together by 20, keeping the gap of 20.
    e->acIndentIncrease->trigger();
    TListLevel l = ListLevelOf(list->format());
    EXPECT_EQ(l.MarkerIndent, 20);
    EXPECT_EQ(l.LeftIndent, 40);
    e->acIndentDecrease->trigger();
    // The second decrease finds the marker at 0 already and changes nothing.
    e->acIndentDecrease->trigger();
    l = ListLevelOf(list->format());
    EXPECT_EQ(l.MarkerIndent, 0);
    EXPECT_EQ(l.LeftIndent, 20);
    l.LeftIndent = 190;
    l.MarkerIndent = 170;
    ChangeListLevel(list, l);
    // From text at 190 only 10 is left to the 200 limit: both move by 10, so the gap stays 20 and
    // increase turns off.
    e->acIndentIncrease->trigger();
    l = ListLevelOf(list->format());
    EXPECT_EQ(l.LeftIndent, 200);
    EXPECT_EQ(l.MarkerIndent, 180);
    EXPECT_FALSE(e->acIndentIncrease->isEnabled());
}

TEST(ListStyleDialog, AnyMarkerFormatShowsLiterallyAndSurvivesASave)
{
    for (const char *format : {"%", "%5:s", "%d%d", "<%0:s>"}) {
        auto e = editorWith({QStringLiteral("one"), QStringLiteral("two")});
        e->rve->selectAll();
        e->acRTFListNumbers->trigger();
        QString sample;
        Dialogs d([&](QDialog *Dlg) {
            auto *f = qobject_cast<TfrmVeltoraEditListStyle *>(Dlg);
            f->edMarkerFormat->setText(QString::fromUtf8(format));
            // setText sends no textEdited signal, so it is emitted by hand, as typing would.
            Q_EMIT f->edMarkerFormat->textEdited(f->edMarkerFormat->text());
            sample = f->lbMarkerSample->text();
            return TfrmVLDialogTemplate::mrOK;
        });
        e->acRTFListEditStyle->trigger();
        // The sample shows markers 1 and 2 with three spaces between; only "<%0:s>" holds a
        // placeholder, the other formats show exactly as typed.
        const QString expected =
                QString::fromUtf8(format) == QStringLiteral("<%0:s>")
                        ? QStringLiteral("<1>   <2>")
                        : QString::fromUtf8(format) + QStringLiteral("   ") + QString::fromUtf8(format);
        EXPECT_EQ(sample, expected);
        // Painting runs with the unusual format before the text is encoded and read back, where
        // FormatString must survive.
        e->rve->viewport()->repaint();
        TRichTextDocument back;
        SetEncodedRVFText(&back, e->EncodedText());
        EXPECT_EQ(ListLevelOf(back.begin().textList()->format()).FormatString, QString::fromUtf8(format));
    }
}

TEST(ListStyleDialog, OkWithoutEditsKeepsAListKindItDoesNotOfferAndCancelKeepsAll)
{
    TListLevel square;
    square.Type = QTextListFormat::ListSquare;
    square.StartFrom = 5;
    square.MarkerAlignment = 2;
    // OK untouched and Cancel both keep the square kind, its start and its marker alignment; only
    // OK returns true.
    for (int answer : {TfrmVLDialogTemplate::mrOK, TfrmVLDialogTemplate::mrCancel}) {
        TListLevel l = square;
        Dialogs d([&](QDialog *) { return answer; });
        EXPECT_EQ(EditRTFListStyle(l), answer == TfrmVLDialogTemplate::mrOK);
        EXPECT_EQ(l.Type, QTextListFormat::ListSquare);
        EXPECT_EQ(l.StartFrom, 5);
        EXPECT_EQ(l.MarkerAlignment, 2);
    }
    TListLevel l = square;
    Dialogs d([](QDialog *Dlg) {
        auto *f = qobject_cast<TfrmVeltoraEditListStyle *>(Dlg);
        // setCurrentIndex sends no activated signal, so it is emitted as a user pick would; index
        // 4 gives lower roman here.
        f->popListType->setCurrentIndex(4);
        Q_EMIT f->popListType->activated(4);
        f->spinStartFrom->setValue(3);
        // Starting at 3 with the format "%0:s." set below, the sample shows items 3 and 4: "iii."
        // and "iv.".
        EXPECT_EQ(f->lbMarkerSample->text(), QStringLiteral("iii.   iv."));
        return TfrmVLDialogTemplate::mrOK;
    });
    l.FormatString = QStringLiteral("%0:s.");
    EXPECT_TRUE(EditRTFListStyle(l));
    EXPECT_EQ(l.Type, QTextListFormat::ListLowerRoman);
    EXPECT_EQ(l.StartFrom, 3);
}

// ---- the paragraph dialog -------------------------------------------------------------------------------------

TEST(ParagraphStyleDialog, OnlyChangedValuesAreWrittenAndIndentsAreClamped)
{
    QTextBlockFormat f;
    f.setAlignment(Qt::AlignJustify | Qt::AlignAbsolute);
    f.setLeftMargin(300);
    f.setTextIndent(-30);
    f.setTabPositions({{10, QTextOption::RightTab}});
    {
        QTextBlockFormat g = f;
        Dialogs d([](QDialog *) { return TfrmVLDialogTemplate::mrOK; });
        // OK without touching a field writes nothing, so even values the dialog can't show, like
        // AlignAbsolute, stay.
        EXPECT_TRUE(EditRTFParaStyle(g));
        EXPECT_EQ(g, f) << "nothing changed, nothing written";
    }
    QTextBlockFormat g = f;
    Dialogs d([](QDialog *Dlg) {
        auto *p = qobject_cast<TfrmVeltoraEditParaStyle *>(Dlg);
        EXPECT_EQ(p->spinFirstIndent->value(), -30);
        // A left margin of 300 shows as 200, yet it is written back only if changed.
        EXPECT_EQ(p->spinLeftIndent->value(), 200);
        p->spinFirstIndent->setValue(-500);
        p->SpinRightIndent->setValue(15);
        p->edTabs->setText(QStringLiteral("10, 30"));
        Q_EMIT p->edTabs->textEdited(p->edTabs->text());
        return TfrmVLDialogTemplate::mrOK;
    });
    EXPECT_TRUE(EditRTFParaStyle(g));
    // The -500 typed comes back as -200; the left margin stays 300 because it wasn't edited, and
    // tabs 10 and 30 keep the first tab's right kind.
    EXPECT_EQ(g.textIndent(), -200);
    EXPECT_EQ(g.rightMargin(), 15);
    EXPECT_EQ(g.leftMargin(), 300);
    EXPECT_EQ(g.alignment(), f.alignment());
    EXPECT_EQ(TabsToString(g.tabPositions()), QStringLiteral("10,30"));
    EXPECT_EQ(g.tabPositions().at(0).type, QTextOption::RightTab);

    QTextBlockFormat cancelled = f;
    Dialogs c([](QDialog *Dlg) {
        qobject_cast<TfrmVeltoraEditParaStyle *>(Dlg)->spinLeftIndent->setValue(5);
        return TfrmVLDialogTemplate::mrCancel;
    });
    // Cancel returns false and leaves the format as it was despite the edit.
    EXPECT_FALSE(EditRTFParaStyle(cancelled));
    EXPECT_EQ(cancelled, f);
}

TEST(RTFEditor, TheParagraphDialogAppliesItsChangesToEverySelectedParagraphAsOneStep)
{
    auto e = editorWith({QStringLiteral("one"), QStringLiteral("two")});
    // Only block 0, where the caret starts, is right-aligned, so the two selected blocks differ in
    // alignment.
    ChangeParagraphs(e->rve->textCursor(), [](QTextBlockFormat &F) { F.setAlignment(Qt::AlignRight); });
    e->rve->selectAll();
    Dialogs d([](QDialog *Dlg) {
        qobject_cast<TfrmVeltoraEditParaStyle *>(Dlg)->spinSpaceAfter->setValue(12);
        return TfrmVLDialogTemplate::mrOK;
    });
    e->acEditParaStyle->trigger();
    EXPECT_EQ(block(e.get(), 0).blockFormat().bottomMargin(), 12);
    EXPECT_EQ(block(e.get(), 1).blockFormat().bottomMargin(), 12);
    // Alignment differs across the selection and isn't written to either block; only the space
    // after is.
    EXPECT_EQ(block(e.get(), 0).blockFormat().alignment(), Qt::AlignRight);
    EXPECT_NE(block(e.get(), 1).blockFormat().alignment(), Qt::AlignRight) << "no silent change of alignment";
    // One undo takes the space back from both blocks.
    e->acUndo->trigger();
    EXPECT_EQ(block(e.get(), 1).blockFormat().bottomMargin(), 0);
}

// ---- links and pictures ---------------------------------------------------------------------------------------

TEST(RTFEditor, LinksAreMadeEditedAndRemovedWithTheirColourGivenBack)
{
    auto e = editorWith({QStringLiteral("go to site now")});
    // "site" (6 to 10) gets a red foreground before it becomes a link.
    select(e.get(), 6, 4);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    e->rve->mergeCurrentCharFormat(red);
    QString shown;
    QString answer = QStringLiteral("https://example.org");
    Dialogs d([&](QDialog *Dlg) {
        auto *u = qobject_cast<TfrmVeltoraInsertURL *>(Dlg);
        shown = u->URL() + QLatin1Char('|') + u->windowTitle();
        u->edURL->setText(answer);
        return TfrmVLDialogTemplate::mrOK;
    });
    e->acInsertURL->trigger();
    // A new link opens with only the default protocol in the field and the insert title.
    EXPECT_EQ(shown, QStringLiteral("https://|Insert URL"));
    QTextCursor c(e->rve->document());
    // Position 8 reads 'i' inside "site": the link is blue and underlined.
    c.setPosition(8);
    EXPECT_EQ(c.charFormat().anchorHref(), answer);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_TRUE(c.charFormat().fontUnderline());
    // Typing right behind the link is no part of it.
    e->SetSelectionStart(10);
    e->rve->insertPlainText(QStringLiteral("!"));
    c.setPosition(11);
    EXPECT_FALSE(c.charFormat().isAnchor());
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(200, 0, 0));
    e->SourceReplace(10, 1, QString());

    // The caret inside the link: the whole link is edited; an empty target removes it.
    e->SetSelectionStart(7);
    answer.clear();
    e->acInsertURL->trigger();
    EXPECT_EQ(shown, QStringLiteral("https://example.org|Edit URL"));
    // With the caret at 7, the whole link from 6 to 10 is selected and edited.
    EXPECT_EQ(e->GetSelectionStart(), 6);
    EXPECT_EQ(e->GetSelectionLength(), 4);
    c.setPosition(8);
    EXPECT_FALSE(c.charFormat().isAnchor());
    // The empty target removed the link and gave back red without an underline.
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(200, 0, 0));
    EXPECT_FALSE(c.charFormat().fontUnderline());
    c.setPosition(3);
    // Position 3 reads the space at 2, which never had a foreground.
    EXPECT_FALSE(c.charFormat().hasProperty(QTextFormat::ForegroundBrush)) << "text outside the link untouched";

    // Without a selection the address is inserted as its own link.
    e->SetSelectionStart(14);
    answer = QStringLiteral("mailto:team@example.org");
    e->acInsertURL->trigger();
    // At 14, the end, the address itself is inserted as text and made a link; position 20 reads
    // one of its characters.
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("go to site nowmailto:team@example.org"));
    c.setPosition(20);
    EXPECT_EQ(c.charFormat().anchorHref(), answer);
    EXPECT_FALSE(e->rve->currentCharFormat().isAnchor()) << "typing goes on outside the link";
}

TEST(InsertURLDialog, TheProtocolPickerSwapsTheSchemeAndAnEmptyURLComesBack)
{
    TfrmVeltoraInsertURL f;
    f.edURL->setText(QStringLiteral("https://example.org/path"));
    // pbProtocolChange is called directly as the picker's handler; the field's scheme is swapped
    // for the picker's, here "mailto:".
    f.pbProtocol->setCurrentIndex(2);
    f.pbProtocolChange();
    EXPECT_EQ(f.URL(), QStringLiteral("mailto:example.org/path"));
    QString url = QStringLiteral("https://x.org");
    Dialogs d([](QDialog *Dlg) {
        qobject_cast<TfrmVeltoraInsertURL *>(Dlg)->edURL->clear();
        return TfrmVLDialogTemplate::mrOK;
    });
    // OK with an emptied field still returns true and hands back an empty URL, the case the editor
    // takes as removing a link.
    EXPECT_TRUE(EnterURL(url));
    EXPECT_TRUE(url.isEmpty());
}

TEST(RTFEditor, APictureIsScaledToTheEditorAndItsAlignmentCanBeChanged)
{
    auto e = editorWith({QString()});
    e->resize(900, 600);
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    // A 400 px wide line.
    e->rve->setFixedWidth(e->rve->width() + 400 - e->EditorLineWidth());
    // Processing events lets the new width take effect before it is checked.
    QApplication::processEvents();
    ASSERT_EQ(e->EditorLineWidth(), 400);
    QImage picture(800, 600, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(e->InsertGraphic(picture));
    select(e.get(), 0, 1);
    QTextImageFormat f = SelectedPicture(e->rve->textCursor());
    ASSERT_TRUE(f.isValid());
    // 800x600 on a 400 px line comes in at 400x300; its vertical alignment property starts at 4.
    EXPECT_EQ(QSize(int(f.width()), int(f.height())), QSize(400, 300));
    EXPECT_EQ(f.intProperty(RichTextProperty::PictureVAlign), 4);
    EXPECT_TRUE(e->acImageVAlign->isEnabled());
    // Action 2 sets alignment value 2, which maps to AlignTop and checks that action.
    e->VAlignActions.at(2)->trigger();
    select(e.get(), 0, 1);
    f = SelectedPicture(e->rve->textCursor());
    EXPECT_EQ(f.intProperty(RichTextProperty::PictureVAlign), 2);
    EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignTop);
    EXPECT_TRUE(e->VAlignActions.at(2)->isChecked());
    // The picture travels with the text.
    TRichTextDocument back;
    SetEncodedRVFText(&back, e->EncodedText());
    const QTextImageFormat kept = [&] {
        for (const QTextFormat &x : back.allFormats())
            if (x.isImageFormat()) return x.toImageFormat();
        return QTextImageFormat();
    }();
    // The encoded text keeps the image at its own 800x600, not at the 400x300 shown.
    EXPECT_EQ(back.resource(QTextDocument::ImageResource, QUrl(kept.name())).value<QImage>().size(), QSize(800, 600));
}

// ---- search and files -------------------------------------------------------------------------------------------

TEST(RTFEditor, ReplaceAllEndsAndKeepsTheFormattingAroundIt)
{
    auto e = editorWith({QStringLiteral("a cat, a cat"), QStringLiteral("cat")});
    select(e.get(), 2, 3);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    e->rve->mergeCurrentCharFormat(bold);
    // Entire scope: matches before the caret at 5 are replaced too.
    setOptions({O::OriginEntireScope});
    e->SetSelectionStart(5);
    EXPECT_TRUE(e->DoFindInCode(QStringLiteral("cat"), QStringLiteral("cats"), true, true));
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("a cats, a cats\ncats"));
    QTextCursor c(e->rve->document());
    c.setPosition(3);
    // Position 3 reads 'c' of the first "cats", which keeps the bold of the "cat" it replaced.
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    e->acUndo->trigger();
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("a cat, a cat\ncat")) << "one undo step";
}

TEST(RTFEditor, BackwardSearchOfTheEntireScopeStartsAtTheEndAndSelectionsAreCharacters)
{
    // The second paragraph starts at 6; its first letter is one character, so its "one" starts at
    // 8.
    auto e = editorWith({QStringLiteral("x one"), QStringLiteral("\u0436 one")});
    setOptions({O::Backward, O::OriginEntireScope});
    e->SetSelectionStart(0);
    // Backward over the entire scope ignores the caret at 0 and begins at the end.
    ASSERT_TRUE(e->DoFindInCode(QStringLiteral("one"), QString(), false, false));
    EXPECT_EQ(e->GetSelectionStart(), 8);
    EXPECT_EQ(e->GetSelectionLength(), 3);
    setOptions({O::Backward});
    ASSERT_TRUE(e->DoFindInCode(QStringLiteral("one"), QString(), false, false));
    // Without entire scope, backward goes on from the last match at 8 and finds 2.
    EXPECT_EQ(e->GetSelectionStart(), 2);
    EXPECT_FALSE(e->DoFindInCode(QStringLiteral("missing"), QString(), false, false));
    // A failed search leaves Find Next enabled.
    EXPECT_TRUE(e->ActionCodeEditorFindNext->isEnabled());
}

namespace {
// A text with what breaks lines in a rich text: paragraphs, a line break, a table, a
// list, a picture and no-break spaces.
void fillWithEveryBreak(QTextDocument *Document)
{
    QTextCursor c(Document);
    // U+2028 breaks the line inside a paragraph; U+00A0 is a no-break space.
    c.insertText(QStringLiteral("One cat\u2028Cat two\u00a0cat"));
    c.insertBlock();
    c.insertTable(2, 2);
    for (const char *cell : {"cat", "concat", "CAT", "cat."}) {
        c.insertText(QString::fromLatin1(cell));
        // Text goes into the current cell, then the cursor moves on to the next of the four cells.
        c.movePosition(QTextCursor::NextCell);
    }
    // End leaves the table, so the list follows it.
    c.movePosition(QTextCursor::End);
    c.insertList(QTextListFormat::ListDecimal);
    c.insertText(QStringLiteral("cat "));
    c.insertImage(QImage(4, 4, QImage::Format_RGB32));
    c.insertText(QStringLiteral(" cat"));
    c.insertBlock();
    c.insertText(QStringLiteral("last cat"));
}
} // namespace

TEST(RTFEditor, PiecesOfTheTextReadAsThePlainText)
{
    QTextDocument document;
    fillWithEveryBreak(&document);
    const QString plain = document.toPlainText();
    // characterCount includes the final paragraph separator that toPlainText leaves out.
    ASSERT_EQ(plain.size(), document.characterCount() - 1);
    // Starts run one past both ends; the expected piece clamps start at 0 and end at the text's
    // size, so start -1 with length 2 gives mid(0, 1).
    for (int start = -1; start <= plain.size() + 1; ++start)
        for (int length : {0, 1, 2, 5, 13, 1000})
            ASSERT_EQ(PlainTextPiece(&document, start, length),
                      plain.mid(qMax(start, 0), qMax(0, qMin(start + length, int(plain.size())) - qMax(start, 0))))
                    << start << " " << length;
}

TEST(RTFEditor, FindNextFindsWhatASearchOfTheWholeTextFinds)
{
    const QList<TFindInCodeOptions> optionSets{
            {},
            {O::CaseSensitive},
            {O::WholeWord},
            {O::WholeWord, O::CaseSensitive},
            {O::WrapAtEnd},
            {O::Backward},
            {O::Backward, O::WrapAtEnd, O::WholeWord},
            {O::OriginEntireScope},
    };
    for (const auto &set : optionSets) {
        auto e = editorWith({});
        fillWithEveryBreak(e->rve->document());
        setOptions(set);
        const QString plain = e->rve->toPlainText();
        // Backward searches start at the end and the others at 0, for the editor and the reference
        // search alike.
        int start = set.Contains(O::Backward) ? int(plain.size()) : 0;
        e->SetSelectionStart(start);
        TTextSelection selection{start, 0};
        // Up to the twentieth Find Next: every step finds where the whole text's search does.
        for (int step = 0; step < 20; ++step) {
            // SearchTextInCode over the plain text is the reference; the 20 steps bound the option
            // sets that wrap and never run out.
            const int expected = SearchTextInCode(plain, selection, QStringLiteral("cat"), set);
            const bool found = e->DoFindInCode(QStringLiteral("cat"), QString(), false, false);
            ASSERT_EQ(found, expected >= 0) << step;
            if (!found) break;
            ASSERT_EQ(e->GetSelectionStart(), expected) << step;
            ASSERT_EQ(e->GetSelectionLength(), 3);
            // The next reference search starts from the match just selected, as Find Next does.
            selection = {expected, 3};
        }
    }
    // The options are shared settings, so they are reset for the tests that follow.
    setOptions({});
}

TEST(RTFEditor, ALongLoadedFileIsLaidOutFromItsFirstScreenOnAndTheRestWhileTheEditorWaits)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("long.docx"));
    {
        TRichTextDocument source;
        QTextCursor c(&source);
        // 3000 paragraphs, far more than the editor's first screen shows.
        for (int i = 0; i < 3000; ++i) {
            if (i) c.insertBlock();
            c.insertText(QStringLiteral("Paragraph %1 of a long text that fills the editor").arg(i));
        }
        SaveRichTextFile(&source, file);
    }
    auto e = editorWith({QStringLiteral("keep me")});
    e->resize(600, 400);
    e->show();
    // Scrolled down in a long text of its own before.
    e->rve->setPlainText(QStringLiteral("line\n").repeated(500));
    e->rve->verticalScrollBar()->setValue(e->rve->verticalScrollBar()->maximum());
    // File dialogs are answered with the saved file; the guard puts the earlier runner back
    // however the test ends.
    const TFileDialogRunner previous = SetFileDialogRunner([&](const TFileDialogRequest &) { return file; });
    const auto restore = qScopeGuard([&] { SetFileDialogRunner(previous); });
    e->acRTFEditorLoadFile->trigger();
    QTextDocument *doc = e->rve->document();
    ASSERT_EQ(doc->blockCount(), 3000);
    EXPECT_EQ(e->GetSelectionStart(), 0);
    EXPECT_EQ(e->rve->verticalScrollBar()->value(), 0) << "the view shows the caret";
    EXPECT_GT(doc->firstBlock().layout()->lineCount(), 0);
    // Right after loading, only the start has been laid out.
    EXPECT_EQ(doc->lastBlock().layout()->lineCount(), 0) << "the whole text was laid out at once";
    QElapsedTimer waited;
    waited.start();
    // Up to 30 s of event processing, until the last paragraph has lines.
    while (doc->lastBlock().layout()->lineCount() == 0 && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GT(doc->lastBlock().layout()->lineCount(), 0) << "the rest is laid out while the editor waits";
}

TEST(RTFEditor, AFailedLoadKeepsTheDocumentAndAFailedSaveIsReported)
{
    QTemporaryDir dir;
    auto e = editorWith({QStringLiteral("keep me")});
    QString chosen = dir.filePath(QStringLiteral("missing.rtf"));
    const TFileDialogRunner previous = SetFileDialogRunner([&](const TFileDialogRequest &) { return chosen; });
    const auto restore = qScopeGuard([&] { SetFileDialogRunner(previous); });
    Dialogs d([](QDialog *) { return int(mrOk); });
    // Loading a missing file reports one message and leaves both the text and the modified flag
    // alone.
    e->acRTFEditorLoadFile->trigger();
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("keep me"));
    EXPECT_FALSE(e->Modified());
    ASSERT_EQ(d.Messages.size(), 1);

    chosen = dir.filePath(QStringLiteral("no-such-folder/out.rtf"));
    // The folder doesn't exist, so the save fails with a second message.
    e->acRTFEditorSaveToFile->trigger();
    ASSERT_EQ(d.Messages.size(), 2);
    EXPECT_TRUE(d.Messages.at(1).contains(QStringLiteral("cannot be saved")));

    // A good save and load round trip through a file, in each format's own way.
    for (const char *name : {"doc.rtf", "doc.rvf", "doc.docx", "doc.html", "doc.txt", "doc.md"}) {
        chosen = dir.filePath(QString::fromUtf8(name));
        e->acRTFEditorSaveToFile->trigger();
        auto other = editorWith({QStringLiteral("old")});
        other->acRTFEditorLoadFile->trigger();
        EXPECT_TRUE(other->rve->toPlainText().contains(QStringLiteral("keep me"))) << name;
        EXPECT_TRUE(other->Modified()) << name;
    }
    // No successful save or load added a message.
    EXPECT_EQ(d.Messages.size(), 2);
    QFile text(dir.filePath(QStringLiteral("doc.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().startsWith("\xEF\xBB\xBFkeep me"));
}

TEST(RTFEditor, WhatQtDoesNotDrawOfAListIsKeptInTheTextAndTheExports)
{
    auto e = editorWith({QStringLiteral("one"), QStringLiteral("two")});
    e->rve->selectAll();
    e->acRTFListNumbers->trigger();
    QTextList *list = block(e.get(), 0).textList();
    TListLevel l = ListLevelOf(list->format());
    l.StartFrom = 5;
    l.MarkerAlignment = 1;
    l.MarkerIndent = 10;
    l.LeftIndent = 40;
    l.FormatString = QStringLiteral("(%0:s)");
    // ChangeListLevel writes all five values to the list's format, including those Qt's own list
    // drawing ignores.
    ChangeListLevel(list, l);

    TRichTextDocument back;
    SetEncodedRVFText(&back, e->EncodedText());
    // The editor's encoded text keeps all five values.
    const TListLevel kept = ListLevelOf(back.begin().textList()->format());
    EXPECT_EQ(kept.StartFrom, 5);
    EXPECT_EQ(kept.MarkerAlignment, 1);
    EXPECT_EQ(kept.MarkerIndent, 10);
    EXPECT_EQ(kept.LeftIndent, 40);
    EXPECT_EQ(kept.FormatString, QStringLiteral("(%0:s)"));

    // From RTF and DOCX only the start is read back; the other values are checked in the RTF text
    // itself.
    const QByteArray rtf = WriteRichText(e->rve->document(), rffRTF);
    EXPECT_TRUE(rtf.contains("\\leveljc2\\leveljcn2")) << "right-aligned marker";
    EXPECT_TRUE(rtf.contains("\\levelstartat5"));
    EXPECT_TRUE(rtf.contains("{\\leveltext\\'03(\\'00);}"));
    EXPECT_TRUE(rtf.contains("\\fi-450\\li600"));
    const std::unique_ptr<TRichTextDocument> fromRtf = ReadRichText(rtf, rffRTF);
    EXPECT_EQ(fromRtf->begin().textList()->format().intProperty(RichTextProperty::ListStartFrom), 5);

    const std::unique_ptr<TRichTextDocument> fromDocx =
            ReadRichText(WriteRichText(e->rve->document(), rffDOCX), rffDOCX);
    EXPECT_EQ(fromDocx->begin().textList()->format().intProperty(RichTextProperty::ListStartFrom), 5);
}

TEST(RTFEditor, CopyAndPasteKeepFormattingAndPictures)
{
    auto from = editorWith({QStringLiteral("bold words")});
    select(from.get(), 0, 4);
    from->acFormatBold->trigger();
    from->SetSelectionStart(10);
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // Width 0 inserts the picture at its own 30x20.
    ASSERT_TRUE(InsertPicture(from->rve->textCursor(), picture, 0));
    from->rve->selectAll();
    // The copy action is enabled by hand before it is triggered.
    from->ActionClipboardCopyText->setEnabled(true);
    from->ActionClipboardCopyText->trigger();

    auto to = editorWith({QStringLiteral("x")});
    to->SetSelectionStart(1);
    ASSERT_TRUE(to->rve->canPaste());
    // Pasted at 1, the copied text follows 'x' and the picture comes last as the object character,
    // at 11.
    to->rve->paste();
    EXPECT_EQ(to->rve->toPlainText(), QStringLiteral("xbold words") + QChar(QChar::ObjectReplacementCharacter));
    QTextCursor c(to->rve->document());
    // Position 3 reads 'o' of the pasted "bold"; position 12 reads the picture at 11.
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    c.setPosition(12);
    const QTextImageFormat f = c.charFormat().toImageFormat();
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(to->rve->document()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>().size(),
              QSize(30, 20));
}
