// The looks and the smaller texts of the main window, offscreen: the side bar's bold
// page, disabled menu items and tool-bar buttons across changes of look, the
// pointer-position circles on the dark look, a rich-text row's preview, the welcome
// heading, the template tiles' two-part hints, and F1 when no program opens help pages.
#include "DesignerFixture.h"
#include "PlatformFakes.h"
#include "app/ActionHints.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioLook.h"
#include "app/StudioText.h"
#include "app/_VeltoraMessageDlg.h"
#include "common/_VeltoraCommonUtils.h"
#include "common/_VeltoraUtils.h"
#include "common/qvPlatformExtensions.h"
#include "inspector/InspectorEditors.h"
#include "inspector/InspectorValues.h"
#include "platform/PlatformServices.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QToolButton>

namespace {
using Page = TfrmVeltoraStudioMain::Page;

// Picks look number Look in the settings page's theme combo box, lets the queued events run so the
// change takes effect, then checks that the global ActiveStudioLook reports it. A failed ASSERT
// here ends only this helper, not the calling test. Each test calls it with 0 at the end, so the
// next test starts from look 0.
void chooseLook(TfrmVeltoraStudioMain *Main, int Look)
{
    auto *theme = Main->findChild<QComboBox *>(QStringLiteral("ComboBoxAppSettingsTheme"));
    ASSERT_TRUE(theme);
    theme->setCurrentIndex(Look);
    QCoreApplication::processEvents();
    ASSERT_EQ(ActiveStudioLook(), Look);
}

// How far Colour is from Background: the sum of the channel differences.
int distance(const QColor &Colour, const QColor &Background)
{
    // Black against white gives the largest value, 765. Colour (200,100,50) against (180,120,50)
    // gives 20 + 20 + 0 = 40.
    return qAbs(Colour.red() - Background.red()) + qAbs(Colour.green() - Background.green()) +
           qAbs(Colour.blue() - Background.blue());
}

// The pixel of Rect in Image farthest from Background, as a distance.
int strongest(const QImage &Image, const QRect &Rect, const QColor &Background)
{
    int best = 0;
    // The loops clamp Rect to the image, and QRect's bottom() and right() are inclusive, hence the
    // <=. A rectangle wholly outside the image, or an empty one, gives 0.
    for (int y = qMax(0, Rect.top()); y <= qMin(Image.height() - 1, Rect.bottom()); ++y)
        for (int x = qMax(0, Rect.left()); x <= qMin(Image.width() - 1, Rect.right()); ++x)
            best = qMax(best, distance(Image.pixelColor(x, y), Background));
    return best;
}

// Answers every message box with OK and keeps its text.
struct MessageTexts
{
    MessageTexts()
    {
        // The previous runner is kept so the destructor can put it back. While this object lives,
        // every dialog gets 1 at once, and only TFormOurMessageDlg boxes add their label text to
        // Texts.
        FPrevious = SetStudioDialogRunner([this](QDialog *d) {
            if (auto *box = qobject_cast<TFormOurMessageDlg *>(d)) Texts << box->LabelMessageText->text();
            return 1;
        });
    }
    ~MessageTexts() { SetStudioDialogRunner(FPrevious); }
    QStringList Texts;

private:
    TStudioDialogRunner FPrevious;
};

// An opener that finds no program for anything.
class NoProgramOpener : public TFakeDesktopOpener
{
public:
    // The URL is recorded before failing, so a test can check which address was attempted even
    // though nothing opened.
    bool OpenUrl(const QUrl &Url) override
    {
        OpenedUrls.append(Url);
        return false;
    }
};
} // namespace

