// The rich-text editor as a user meets it: Enter in the tool bar, damaged files loaded
// over typed text, the style a new text starts in, the tool bar after undo and redo,
// the find dialog during a replace question, and list markers on screen.
#include "RichTextEditorTests.h"
#include "TestSupport.h"

#include "app/StudioDialogs.h"
#include "app/_VeltoraFindDialog.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraCommonUtils.h"
#include "editors/ColorSelection.h"
#include "richtext/RichTextArea.h"
#include "richtext/RichTextDocument.h"
#include "richtext/RichTextLayout.h"
#include "richtext/_VeltoraEditListStyle.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "richtext/formats/ZipArchive.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace RichTextEditing;
using namespace RichTextEditorTests;

namespace {

// Returns the font of the character at Pos, with unset attributes taken from the document's
// default font. A cursor's charFormat describes the character before its position, so the cursor
// is placed at Pos + 1: fontAt(doc, 0) reads the first character.
QFont fontAt(const QTextDocument *Doc, int Pos)
{
    QTextCursor c(const_cast<QTextDocument *>(Doc));
    c.setPosition(Pos + 1);
    // resolve fills in what the character format leaves unset, so a character with no stored size
    // still reports the document's size.
    return c.charFormat().font().resolve(Doc->defaultFont());
}

// The dark pixels the area shows inside its caret's rectangle.
int caretPixels(TRichTextArea *Area)
{
    // The image is intersected with the caret rectangle below, so a caret partly outside the
    // viewport reads no pixel beyond the image.
    const QImage shot = Area->viewport()->grab().toImage();
    const QRect r = Area->CaretRect() & shot.rect();
    int dark = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 128) ++dark;
    return dark;
}

// The rectangles the viewport repaints while Recording is set.
struct PaintRecorder : QObject
{
    bool Recording = false;
    QList<QRect> Rects;
    // Returns false, so each paint event still reaches the viewport and recording never changes
    // what is drawn.
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Recording && Event->type() == QEvent::Paint) Rects.append(static_cast<QPaintEvent *>(Event)->rect());
        return false;
    }
};
} // namespace

// Pressing Enter in the size field or the font-name field applies the value to the selection and
// returns focus to the text. The editor stays open with a result of 0, meaning it was neither
// accepted nor rejected.
TEST(RTFEditor, EnterInAToolBarFieldAppliesItAndKeepsTheEditorOpen)
{
    auto e = editorWith({QStringLiteral("some text")});
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    e->SetSelectionStart(0);
    // Selects the first four characters, "some".
    e->SetSelectionLength(4);

    e->SpinBoxFontSize->setFocus();
    // Selecting the field's contents first makes the typed "20" replace the old size instead of
    // adding to it.
    e->SpinBoxFontSize->selectAll();
    QTest::keyClicks(e->SpinBoxFontSize, QStringLiteral("20"));
    QTest::keyClick(e->SpinBoxFontSize, Qt::Key_Return);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->result(), 0);
    // Position 1 lies inside the four-character selection, so this reads the newly applied size.
    EXPECT_EQ(fontAt(e->rve->document(), 1).pointSize(), 20);
    EXPECT_TRUE(e->rve->hasFocus()) << "back to the text";

    const QString family = QStringLiteral("Listed Family");
    // The family is added to the list so that the typed name matches a listed item.
    e->ComboBoxEditorFontName->addItem(family);
    e->SetSelectionStart(0);
    e->SetSelectionLength(4);
    e->ComboBoxEditorFontName->setFocus();
    e->ComboBoxEditorFontName->lineEdit()->selectAll();
    QTest::keyClicks(e->ComboBoxEditorFontName->lineEdit(), family);
    // Key_Enter is checked here and Key_Return above, so both keys apply a field.
    QTest::keyClick(e->ComboBoxEditorFontName->lineEdit(), Qt::Key_Enter);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->result(), 0);
    EXPECT_EQ(fontAt(e->rve->document(), 1).family(), family);
    e->hide();
}

