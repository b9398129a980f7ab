// The dialog base, the search, the text and code editor, the find dialog and the
// code page's round trip, offscreen.
#include "TestSupport.h"

#include "app/StudioDialogs.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraFindDialog.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "editors/TextSearch.h"
#include "editors/_VeltoraSetPropertyEditor.h"
#include "editors/_VeltoraTextEditor.h"
#include "pages/code/CodePage.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "shell/_VeltoraStudioMain.h"

#include "controls/TextSettings.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using O = TFindInCodeOption;

namespace {
// Counts the events of one type that Watched gets while When holds.
class TEventCounter final : public QObject
{
public:
    // The filter is installed on Watched in the constructor and stays for the counter's lifetime.
    TEventCounter(QObject *Watched, QEvent::Type Type, std::function<bool()> When) : FType(Type), FWhen(std::move(When))
    {
        Watched->installEventFilter(this);
    }
    int Count = 0;

protected:
    bool eventFilter(QObject *, QEvent *Event) override
    {
        // When is asked at the moment each event arrives, so only events during a chosen phase are
        // counted. Returning false lets every event through unchanged.
        if (Event->type() == FType && FWhen()) ++Count;
        return false;
    }

private:
    QEvent::Type FType;
    std::function<bool()> FWhen;
};

// Answers every dialog the code runs; records the message boxes' texts.
struct DialogAnswers
{
    // The runner closure refers to this object, so message texts land in this instance's Messages.
    // The destructor restores the runner that was replaced.
    explicit DialogAnswers(std::function<int(QDialog *)> Answer)
    {
        FPrevious = SetStudioDialogRunner([this, Answer](QDialog *d) {
            // Only message boxes are recorded. Every dialog, recorded or not, still gets Answer's
            // result.
            if (auto *box = qobject_cast<TFormOurMessageDlg *>(d)) Messages.append(box->LabelMessageText->text());
            return Answer(d);
        });
    }
    ~DialogAnswers() { SetStudioDialogRunner(FPrevious); }
    QStringList Messages;
    TStudioDialogRunner FPrevious;
};

void setOptions(std::initializer_list<O> Options)
{
    // Replaces the whole stored option set, so options from an earlier call do not carry over.
    StudioAppSettings()->FindInCodeSettings()->SetFindInCodeOptions(TFindInCodeOptions(Options));
}
} // namespace

TEST(DialogTemplate, EnterAnswersOKEscapeAndCloseBoxCancel)
{
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), -1}) {
        TfrmVLDialogTemplate d;
        d.show();
        // exec() blocks, so the key press or close is queued to run once its event loop is going.
        QTimer::singleShot(0, &d, [&] {
            if (key < 0)
                d.close();
            else
                QTest::keyClick(&d, Qt::Key(key));
        });
        // Return gives 1 (OK); Escape and the close box (key -1) give 2 (Cancel).
        const int expected = key == Qt::Key_Return ? 1 : 2;
        EXPECT_EQ(d.exec(), expected) << key;
    }
    TfrmVLDialogTemplate d;
    // OK being the default button is what lets Return answer OK.
    EXPECT_TRUE(d.buttonOK->isDefault());
    EXPECT_EQ(d.windowTitle(), "<>");
}

TEST(DialogTemplate, StoredPositionsAreKeptOnTheScreens)
{
    // Two screens side by side: the second spans x 1920..3200 and y 0..1024.
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct Case
    {
        QRect In, Out;
    } cases[] = {
            {{100, 100, 400, 300}, {100, 100, 400, 300}},   // inside: unchanged
            {{-500, -50, 400, 300}, {0, 0, 400, 300}},      // left of and above everything
            {{5000, 900, 400, 300}, {2800, 724, 400, 300}}, // far right: onto the nearest screen
            {{3000, 100, 400, 300}, {2800, 100, 400, 300}}, // mostly on the second screen
            {{10, 10, 3000, 2000}, {0, 0, 1920, 1080}},     // larger than its screen: shrunk
    };
    for (const Case &c : cases) EXPECT_EQ(ClampRectToScreens(c.In, screens), c.Out) << c.In.x();
    // With no screens, nothing is clamped and the rect comes back as given.
    EXPECT_EQ(ClampRectToScreens({-500, 0, 10, 10}, {}), QRect(-500, 0, 10, 10));
}

