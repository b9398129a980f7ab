// The colour controls of the studio take the colour the user confirms for the whole
// selection, whichever way the selection was made, also when it is the colour the
// control showed when it opened; a hex text counts once, as typed, when it is confirmed.
#include "RichTextEditorTests.h"
#include "TestSupport.h"

#include "app/StudioDialogs.h"
#include "controls/Brush.h"
#include "editors/ColorSelection.h"
#include "editors/_VeltoraBrushEditor.h"
#include "editors/_VeltoraColorEditor.h"
#include "richtext/_VeltoraEditParaStyle.h"
#include "richtext/_VeltoraRTFEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace RichTextEditorTests;

namespace {
// Opaque red in QColor::rgba()'s ARGB form; the checks compare it with rgba() values and with
// TAlphaColor::Value.
constexpr quint32 Red = 0xFFFF0000u;

// The three ways a choice is made in the popup; the order matches PickNames, which is indexed by
// int(Pick).
enum class Pick
{
    RedCell,
    TypedHex,
    ShownColour
};
const char *const PickNames[] = {"the red palette cell", "#FF0000 typed", "the colour shown"};

// Runs the pending DeferredDelete events, so popups closed with deleteLater are destroyed before
// the next step.
void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Opens Button's popup as a click does, takes a colour as How says and confirms it
// with OK; answers the colour the popup showed when it opened.
TAlphaColor pickIn(TColorButton *Button, Pick How)
{
    // The click opens the popup; when several TFMXColorSelection widgets sit in the window, the
    // last visible one found is taken.
    QTest::mouseClick(Button, Qt::LeftButton);
    TFMXColorSelection *popup = nullptr;
    for (TFMXColorSelection *p : Button->window()->findChildren<TFMXColorSelection *>())
        if (p->isVisible()) popup = p;
    EXPECT_TRUE(popup);
    if (!popup) return 0;
    // Read before anything is picked, so it is the colour the popup opened with.
    const TAlphaColor shown = popup->SelectedColor();
    switch (How) {
    case Pick::RedCell:
        // Page 0 is shown first, so the grid is clicked on the page the fixed point below is meant
        // for.
        popup->tcColorSelection->setCurrentIndex(0);
        QTest::mouseClick(popup->findChild<QWidget *>(QStringLiteral("gridPaletteColors")), Qt::LeftButton, {},
                          QPoint(2 + 5 * 18 + 9, 2 + 5 * 18 + 9));
        break;
    case Pick::TypedHex:
        // Selecting all first makes the typed text replace the hex shown instead of adding to it.
        popup->edColorGridHex->selectAll();
        QTest::keyClicks(popup->edColorGridHex, QStringLiteral("#FF0000"));
        break;
    // Nothing is changed, so OK confirms the opening colour itself.
    case Pick::ShownColour: break;
    }
    popup->btnColorOK->click();
    deleteClosed();
    return shown;
}

// No brush counts as 0, so an unset background differs from any colour a QBrush would report.
quint32 colourOf(const QBrush &Brush) { return Brush.style() == Qt::NoBrush ? 0u : Brush.color().rgba(); }

// One colour control of the rich-text editor: the colour it gives a character (or its
// paragraph), and how the user takes a colour with it.
struct RichControl
{
    const char *Name;
    std::function<quint32(TfrmVLRTFEditor &, int Position)> ColourAt;
    // Puts red on the Marked range directly in the document, without the control, to set up the
    // starting state.
    std::function<void(TfrmVLRTFEditor &, const QTextCursor &Marked)> MarkRed;
    // Answers the colour shown when the control opened; Applied counts the choices it announced.
    std::function<TAlphaColor(TfrmVLRTFEditor &, Pick, int &Applied)> Choose;
};

TAlphaColor chooseWithButton(TColorButton *Button, Pick How, int &Applied)
{
    // The spy exists before the click, so every ColorChanged sent while the popup is open is
    // counted.
    QSignalSpy changed(Button, &TColorButton::ColorChanged);
    const TAlphaColor shown = pickIn(Button, How);
    Applied = int(changed.count());
    return shown;
}

quint32 textColourAt(TfrmVLRTFEditor &E, int Position)
{
    QTextCursor c(E.rve->document());
    // A cursor's charFormat is that of the character before it, so Position + 1 reads the
    // character at Position: Position 2 gives a cursor at 3, which reads 'm' of "Home".
    c.setPosition(Position + 1);
    const QTextCharFormat f = c.charFormat();
    // Without an explicit foreground the text shows in the palette's Text colour, so that colour
    // stands for it.
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().rgba()
                                                       : E.rve->palette().color(QPalette::Text).rgba();
}

quint32 highlightAt(TfrmVLRTFEditor &E, int Position)
{
    QTextCursor c(E.rve->document());
    c.setPosition(Position + 1);
    return colourOf(c.charFormat().background());
}

quint32 paragraphColourAt(TfrmVLRTFEditor &E, int Position)
{
    // The paragraph colour is the block background; position 4, the break, still belongs to block
    // 0.
    return colourOf(E.rve->document()->findBlock(Position).blockFormat().background());
}

// Set picks setForeground or setBackground, so one helper marks both the font colour and the
// highlight.
void markCharactersRed(const QTextCursor &Marked, void (QTextFormat::*Set)(const QBrush &))
{
    QTextCharFormat f;
    (f.*Set)(QColor::fromRgba(Red));
    // Marked is const, so a copy does the merge; the copy works on the same document.
    QTextCursor(Marked).mergeCharFormat(f);
}

void markParagraphRed(const QTextCursor &Marked)
{
    QTextBlockFormat f;
    f.setBackground(QColor::fromRgba(Red));
    QTextCursor(Marked).mergeBlockFormat(f);
}

const RichControl RichControls[] = {
        {"font colour", textColourAt,
         [](TfrmVLRTFEditor &, const QTextCursor &R) { markCharactersRed(R, &QTextCharFormat::setForeground); },
         [](TfrmVLRTFEditor &E, Pick How, int &Applied) {
             return chooseWithButton(static_cast<TColorButton *>(E.ColorButtonEditorText), How, Applied);
         }},
        {"highlight", highlightAt,
         [](TfrmVLRTFEditor &, const QTextCursor &R) { markCharactersRed(R, &QTextCharFormat::setBackground); },
         [](TfrmVLRTFEditor &E, Pick How, int &Applied) {
             return chooseWithButton(E.ColorButtonTextBG, How, Applied);
         }},
        {"paragraph colour", paragraphColourAt, [](TfrmVLRTFEditor &, const QTextCursor &R) { markParagraphRed(R); },
         [](TfrmVLRTFEditor &E, Pick How, int &Applied) {
             return chooseWithButton(E.ColorButtonParaColor, How, Applied);
         }},
        {"paragraph style dialog", paragraphColourAt,
         [](TfrmVLRTFEditor &, const QTextCursor &R) { markParagraphRed(R); },
         [](TfrmVLRTFEditor &E, Pick How, int &Applied) {
             // Filled in by the callback, which runs during trigger() below, before the return
             // reads it.
             TAlphaColor shown = 0;
             Dialogs answer([&](QDialog *D) {
                 auto *form = qobject_cast<TfrmVeltoraEditParaStyle *>(D);
                 EXPECT_TRUE(form);
                 if (!form) return int(TfrmVLDialogTemplate::mrCancel);
                 // Shown so the colour button can be clicked and its popup is found among the
                 // visible widgets.
                 form->show();
                 shown = chooseWithButton(form->ColorButtonParagraph, How, Applied);
                 form->hide();
                 // OK lets the dialog apply the chosen paragraph colour to the selection.
                 return int(TfrmVLDialogTemplate::mrOK);
             });
             E.acEditParaStyle->trigger();
             return shown;
         }},
};

// Where the colour is marked red beforehand and what is selected, as positions in
// "Home" (0 to 3) and "Away" (5 to 8).
struct Layout
{
    const char *Name;
    int RedFrom, RedTo, From, To;
};
} // namespace

