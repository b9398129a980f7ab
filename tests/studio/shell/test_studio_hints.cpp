// Hints as the user meets them: every visible widget of every form that shows a hint in
// English shows one in each language, the short part of a "Short|Long" hint (a tool
// button its action's, a colour button its own and not its colour); a pointer resting on
// a button, a box or a menu item shows the short part, and the main window's status bar
// the long one.
#include "StudioFormWalk.h"
#include "TestSupport.h"

#include "app/ActionHints.h"
#include "app/StudioFormRegistry.h"
#include "app/_VeltoraSettings.h"
#include "editors/ColorSelection.h"
#include "frames/_VeltoraFrameFavoriteItem.h"
#include "frames/_VeltoraFrameRecentFileItemOnWelcome.h"
#include "pages/welcome/WelcomePage.h"
#include "project/_VeltoraRegistration.h"
#include "qvVerbalixDispatcher.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "shell/_VeltoraStudioMain.h"

#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {
QString nameOf(const QWidget *W)
{
    QStringList path;
    for (const QWidget *p = W; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty()) path.prepend(p->objectName());
    return path.join(QLatin1Char('/'));
}

// The names of the visible widgets of Form that show a hint (buttons, boxes, spin
// boxes, check boxes, ...): none shows both parts of a "Short|Long" hint, every tool
// button shows one, a colour button not its colour. Failures name Where.
QSet<QString> widgetsShowingHints(QWidget *Form, const QString &Where)
{
    QSet<QString> named;
    for (QWidget *w : Form->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(Form)) continue;
        const QString hint = ShownHint(w);
        const std::string at = Where.toStdString() + ": " + nameOf(w).toStdString();
        EXPECT_FALSE(hint.contains(QLatin1Char('|'))) << at << " shows \"" << hint.toStdString() << "\"";
        if (qobject_cast<QToolButton *>(w)) EXPECT_FALSE(hint.trimmed().isEmpty()) << at;
        if (qobject_cast<TColorButton *>(w))
            EXPECT_FALSE(hint.startsWith(QLatin1Char('#')))
                    << at << " shows its colour \"" << hint.toStdString() << "\"";
        if (!hint.trimmed().isEmpty()) named.insert(nameOf(w));
    }
    return named;
}

// Every widget that shows a hint in English shows one in the other languages too.
class THintsInEachLanguage
{
public:
    void Check(QWidget *Form, int Language, const QString &Where)
    {
        const QSet<QString> shown = widgetsShowingHints(Form, Where);
        if (Language == 1) {
            FInEnglish = shown;
            return;
        }
        for (const QString &name : std::as_const(FInEnglish))
            EXPECT_TRUE(shown.contains(name)) << Where.toStdString() << ": " << name.toStdString() << " shows no hint";
    }

private:
    QSet<QString> FInEnglish;
};

// What QToolTip shows after the pointer rested on W at Pos; "(no hint)" when W shows
// none (a hidden tip fades out, still answering the text of the one before).
QString toolTipAfterRest(QWidget *W, const QPoint &Pos)
{
    const QString none = QStringLiteral("(no hint)");
    QToolTip::showText(W->mapToGlobal(Pos), none, W);
    QHelpEvent rest(QEvent::ToolTip, Pos, W->mapToGlobal(Pos));
    QCoreApplication::sendEvent(W, &rest);
    return QToolTip::isVisible() ? QToolTip::text() : none;
}

} // namespace