namespace {
struct SearchCase
{
    QString Text, What;
    int SelStart, SelLength;
    std::initializer_list<O> Options;
    // Start of the expected match in Text, or -1 when nothing is found.
    int Found;
};
// Finds from a selection under every option, as both the text search and the editor run it.
const SearchCase searchCases[] = {
        {"alpha beta alpha", "alpha", 16, 0, {O::WrapAtEnd}, 0}, // wraps from the end
        {"alpha beta alpha", "alpha", 16, 0, {}, -1},            // no wrap: not found
        {"alpha beta alpha", "alpha", 0, 5, {}, 11},             // selected match: moves on
        {"alpha beta alpha", "ALPHA", 1, 0, {}, 11},             // case-insensitive
        {"alpha beta alpha", "ALPHA", 0, 0, {O::CaseSensitive}, -1},
        {"Привет мир ПРИВЕТ", "привет", 1, 0, {}, 11},                             // Cyrillic
        {"café CAFÉ", "CAFÉ", 0, 4, {}, 5},                                        // accented, after the selection
        {"cat concat cat", "cat", 1, 0, {O::WholeWord}, 11},                       // whole words only
        {"one two one two", "two", 12, 0, {O::Backward}, 4},                       // backwards: last before the caret
        {"one two one two", "one", 0, 0, {O::Backward, O::WrapAtEnd}, 8},          // backwards wrap
        {"one two one two", "two", 0, 7, {O::SelectedTextOnly}, 4},                // inside the selection
        {"one two one two", "two", 0, 3, {O::SelectedTextOnly, O::WrapAtEnd}, -1}, // never wraps out of it
        {"one two one two", "one", 9, 0, {O::OriginEntireScope}, 0},               // entire scope
        {"word at end", "end", 0, 0, {}, 8},                                       // ends at the last character
        {"one\ntwo\none\ntwo", "one\ntwo", 1, 0, {O::WrapAtEnd}, 8},               // across a line break
        {"snake_case case", "case", 0, 0, {O::WholeWord}, 11},                     // "_" is part of a word
};
} // namespace

TEST(TextSearch, FindsByCaseWordsDirectionScopeAndWrap)
{
    for (const SearchCase &c : searchCases)
        EXPECT_EQ(SearchTextInCode(c.Text, {c.SelStart, c.SelLength}, c.What, TFindInCodeOptions(c.Options)), c.Found)
                << c.Text.toStdString() << " / " << c.What.toStdString();
    // Case folding covers non-ASCII letters, and is off when case-sensitive is set.
    EXPECT_TRUE(SameSearchText(u"ÄÖÜ", u"äöü", false));
    EXPECT_FALSE(SameSearchText(u"ÄÖÜ", u"äöü", true));
}

