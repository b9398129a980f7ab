// The colour popup, its hex text and custom colours, and the colour dialog, offscreen.
#include "TestSupport.h"

#include "app/StudioDialogs.h"
#include "app/StudioLook.h"
#include "app/_VeltoraSettings.h"
#include "editors/ColorSelection.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraTextEditor.h"
#include "inspector/InspectorValues.h"
#include "qvLngLnk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Runner swaps in R as the studio's dialog runner for its lifetime, so each dialog the code under
// test runs through that hook is answered by R. The destructor puts the earlier runner back, so
// the next test sees the hook as it was.
struct Runner
{
    // Previous is filled from what SetStudioDialogRunner returns, and the destructor hands exactly
    // that value back.
    explicit Runner(TStudioDialogRunner R) : Previous(SetStudioDialogRunner(std::move(R))) {}
    ~Runner() { SetStudioDialogRunner(Previous); }
    TStudioDialogRunner Previous;
};

// Flushes the posted DeferredDelete events, so a popup that has closed and scheduled its own
// deletion is destroyed now. A QPointer to it is then null and can be checked at once.
void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
} // namespace

TEST(ColorPopup, HexTextBothWays)
{
    // The alpha pair is written after RRGGBB only when AllowAlpha is set and the colour is not
    // fully opaque. For example, 0x80FF0000 gives #FF000080 with it and #FF0000 without, and the
    // fully transparent 0 keeps its 00 pair.
    const struct
    {
        quint32 Color;
        bool AllowAlpha;
        const char *Hex;
    } written[] = {{0xFF12AB34u, true, "#12AB34"},
                   {0xFF12AB34u, false, "#12AB34"},
                   {0x80FF0000u, true, "#FF000080"},
                   {0x80FF0000u, false, "#FF0000"},
                   {0x00000000u, true, "#00000000"}};
    for (const auto &c : written) EXPECT_EQ(AlphaColorToHex(c.Color, c.AllowAlpha), QLatin1String(c.Hex)) << c.Hex;

    // Reading is lenient and never fails. The "#" is optional, and spaces anywhere are ignored.
    // Digits fill red, green, blue and alpha in that order, a missing alpha is FF and a missing
    // channel is 0, so "#12" is 0xFF120000. A lone "F" is red 0x0F. A bad digit reads as 0
    // ("#zz00FF" gives blue only), and text after the last hex pair is dropped.
    const struct
    {
        const char *Text;
        quint32 Color;
    } read[] = {{"#FF000080", 0x80FF0000u},    {"FF0000", 0xFFFF0000u},    {"#12", 0xFF120000u},
                {" # 12ab34cc ", 0xCC12AB34u}, {"", 0xFF000000u},          {"#", 0xFF000000u},
                {"#zz00FF", 0xFF0000FFu},      {"#12AB34+1", 0xFF12AB34u}, {"#F", 0xFF0F0000u}};
    for (const auto &c : read) EXPECT_EQ(HexToAlphaColor(QLatin1String(c.Text)).Value, c.Color) << c.Text;
}

TEST(ColorPopup, PaletteHoldsTheTableAndMarksTheCellOfAColour)
{
    // 120 entries in rows of 12, so a cell's index is row * 12 + column. Index 65 is (5, 5), and
    // index 119 is column 11, row 9.
    const QList<TAlphaColor> palette = TFMXColorSelection::GetPaletteColors();
    ASSERT_EQ(palette.size(), 120);
    EXPECT_EQ(palette[0].Value, 0xFFFFFFFFu);
    EXPECT_EQ(palette[11].Value, 0xFF000000u);
    EXPECT_EQ(palette[5 * 12 + 5].Value, 0xFFFF0000u);
    EXPECT_EQ(palette[119].Value, 0xFFCAEDC5u);

    TFMXColorSelection popup(nullptr);
    // Only RGB is matched against the table, so a translucent red still marks the red cell. A
    // colour that is not in the table marks no cell, which shows as (-1, -1).
    popup.SetSelectedColor(0x80FF0000u); // alpha is ignored for the palette
    EXPECT_EQ(popup.SelectedPaletteCell(), QPoint(5, 5));
    popup.SetSelectedColor(0xFF123456u);
    EXPECT_EQ(popup.SelectedPaletteCell(), QPoint(-1, -1));
    // Column 11, row 9 is index 9 * 12 + 11 = 119, the last entry, so the hex box shows that
    // entry's colour.
    popup.SelectPaletteCell(11, 9);
    EXPECT_EQ(popup.edColorGridHex->text(), "#CAEDC5");
}

