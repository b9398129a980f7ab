// The design page's tooltip list offscreen: delete and undelete order, names, the
// commands' enabled state, the clipboard and paste style, drag order and playback.
#include "ScriptedToolTip.h"
#include "StudioTestSupport.h"
#include "TestSupport.h"

#include "app/ElidedLabel.h"
#include "app/_VeltoraPlaySplash.h"
#include "designer/DesignerSurface.h"
#include "document/StudioDocument.h"
#include "pages/design/DesignPage.h"
#include "pages/design/DesignerPanel.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraClipboard.h"
#include "project/_VeltoraDesignProject.h"
#include "shell/PlayCommands.h"
#include "tooltips/_IntroPlayerToolTipChatBalloon.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using Veltora::Studio::Command;

namespace {
// Adds a Chat Balloon through the list's own add command, so the page sees it as a user addition,
// then picks up the new tooltip as the selected element; this relies on adding leaving the new
// tooltip selected. An empty Name is allowed and used to check the list's placeholder text.
TBaseToolTipObject *addChat(TfrmVeltoraStudioMain &W, const QString &Name)
{
    W.designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    TBaseToolTipObject *tip = W.SelectedElement();
    tip->SetTooltipName(Name);
    return tip;
}

// Row texts of a list widget in row order, for comparing what the list shows against the project.
QStringList listTexts(const QListWidget *List)
{
    QStringList texts;
    for (int i = 0; i < List->count(); ++i) texts << List->item(i)->text();
    return texts;
}

// Tooltip names in project order; a list and its project agree when listTexts and projectNames are
// equal.
QStringList projectNames(const TVeltoraDesignProject *Project)
{
    QStringList names;
    for (int i = 0; i < Project->GetTipsCount(); ++i) names << Project->GetTips(i)->TooltipName();
    return names;
}

// Tooltips added straight to CurrentProject with AddTip bypass the list, so the list is rebuilt
// from the project before rows are selected or moved.
void rebuild(TfrmVeltoraStudioMain &W) { W.SynchProjectList(); }
} // namespace

TEST(TooltipList, DeleteThreeThenUndeleteRestoresNewestFirstAtTheEnd)
{
    auto w = NewStudioWindow();
    for (const char *n : {"A", "B", "C", "D"}) addChat(*w, QString::fromLatin1(n));
    rebuild(*w);
    // Answers every confirmation with Yes and records each message text; the first recorded text
    // is checked at the end of the test.
    MessageAnswers yes(mrYes);
    // Rows shift after each delete: from A B C D, row 0 removes A (B C D), row 0 again removes B
    // (C D), and row 1 then removes D, leaving only C.
    for (int row : {0, 0, 1}) { // deletes A, then B, then D
        w->SelectProjectListItem(row);
        Trigger(*w, Command::SelectedDelete);
    }
    EXPECT_EQ(projectNames(w->CurrentProject), QStringList({"C"}));
    // The deleted list puts the most recent deletion first, so D, B, A.
    EXPECT_EQ(listTexts(w->designPage()->tooltipList()->undeleteList()), QStringList({"D", "B", "A"}));
    // Each Undelete takes the head of the deleted list and appends it to the end of the project: C
    // then D, B, A. Once the deleted list is empty, both the command and the list's button are
    // disabled.
    for (int i = 0; i < 3; ++i) Trigger(*w, Command::UndeleteLastTip);
    EXPECT_EQ(projectNames(w->CurrentProject), QStringList({"C", "D", "B", "A"}));
    EXPECT_EQ(listTexts(w->designPage()->tooltipList()->listWidget()), QStringList({"C", "D", "B", "A"}));
    EXPECT_FALSE(w->action(Command::UndeleteLastTip)->isEnabled());
    EXPECT_FALSE(w->designPage()->tooltipList()->undeleteButton()->isEnabled());

    // Clear, then Undelete: the last tooltip of the cleared list comes back first.
    Trigger(*w, Command::ProjectClear);
    // Clear empties the project but keeps its tooltips for Undelete.
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 0);
    // Clearing C D B A makes A, the last row, the first to come back, as if the rows had been
    // deleted top to bottom.
    Trigger(*w, Command::UndeleteLastTip);
    EXPECT_EQ(projectNames(w->CurrentProject), QStringList({"A"}));
    EXPECT_EQ(yes.Texts.first(), "Delete the selected tooltip from the project?");
}