TEST(TextSearch, PiecewiseSearchFindsWhatTheWholeTextSearchFinds)
{
    // Tiny pieces put matches, whole-word neighbours and line breaks across piece borders.
    const QString text = "cat concat Cat\ncat_cat cat\nКот кот\n cat";
    // Serves any range of text, so FindInPieces never sees the whole string at once.
    const TTextReader read = [&](int Pos, int Length) { return text.mid(Pos, Length); };
    for (const QString what : {"cat", "CAT", "t\nc", "кот", "cat cat", "x"})
        for (int flags = 0; flags < 8; ++flags)
            for (int start = 0; start <= text.size(); start += 3)
                for (int end = start; end <= text.size(); end += 4)
                    for (int chunk : {1, 2, 5, 64}) {
                        // The three low bits of flags run the three booleans through all eight
                        // combinations. Start and end step by 3 and 4 over every range of the
                        // text.
                        TSearchTextOptions o{(flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, start, end};
                        // ASSERT stops at the first mismatch rather than reporting thousands of
                        // them from the nested loops.
                        ASSERT_EQ(FindInPieces(read, int(text.size()), what, o, chunk), FindInText(text, what, o))
                                << what.toStdString() << " " << flags << " " << start << ".." << end << " / " << chunk;
                    }
}

TEST(TextSearch, ReplaceAllIsOnePassThatEnds)
{
    struct Case
    {
        QString Text, What, With;
        int SelStart, SelLength;
        std::initializer_list<O> Options;
        QString Result;
        int Count;
    } cases[] = {
            {"cat cat cat", "cat", "cats", 0, 0, {O::OriginEntireScope}, "cats cats cats", 3},
            {"cat cat cat", "cat", "cats", 4, 0, {O::WrapAtEnd}, "cats cats cats", 3},
            {"cat cat cat", "cat", "cats", 4, 0, {}, "cat cats cats", 2},
            {"cat cat cat", "cat", "dog", 0, 7, {O::SelectedTextOnly}, "dog dog cat", 2},
            {"Кот кот", "КОТ", "пёс", 0, 0, {O::OriginEntireScope}, "пёс пёс", 2},
            {"aaa", "a", "aa", 0, 0, {O::OriginEntireScope}, "aaaaaa", 3},
            {"none here", "cat", "dog", 0, 0, {O::WrapAtEnd}, "none here", 0},
    };
    for (const Case &c : cases) {
        QString text = c.Text;
        TTextSelection sel{c.SelStart, c.SelLength};
        // Each result is the count of replacements, checked together with the final text. "aaa" to
        // "aa" gives 3, not an endless run, because inserted text is never searched again in the
        // same pass.
        EXPECT_EQ(ReplaceAllInText(text, sel, c.What, c.With, TFindInCodeOptions(c.Options)), c.Count);
        EXPECT_EQ(text, c.Result);
    }
    // Declining stops the pass; what was confirmed before is replaced.
    QString text = "cat cat cat";
    TTextSelection sel{0, 0};
    int asked = 0;
    // The callback answers each prompt: true the first time, false the second. The first "cat" is
    // replaced and the pass stops at the second, after two prompts.
    EXPECT_EQ(ReplaceAllInText(text, sel, "cat", "dog", {O::OriginEntireScope}, [&](int) { return ++asked < 2; }), 1);
    EXPECT_EQ(text, "dog cat cat");
    EXPECT_EQ(asked, 2);
}

TEST(TextEditor, LineNumberMarginGrowsWithTheDigits)
{
    TfrmVLTextEditor editor;
    TVLCodeMemo *memo = editor.MemoProjectSource;
    memo->SetLineNumbersVisible(true);
    // The margin is measured in widths of the digit 8.
    const int eight = memo->fontMetrics().horizontalAdvance(QLatin1Char('8'));
    memo->setPlainText(QStringList(9, "x").join('\n'));
    // Nine lines have one digit but take 3 widths, and ten lines take 4. The margin is the digit
    // count plus two widths, plus the padding on both sides.
    EXPECT_EQ(memo->LineNumbersWidth(), 3 * eight + 2 * TVLCodeMemo::LineNumbersPadding);
    memo->setPlainText(QStringList(10, "x").join('\n'));
    EXPECT_EQ(memo->LineNumbersWidth(), 4 * eight + 2 * TVLCodeMemo::LineNumbersPadding);
    memo->SetLineNumbersVisible(false);
    EXPECT_EQ(memo->LineNumbersWidth(), 0);
}

TEST(TextEditor, StandAloneDialogReturnsTheTextOnlyOnOK)
{
    TTextSettings settings;
    settings.SetWordWrap(false);
    // Answer 1 is OK and 2 is Cancel. The same settings object goes through both rounds.
    for (int answer : {1, 2}) {
        DialogAnswers answers([&](QDialog *d) {
            auto *e = qobject_cast<TfrmVLTextEditor *>(d);
            EXPECT_TRUE(e);
            if (!e) return 2;
            // The text settings panel is shown because a settings object was passed.
            EXPECT_TRUE(e->PanelTextSettings->isVisibleTo(e));
            e->MemoProjectSource->setPlainText("changed");
            e->ActionWordWrap->trigger();
            e->ActionAlignTop->trigger();
            return answer;
        });
        QString text = "line 1\r\nline 2";
        EXPECT_EQ(ShowTextEditorDialog("Caption", text, &settings), answer == 1);
        // Cancel leaves the caller's text exactly as given, "\r\n" included.
        EXPECT_EQ(text, answer == 1 ? "changed" : "line 1\r\nline 2");
        EXPECT_TRUE(settings.WordWrap()); // set by OK, kept by Cancel
    }
    // The top alignment chosen in the OK round is stored as Leading.
    EXPECT_EQ(settings.VertAlign(), TTextAlign::Leading);
}

TEST(TextEditor, FindNextReplaceAndDeclinedPrompt)
{
    TfrmVLTextEditor editor;
    editor.MemoProjectSource->setPlainText("cat dog cat");
    editor.SetSelectionStart(0);
    setOptions({O::WrapAtEnd});
    // With an empty selection at 0, the first find selects the match right at the caret. The next
    // find moves on to 8.
    EXPECT_TRUE(editor.DoFindInCode("cat", "", false, false));
    EXPECT_EQ(editor.GetSelectionStart(), 0);
    EXPECT_TRUE(editor.DoFindInCode("cat", "", false, false));
    EXPECT_EQ(editor.GetSelectionStart(), 8);
    // Declining a prompt is not "not found" and changes nothing.
    setOptions({O::WrapAtEnd, O::PropmptOnReplace});
    {
        // The answer 7 declines the single replace prompt. The call still reports found, and the
        // text stays as it was.
        DialogAnswers no([](QDialog *) { return 7; });
        EXPECT_TRUE(editor.DoFindInCode("cat", "cow", true, false));
        EXPECT_EQ(no.Messages.size(), 1);
    }
    EXPECT_EQ(editor.Text(), "cat dog cat");
    setOptions({O::OriginEntireScope});
    // From the whole scope, both occurrences become "cats".
    EXPECT_TRUE(editor.DoFindInCode("cat", "cats", true, true));
    EXPECT_EQ(editor.Text(), "cats dog cats");
    EXPECT_FALSE(editor.DoFindInCode("bird", "", false, false));
}

TEST(TextEditor, FindSearchesTheDocumentWithEveryOption)
{
    TfrmVLTextEditor editor;
    for (const SearchCase &c : searchCases) {
        editor.MemoProjectSource->setPlainText(c.Text);
        editor.SetSelectionStart(c.SelStart);
        editor.SetSelectionLength(c.SelLength);
        setOptions(c.Options);
        const bool found = editor.DoFindInCode(c.What, "", false, false);
        EXPECT_EQ(found, c.Found >= 0) << c.Text.toStdString() << " / " << c.What.toStdString();
        // Found: the occurrence is selected; not found: the selection stays.
        EXPECT_EQ(editor.GetSelectionStart(), found ? c.Found : c.SelStart) << c.Text.toStdString();
        EXPECT_EQ(editor.GetSelectionLength(), found ? c.What.size() : c.SelLength) << c.Text.toStdString();
    }
}

TEST(TextEditor, ReplaceAllIsOneUndoStepThatMarksTheTextChanged)
{
    TfrmVLTextEditor editor;
    const QString text = "cat dog Cat\nconcat cat\ncat";
    editor.MemoProjectSource->setPlainText(text);
    editor.CodeEditorChanged = false;
    int changes = 0;
    QObject::connect(editor.MemoProjectSource, &QPlainTextEdit::textChanged, [&] { ++changes; });
    // "cat dog Cat\n" is 12 characters, so the search starts at "concat". It replaces the whole
    // words at 19 and 23, then wraps to 0; "Cat" fails the case test.
    editor.SetSelectionStart(12); // after "Cat\n"
    setOptions({O::WholeWord, O::WrapAtEnd, O::CaseSensitive});
    EXPECT_TRUE(editor.DoFindInCode("cat", "kitten", true, true));
    EXPECT_EQ(editor.Text(), "kitten dog Cat\nconcat kitten\nkitten");
    // All three replacements make one edit, so textChanged fires once and a single undo restores
    // the text.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(editor.CodeEditorChanged);
    // The caret is behind the last replacement of the pass (the wrapped one at the start).
    EXPECT_EQ(editor.GetSelectionStart(), 6);
    EXPECT_EQ(editor.GetSelectionLength(), 0);
    editor.MemoProjectSource->undo();
    EXPECT_EQ(editor.Text(), text);
    editor.MemoProjectSource->redo();
    EXPECT_EQ(editor.Text(), "kitten dog Cat\nconcat kitten\nkitten");
    // Nothing to replace changes nothing.
    changes = 0;
    EXPECT_FALSE(editor.DoFindInCode("bird", "fish", true, true));
    EXPECT_EQ(changes, 0);
}

TEST(FindDialog, HistoryOfTenButtonsAndRows)
{
    QComboBox combo;
    combo.setEditable(true);
    for (int i = 1; i <= 11; ++i) {
        combo.setEditText(QString("text %1").arg(i));
        // Each call puts the edit text at the top. The list keeps 10 entries, so "text 1" falls
        // off.
        EditTextToCombo(&combo);
    }
    ASSERT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.itemText(0), "text 11");
    EXPECT_EQ(combo.itemText(9), "text 2");
    combo.setEditText("text 5");
    // A repeated text moves to the top instead of being added twice. An empty text is not added at
    // all.
    EditTextToCombo(&combo);
    EXPECT_EQ(combo.count(), 10);
    EXPECT_EQ(combo.itemText(0), "text 5");
    combo.setEditText("");
    EditTextToCombo(&combo);
    EXPECT_EQ(combo.itemText(0), "text 5");

    TFindInCodeSettings *s = StudioAppSettings()->FindInCodeSettings();
    // Without a search function set by an editor, Find Next stays disabled.
    s->FindInCodeFunction = {};
    TfrmVeltoraFindDialog *d = FindInCodeDialog();
    d->ReplaceAllowed = false;
    d->PrepareShow();
    d->edFindText->setEditText("abc");
    EXPECT_FALSE(d->ButtonFindNext->isEnabled()); // no editor search set
    // With ReplaceAllowed off, the replace field is hidden. PrepareShow reads the flag, so it must
    // run after the flag is set.
    EXPECT_FALSE(d->edReplaceText->isVisibleTo(d));
    QStringList calls;
    s->FindInCodeFunction = [&](const QString &T, const QString &R, bool Rep, bool All) {
        calls << QString("%1|%2|%3|%4").arg(T, R).arg(Rep).arg(All);
        return true;
    };
    d->ReplaceAllowed = true;
    d->PrepareShow();
    d->edFindText->setEditText("abc");
    EXPECT_TRUE(d->ButtonFindNext->isEnabled());
    // Replace stays disabled while the replace text is empty.
    EXPECT_FALSE(d->ButtonReplace->isEnabled());
    d->edReplaceText->setEditText("xyz");
    EXPECT_TRUE(d->ButtonReplaceAll->isEnabled());
    d->RadioButtonOriginEntire->setChecked(true);
    // Each call is recorded as text|replacement|replace|all, with the booleans as 0 or 1. Find
    // Next sends 0|0 and Replace All sends 1|1.
    d->ButtonFindNext->click();
    EXPECT_TRUE(s->FindInCodeOptions().Contains(O::OriginEntireScope));
    d->ButtonReplaceAll->click();
    // Later steps continue from the cursor.
    EXPECT_FALSE(s->FindInCodeOptions().Contains(O::OriginEntireScope));
    EXPECT_EQ(calls, QStringList({"abc|xyz|0|0", "abc|xyz|1|1"}));
    EXPECT_EQ(s->LastSearchTexts()->Strings(0), "abc");
    EXPECT_EQ(s->LastReplaceTexts()->Strings(0), "xyz");
    // Clears the search function and frees the shared dialog, so later tests get a fresh one.
    s->FindInCodeFunction = {};
    FreeFindInCodeDialog();
}