TEST(ColorPopup, CustomColoursAreKeptOnceAndCappedAtFifteen)
{
    TFMXColorSelection popup(nullptr);
    // These seven are the colours a new popup starts with, in this order.
    const QList<TAlphaColor> defaults = {0xFF940000u, 0xFFFF0000u, 0xFFFDBC00u, 0xFFF5EE00u,
                                         0xFF01BB00u, 0xFF0070C0u, 0xFF002060u};
    EXPECT_EQ(popup.GetCustomColors(), defaults);
    QSignalSpy changed(&popup, &TFMXColorSelection::CustomColorsChanged);

    // An existing colour moves; positions after the removed one shift back by one.
    popup.AddCustomColor(0xFF940000u, 3);
    EXPECT_EQ(popup.GetCustomColors().size(), 7);
    EXPECT_EQ(popup.GetCustomColor(2).Value, 0xFF940000u);
    EXPECT_EQ(popup.GetCustomColor(0).Value, 0xFFFF0000u);

    // Each call appends at the current end: 7 + 8 gives 15 entries, ending with 0xFF000001 to
    // 0xFF000008.
    for (quint32 i = 1; i <= 8; ++i) popup.AddCustomColor(0xFF000000u | i, int(popup.GetCustomColors().size()));
    EXPECT_EQ(popup.GetCustomColors().size(), 15);
    // At the cap of 15, the new colour takes the last place (index 14) and 0xFF000008 is dropped.
    // Index 13 still holds 0xFF000007.
    popup.AddCustomColor(0xFFABCDEFu, 15); // the sixteenth replaces the fifteenth
    EXPECT_EQ(popup.GetCustomColors().size(), 15);
    EXPECT_EQ(popup.GetCustomColor(14).Value, 0xFFABCDEFu);
    EXPECT_EQ(popup.GetCustomColor(13).Value, 0xFF000007u);
    // Red is taken out of index 0, and position 99 is clamped to the end. The colours after it
    // shift back, so 0xFFABCDEF moves from 14 to 13 and the count stays 15.
    popup.AddCustomColor(0xFFFF0000u, 99); // existing and full: nothing is lost but its old place
    EXPECT_EQ(popup.GetCustomColors().size(), 15);
    EXPECT_EQ(popup.GetCustomColor(14).Value, 0xFFFF0000u);
    EXPECT_EQ(popup.GetCustomColor(13).Value, 0xFFABCDEFu);
    // One signal per change: 1 move, 8 appends, 1 replacement and 1 more move make 11.
    EXPECT_EQ(changed.count(), 11);

    // An index outside 0..count-1 reads as colour 0, and deleting at such an index does nothing.
    // Only the delete at 0 counts, which takes 15 down to 14.
    EXPECT_EQ(popup.GetCustomColor(-1).Value, 0u);
    EXPECT_EQ(popup.GetCustomColor(15).Value, 0u);
    popup.DeleteCustomColor(0);
    popup.DeleteCustomColor(40);
    EXPECT_EQ(popup.GetCustomColors().size(), 14);

    // A click on a custom colour selects it; "+" adds the selected colour at the end.
    popup.SetSelectedColor(0xFF102030u);
    // With 14 entries, "+" appends the selected colour at index 14.
    popup.btnCustomColorAdd->click();
    EXPECT_EQ(popup.GetCustomColor(14).Value, 0xFF102030u);
    // Each custom button carries its list index in the "CustomIndex" property. That is how the
    // click on the first one is found.
    const auto buttons = popup.CustomColorButtons();
    ASSERT_EQ(buttons.size(), 15);
    for (QToolButton *b : buttons)
        if (b->property("CustomIndex").toInt() == 0) b->click();
    EXPECT_EQ(popup.SelectedColor().Value, popup.GetCustomColor(0).Value);
}