TEST(Look, TheSideBarMarksTheShownPageBoldAcrossChangesOfLook)
{
    DesignerFixture f;
    f.Main->show();
    // The page is chosen before any change of look, so the loop below checks that changing the
    // look does not reset the bold marker.
    f.Main->SwitchToTab(Page::Settings, true);
    const char *const labels[] = {"LabelHOME", "LabelDESIGN", "LabelCODE", "LabelSettings", "LabelTemplates"};
    const auto bold = [&](const char *Name) { return f.label(Name)->font().bold(); };
    // The sequence 1, 0, 1 changes the look in both directions and back again. Exactly one label,
    // LabelSettings, must stay bold after each change.
    for (int look : {1, 0, 1}) {
        chooseLook(f.Main.get(), look);
        for (const char *name : labels)
            EXPECT_EQ(bold(name), QLatin1String(name) == QLatin1String("LabelSettings")) << name << " look " << look;
    }
    // Changing the page afterwards must move the bold to LabelTemplates and clear it from
    // LabelSettings.
    f.Main->SwitchToTab(Page::Templates, true);
    for (const char *name : labels)
        EXPECT_EQ(bold(name), QLatin1String(name) == QLatin1String("LabelTemplates")) << name;
    chooseLook(f.Main.get(), 0);
}

TEST(Look, DisabledMenuItemsAreDimmerThanEnabledOnesInBothLooks)
{
    DesignerFixture f;
    for (int look : {1, 0}) {
        SCOPED_TRACE(look);
        chooseLook(f.Main.get(), look);
        // The tooltip list's context menu with one command of each state.
        auto *menu = f.Main->findChild<QMenu *>(QStringLiteral("PopupProjectList"));
        ASSERT_TRUE(menu);
        const QList<QAction *> actions = menu->actions();
        // These take the first non-separator action of each state. The test needs the menu to hold
        // at least one of each.
        const auto enabled = std::find_if(actions.begin(), actions.end(),
                                          [](QAction *a) { return !a->isSeparator() && a->isEnabled(); });
        const auto disabled = std::find_if(actions.begin(), actions.end(),
                                           [](QAction *a) { return !a->isSeparator() && !a->isEnabled(); });
        ASSERT_NE(enabled, actions.end());
        ASSERT_NE(disabled, actions.end());
        menu->ensurePolished();
        menu->adjustSize();
        // The grab is compared with the menu's Window colour. The 24-2-4-2 inset keeps the edges
        // of each item's rectangle out of the measure.
        const QImage image = menu->grab().toImage();
        const QColor background = menu->palette().color(QPalette::Window);
        const int on = strongest(image, menu->actionGeometry(*enabled).adjusted(24, 2, -4, -2), background);
        const int off = strongest(image, menu->actionGeometry(*disabled).adjusted(24, 2, -4, -2), background);
        // The enabled item must beat the disabled one by more than 90. For example, on 600 and off
        // 300 passes, but on 600 and off 520 fails. The next check keeps the disabled item from
        // fading into the background.
        EXPECT_GT(on, off + 90) << "enabled " << on << ", disabled " << off;
        EXPECT_GT(off, 60) << "a disabled item can still be read";
    }
    chooseLook(f.Main.get(), 0);
}

TEST(Look, TheToolBarsDisabledButtonsLookDisabledInBothLooks)
{
    DesignerFixture f;
    f.Main->resize(1200, 800);
    f.Main->show();
    // Nothing selected: delete, the order and the editors' buttons are disabled.
    f.Main->SetSelectedElement(nullptr);
    // Everything in this list must be disabled while SetSelectedElement(nullptr) is in force.
    const char *const disabledButtons[] = {"btSelectedDelete", "btMoveUp", "btMoveDown", "btSelectAudioForTip",
                                           "btEditTipAnimation"};
    for (int look : {1, 0}) {
        SCOPED_TRACE(look);
        chooseLook(f.Main.get(), look);
        // Both layers are checked, because switching the active layer must leave these buttons
        // disabled.
        for (int layer : {0, 1}) {
            SCOPED_TRACE(layer);
            f.Main->qvGlyphsLayerManager1->SetActiveLayer(layer);
            for (const char *name : disabledButtons) {
                auto *button = f.Main->findChild<QToolButton *>(QLatin1String(name));
                ASSERT_TRUE(button) << name;
                EXPECT_FALSE(button->isEnabled()) << name;
                const auto seen = [button] {
                    return strongest(button->grab().toImage(), button->rect().adjusted(4, 4, -4, -4),
                                     button->palette().color(QPalette::Window));
                };
                // Each button is measured disabled, then briefly enabled and measured again, then
                // disabled once more. This keeps the selection state unchanged for the next
                // button.
                const int off = seen();
                // The same button as it shows once its command can run.
                button->setEnabled(true);
                const int on = seen();
                button->setEnabled(false);
                // off * 4 < on * 3 means the disabled contrast must be below three quarters of the
                // enabled contrast. With on = 400, off must be under 300.
                EXPECT_LT(off * 4, on * 3) << name << ": enabled " << on << ", disabled " << off;
                EXPECT_GT(off, 30) << name << " is still seen";
            }
        }
    }
    f.Main->qvGlyphsLayerManager1->SetActiveLayer(0);
    chooseLook(f.Main.get(), 0);
}