TEST(FindDialog, AClosedStandAloneEditorHandsTheSearchBack)
{
    TFindInCodeSettings *s = StudioAppSettings()->FindInCodeSettings();
    {
        TfrmVLTextEditor editor;
        // The editor is destroyed at the closing brace. It must clear the search function it
        // handed out, leaving nothing that still calls into it.
        s->FindInCodeFunction = editor.SearchFunction();
    }
    EXPECT_FALSE(s->FindInCodeFunction);
}

TEST(CodePage, FillingGivesTheTextAreaItsWidthBeforeTheText)
{
    // A text area that changes its width once a long text is in lays out every line of
    // it again: the line-number margin and the vertical scroll bar take their room first.
    QWidget window;
    window.resize(800, 500);
    auto *page = new Veltora::Studio::CodePage(&window);
    page->dockEditor(new TfrmVLTextEditor(&window));
    auto *memo = qobject_cast<TVLCodeMemo *>(page->memo());
    ASSERT_TRUE(memo);
    (new QVBoxLayout(&window))->addWidget(page);
    window.show();
    QCoreApplication::processEvents();
    int resizedWithText = 0;
    // Counts viewport resizes only while the document holds more than 1000 lines. Those resizes
    // would mean the margin or scroll bar took their room after the long text was in.
    TEventCounter resizes(memo->viewport(), QEvent::Resize, [&] { return memo->blockCount() > 1000; });
    // The counts go from 5 digits down to 1 and then up to 6, so the margin has to shrink and then
    // grow.
    for (const int lines : {20000, 3, 150000}) {
        resizes.Count = 0;
        page->showText(QStringList(lines, QStringLiteral("<Line/>")).join(QLatin1Char('\n')));
        QCoreApplication::processEvents();
        EXPECT_EQ(memo->blockCount(), lines);
        resizedWithText += resizes.Count;
        // The margin widget has the width that the memo computes for the current line count.
        EXPECT_EQ(memo->LineNumbers()->width(), memo->LineNumbersWidth()) << lines;
    }
    EXPECT_EQ(resizedWithText, 0);
}