TEST(TooltipList, NamesPlaceholdersAndDuplicates)
{
    auto w = NewStudioWindow();
    // A tooltip with an empty name is shown as "<>", and duplicating it gives "-Copy", the empty
    // name plus the suffix.
    addChat(*w, QString());
    addChat(*w, "Tour");
    rebuild(*w);
    // Duplicates go to the end of the list, so row 1 is still Tour when the second duplicate is
    // made, giving "<>", "Tour", "-Copy", "Tour-Copy".
    for (int row : {0, 1}) {
        w->SelectProjectListItem(row);
        Trigger(*w, Command::DuplicateTip);
    }
    EXPECT_EQ(listTexts(w->designPage()->tooltipList()->listWidget()),
              QStringList({"<>", "Tour", "-Copy", "Tour-Copy"}));
    // Each item shows its kind below the name and holds its own tooltip.
    EXPECT_EQ(w->designPage()->tooltipList()->listWidget()->item(0)->data(Qt::UserRole + 1).toString(), "Chat Balloon");
    // The copy is its own object, not a second row pointing at Tour's tooltip.
    EXPECT_NE(Veltora::Studio::TooltipList::listItemTip(w->designPage()->tooltipList()->listWidget(), 1),
              Veltora::Studio::TooltipList::listItemTip(w->designPage()->tooltipList()->listWidget(), 3));
    // Duplicating keeps the source's TooltipID; only the name gets the suffix.
    EXPECT_EQ(w->CurrentProject->GetTips(3)->TooltipID(), w->CurrentProject->GetTips(1)->TooltipID());
    // A freed tooltip leaves its row's pointer empty, never dangling.
    TBaseToolTipObject *tip = w->CurrentProject->GetTips(0);
    // Clears the selection first so the designer does not keep hold of the tooltip about to be
    // freed.
    w->SetSelectedElement(nullptr);
    delete tip;
    // Row 0's tooltip is looked up after it was deleted directly, behind the page's back.
    EXPECT_EQ(Veltora::Studio::TooltipList::listItemTip(w->designPage()->tooltipList()->listWidget(), 0), nullptr);
}