TEST(ColorPopup, OpacityRowShowsPercent)
{
    // The percent shown for an alpha of 0..255: 255 is 100%, 128 is 50%, 3 is 1%, and 1 is already
    // 0%, so a nearly transparent colour can read as 0%.
    for (const auto &[alpha, text] : {std::pair{128, "50%"}, {255, "100%"}, {0, "0%"}, {1, "0%"}, {3, "1%"}})
        EXPECT_EQ(AlphaPercentText(alpha), QLatin1String(text)) << alpha;
    TFMXColorSelection popup(nullptr);
    // The slider sets the top byte of the selected colour and the percent label together.
    popup.tbColorGridAlpha->setValue(128);
    EXPECT_EQ(popup.edColorGridAlpha->text(), "50%");
    EXPECT_EQ(popup.SelectedColor().Value >> 24, 128u);
}

TEST(ColorPopup, PickingWritesTheButtonAtOnceATypedHexWhenConfirmedAndClosingDeletesThePopup)
{
    QWidget form;
    auto *button = new TColorButton(&form);
    button->SetColor(0xFF000000u);
    QSignalSpy changed(button, &TColorButton::ColorChanged);

    // Held in a QPointer because the popup deletes itself after closing. The pointer turning null
    // is how each close is checked below.
    QPointer<TFMXColorSelection> popup = DisplayColorButtonColorPopup(button, true);
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->windowFlags().testFlag(Qt::Popup));
    EXPECT_EQ(popup->edColorGridHex->text(), "#000000");

    // A palette pick reaches the button at once, without OK.
    popup->SelectPaletteCell(5, 5);
    EXPECT_EQ(button->Color().Value, 0xFFFF0000u);
    EXPECT_EQ(popup->edColorGridHex->text(), "#FF0000");

    // A hex text shows in the boxes as it is typed and reaches the button only when it
    // is confirmed, as typed.
    popup->edColorGridHex->selectAll();
    QTest::keyClicks(popup->edColorGridHex, QStringLiteral("#00FF0080"));
    // Typing fills the R, G and alpha boxes but leaves the button alone until the text is
    // confirmed.
    EXPECT_EQ(button->Color().Value, 0xFFFF0000u);
    EXPECT_EQ(popup->edColorGridR->value(), 0);
    EXPECT_EQ(popup->edColorGridG->value(), 255);
    EXPECT_EQ(popup->tbColorGridAlpha->value(), 128);
    EXPECT_EQ(popup->edColorGridHex->text(), "#00FF0080"); // not rewritten while typing

    // A box edit is applied at once and rewrites the hex text from the resulting colour: blue 16
    // gives 0x8000FF10 and "#00FF1080".
    popup->edColorGridB->setValue(16);
    EXPECT_EQ(button->Color().Value, 0x8000FF10u);
    EXPECT_EQ(popup->edColorGridHex->text(), "#00FF1080");
    popup->edColorGridHex->selectAll();
    QTest::keyClicks(popup->edColorGridHex, QStringLiteral("#00FF0080"));
    // Taking the count just before Enter shows that confirming sends exactly one ColorChanged.
    const int beforeEnter = int(changed.count());
    QTest::keyClick(popup->edColorGridHex, Qt::Key_Return);
    EXPECT_EQ(button->Color().Value, 0x8000FF00u);
    EXPECT_EQ(changed.count(), beforeEnter + 1);
    deleteClosed();
    EXPECT_FALSE(popup); // Enter confirms like OK
    popup = DisplayColorButtonColorPopup(button, true);
    ASSERT_TRUE(popup);

    // The page in use is the one the next popup opens on.
    popup->tcColorSelection->setCurrentIndex(1);
    popup->btnColorOK->click();
    deleteClosed();
    EXPECT_FALSE(popup);
    EXPECT_EQ(ColorSelectorLastUsedTab(), 1);
    // With false, the opacity row is hidden and the hex text has no alpha pair, even though the
    // button's colour keeps alpha 0x80.
    popup = DisplayColorButtonColorPopup(button, false);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->tcColorSelection->currentIndex(), 1);
    EXPECT_FALSE(popup->LayoutAlpha->isVisible());
    EXPECT_EQ(popup->edColorGridHex->text(), "#00FF00"); // no alpha pair without the opacity row
    // Going back to page 0 before closing stores 0 as the last page, so later popups open on the
    // palette again.
    popup->tcColorSelection->setCurrentIndex(0);
    popup->close();
    deleteClosed();
    EXPECT_FALSE(popup);

    // Anything but a colour button opens nothing.
    QPushButton plain(&form);
    // Only a TColorButton gets a popup. Another widget, or null, gets nullptr, and the dropdown
    // reports false.
    EXPECT_EQ(DisplayColorButtonColorPopup(&plain, true), nullptr);
    EXPECT_EQ(DisplayColorButtonColorPopup(nullptr, true), nullptr);
    EXPECT_FALSE(ColorButtonDropdown(&plain, true));
}