TEST(CodePage, RoundTripReloadsOnlyAfterTypingAndKeepsABrokenText)
{
    RegisterVeltoraEngineClasses();
    TfrmVeltoraStudioMain w;
    w.FormCreate();
    ASSERT_TRUE(w.FBuiltInTextEditor);
    EXPECT_EQ(w.MemoProjectSource, w.FBuiltInTextEditor->MemoProjectSource);
    w.CurrentProject->AddTip(GlobalRegisteredIntroClasses().ClassByName("Chat Balloon"));
    // The project is listed and then marked unchanged, so only later edits in the code page count
    // as changes.
    w.SynchProjectList();
    w.SetProjectChanged(false);
    TVeltoraDesignProject *before = w.CurrentProject;

    w.SwitchToTab(TfrmVeltoraStudioMain::Page::Code, true);
    EXPECT_TRUE(w.MemoProjectSource->toPlainText().contains("Chat Balloon"));
    EXPECT_GT(w.FBuiltInTextEditor->MemoProjectSource->LineNumbersWidth(), 0);
    // Filling the page is no edit: nothing to undo, the caret at the start.
    EXPECT_FALSE(w.MemoProjectSource->document()->isUndoAvailable());
    EXPECT_EQ(w.MemoProjectSource->textCursor().position(), 0);
    w.SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    // With no edit on the code page, going back to Design keeps the same project object.
    EXPECT_EQ(w.CurrentProject, before); // no typing: no reload
    EXPECT_FALSE(w.ProjectChanged());

    w.SwitchToTab(TfrmVeltoraStudioMain::Page::Code, true);
    const QString text = w.MemoProjectSource->toPlainText();
    // Setting the same text still counts as typing and marks the project changed. The next switch
    // then rebuilds the project from the text.
    w.MemoProjectSource->setPlainText(text);
    EXPECT_TRUE(w.ProjectChanged());
    w.SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    EXPECT_NE(w.CurrentProject, before); // typing: reloaded into a fresh project
    EXPECT_EQ(w.designPage()->tooltipList()->listWidget()->count(), 1);

    w.SwitchToTab(TfrmVeltoraStudioMain::Page::Code, true);
    // The reload also resets the undo history of the code page.
    EXPECT_FALSE(w.MemoProjectSource->document()->isUndoAvailable()); // the typing before is gone
    TVeltoraDesignProject *good = w.CurrentProject;
    // Answers 1 to the error message that the broken text raises, and records its text.
    DialogAnswers errors([](QDialog *) { return 1; });
    w.MemoProjectSource->setPlainText("<broken");
    // A failed parse keeps the last good project, stays on the code page and leaves the broken
    // text in place for editing.
    w.SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    EXPECT_EQ(errors.Messages.size(), 1);
    EXPECT_EQ(w.CurrentProject, good);
    EXPECT_EQ(w.VisibleTab(), TfrmVeltoraStudioMain::Page::Code);
    EXPECT_EQ(w.MemoProjectSource->toPlainText(), "<broken");
    EXPECT_EQ(w.designPage()->tooltipList()->listWidget()->count(), 1);
}