TEST(TooltipList, EnabledStateWithNoneOneAndSeveralTooltips)
{
    auto w = NewStudioWindow();
    QGuiApplication::clipboard()->clear();
    // The order of these commands fixes the meaning of each letter in a case's Expected string:
    // letter 1 is AddNewTip and letter 13 is Publish.
    const Command names[] = {
            Command::AddNewTip,       Command::MoveUp,       Command::MoveDown,           Command::SelectedDelete,
            Command::SelectedCopy,    Command::Paste,        Command::PasteStyle,         Command::ProjectClear,
            Command::UndeleteLastTip, Command::DuplicateTip, Command::PlayCurrentProject, Command::PreviewSelected,
            Command::Publish};
    // One row of the table: how many tooltips there are, which row is selected (-1 for none),
    // whether a tooltip was copied first, and whether the design page is shown.
    struct Case
    {
        const char *Name;
        int Tips, Selected;
        bool Copied, Design;
        // "one selected" reads 1001100101111: add, delete, copy, clear, duplicate, play, preview
        // and publish are on; moves, both pastes and Undelete are off. Off the design page only
        // clear, play, preview and publish stay on.
        QString Expected; // one letter per action above: 1 enabled, 0 disabled
    } cases[] = {
            {"none", 0, -1, false, true, "1000000000000"},
            {"one selected", 1, 0, false, true, "1001100101111"},
            {"several, first", 3, 0, false, true, "1011100101111"},
            {"several, middle, copied", 3, 1, true, true, "1111111101111"},
            {"several, last", 3, 2, false, true, "1101100101111"},
            {"several, other page", 3, 1, true, false, "0000000100111"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh project for each case so tooltips and selections from earlier cases don't carry
        // over.
        w->NewProject();
        w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
        for (int i = 0; i < c.Tips; ++i) addChat(*w, QString::number(i));
        // Row -1 selects nothing in the list, and the next line also clears the designer's
        // selection so "none" really has nothing selected.
        w->SelectProjectListItem(c.Selected);
        if (c.Selected < 0) w->SetSelectedElement(nullptr);
        // A copied tooltip is what turns on Paste and Paste Style; otherwise the clipboard is
        // emptied so an earlier case's copy can't enable them.
        if (c.Copied)
            Trigger(*w, Command::SelectedCopy);
        else
            QGuiApplication::clipboard()->clear();
        if (!c.Design) w->SwitchToTab(TfrmVeltoraStudioMain::Page::Settings, true);
        // Recomputes the enabled states right away so the check does not depend on pending events.
        w->designPage()->updateActions();
        QString state;
        for (const Command n : names) state += w->action(n)->isEnabled() ? '1' : '0';
        EXPECT_EQ(state, c.Expected);
    }
}

TEST(TooltipList, PasteStyleCopiesTheDesignAndKeepsIdentityTextsAndPlace)
{
    auto w = NewStudioWindow();
    // The target's header, pointer position, audio volume and dimmed-background pointer count as
    // its identity, texts and place, and Paste Style must keep them.
    auto *target = static_cast<TVeltoraToolTipCustomBalloon *>(addChat(*w, "Target"));
    target->SetHeader("Target header");
    target->SetTipPointerLeft(111);
    target->SetTipPointerTop(222);
    target->AudioContent()->SetVolume(0.25f);
    target->DimmedBG()->SetTipPointerLeft(333);
    // The source differs in width, shadow, auto-close, dimmed opacity and the same identity
    // fields, so the results show which group each field belongs to.
    auto *source = static_cast<TVeltoraToolTipCustomBalloon *>(addChat(*w, "Source"));
    source->SetHeader("Source header");
    source->SetWidth(target->Width() + 77);
    source->SetShadowEnabled(!target->ShadowEnabled());
    source->SetAutoCloseSecs(9);
    source->SetTipPointerLeft(5);
    source->AudioContent()->SetVolume(0.75f);
    source->DimmedBG()->SetOpacity(0.3f);
    source->DimmedBG()->SetTipPointerLeft(4);
    const QString targetID = target->TooltipID();
    // Copies the source (row 1), then selects the target (row 0) as the tooltip that takes the
    // style.
    w->SelectProjectListItem(1);
    Trigger(*w, Command::SelectedCopy);
    w->SelectProjectListItem(0);
    // Any message box is recorded and answered with Ok; Paste Style is expected to show none.
    MessageAnswers none(mrOk);
    Trigger(*w, Command::PasteStyle);
    EXPECT_TRUE(none.Texts.isEmpty()) << none.Texts.join(" | ").toStdString();

    ASSERT_EQ(w->CurrentProject->GetTips(0), target);
    // Design fields come from the source: width, shadow, auto-close and the dimmed background's
    // opacity.
    EXPECT_EQ(target->Width(), source->Width());
    EXPECT_EQ(target->ShadowEnabled(), source->ShadowEnabled());
    EXPECT_EQ(target->AutoCloseSecs(), 9);
    // Identity, texts and place stay the target's: name, ID, header, pointer position, audio
    // volume and the dimmed background's pointer.
    EXPECT_EQ(target->TooltipName(), "Target");
    EXPECT_EQ(target->TooltipID(), targetID);
    EXPECT_EQ(target->Header(), "Target header");
    EXPECT_EQ(target->TipPointerLeft(), 111);
    EXPECT_EQ(target->TipPointerTop(), 222);
    EXPECT_FLOAT_EQ(target->AudioContent()->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(target->DimmedBG()->Opacity(), 0.3f);
    EXPECT_EQ(target->DimmedBG()->TipPointerLeft(), 333);
    // The target stays selected, and no tooltip is added by pasting a style.
    EXPECT_EQ(w->SelectedElement(), target);
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 2);
}

TEST(TooltipList, AFocusedTextFieldTakesTheClipboardAndUndoCommands)
{
    auto w = NewStudioWindow();
    addChat(*w, "Kept");
    // The line edit is a child of the tooltip list so it sits inside the studio window that
    // dispatches the commands.
    auto *edit = new QLineEdit(w->designPage()->tooltipList());
    w->show();
    // The window has to be shown and active for the edit to really get the focus; QTRY_COMPARE
    // waits until it has it.
    QApplication::setActiveWindow(w.get());
    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    QGuiApplication::clipboard()->clear();

    edit->setText("typed text");
    edit->selectAll();
    // With the edit focused, Copy copies its selected text to the system clipboard and puts no
    // tooltip on the studio clipboard.
    Trigger(*w, Command::SelectedCopy);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "typed text");
    EXPECT_FALSE(TStagrioClipboard::HasContent());

    // Ctrl+Z undoes the typing there and leaves the deleted tooltip deleted.
    w->DeleteTipFromProject(w->CurrentProject->GetTips(0));
    // The tooltip is deleted directly, with no question asked, so Undelete would have something to
    // restore if it went to the list.
    edit->clear();
    QTest::keyClicks(edit, "abc");
    // Undelete acts as the edit's undo here: the typed "abc" goes and the tooltip stays deleted.
    Trigger(*w, Command::UndeleteLastTip);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(w->CurrentProject->GetTipsCount(), 0);
    w->hide();
}