TEST(ColourChoice, TheColourConfirmedTakesTheWholeSelectionEitherWay)
{
    for (const RichControl &control : RichControls) {
        // The two paragraph controls colour whole blocks; they are told apart by "paragraph" in
        // their names.
        const bool paragraphs = std::string(control.Name).find("paragraph") != std::string::npos;
        // Text: "Ho" red, then "me" (the case: the caret after a red letter) or
        // "ome" (red and black); paragraphs: "Home" red, selected into "Away".
        const std::vector<Layout> layouts = paragraphs ? std::vector<Layout>{{"Home|Aw", 0, 4, 2, 7}}
                                                       : std::vector<Layout>{{"me", 0, 2, 2, 4}, {"ome", 0, 2, 1, 4}};
        // For paragraphs, red covers "Home" (0 to 4) and the selection 2 to 7 reaches into "Away",
        // so both blocks count as selected.
        for (const Layout &layout : layouts)
            for (const bool rightToLeft : {false, true})
                for (const Pick how : {Pick::RedCell, Pick::TypedHex, Pick::ShownColour}) {
                    SCOPED_TRACE(std::string(control.Name) + ", \"" + layout.Name + "\" selected " +
                                 (rightToLeft ? "right to left" : "left to right") + ", " + PickNames[int(how)]);
                    auto e = editorWith({QStringLiteral("Home"), QStringLiteral("Away")});
                    e->resize(900, 400);
                    e->show();
                    QTextCursor red(e->rve->document());
                    red.setPosition(layout.RedFrom);
                    red.setPosition(layout.RedTo, QTextCursor::KeepAnchor);
                    control.MarkRed(*e, red);
                    QList<quint32> before;
                    // The colours at every position of "Home" and "Away" (0 to 8) before choosing;
                    // unselected positions must keep them.
                    for (int p = 0; p <= 8; ++p) before << control.ColourAt(*e, p);

                    // The selection as the keys make it: Shift+Right from its start, or
                    // Shift+Left from its end.
                    QTextCursor caret(e->rve->document());
                    // Right to left starts at To and walks back to From, so the anchor sits at the
                    // end; either way the loop takes To - From steps.
                    caret.setPosition(rightToLeft ? layout.To : layout.From);
                    e->rve->setTextCursor(caret);
                    for (int i = layout.From; i < layout.To; ++i)
                        QTest::keyClick(e->rve, rightToLeft ? Qt::Key_Left : Qt::Key_Right, Qt::ShiftModifier);
                    // Both directions must give the same From to To selection before a colour is
                    // chosen.
                    ASSERT_EQ(e->rve->textCursor().selectionStart(), layout.From);
                    ASSERT_EQ(e->rve->textCursor().selectionEnd(), layout.To);

                    int applied = 0;
                    const TAlphaColor shown = control.Choose(*e, how, applied);
                    // Choosing the shown colour expects the popup's opening colour; the cell and
                    // the typed hex both expect red.
                    const quint32 wanted = how == Pick::ShownColour ? shown.Value : Red;
                    for (int p = 0; p <= 8; ++p) {
                        if (p == 4) continue; // the paragraph break
                        // A paragraph control colours both blocks the selection touches, so every
                        // position is selected; for characters only From up to To.
                        const bool selected = paragraphs ? true : p >= layout.From && p < layout.To;
                        EXPECT_EQ(control.ColourAt(*e, p), selected ? wanted : before[p]) << "at " << p;
                    }
                    // Exactly one ColorChanged per confirmed choice, a typed hex included.
                    EXPECT_EQ(applied, 1) << "choices announced";
                }
    }
}