TEST(CodePage, ToolbarIsReadableAtTheSmallestWindow)
{
    RegisterVeltoraEngineClasses();
    TfrmVeltoraStudioMain w;
    w.FormCreate();
    w.SwitchToTab(TfrmVeltoraStudioMain::Page::Code, true);
    w.show();
    w.resize(w.minimumSize());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    TfrmVLTextEditor *editor = w.FBuiltInTextEditor;
    // A generic family shows the installed family it stands for.
    EXPECT_FALSE(editor->ComboBoxEditorFontName->currentText().isEmpty());
    QWidget *tools = w.findChild<QWidget *>("LayoutTools");
    ASSERT_TRUE(tools);
    const QRect area = tools->rect();
    QList<QWidget *> shown;
    for (QWidget *c : tools->findChildren<QWidget *>())
        if (c->isVisibleTo(tools) && (qobject_cast<QLabel *>(c) || qobject_cast<QAbstractButton *>(c) ||
                                      qobject_cast<QComboBox *>(c) || qobject_cast<QGroupBox *>(c)))
            shown << c;
    ASSERT_GT(shown.size(), 10);
    for (QWidget *c : shown) {
        SCOPED_TRACE(c->objectName().toStdString());
        // Combo boxes may be narrower than their size hint. Every other control gets its full hint
        // width, and each control has to lie inside the toolbar.
        if (!qobject_cast<QComboBox *>(c)) EXPECT_GE(c->width(), c->sizeHint().width());
        EXPECT_TRUE(area.contains(QRect(c->mapTo(tools, QPoint(0, 0)), c->size())));
    }
    // The memo starts below the tools.
    EXPECT_GE(editor->MemoProjectSource->mapTo(&w, QPoint(0, 0)).y(), tools->mapTo(&w, QPoint(0, tools->height())).y());
}