TEST(TooltipList, ClipboardContentThatDoesNotLoadIsReportedAndNothingPasted)
{
    auto w = NewStudioWindow();
    // 200000 nested elements, far past the 256-level limit the error message names, all inside a
    // project root that otherwise looks valid.
    const QByteArray deep = "<Veltora_Project><Properties><ProjectName>" + QByteArray("<a>").repeated(200000) +
                            QByteArray("</a>").repeated(200000) + "</ProjectName></Properties></Veltora_Project>";
    struct Case
    {
        QByteArray Content;
        QString Says;
    } cases[] = {
            {"<Other_Root/>", "The clipboard holds no tooltip"},
            {"<Veltora_Project><Elem",
             "The clipboard does not hold a readable tooltip. The project text is not a valid XML"},
            {deep, "The clipboard does not hold a readable tooltip. The project text cannot be read: its elements nest "
                   "deeper than 256 levels"},
    };
    for (const Case &c : cases) {
        // A new QMimeData for each case, since the clipboard takes ownership of the data it is
        // given.
        auto *data = new QMimeData;
        // Put under the studio's own MIME type, so Paste tries to read it as a copied tooltip.
        data->setData(QLatin1String(TStagrioClipboard::MimeType), c.Content);
        QGuiApplication::clipboard()->setMimeData(data);
        MessageAnswers ok(mrOk);
        Trigger(*w, Command::Paste);
        // Each bad content gives exactly one message, its start names the reason, and the project
        // stays empty.
        ASSERT_EQ(ok.Texts.size(), 1) << c.Content.left(40).constData();
        EXPECT_TRUE(ok.Texts[0].startsWith(c.Says)) << ok.Texts[0].toStdString();
        EXPECT_EQ(w->CurrentProject->GetTipsCount(), 0);
    }
}

TEST(TooltipList, DragReorderThenPlayPlaysInTheShownOrder)
{
    // Scripted tooltips record each display as an event, which shows the order playback used;
    // ResetScript clears the events.
    RegisterScriptedToolTipKind();
    TScriptedToolTip::ResetScript();
    auto w = NewStudioWindow();
    for (const char *id : {"T1", "T2", "T3"})
        w->CurrentProject->AddTip(TipClassOf<TScriptedToolTip>())->SetTooltipID(QString::fromLatin1(id));
    rebuild(*w);
    // The first row dropped below the last.
    ASSERT_TRUE(w->designPage()->tooltipList()->listWidget()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    // Lets the list's handling of the move finish before the project order is read.
    QCoreApplication::processEvents();
    QStringList order;
    for (int i = 0; i < 3; ++i) order << w->CurrentProject->GetTips(i)->TooltipID();
    EXPECT_EQ(order, QStringList({"T2", "T3", "T1"}));
    // Each row still holds the tooltip now at the same index in the project.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Veltora::Studio::TooltipList::listItemTip(w->designPage()->tooltipList()->listWidget(), i),
                  w->CurrentProject->GetTips(i));
    EXPECT_TRUE(w->ProjectChanged());

    Trigger(*w, Command::PlayCurrentProject);
    QStringList shown;
    // Keeps the ID word of each "display <ID>" event, giving the order the tooltips were shown in.
    for (const QString &e : TScriptedToolTip::Events())
        if (e.startsWith("display ")) shown << e.section(' ', 1, 1);
    EXPECT_EQ(shown, QStringList({"T2", "T3", "T1"}));
    // Playback worked on a copy: the edited tooltips are untouched and still in the designer.
    EXPECT_TRUE(w->CurrentProject->GetTips(0)->InDesigner);
    TScriptedToolTip::ResetScript();
}