// Four damaged files, each loaded over typed text, must each show one message and leave the text
// and undo history unchanged. Each good RTF or DOCX load must then be a single undo step.
TEST(RTFEditor, ADamagedFileSaysSoAndKeepsTheTextAndALoadIsOneUndoStep)
{
    QTemporaryDir dir;
    const auto write = [&](const char *Name, const QByteArray &Data) {
        QFile f(dir.filePath(QString::fromLatin1(Name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Data);
        return f.fileName();
    };
    // The four-byte signature a zip entry starts with, followed by 500 random bytes. The fixed
    // seed gives the same bytes on every run.
    QByteArray zip("PK\x03\x04");
    QRandomGenerator random(40);
    for (int i = 0; i < 500; ++i) zip.append(char(random.bounded(256)));
    // A DOCX is read straight into the text: one that breaks off after a paragraph
    // takes back what it wrote.
    const auto docx = [](const QByteArray &Body) {
        TZipWriter z;
        z.Add(QStringLiteral("word/document.xml"),
              "<?xml version=\"1.0\"?><w:document "
              "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
                      Body);
        return z.Finish();
    };
    // cut.rtf stops inside a picture group with its braces unclosed. zip-named.txt holds the same
    // bytes as random.docx under a different extension. broken.docx ends in the middle of its
    // second paragraph's text.
    const QStringList damaged{write("cut.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\pict\\pngblip 89504e47"),
                              write("random.docx", zip), write("zip-named.txt", zip),
                              write("broken.docx", docx("<w:p><w:r><w:t>read</w:t></w:r></w:p><w:p><w:r><w:t>cu"))};
    const QString good = write("good.rtf", "{\\rtf1\\ansi {\\b loaded} text\\par}");
    const QString goodDocx =
            write("good.docx", docx("<w:p><w:r><w:t>from Word</w:t></w:r></w:p></w:body></w:document>"));

    auto e = editorWith({QStringLiteral("keep me")});
    QString chosen;
    // Each load takes its file name from `chosen`, so no file dialog opens. The scope guard
    // restores the previous runner even when an ASSERT leaves the test early.
    const TFileDialogRunner previous = SetFileDialogRunner([&](const TFileDialogRequest &) { return chosen; });
    const auto restore = qScopeGuard([&] { SetFileDialogRunner(previous); });
    // Every dialog is answered with mrOk. d.Messages holds the message texts, which the assertions
    // below read.
    Dialogs d([](QDialog *) { return int(mrOk); });
    for (const QString &file : damaged) {
        chosen = file;
        e->acRTFEditorLoadFile->trigger();
        EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("keep me")) << file.toStdString();
        ASSERT_FALSE(d.Messages.isEmpty()) << file.toStdString();
        EXPECT_TRUE(d.Messages.last().contains(file)) << d.Messages.last().toStdString();
        EXPECT_TRUE(d.Messages.last().contains(QStringLiteral("cannot be loaded")));
    }
    // Exactly one message per damaged file, so no load reported twice.
    EXPECT_EQ(d.Messages.size(), damaged.size());
    EXPECT_FALSE(e->Modified());
    EXPECT_FALSE(e->acUndo->isEnabled()) << "no step of a failed load is left";
    EXPECT_FALSE(e->acRedo->isEnabled());

    chosen = good;
    e->acRTFEditorLoadFile->trigger();
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("loaded text"));
    // Position 0 is the first character of "loaded", which the RTF marks bold.
    EXPECT_EQ(fontAt(e->rve->document(), 0).weight(), QFont::Bold);
    ASSERT_TRUE(e->acUndo->isEnabled());
    e->acUndo->trigger();
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("keep me"));
    e->acRedo->trigger();
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("loaded text"));
    // The good load and its undo and redo added no message.
    EXPECT_EQ(d.Messages.size(), damaged.size());

    chosen = goodDocx;
    e->acRTFEditorLoadFile->trigger();
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("from Word"));
    // Undoing the DOCX load brings back the whole earlier RTF text, including its bold. The load
    // therefore replaced the text as one step.
    e->acUndo->trigger();
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("loaded text"));
    EXPECT_EQ(fontAt(e->rve->document(), 0).weight(), QFont::Bold);
    EXPECT_EQ(d.Messages.size(), damaged.size());
}