TEST(ColourChoice, TheBrushDesignerTakesATypedOrTheShownColour)
{
    for (const Pick how : {Pick::TypedHex, Pick::ShownColour}) {
        SCOPED_TRACE(PickNames[int(how)]);
        // A grey solid brush, so keeping the shown colour can be told apart from red.
        TBrush brush(TBrushKind::Solid, TAlphaColor(0xFF808080u));
        // The callback captures How by value and plays the user in the brush designer.
        Dialogs answer([how](QDialog *D) {
            auto *designer = qobject_cast<TBrushDesigner *>(D);
            EXPECT_TRUE(designer);
            if (!designer) return int(TfrmVLDialogTemplate::mrCancel);
            designer->show();
            if (how == Pick::TypedHex) {
                QLineEdit *edit = designer->ColorEditPanel->editColorValue;
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("#FF0000"));
            }
            designer->hide();
            return int(TfrmVLDialogTemplate::mrOK);
        });
        // The allowed kinds are None and Solid; answered with OK, ShowBrushDialog must return
        // true.
        ASSERT_TRUE(ShowBrushDialog(&brush, {TBrushKind::None, TBrushKind::Solid}, QString(), false, nullptr));
        EXPECT_EQ(brush.Kind(), TBrushKind::Solid);
        // A typed #FF0000 gives red; untouched, the grey opening colour is kept.
        EXPECT_EQ(brush.Color().Value, how == Pick::TypedHex ? Red : 0xFF808080u);
    }
}