TEST(PlayWithProgress, LabelCountsTheTooltipsAndCancelInTheSecondStopsBeforeTheThird)
{
    RegisterScriptedToolTipKind();
    TScriptedToolTip::ResetScript();
    auto w = NewStudioWindow();
    w->show();
    for (const char *id : {"T1", "T2", "T3"})
        w->CurrentProject->AddTip(TipClassOf<TScriptedToolTip>())->SetTooltipID(QString::fromLatin1(id));
    rebuild(*w);
    QStringList labels;
    QList<int> bars;
    Qt::WindowModality modality = Qt::ApplicationModal;
    // Runs as each tooltip is displayed, while the splash is up: it records the label, the bar
    // scaled to thirds (value * 3 / maximum) and the splash's modality.
    TScriptedToolTip::OnDisplay() = [&](TScriptedToolTip *Tip) {
        TfrmVeltoraPlaySplash *splash = CurrentPlaySplash();
        ASSERT_TRUE(splash);
        modality = splash->windowModality();
        labels << splash->labelTipsProgress->text();
        bars << splash->ProgressBarTips->value() * 3 / splash->ProgressBarTips->maximum();
        // Cancel is clicked while T2 is showing, so T3 is never displayed and only two labels and
        // bars are recorded.
        if (Tip->TooltipID() == "T2") QTest::mouseClick(splash->buttonCancelPlay, Qt::LeftButton);
    };
    Trigger(*w, Command::PlayWithProgress);
    // Unhooked before the locals it captures go out of scope.
    TScriptedToolTip::OnDisplay() = {};
    EXPECT_EQ(labels, QStringList({"Tooltips displayed: 1 of 3", "Tooltips displayed: 2 of 3"}));
    EXPECT_EQ(bars, QList<int>({1, 2}));
    // The splash is not application-modal, and once playback ends it is gone and Play is enabled
    // again.
    EXPECT_NE(modality, Qt::ApplicationModal);
    EXPECT_EQ(CurrentPlaySplash(), nullptr);
    EXPECT_TRUE(w->action(Command::PlayCurrentProject)->isEnabled());
    TScriptedToolTip::ResetScript();
}