TEST(ColorPopup, AColourChosenForAButtonWithoutOneIsOpaqueATranslucentOneKeepsItsOpacity)
{
    QWidget form;
    auto *button = new TColorButton(&form);
    // Each gesture as the user makes it: a click on the yellow cell, a click on the
    // plane, 200 typed into the red box.
    const struct
    {
        const char *Gesture;
        std::function<void(TFMXColorSelection *)> Do;
    } gestures[] = {
            {"palette cell",
             [](TFMXColorSelection *P) {
                 // Palette cells are 18 px with a 2 px border, so this clicks the centre of column
                 // 9, row 5. That is index 5 * 12 + 9 = 69, the yellow 0xF9FE01.
                 QTest::mouseClick(P->findChild<QWidget *>(QStringLiteral("gridPaletteColors")), Qt::LeftButton, {},
                                   QPoint(2 + 9 * 18 + 9, 2 + 5 * 18 + 9));
             }},
            {"plane",
             [](TFMXColorSelection *P) { QTest::mouseClick(P->ColorPanel, Qt::LeftButton, {}, QPoint(30, 20)); }},
            {"red box",
             [](TFMXColorSelection *P) {
                 P->edColorGridR->selectAll();
                 QTest::keyClicks(P->edColorGridR, QStringLiteral("200"));
                 QTest::keyClick(P->edColorGridR, Qt::Key_Return);
             }},
    };
    const struct
    {
        quint32 Start, Alpha;
    } starts[] = {{0u, 0xFF}, {0x00FFFFFFu, 0xFF}, {0x80123456u, 0x80}, {0x01123456u, 0x01}};
    for (const auto &g : gestures)
        for (const auto &start : starts) {
            SCOPED_TRACE(std::string(g.Gesture) + " from " + QString::number(start.Start, 16).toStdString());
            button->SetColor(start.Start);
            QPointer<TFMXColorSelection> popup = DisplayColorButtonColorPopup(button, true);
            ASSERT_TRUE(popup);
            popup->tcColorSelection->setCurrentIndex(QLatin1String(g.Gesture) == QLatin1String("plane") ? 1 : 0);
            g.Do(popup);
            EXPECT_EQ(button->Color().Value >> 24, start.Alpha);
            EXPECT_EQ(popup->edColorGridAlpha->text(), AlphaPercentText(int(start.Alpha)));
            if (QLatin1String(g.Gesture) == QLatin1String("palette cell")) {
                EXPECT_EQ(button->Color().Value & 0xFFFFFFu, 0xF9FE01u);
                // An opaque result shows six digits. Otherwise the kept alpha follows as two
                // upper-case digits, for example "#F9FE0101" from alpha 0x01.
                EXPECT_EQ(popup->edColorGridHex->text(),
                          start.Alpha == 0xFF
                                  ? QStringLiteral("#F9FE01")
                                  : QStringLiteral("#F9FE01%1").arg(start.Alpha, 2, 16, QLatin1Char('0')).toUpper());
            }
            // Each round closes and deletes its popup, so the next round opens a fresh one on the
            // new start colour.
            popup->btnColorOK->click();
            deleteClosed();
        }
    // Opening on a colour without one shows it as it is: no colour, opacity 0%.
    button->SetColor(0u);
    // Merely opening on colour 0 shows opacity 0% and does not write the button.
    QPointer<TFMXColorSelection> popup = DisplayColorButtonColorPopup(button, true);
    EXPECT_EQ(popup->edColorGridAlpha->text(), "0%");
    EXPECT_EQ(button->Color().Value, 0u);
    popup->close();
    deleteClosed();
}