// An empty stored text and an encoded document with no character both open the editor in Arial 12,
// even though the stored document's default font is 9-point, and typed text is saved in that font.
TEST(RTFEditor, ANewOrEmptiedTextStartsInArialTwelve)
{
    // A text without a character, stored by a document whose default font is tiny.
    TRichTextDocument tiny;
    tiny.setDefaultFont(QFont(QStringLiteral("Sans Serif"), 9));
    for (const QString &stored : {QString(), GetEncodedRVFControlText(&tiny)}) {
        QString text = stored;
        // Only the editor dialog is checked; any other dialog is answered with mrOk.
        Dialogs d([](QDialog *Dlg) {
            auto *e = qobject_cast<TfrmVLRTFEditor *>(Dlg);
            if (!e) return int(mrOk);
            EXPECT_EQ(e->ComboBoxEditorFontName->currentText(), QStringLiteral("Arial"));
            EXPECT_EQ(e->SpinBoxFontSize->value(), 12);
            e->rve->insertPlainText(QStringLiteral("typed"));
            // Answering mrOK makes ShowRTFEditor write the edited text back into `text`, which is
            // then decoded below.
            return TfrmVLDialogTemplate::mrOK;
        });
        ASSERT_TRUE(ShowRTFEditor(text));
        TRichTextDocument back;
        SetEncodedRVFText(&back, text);
        EXPECT_EQ(back.toPlainText(), QStringLiteral("typed"));
        EXPECT_EQ(fontAt(&back, 0).family(), QStringLiteral("Arial"));
        EXPECT_EQ(fontAt(&back, 0).pointSize(), 12);
    }
}

// The alignment and colour buttons show the format at the caret after each action, undo and redo,
// whether these are triggered from the tool bar or the text area.
TEST(RTFEditor, TheToolBarFollowsTheCaretAfterEveryEditUndoAndRedo)
{
    auto e = editorWith({QStringLiteral("centred"), QStringLiteral("other")});
    e->acTextAlignCenter->trigger();
    ASSERT_TRUE(e->acTextAlignCenter->isChecked());
    e->acUndo->trigger();
    // Undo from the tool bar removes the centring, and the buttons follow at once.
    EXPECT_TRUE(e->acTextAlignLeft->isChecked());
    EXPECT_FALSE(e->acTextAlignCenter->isChecked());
    e->rve->redo(); // as Ctrl+Y in the text does; the caret goes behind the change
    EXPECT_EQ(e->rve->document()->begin().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(e->acTextAlignLeft->isChecked()) << "the caret's paragraph";
    // Moving the caret into the centred first paragraph must update the buttons without any edit.
    e->SetSelectionStart(0);
    EXPECT_TRUE(e->acTextAlignCenter->isChecked());
    e->rve->undo();
    EXPECT_TRUE(e->acTextAlignLeft->isChecked()) << "undo in place";

    // 0xFFFFE0E0 is read as alpha FF, red FF, green E0, blue E0, which is why the expected colour
    // is (0xFF, 0xE0, 0xE0).
    e->ColorButtonParaColor->SetColor(0xFFFFE0E0);
    EXPECT_EQ(e->rve->textCursor().blockFormat().background().color(), QColor(0xFF, 0xE0, 0xE0));
    e->rve->undo();
    // 0 is the button's value for no colour, so undo clears the button as well as the paragraph.
    EXPECT_EQ(e->ColorButtonParaColor->Color(), TAlphaColor(0));

    e->SetSelectionStart(0);
    e->SetSelectionLength(3);
    e->ColorButtonTextBG->SetColor(0xFF80FF80);
    e->rve->undo();
    // Position 1 is inside the three coloured characters, so the button reads their background.
    e->SetSelectionStart(1);
    EXPECT_EQ(e->ColorButtonTextBG->Color(), TAlphaColor(0));
    e->rve->redo();
    EXPECT_EQ(e->ColorButtonTextBG->Color(), TAlphaColor(0xFF80FF80));

    // The editor's background shows at once.
    static_cast<TColorButton *>(e->ColorButtonEditorBG)->SetColor(0xFF203040);
    // The colour is checked on the viewport's background role, which is what paints behind the
    // text.
    EXPECT_EQ(e->rve->viewport()->palette().color(e->rve->viewport()->backgroundRole()), QColor(0x20, 0x30, 0x40));
}

// Picking one palette cell for the text-background button and then for the paragraph-colour button
// colours both the selection and its paragraph. Neither button had a colour before.
TEST(RTFEditor, AYellowFromThePaletteHighlightsTextAndParagraphsThatHadNoColour)
{
    auto e = editorWith({QStringLiteral("highlighted words")});
    e->resize(900, 400);
    e->show();
    e->SetSelectionStart(0);
    // Selects "highlighted", the first 11 characters.
    e->SetSelectionLength(11);
    for (TColorButton *button : {e->ColorButtonTextBG, e->ColorButtonParaColor}) {
        SCOPED_TRACE(button->objectName().toStdString());
        ASSERT_EQ(button->Color().Value, 0u);
        QTest::mouseClick(button, Qt::LeftButton);
        auto *popup = e->findChild<TFMXColorSelection *>();
        ASSERT_TRUE(popup);
        // Tab 0 is chosen so that the palette grid is the one being clicked.
        popup->tcColorSelection->setCurrentIndex(0);
        QTest::mouseClick(popup->findChild<QWidget *>(QStringLiteral("gridPaletteColors")), Qt::LeftButton, {},
                          QPoint(2 + 9 * 18 + 9, 2 + 5 * 18 + 9));
        EXPECT_EQ(popup->edColorGridHex->text(), "#F9FE01");
        EXPECT_EQ(popup->edColorGridAlpha->text(), "100%");
        popup->btnColorOK->click();
        // Flushes deferred deletions, so a popup deleted with deleteLater is gone before the next
        // button's findChild runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(button->Color().Value, 0xFFF9FE01u);
    }
    QTextCursor c(e->rve->document());
    // The cursor at 3 reads character 2, which is inside the highlighted selection.
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().background().color(), QColor(0xF9, 0xFE, 0x01));
    EXPECT_EQ(c.blockFormat().background().color(), QColor(0xF9, 0xFE, 0x01));
}