namespace {
QByteArray fileBytes(const QString &Name)
{
    QFile f(Name);
    // An unreadable or absent file reads as "(missing)", so contents from before and after can
    // still be compared.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A received project in Folder with one scripted tooltip whose log names LogName.
QString receivedProject(const QString &Folder, const QString &LogName, bool Relative)
{
    // A one-tooltip project with logging turned on; Relative decides whether LogName is resolved
    // against the project's folder or used as it stands.
    TVeltoraDesignProject p;
    p.AddTip(TipClassOf<TScriptedToolTip>())->SetTooltipID(QStringLiteral("T1"));
    p.LogSettings()->SetEnableLogging(true);
    p.LogSettings()->SetRelativeToProject(Relative);
    p.LogSettings()->SetFileName(LogName);
    const QString file = Folder + "/received.vlproj";
    p.SaveToXMLFile(file);
    return file;
}
} // namespace

TEST(PlayLog, F9AsksBeforeWritingALogOutsideTheProjectsFolderAndNoLeavesTheFileUntouched)
{
    RegisterScriptedToolTipKind();
    QTemporaryDir dir;
    // Canonical path, so the paths the test builds match the resolved paths the studio puts in its
    // messages.
    const QString base = QFileInfo(dir.path()).canonicalFilePath();
    const QString folder = base + "/project";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The log file to protect lies in the project folder's parent, so "../precious.log" from the
    // project reaches it.
    const QString precious = base + "/precious.log";
    auto w = NewStudioWindow();
    w->show();
    // F9 as the user presses it, on the active window (loading took the activation away).
    const auto pressF9 = [&w] {
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w.get(), Qt::Key_F9);
    };
    // No is answered first, then Yes, on a fresh copy of the file each time.
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer == mrNo ? "No" : "Yes");
        TScriptedToolTip::ResetScript();
        {
            // Rewritten each round, so the No round checks untouched bytes and not a log left by
            // an earlier run.
            QFile f(precious);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("precious bytes\n");
        }
        // "../precious.log" relative to the project: resolved against its folder, not ours.
        w->LoadProject(receivedProject(folder, "../precious.log", true));
        ASSERT_EQ(w->CurrentProject->GetTipsCount(), 1);
        // The real question, answered as a user would, by its button.
        QString asked;
        int shownBeforeAnswer = -1;
        // The question is modal and pressF9 does not return until it is answered, so a timer polls
        // every 20 ms for the box and clicks the chosen button.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<TFormOurMessageDlg *>(QApplication::activeModalWidget());
            if (!box) return;
            answerer.stop();
            asked = box->LabelMessageText->text();
            // Counting events when the question appears shows it was asked before any tooltip was
            // displayed.
            shownBeforeAnswer = TScriptedToolTip::Events().size();
            for (QPushButton *b : box->Buttons())
                if (b->text() == box->ButtonCaption(answer == mrNo ? TMsgDlgBtn::mbNo : TMsgDlgBtn::mbYes))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        answerer.start(20);
        pressF9();
        // The question names the resolved outside path, with native separators.
        EXPECT_TRUE(asked.contains(QDir::toNativeSeparators(precious))) << asked.toStdString();
        EXPECT_EQ(shownBeforeAnswer, 0);
        // The scenario plays either way.
        EXPECT_TRUE(TScriptedToolTip::Events().join(' ').contains("display T1")) << answer;
        // No leaves the file's bytes alone; Yes lets the log replace them, starting with its first
        // line.
        if (answer == mrNo)
            EXPECT_EQ(fileBytes(precious), "precious bytes\n");
        else
            EXPECT_TRUE(fileBytes(precious).startsWith("Starting to play the scenario.\n"))
                    << fileBytes(precious).constData();
    }

    // Inside the folder: written without a question. A name the log rules refuse (no
    // ".log", a link): refused with its reason, nothing written, nothing asked. A folder
    // linked from inside to outside: asked, naming where it leads.
    QFile::link(precious, folder + "/link.log");
    ASSERT_TRUE(QDir().mkpath(base + "/elsewhere"));
    QFile::link(base + "/elsewhere", folder + "/linked");
    // A copy with a non-.log name, used for the name the log rules refuse.
    const QString txt = base + "/precious.txt";
    QFile(precious).copy(txt);
    struct Case
    {
        QString Name;
        bool Relative;
        QString Says; // the one message shown, "" for none
        QString Written;
        bool Logged;
    } cases[] = {{"logs/../play.log", true, "", folder + "/play.log", true},
                 {folder + "/own.log", false, "", folder + "/own.log", true},
                 {txt, false, "playback log is not written", txt, false},
                 {"link.log", true, "playback log is not written", precious, false},
                 {"linked/x.log", true, base + "/elsewhere/x.log\", outside", base + "/elsewhere/x.log", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TScriptedToolTip::ResetScript();
        const QByteArray before = fileBytes(c.Written);
        w->LoadProject(receivedProject(folder, c.Name, c.Relative));
        // Ok is not Yes, so the outside-folder question is declined and nothing is written there.
        MessageAnswers answers(mrOk); // not Yes: a question is declined
        pressF9();
        if (c.Says.isEmpty()) {
            EXPECT_TRUE(answers.Texts.isEmpty()) << answers.Texts.join(" | ").toStdString();
        } else {
            ASSERT_EQ(answers.Texts.size(), 1);
            EXPECT_TRUE(answers.Texts[0].contains(c.Says)) << answers.Texts[0].toStdString();
        }
        if (c.Logged)
            EXPECT_TRUE(fileBytes(c.Written).startsWith("Starting to play")) << fileBytes(c.Written).constData();
        else
            EXPECT_EQ(fileBytes(c.Written), before);
    }
    TScriptedToolTip::ResetScript();
}