TEST(Look, PointerPositionCirclesStandOutOnTheDarkLook)
{
    DesignerFixture f;
    f.Main->resize(1200, 800);
    f.Main->show();
    // Look 1 is the dark look that this test checks.
    chooseLook(f.Main.get(), 1);
    auto *panel = f.Main->findChild<QWidget *>(QStringLiteral("PanelTipPointerPosition"));
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->isEnabled());
    const QImage image = panel->grab().toImage();
    const QColor background = panel->palette().color(QPalette::Window);
    int enabledSeen = 0, disabledSeen = 0;
    for (QRadioButton *r : panel->findChildren<QRadioButton *>()) {
        QStyleOptionButton option;
        option.initFrom(r);
        // The style gives the indicator rectangle in the button's own coordinates. Shifting it by
        // r->pos() offsets it by the button's place in its parent.
        const QRect indicator = r->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, r);
        const int seen = strongest(image, indicator.translated(r->pos()), background);
        if (r->isEnabled()) {
            // Enabled indicators need a distance above 150 from the background, and disabled ones
            // above 90.
            EXPECT_GT(seen, 150) << r->objectName().toStdString();
            ++enabledSeen;
        } else {
            EXPECT_GT(seen, 90) << r->objectName().toStdString();
            ++disabledSeen;
        }
    }
    // Both counts must be non-zero, so neither threshold goes unchecked.
    EXPECT_GT(enabledSeen, 0);
    EXPECT_GT(disabledSeen, 0);
    chooseLook(f.Main.get(), 0);
}

TEST(Inspector, ARichTextRowShowsItsPlainStartReadOnlyAndEditsInTheRichTextEditor)
{
    DesignerFixture f;
    auto *tip = f.Main->CurrentProject->AddTip(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("RTF Chat Balloon")));
    ASSERT_TRUE(tip);
    QTextDocument document;
    // The double space and the line break test the preview. The expected start shows they collapse
    // to single spaces. The long tail forces the preview to be cut short with an ellipsis.
    document.setPlainText(QStringLiteral("Hello  rich\nworld, this header goes on well beyond what one row of the "
                                         "property inspector shows"));
    tip->setProperty("HeaderRTF", GetEncodedRVFControlText(&document));
    // The project list is synchronised before selecting, so the inspector has a row for the new
    // tip.
    f.Main->SynchProjectList();
    f.Main->SetSelectedElement(tip);
    QTreeWidgetItem *row = f.row(QStringLiteral(".HeaderRTF"));
    ASSERT_TRUE(row);
    const QString preview = row->text(1);
    EXPECT_TRUE(preview.startsWith(QStringLiteral("Hello rich world, this header"))) << preview.toStdString();
    EXPECT_TRUE(preview.endsWith(QChar(0x2026)));
    EXPECT_LE(preview.size(), 60);

    // The field shows the same, read only; its button opens the rich-text editor with
    // the stored text and writes what the editor gives back.
    QString given;
    // For the rich-text editor, the runner copies the text it was given, replaces it with
    // "Changed" and returns 1. Any other dialog gets 2.
    const TStudioDialogRunner previous = SetStudioDialogRunner([&given](QDialog *d) {
        auto *editor = qobject_cast<TfrmVLRTFEditor *>(d);
        if (!editor) return 2;
        given = GetEncodedRVFControlText(editor->rve->document());
        editor->rve->setPlainText(QStringLiteral("Changed"));
        return 1;
    });
    f.Inspector->setCurrentItem(row);
    auto *editor = qobject_cast<TIntBuiltInEditor *>(f.Inspector->InPlaceEditor());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->Edit->isReadOnly());
    EXPECT_EQ(editor->Edit->text(), preview);
    // If the button is hidden, ShowEditBtn is called, and it must return true.
    ASSERT_TRUE(editor->EditBtn->isVisible() || editor->ShowEditBtn());
    // The changed flag is cleared first, so the final check proves that the edit itself set it.
    f.Main->SetProjectChanged(false);
    editor->EditBtn->click();
    // The previous runner is restored right after the click, before any check can fail and leave
    // this one in place.
    SetStudioDialogRunner(previous);
    EXPECT_EQ(RichTextPreview(given), preview) << "the editor got the stored text";
    EXPECT_EQ(RichTextPreview(tip->property("HeaderRTF").toString()), QStringLiteral("Changed"));
    EXPECT_EQ(row->text(1), QStringLiteral("Changed"));
    EXPECT_EQ(editor->Edit->text(), QStringLiteral("Changed"));
    EXPECT_TRUE(f.Main->ProjectChanged());
    // Something that is no rich text shows as such, never as its raw characters.
    EXPECT_EQ(RichTextPreview(QStringLiteral("not a stream")), QStringLiteral("(Rich text)"));
    EXPECT_EQ(RichTextPreview(QString()), QString());
}