// When asked to confirm each replacement, the open find dialog is hidden while the question shows
// and is shown again afterwards.
TEST(RTFEditor, TheFindDialogStepsAsideWhileAReplacementIsAsked)
{
    auto e = editorWith({QStringLiteral("one one")});
    // Prompting on replace is the only option set, so every match asks.
    StudioAppSettings()->FindInCodeSettings()->SetFindInCodeOptions(
            TFindInCodeOptions({TFindInCodeOption::PropmptOnReplace}));
    TfrmVeltoraFindDialog *find = FindInCodeDialog();
    find->show();
    QList<bool> visibleWhileAsked;
    // The first question is answered No and the second Yes. The first "one" therefore stays, and
    // only the second becomes "two".
    int answer = mrNo;
    Dialogs d([&](QDialog *Dlg) {
        if (qobject_cast<TFormOurMessageDlg *>(Dlg)) visibleWhileAsked.append(find->isVisible());
        return answer;
    });
    EXPECT_TRUE(e->DoFindInCode(QStringLiteral("one"), QStringLiteral("two"), true, false));
    answer = mrYes;
    EXPECT_TRUE(e->DoFindInCode(QStringLiteral("one"), QStringLiteral("two"), true, false));
    // Two questions were asked, and the find dialog was hidden for both.
    EXPECT_EQ(visibleWhileAsked, (QList<bool>{false, false}));
    EXPECT_TRUE(find->isVisible()) << "shown again after the question";
    EXPECT_EQ(e->rve->toPlainText(), QStringLiteral("one two"));
    // The dialog is freed and the options are reset, so no later test starts with a find dialog or
    // with prompting on replace.
    FreeFindInCodeDialog();
    StudioAppSettings()->FindInCodeSettings()->SetFindInCodeOptions(TFindInCodeOptions());
}