TEST(IntroProjects, FileNamesFromTranslationsMustBePlainProjectNames)
{
    auto w = NewStudioWindow();
    for (const char *name :
         {"../IntroForVeltora_MAC.vlproj", "/etc/passwd", "Intro.txt", "", ".vlproj", "sub/x.vlproj"}) {
        MessageAnswers ok(mrOk);
        // Each name is refused, even one that points at an existing intro project from outside the
        // resources folder; RunCommand returns false, and the error box is answered with Ok.
        EXPECT_FALSE(w->RunCommand([&] { w->playCommands()->playProjectFromResources(QString::fromLatin1(name)); }))
                << name;
    }
}

TEST(IntroProjects, EveryLanguageNamesAnIntroProjectThatLoads)
{
    // The tooltip kinds are registered so the projects can be loaded without a studio window.
    RegisterVeltoraEngineClasses();
    const QString folder = TestSupport::SourceDir() + "/../resources/";
    for (const char *lang : {"MAC", "DE", "RU", "ES"}) {
        for (const char *base : {"IntroForVeltora_", "TypeOfTooltipsIntro_"}) {
            const QString file = folder + base + lang + ".vlproj";
            TVeltoraDesignProject p;
            ASSERT_TRUE(p.LoadFromXMLFile(file, false, false)) << file.toStdString();
            EXPECT_GE(p.GetTipsCount(), 4) << file.toStdString();
            // Every tooltip in each intro project has a name.
            for (int i = 0; i < p.GetTipsCount(); ++i) EXPECT_FALSE(p.GetTips(i)->TooltipName().isEmpty());
        }
    }
}

namespace {
// What the list highlights and what the designer says is selected, in one text.
QString shownSelection(TfrmVeltoraStudioMain &W)
{
    // Row text, the designer's label and the selected element's name, joined by " / ", with "-"
    // for none; with nothing selected this gives "- / Selected: (none) / -".
    const QListWidget *list = W.designPage()->tooltipList()->listWidget();
    const QList<QListWidgetItem *> rows = list->selectedItems();
    return (rows.isEmpty() ? QStringLiteral("-") : rows.first()->text()) + " / " +
           W.findChild<TElidedLabel *>(QStringLiteral("labelSelectedElement"))->FullText() + " / " +
           (W.SelectedElement() ? W.SelectedElement()->TooltipName() : QStringLiteral("-"));
}
} // namespace

TEST(TooltipList, NothingIsSelectedAfterOpeningAProjectEvenWhenTheListTakesTheFocusBack)
{
    const QString file = TestSupport::NewTempDir() + "/three.vlproj";
    {
        // The first window saves three tooltips and is destroyed at the end of the block, before
        // the second window opens the file.
        auto w = NewStudioWindow();
        for (const char *n : {"A", "B", "C"}) addChat(*w, QString::fromLatin1(n));
        w->SaveProject(file, false);
    }
    auto w = NewStudioWindow();
    addChat(*w, "Old");
    addChat(*w, "Older");
    // A selected row and a focused list are what could otherwise reselect a row once the new
    // project is loaded.
    w->SelectProjectListItem(1);
    QListWidget *list = w->designPage()->tooltipList()->listWidget();
    list->setFocus();
    w->SetProjectChanged(false);
    w->LoadProject(file);
    ASSERT_EQ(w->CurrentProject->GetTipsCount(), 3);
    // The focus comes back to the list once the open dialog is gone.
    QFocusEvent focusBack(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    // Sends the focus-in the list receives once the open dialog closes.
    QApplication::sendEvent(list, &focusBack);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownSelection(*w), "- / Selected: (none) / -");
    // A click still picks a row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    // A click on row 2 selects C in all three places, and the label adds its ID.
    EXPECT_EQ(shownSelection(*w), "C / Selected: C (ID: " + w->CurrentProject->GetTips(2)->TooltipID() + ") / C");
}