TEST(ColorDialog, TextNamesAndCancel)
{
    const struct
    {
        const char *Text;
        bool Ok;
        quint32 Color;
    } texts[] = {{"#80FF0000", true, 0x80FF0000u},
                 {"#ff0000", true, 0xFFFF0000u},
                 {"red", true, 0xFFFF0000u},
                 {"#12", false, 0},
                 {"nonsense", false, 0},
                 {"#12345678+", false, 0},
                 {"", false, 0}};
    for (const auto &t : texts) {
        // c is compared only on success, so what a failed parse leaves in it is not relied on.
        TAlphaColor c = 0;
        EXPECT_EQ(StringToAlphaColor(QLatin1String(t.Text), c), t.Ok) << t.Text;
        if (t.Ok) {
            EXPECT_EQ(c.Value, t.Color) << t.Text;
        }
    }
    // Written alpha-first as well, the reverse order of the popup's "#FF000080".
    EXPECT_EQ(AlphaColorToString(0x80FF0000u), "#80FF0000");

    // Typing a colour name sets the swatch, plane and the four boxes; OK answers it.
    TAlphaColor colour = 0xFF000000u;
    {
        // The runner plays the user inside the dialog. Returning mrOK makes SelectColorDialog
        // return true and write the dialog's colour back.
        Runner r([](QDialog *d) {
            auto *f = qobject_cast<TfrmSelectColor *>(d);
            EXPECT_EQ(f->ColorEditPanel->editColorValue->text(), "#FF000000");
            // The edit starts with the incoming colour as "#FF000000" and is cleared before
            // typing, so only "blue" is parsed.
            f->ColorEditPanel->editColorValue->clear();
            QTest::keyClicks(f->ColorEditPanel->editColorValue, QStringLiteral("blue"));
            EXPECT_EQ(f->SelectedColor().Value, 0xFF0000FFu);
            EXPECT_EQ(f->ColorEditPanel->SpinBoxBlue->value(), 255);
            EXPECT_EQ(f->ColorEditPanel->SpinBoxAlpha->value(), 255);
            EXPECT_EQ(f->ColorEditPanel->ColorPanel1->Color().Value, 0xFF0000FFu);
            // Alpha 64 is 0x40, so the selected colour becomes 0x400000FF.
            f->ColorEditPanel->SpinBoxAlpha->setValue(64);
            EXPECT_EQ(f->SelectedColor().Value, 0x400000FFu);
            return TfrmVLDialogTemplate::mrOK;
        });
        EXPECT_TRUE(SelectColorDialog(colour));
        EXPECT_EQ(colour.Value, 0x400000FFu);
    }
    {
        Runner r([](QDialog *d) {
            // The dialog's colour is changed through its Qt property, yet Cancel must leave the
            // caller's colour at the earlier 0x400000FF.
            qobject_cast<TfrmSelectColor *>(d)->setProperty("SelectedColor",
                                                            QVariant::fromValue(TAlphaColor(0xFF00FF00u)));
            return TfrmVLDialogTemplate::mrCancel;
        });
        EXPECT_FALSE(SelectColorDialog(colour));
        EXPECT_EQ(colour.Value, 0x400000FFu);
    }

    // The inspector's colour rows open the dialog and get the value back as decimal text.
    const TPropertyDialog dialog = FindPropertyDialog(PropertyDialogKeys::Color, QStringLiteral("FontColor"));
    ASSERT_TRUE(dialog);
    Runner r([](QDialog *d) {
        qobject_cast<TfrmSelectColor *>(d)->SetSelectedColor(0xFF102030u);
        return TfrmVLDialogTemplate::mrOK;
    });
    TPropertyDialogRequest request;
    // Inspector colour values travel as the decimal text of the 32-bit value, here 4294967295 for
    // 0xFFFFFFFF.
    request.Text = QString::number(0xFFFFFFFFu);
    EXPECT_TRUE(dialog(request));
    EXPECT_EQ(request.Text, QString::number(0xFF102030u));
}

TEST(ColorPopup, TextsFollowTheLanguage)
{
    const struct
    {
        int Lang;
        const char *Opacity, *Palette, *Hint;
    } rows[] = {{2, "Deckkraft", "Palette", "Klicken und ziehen, um eine Farbe auszuwählen"},
                {3, "Непрозрачность", "Палитра", "Нажмите и перетащите, чтобы выбрать цвет"},
                {4, "Opacidad", "Paleta", "Haga clic y arrastre para seleccionar un color"},
                {1, "Opacity", "Palette", "Click and drag to select color"}};
    TFMXColorSelection popup(nullptr);
    for (const auto &r : rows) {
        // SetActLang relabels the open popup at once. The rows show 2, 3, 4 and 1, and 1 comes
        // last so the popup ends in English.
        popup.Lang->SetActLang(r.Lang);
        EXPECT_EQ(popup.lbAlpha->text(), QString::fromUtf8(r.Opacity)) << r.Lang;
        EXPECT_EQ(popup.tcColorSelection->tabText(0), QString::fromUtf8(r.Palette)) << r.Lang;
        EXPECT_EQ(popup.btnDragColorPicker->toolTip(), QString::fromUtf8(r.Hint)) << r.Lang;
    }
    // Values written by code stay as they are.
    popup.SetSelectedColor(0xFF123456u);
    // The hex box holds a value, not a label, so a language change must not touch it.
    popup.Lang->SetActLang(2);
    EXPECT_EQ(popup.edColorGridHex->text(), "#123456");
}