TEST(Hints, EveryVisibleWidgetOfEveryFormShowsTheShortPartInEachLanguage)
{
    RegisterVeltoraEngineClasses();
    THintsInEachLanguage forms;
    StudioFormWalk::ForEachFormInEachLanguage([&](QWidget *Form, int Language, const QString &Where) {
        Form->show();
        forms.Check(Form, Language, Where);
    });
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    w->show();
    using Page = TfrmVeltoraStudioMain::Page;
    for (const Page page : {Page::Welcome, Page::Design, Page::Code, Page::Settings, Page::Templates}) {
        THintsInEachLanguage main;
        for (int language = 1; language <= 4; ++language) {
            w->VerbalixDispatcher1->SetActiveLanguage(language);
            w->SwitchToTab(page, true);
            main.Check(w.get(), language,
                       QStringLiteral("main window, page %1, %2")
                               .arg(int(page))
                               .arg(QLatin1String(StudioFormWalk::LanguageNames[language])));
        }
    }
    w->VerbalixDispatcher1->SetActiveLanguage(1);
}

TEST(Hints, TheRichTextEditorShowsTheShortPartsOfItsHintsInTheLanguageChosen)
{
    TfrmVLRTFEditor e;
    e.resize(1000, 500);
    e.show();
    auto *undo = e.findChild<QToolButton *>(QStringLiteral("sbUndo"));
    auto *left = e.findChild<QToolButton *>(QStringLiteral("sbAlignLeft"));
    // The pointer rests on the text of the font boxes.
    QLineEdit *fontName = e.ComboBoxEditorFontName->lineEdit();
    auto *fontSize = e.SpinBoxFontSize->findChild<QLineEdit *>();
    ASSERT_TRUE(undo && left && fontName && fontSize);
    const struct
    {
        int Language;
        const char *Undo, *Left, *Highlight, *Paragraph, *MenuUndo, *FontName, *FontSize;
    } rows[] = {
            {1, "Undo (Ctrl+Z)", "Left", "Text highlight color", "Paragraph background color", "Undo", "Font Name",
             "Font Size"},
            {2, "Rückgängig (Ctrl+Z)", "Links", "Textmarkerfarbe", "Absatzhintergrund", "Rückgängig", "Schriftart",
             "Schriftgröße"},
            {3, "Отменить (Ctrl+Z)", "Влево", "Цвет выделения текста", "Цвет фона абзаца", "Отменить", "Шрифт",
             "Размер шрифта"},
            {4, "Deshacer (Ctrl+Z)", "Izquierda", "Color de resaltado", "Color de fondo del párrafo", "Deshacer",
             "Fuente", "Tamaño de fuente"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(StudioFormWalk::LanguageNames[r.Language]);
        e.Lang->SetActLang(r.Language);
        EXPECT_EQ(toolTipAfterRest(undo, QPoint(4, 4)), QString::fromUtf8(r.Undo));
        EXPECT_EQ(toolTipAfterRest(left, QPoint(4, 4)), QString::fromUtf8(r.Left));
        EXPECT_EQ(toolTipAfterRest(fontName, QPoint(4, 4)), QString::fromUtf8(r.FontName));
        EXPECT_EQ(toolTipAfterRest(fontSize, QPoint(4, 4)), QString::fromUtf8(r.FontSize));
        // The colour buttons show their hints, whatever colour they hold.
        e.ColorButtonTextBG->SetColor(0u);
        EXPECT_EQ(toolTipAfterRest(e.ColorButtonTextBG, QPoint(4, 4)), QString::fromUtf8(r.Highlight));
        e.ColorButtonParaColor->SetColor(0xFF123456u);
        EXPECT_EQ(toolTipAfterRest(e.ColorButtonParaColor, QPoint(4, 4)), QString::fromUtf8(r.Paragraph));
        // The context menu's items show the short part too.
        e.pmRTFEditor->popup(e.mapToGlobal(QPoint(20, 20)));
        const QRect item = e.pmRTFEditor->actionGeometry(e.acUndo);
        EXPECT_EQ(toolTipAfterRest(e.pmRTFEditor, item.center()), QString::fromUtf8(r.MenuUndo));
        e.pmRTFEditor->close();
    }
    e.Lang->SetActLang(1);
}

TEST(Hints, TheMainWindowsStatusBarShowsTheLongPartForButtonsAndMenuItems)
{
    RegisterVeltoraEngineClasses();
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    w->show();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    auto *status = w->findChild<QLabel *>(QStringLiteral("LabelLongHint"));
    auto *newButton = w->findChild<QToolButton *>(QStringLiteral("btFileNew"));
    ASSERT_TRUE(status && newButton);

    EXPECT_EQ(toolTipAfterRest(newButton, QPoint(4, 4)), "New project (Ctrl+N)");
    QEnterEvent enter(QPointF(4, 4), newButton->mapToGlobal(QPointF(4, 4)), newButton->mapToGlobal(QPointF(4, 4)));
    QCoreApplication::sendEvent(newButton, &enter);
    EXPECT_EQ(status->text(), "Create new project");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(newButton, &leave);
    EXPECT_EQ(status->text(), "");

    // A menu opened from the menu bar: the item under the pointer.
    w->VerbalixDispatcher1->SetActiveLanguage(2);
    w->menuBar()->setActiveAction(w->miMainFile->menuAction());
    ASSERT_TRUE(w->miMainFile->isVisible());
    w->miMainFile->setActiveAction(w->action(TfrmVeltoraStudioMain::Command::FileOpen));
    EXPECT_EQ(status->text(), "Projekt aus einer Datei öffnen");
    const QRect item = w->miMainFile->actionGeometry(w->action(TfrmVeltoraStudioMain::Command::FileOpen));
    EXPECT_EQ(toolTipAfterRest(w->miMainFile, item.center()), "Öffnen");
    w->miMainFile->close();

    // The tooltip list's context menu, opened over the window.
    auto *context = w->findChild<QMenu *>(QStringLiteral("PopupProjectList"));
    ASSERT_TRUE(context);
    context->popup(w->mapToGlobal(QPoint(200, 200)));
    context->setActiveAction(w->action(TfrmVeltoraStudioMain::Command::AddNewTip));
    EXPECT_EQ(status->text(), "Dem aktuellen Projekt einen neuen Tooltip hinzufügen");
    context->close();
    w->VerbalixDispatcher1->SetActiveLanguage(1);
}

// The button of each entry of the welcome page's lists shows its action's hint in the
// language chosen after the lists were built, as the page's other buttons do.
TEST(Hints, TheWelcomeListEntriesButtonsFollowTheLanguage)
{
    RegisterVeltoraEngineClasses();
    using Command = TfrmVeltoraStudioMain::Command;
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    w->AppSettings->RecentFiles()->Add(QStringLiteral("/tmp/tours/recent.vlproj"), true);
    w->AppSettings->Favorites()->Add(QStringLiteral("/tmp/tours/favourite.vlproj"), true);
    w->show();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Welcome, true);
    if (!w->welcomePage()->isRecentFilesExpanded()) w->action(Command::WelcomePageExpandRecentFiles)->trigger();
    if (!w->welcomePage()->isFavoritesExpanded()) w->action(Command::WelcomePageExpandFavorites)->trigger();
    auto *recent = w->findChild<TFrameRecentFileItemOnWelcome *>();
    auto *favourite = w->findChild<TFrameFavoriteFileItem *>();
    ASSERT_TRUE(recent && favourite);
    for (int language = 1; language <= 4; ++language) {
        SCOPED_TRACE(StudioFormWalk::LanguageNames[language]);
        w->VerbalixDispatcher1->SetActiveLanguage(language);
        EXPECT_EQ(toolTipAfterRest(recent->SpeedButtonFrameAction, QPoint(4, 4)),
                  ShortHint(w->action(Command::WelcomePageAddToFavorites)->toolTip()));
        EXPECT_EQ(toolTipAfterRest(favourite->SpeedButtonFrameAction, QPoint(4, 4)),
                  ShortHint(w->action(Command::WelcomePageRemoveFromFavorites)->toolTip()));
    }
    w->VerbalixDispatcher1->SetActiveLanguage(1);
}