namespace {
// How far the editor's pixels in a marker's place are from Text drawn there.
int inkDistance(const QImage &Shown, const QTextBlock &Block, const QString &Text)
{
    // Draws Text in black where the block's marker sits and sums the grey difference of each pixel
    // from the shown image. A small sum means the shown marker looks like Text.
    const QRectF at = RichTextLayout::ListMarkerRect(Block);
    // The area is widened by 2 pixels on each side, so ink just outside the marker rectangle is
    // still counted.
    const QRect area = at.toAlignedRect().adjusted(-2, 0, 2, 0);
    QImage expected(area.size(), QImage::Format_RGB32);
    // The pixel just left of the area supplies the background, so an unchanged background adds
    // nothing to the sum.
    expected.fill(Shown.pixel(area.topLeft() - QPoint(1, 0)));
    {
        QPainter p(&expected);
        p.setFont(RichTextLayout::ListMarkerOf(Block).Font);
        p.setPen(Qt::black);
        const QTextLine line = Block.layout()->lineAt(0);
        // drawText places its text on a baseline, so the first line's ascent is added to the
        // marker's top, and the result is shifted into the area's coordinates.
        p.drawText(at.topLeft() - QPointF(area.topLeft()) + QPointF(0, line.ascent()), Text);
    }
    int distance = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            distance += qAbs(qGray(Shown.pixel(area.x() + x, area.y() + y)) - qGray(expected.pixel(x, y)));
    return distance;
}
} // namespace

// A format and start number set in the list-style dialog change both the marker texts and the
// pixels drawn for them.
TEST(RTFEditor, AListShowsWhatItsDialogSetOnScreen)
{
    auto e = editorWith({QStringLiteral("first"), QStringLiteral("second")});
    e->resize(700, 400);
    e->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(e.get()));
    e->rve->selectAll();
    e->acRTFListNumbers->trigger();
    Dialogs d([](QDialog *Dlg) {
        auto *form = qobject_cast<TfrmVeltoraEditListStyle *>(Dlg);
        form->edMarkerFormat->setText(QStringLiteral("(%0:s)"));
        // setText does not emit textEdited, so the signal is emitted by hand for the dialog to
        // react as it would to typing.
        Q_EMIT form->edMarkerFormat->textEdited(form->edMarkerFormat->text());
        form->spinStartFrom->setValue(5);
        // The dialog's own preview counts from 5 in the same marker.
        EXPECT_EQ(RichTextLayout::ListMarkerOf(form->rvPreview->document()->begin()).Text, QStringLiteral("(5)"));
        return TfrmVLDialogTemplate::mrOK;
    });
    e->SetSelectionStart(0);
    e->acRTFListEditStyle->trigger();
    const QTextBlock first = e->rve->document()->begin(), second = first.next();
    EXPECT_EQ(RichTextLayout::ListMarkerOf(first).Text, QStringLiteral("(5)"));
    EXPECT_EQ(RichTextLayout::ListMarkerOf(second).Text, QStringLiteral("(6)"));
    EXPECT_EQ(RichTextLayout::ListMarkerOf(first).Font, RichTextLayout::ListMarkerOf(second).Font)
            << "every item's marker in one size";

    // With the focus gone, no caret is drawn into the grabbed image. The wait gives the repaint
    // time to happen.
    e->rve->clearFocus();
    QTest::qWait(50);
    const QImage shown = e->rve->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // "(1)" is what the list would show from its own count, ignoring the start value. The shown
    // marker must be more than four times closer to "(5)" than to that.
    EXPECT_LT(inkDistance(shown, first, QStringLiteral("(5)")), inkDistance(shown, first, QStringLiteral("(1)")) / 4)
            << "the first number, and nothing of Qt's own marker";
    EXPECT_LT(inkDistance(shown, second, QStringLiteral("(6)")), inkDistance(shown, second, QStringLiteral("(2)")) / 4);
    e->hide();
}