TEST(ColorPopup, CustomColoursMoveAndTheLastPageIsASetting)
{
    TFMXColorSelection popup(nullptr);
    // Taking index 0 out and placing it at 3 shifts entries 1..3 forward one place, which leaves
    // red at 0.
    popup.MoveCustomColor(0, 3);
    EXPECT_EQ(popup.GetCustomColor(3).Value, 0xFF940000u);
    EXPECT_EQ(popup.GetCustomColor(0).Value, 0xFFFF0000u);
    popup.MoveCustomColor(6, 99); // clamped to the end
    EXPECT_EQ(popup.GetCustomColor(6).Value, 0xFF002060u);
    // A negative source index moves nothing and loses nothing.
    popup.MoveCustomColor(-1, 2);
    EXPECT_EQ(popup.GetCustomColors().size(), 7);

    // The page is kept in the studio's settings; a stored page that does not exist
    // opens the first one.
    QWidget form;
    auto *button = new TColorButton(&form);
    // Page 7 does not exist, so the popup falls back to page 0. Closing then stores the page in
    // use, 1, and the setting is reset to 0 afterwards for later tests.
    StudioAppSettings()->SetColorSelectorLastUsedTab(7);
    QPointer<TFMXColorSelection> shown = DisplayColorButtonColorPopup(button, true);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->tcColorSelection->currentIndex(), 0);
    shown->tcColorSelection->setCurrentIndex(1);
    shown->close();
    deleteClosed();
    EXPECT_EQ(StudioAppSettings()->ColorSelectorLastUsedTab(), 1);
    StudioAppSettings()->SetColorSelectorLastUsedTab(0);
}

TEST(ColorPopup, TheCodeEditorsColourButtonsOpenIt)
{
    // Under the studio's look (an application style sheet), as in the program.
    ApplyStudioLook(0);
    // The scope guard clears the style sheet when the test leaves, including through a failed
    // ASSERT.
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    TfrmVLTextEditor editor;
    editor.resize(500, 300);
    editor.show();
    // Loads the stored editor settings into the colour buttons, so the click below opens on the
    // stored background.
    editor.CodeEditorSettingsToUI();
    editor.ColorButtonEditorBG->click();
    // The popup is created as a child of the editor, which is how it is found here.
    auto *popup = editor.findChild<TFMXColorSelection *>();
    ASSERT_TRUE(popup);
    // No background yet is the colour 0: fully transparent until the opacity is raised.
    EXPECT_EQ(popup->tbColorGridAlpha->value(), 0);
    popup->tbColorGridAlpha->setValue(255);
    // Column 2, row 9 is index 9 * 12 + 2 = 110, 0xFFDEB6FF. The pick goes through to the setting
    // and the memo's Base colour.
    popup->SelectPaletteCell(2, 9);
    EXPECT_EQ(StudioAppSettings()->CodeEditorSettings()->BackgroundColor().Value, 0xFFDEB6FFu);
    EXPECT_EQ(editor.MemoProjectSource->palette().color(QPalette::Base).rgba(), 0xFFDEB6FFu);
    const QImage shown = editor.MemoProjectSource->viewport()->grab().toImage();
    // The pixel near the viewport's bottom-right corner shows the colour is really painted under
    // the style sheet, not only stored in the palette.
    EXPECT_EQ(shown.pixel(shown.width() - 5, shown.height() - 5), 0xFFDEB6FFu);
    popup->close();
    deleteClosed();
    // Back to "no background" so later tests start from the stored default.
    StudioAppSettings()->CodeEditorSettings()->SetBackgroundColor(0u);
}