TEST(Texts, TheWelcomeHeadingAndTheTemplateTilesTwoPartHints)
{
    DesignerFixture f;
    EXPECT_EQ(f.label("LabelWelcomeTitle")->text(), QString::fromUtf8("Welcome to the Veltora® Studio!"));
    // The text before '|' and the text after it become two lines. A hint without '|' comes back
    // unchanged.
    EXPECT_EQ(BothHintParts(QStringLiteral("Add to Project|Add the selected template to the current project")),
              QStringLiteral("Add to Project\nAdd the selected template to the current project"));
    EXPECT_EQ(BothHintParts(QStringLiteral("Delete")), QStringLiteral("Delete"));
}

TEST(Texts, F1WithNoProgramForHelpPagesSaysSoWithThePagesPath)
{
    DesignerFixture f;
    // Ownership passes to PlatformServices. The raw pointer is kept only to read OpenedUrls, and
    // SetOpener hands back the previous opener so it can be restored at the end.
    auto *opener = new NoProgramOpener;
    auto previous = PlatformServices::SetOpener(std::unique_ptr<IDesktopOpener>(opener));
    MessageTexts messages;
    f.Main->SwitchToTab(Page::Welcome, true);
    // F1 on the Welcome page must try exactly one URL, a local file named after that page. Because
    // the opener fails, it must also produce exactly one message box.
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(f.Main.get(), &f1);
    ASSERT_EQ(opener->OpenedUrls.size(), 1);
    const QString page = opener->OpenedUrls[0].toLocalFile();
    EXPECT_TRUE(page.endsWith(QStringLiteral("Welcome_page.html"))) << page.toStdString();
    ASSERT_EQ(messages.Texts.size(), 1);
    EXPECT_TRUE(messages.Texts[0].contains(QStringLiteral("No program is installed that opens help pages")));
    // The path in the message uses the platform's native separators, not the URL's forward
    // slashes.
    EXPECT_TRUE(messages.Texts[0].contains(QDir::toNativeSeparators(page))) << messages.Texts[0].toStdString();
    // A web page names its address.
    TPlatformExtensions::ShellOpen(QStringLiteral("https://example.org/forum"));
    ASSERT_EQ(messages.Texts.size(), 2);
    EXPECT_EQ(messages.Texts[1], QStringLiteral("No program is installed that opens \"https://example.org/forum\"."));
    PlatformServices::SetOpener(std::move(previous));
}