// A typed start of 0 or 1 both number the items 1, 2. Larger starts count from the typed value.
TEST(ListStyleDialog, AListStartingFromZeroOrOneCountsFromOne)
{
    const struct
    {
        const char *Typed, *First, *Second;
    } table[] = {{"0", "1.", "2."}, {"1", "1.", "2."}, {"2", "2.", "3."}, {"5", "5.", "6."}};
    for (const auto &row : table) {
        SCOPED_TRACE(row.Typed);
        auto e = editorWith({QStringLiteral("first"), QStringLiteral("second")});
        e->rve->selectAll();
        e->acRTFListNumbers->trigger();
        Dialogs d([&row](QDialog *Dlg) {
            auto *form = qobject_cast<TfrmVeltoraEditListStyle *>(Dlg);
            // Selecting the spin box's text makes the typed digits replace its value.
            form->spinStartFrom->findChild<QLineEdit *>()->selectAll();
            QTest::keyClicks(form->spinStartFrom, QLatin1String(row.Typed));
            const QTextBlock item = form->rvPreview->document()->begin();
            EXPECT_EQ(RichTextLayout::ListMarkerOf(item).Text, QLatin1String(row.First));
            EXPECT_EQ(RichTextLayout::ListMarkerOf(item.next()).Text, QLatin1String(row.Second));
            // The sample label shows the first two markers separated by three spaces.
            EXPECT_EQ(form->lbMarkerSample->text(), QLatin1String(row.First) + "   " + QLatin1String(row.Second));
            return TfrmVLDialogTemplate::mrOK;
        });
        e->SetSelectionStart(0);
        e->acRTFListEditStyle->trigger();
        const QTextBlock first = e->rve->document()->begin();
        EXPECT_EQ(RichTextLayout::ListMarkerOf(first).Text, QLatin1String(row.First));
        EXPECT_EQ(RichTextLayout::ListMarkerOf(first.next()).Text, QLatin1String(row.Second));
    }
}

// A "%" with no number after it is shown and stored unchanged.
TEST(ListStyleDialog, APercentSignWithoutItsNumberShowsAsItIs)
{
    // The level is built directly for a numbered list in Arial 12, so the dialog is opened without
    // an editor.
    TListLevel level = ListLevelOf(NewListFormat(TEditCommand::PARA_LIST_NUMBERS, QStringLiteral("Arial"), 12));
    Dialogs d([](QDialog *Dlg) {
        auto *form = qobject_cast<TfrmVeltoraEditListStyle *>(Dlg);
        form->edMarkerFormat->setText(QStringLiteral("%"));
        Q_EMIT form->edMarkerFormat->textEdited(form->edMarkerFormat->text());
        const QTextBlock item = form->rvPreview->document()->begin();
        EXPECT_EQ(RichTextLayout::ListMarkerOf(item).Text, QStringLiteral("%"));
        EXPECT_EQ(RichTextLayout::ListMarkerOf(item.next()).Text, QStringLiteral("%"));
        return TfrmVLDialogTemplate::mrOK;
    });
    ASSERT_TRUE(EditRTFListStyle(level));
    // The format string is kept exactly as typed.
    EXPECT_EQ(level.FormatString, QStringLiteral("%"));
}