TEST(SetPropertyEditor, TogglesMembersAndDropsUnknownNames)
{
    TStringList all, values;
    all.AddStrings({"TopLeft", "TopCenter", "TopRight"});
    values.AddStrings({"TopLeft", "Bogus"});
    QString caption;
    {
        DialogAnswers ok([&](QDialog *d) {
            auto *e = qobject_cast<TfrmVLSetPropertyEditor *>(d);
            caption = d->windowTitle();
            // "Bogus" is not a member, so it is not checked. Only "TopLeft" is.
            EXPECT_EQ(e->CheckedMembers(), QStringList({"TopLeft"}));
            e->ChangeAllChecks(TCheckChange::Invert);
            return 1;
        });
        EXPECT_TRUE(EditSetPropertyValue(&all, &values, "AllowedPositions"));
    }
    EXPECT_EQ(caption, "Edit the AllowedPositions property value");
    // Inverting the checks on OK writes back the two members that were unchecked, and "Bogus" is
    // gone.
    EXPECT_EQ(values.Lines(), QStringList({"TopCenter", "TopRight"}));
    {
        DialogAnswers cancel([](QDialog *d) {
            qobject_cast<TfrmVLSetPropertyEditor *>(d)->ChangeAllChecks(TCheckChange::Deselect);
            return 2;
        });
        // On Cancel the unchecking is thrown away and the values stay as they were.
        EXPECT_FALSE(EditSetPropertyValue(&all, &values, "AllowedPositions"));
    }
    EXPECT_EQ(values.Lines(), QStringList({"TopCenter", "TopRight"}));
    TStringList none;
    DialogAnswers ok([](QDialog *) { return 1; });
    // With no members at all, OK writes back an empty list.
    EXPECT_TRUE(EditSetPropertyValue(&none, &values, "Empty"));
    EXPECT_EQ(values.Count(), 0);
}