TEST(TooltipList, AfterADeleteTheListAndTheDesignerShowTheSameSelection)
{
    auto w = NewStudioWindow();
    for (const char *n : {"A", "B", "C"}) addChat(*w, QString::fromLatin1(n));
    MessageAnswers yes(mrYes);
    // Both deletes pick row 1: B first, and then C, which has moved up to row 1 and is now the
    // last row.
    for (const int row : {1, 1}) { // B, then C (the last row)
        w->SelectProjectListItem(row);
        Trigger(*w, Command::SelectedDelete);
        EXPECT_EQ(shownSelection(*w), "- / Selected: (none) / -") << row;
    }
    // Selected from elsewhere (the exports, Undelete), the list follows.
    w->SetSelectedElement(w->CurrentProject->GetTips(0));
    // The list highlights a tooltip selected from outside it, and clears its highlight when the
    // selection is cleared.
    EXPECT_EQ(shownSelection(*w), "A / Selected: A (ID: " + w->CurrentProject->GetTips(0)->TooltipID() + ") / A");
    w->SetSelectedElement(nullptr);
    EXPECT_EQ(shownSelection(*w), "- / Selected: (none) / -");
}

TEST(TooltipList, AnOpenedProjectFillsTheListInItsOrder)
{
    auto w = NewStudioWindow();
    w->LoadProject(TestSupport::SourceDir() + "/../resources/TypeOfTooltipsIntro_MAC.vlproj");
    ASSERT_EQ(w->CurrentProject->GetTipsCount(), 4);
    // An opened project fills the list in the project's own order, and opening it does not mark
    // the project changed.
    EXPECT_EQ(w->designPage()->tooltipList()->listWidget()->count(), 4);
    EXPECT_EQ(listTexts(w->designPage()->tooltipList()->listWidget()), projectNames(w->CurrentProject));
    EXPECT_FALSE(w->ProjectChanged());
}

TEST(TooltipList, APageFollowsAProjectReplacedThroughTheDocument)
{
    // Replaced without the window's help: the list, the deleted tooltips' list, the
    // designer and the commands follow the document, so nothing shows a freed tooltip.
    auto w = NewStudioWindow();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    for (const char *n : {"A", "B", "C"}) addChat(*w, QString::fromLatin1(n));
    Veltora::Studio::TooltipList *list = w->designPage()->tooltipList();
    list->selectProjectListItem(0);
    list->deleteSelectedElement();
    list->selectProjectListItem(1);
    ASSERT_EQ(list->undeleteList()->count(), 1);
    ASSERT_NE(w->designPage()->designer()->tip(), nullptr);

    // The project and the deleted tooltips are replaced through the document alone;
    // notifyDeletedTipsChanged tells the pages that the deleted list changed.
    w->document()->replaceProject(std::make_unique<TVeltoraDesignProject>());
    w->document()->deletedTips()->ClearTips();
    w->document()->notifyDeletedTipsChanged();
    // The designer lets go of the old tooltip and of its hosted form, so nothing still points at
    // freed tooltips.
    EXPECT_EQ(w->designPage()->designer()->tip(), nullptr);
    EXPECT_EQ(w->designPage()->designer()->surface()->HostedForm(), nullptr);
    EXPECT_EQ(list->listWidget()->count(), 0);
    EXPECT_EQ(list->undeleteList()->count(), 0);
    for (const Command id : {Command::SelectedDelete, Command::UndeleteLastTip, Command::PreviewSelected})
        EXPECT_FALSE(w->action(id)->isEnabled()) << Veltora::Studio::commandObjectName(id);

    // The fresh project works as the open one.
    addChat(*w, QStringLiteral("D"));
    // A tooltip added to the fresh project goes straight into the designer, and after a rebuild
    // the list shows it.
    EXPECT_EQ(w->designPage()->designer()->tip(), w->CurrentProject->GetTips(0));
    rebuild(*w);
    EXPECT_EQ(listTexts(list->listWidget()), QStringList({"D"}));
}