// The caret blinks with the platform flash time, turns on at once after a key, stays off without
// focus, and does not blink when the flash time is 0.
TEST(RichTextArea, TheCaretBlinksAtTheFlashTimeIsSolidAfterAKeyAndHiddenWithoutFocus)
{
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    // The global flash time is restored even if an ASSERT ends the test early.
    const auto restore = qScopeGuard([&] { hints->setCursorFlashTime(flashTime); });
    // A 400 ms flash time gives a 200 ms half period. The check below waits at least 150 ms,
    // leaving room for timer slack.
    hints->setCursorFlashTime(400);

    QWidget window;
    auto *area = new TRichTextArea(&window);
    auto *other = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(area);
    layout->addWidget(other);
    window.resize(300, 240);
    area->setPlainText(QStringLiteral("abc\n")); // the caret alone on an empty line
    area->moveCursor(QTextCursor::End);
    window.show();
    window.activateWindow();
    // Focus only arrives in an active window, so activation is awaited before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    area->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasFocus(); }));
    EXPECT_TRUE(area->CaretShown());
    EXPECT_GT(caretPixels(area), 0) << "the caret is drawn";

    // It goes out after half the flash time and comes back, repainting only itself
    // (the text control's own blink repaints 4 pixels to each side of it).
    PaintRecorder paints;
    area->viewport()->installEventFilter(&paints);
    paints.Recording = true;
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !area->CaretShown(); }, 3000));
    EXPECT_GE(t.elapsed(), 150);
    EXPECT_TRUE(QTest::qWaitFor([&] { return area->CaretShown(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !area->CaretShown(); }, 3000));
    QTest::qWait(50);
    paints.Recording = false;
    ASSERT_FALSE(paints.Rects.isEmpty());
    const QRect caretArea = area->CaretRect().adjusted(-4, 0, 4, 0);
    for (const QRect &r : std::as_const(paints.Rects))
        EXPECT_TRUE(caretArea.contains(r))
                << "repainted " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    // Checked only while the caret is still off, since the blink may turn it back on during the
    // wait.
    if (!area->CaretShown()) EXPECT_EQ(caretPixels(area), 0) << "the hidden caret is not drawn";

    // A key shows it at once, wherever the blinking stood.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !area->CaretShown(); }, 3000));
    QTest::keyClick(area, Qt::Key_X);
    EXPECT_TRUE(area->CaretShown());
    EXPECT_EQ(area->toPlainText(), QStringLiteral("abc\nx"));

    // Without the focus it is hidden and stays so.
    other->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hasFocus(); }));
    EXPECT_FALSE(area->CaretShown());
    // 500 ms is longer than one full 400 ms blink, so a blink that had restarted would have shown
    // the caret.
    QTest::qWait(500);
    EXPECT_FALSE(area->CaretShown());
    EXPECT_EQ(caretPixels(area), 0);

    // A flash time of 0 asks for a caret that does not blink.
    hints->setCursorFlashTime(0);
    area->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->hasFocus(); }));
    // After more than one full period, a non-blinking caret must still be shown.
    QTest::qWait(500);
    EXPECT_TRUE(area->CaretShown());
}

// Drawing a part of a long text (a caret's blink, a scrolled-in strip) looks only at
// the paragraphs beside it, and draws there what drawing the whole text draws.
TEST(RichTextLayout, APartDrawnAloneLooksAsInTheWholeText)
{
    TRichTextDocument doc;
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Before the list"));
    c.insertBlock();
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDecimal);
    // The list counts from 5 with the "(%0:s)" format, so its markers differ from what the list
    // would show from its own count.
    list.setProperty(RichTextProperty::ListStartFrom, 5);
    list.setProperty(RichTextProperty::ListMarkerFormat, QStringLiteral("(%0:s)"));
    c.createList(list);
    for (int i = 0; i < 40; ++i) {
        // The first item is written into the block that createList turned into a list item; each
        // later item gets a new block.
        if (i) c.insertBlock();
        c.insertText(QStringLiteral("item %1").arg(i));
    }
    doc.setTextWidth(300);
    const QSizeF size = doc.documentLayout()->documentSize();
    const auto draw = [&](const QRectF &Clip) {
        // Both drawings fill an image the size of the whole document, so the same pixel
        // coordinates can be compared directly.
        QImage image(size.toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // The clip is set on both the painter and the paint context, so the layout is told which
        // part to draw as well as being cut to it.
        p.setClipRect(Clip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = Clip;
        RichTextLayout::Draw(&p, &doc, context);
        return image;
    };
    const QImage whole = draw(QRectF(QPointF(0, 0), size));
    // A 30-pixel strip halfway down the document. It is rounded to a whole row so its rows match
    // pixel rows.
    const QRectF strip(0, qRound(size.height() / 2), size.width(), 30); // through a few markers
    const QImage part = draw(strip);
    int inked = 0;
    for (int y = int(strip.top()); y < int(strip.bottom()); ++y)
        for (int x = 0; x < int(strip.width()); ++x) {
            ASSERT_EQ(part.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
            // Dark pixels in the leftmost 40 columns are counted as marker ink, which shows that
            // the strip crosses markers and did not just match blank space.
            if (qGray(part.pixel(x, y)) < 128 && x < 40) ++inked;
        }
    EXPECT_GT(inked, 0) << "markers are in the strip";
}
