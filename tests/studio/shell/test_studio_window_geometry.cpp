// Windows keep their place under a window manager that frames them (openbox): the
// main window over restarts and after a pick that hides it, the text and rich-text
// editors over openings; a first start opens at a size that shows the welcome page
// whole, and editors kept larger than the screen open fitted to it.
#include "OpenboxSession.h"
#include "TestSupport.h"
#include "app/StudioHostWindow.h"
#include "app/WindowPlacement.h"
#include "app/_VeltoraClickEditor.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "editors/_VeltoraDimmedBGSettings.h"
#include "editors/_VeltoraEditPointerPos.h"
#include "editors/_VeltoraMultiResBitmapEditor.h"
#include "editors/_VeltoraSVGPathDataEditor.h"
#include "editors/_VeltoraTextEditor.h"
#include "inspector/PropertyInspector.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "rtl/Graphics.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"
#include "tooltips/_VeltoraDimmedDesktop.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {
// Registering the openbox session as a global gtest environment runs its set-up once before any
// test in this program; each fixture below still checks OpenboxSession::Active() and skips when no
// window manager is up.
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);

// Shown, on the screen and framed by the window manager (as the platform tells now).
bool framed(const QWidget *W)
{
    // All four must hold. Null frame margins mean the window manager has not framed the window
    // yet. A null W gives false, so the polls below can pass an editor that qobject_cast found to
    // be absent.
    return W && W->isVisible() && W->windowHandle() && W->windowHandle()->isExposed() &&
           !W->windowHandle()->frameMargins().isNull();
}

void openTextEditor()
{
    // The text is a local whose edited value is thrown away; only where the editor's window comes
    // up and how large it is matters here.
    QString text = QStringLiteral("Some text");
    ShowTextEditorDialog(QStringLiteral("Edit"), text, nullptr);
}

void openRichTextEditor()
{
    // An empty text is enough; as with the plain editor, only the window is looked at.
    QString text;
    ShowRTFEditor(text);
}

// The user moves a shown window's frame to Pos (as a drag with the window manager would).
void moveFrame(QWidget *W, const QPoint &Pos) { Veltora::Studio::PlaceWindowFrame(W, Pos); }

// Where the frame's top-left corner is now.
QPoint frameAt(const QWidget *W) { return W->windowHandle()->framePosition(); }

bool waitFramed(const QWidget *W)
{
    // Gives up after 10 seconds and returns false, so the ASSERT around each call stops the test
    // instead of working on an unframed window.
    return QTest::qWaitFor([W] { return framed(W); }, 10000);
}

std::unique_ptr<TfrmVeltoraStudioMain> newMainWindow()
{
    // The engine classes are registered before the form is built, and FormCreate is called by hand
    // after construction. Every test window comes from here, so each starts the same way and reads
    // whatever settings file is left on disk.
    RegisterVeltoraEngineClasses();
    auto w = std::make_unique<TfrmVeltoraStudioMain>();
    w->FormCreate();
    return w;
}

class WindowGeometry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping here leaves the settings file alone; with the window manager up, each test
        // starts as a first start with an empty settings file in an existing storage folder.
        if (!OpenboxSession::Active()) GTEST_SKIP() << "no window manager on the display";
        QDir().mkpath(GetAppStorageFolder());
        QFile::remove(GetAppSettingsFileName());
        // The update check of a first show finds nothing listening.
        qputenv("VELTORA_SERVICE_URL", "http://127.0.0.1:9/");
    }
    // Removes what this test's windows stored on close, so the next test again starts with no
    // settings.
    void TearDown() override { QFile::remove(GetAppSettingsFileName()); }
};
} // namespace

TEST_F(WindowGeometry, TheMainWindowMovedThereStaysThereOverThreeRestarts)
{
    // The first start moves the frame here and notes the size. The next three starts must come up
    // at this place and size, which they can only know from what the closing run before stored.
    const QPoint there(101, 100);
    QSize size;
    for (int start = 0; start < 4; ++start) {
        SCOPED_TRACE(start);
        auto w = newMainWindow();
        w->show();
        ASSERT_TRUE(waitFramed(w.get()));
        if (start == 0) {
            moveFrame(w.get(), there);
            // The move is asked of the window manager, which applies it later; waiting up to 5
            // seconds ensures the stored place is the moved one.
            ASSERT_TRUE(QTest::qWaitFor([&] { return frameAt(w.get()) == there; }, 5000));
            size = w->size();
        } else {
            // Where the window manager put it first, not only after some correction.
            EXPECT_EQ(frameAt(w.get()), there);
            EXPECT_EQ(w->size(), size);
        }
        // Closing is what stores the bounds the next start reads, so every start must close and
        // not just be destroyed.
        EXPECT_TRUE(w->close());
    }
}

TEST_F(WindowGeometry, TheTextEditorsOpenedFiveTimesStayWhereTheyWereLeft)
{
    auto main = newMainWindow();
    main->show();
    ASSERT_TRUE(waitFramed(main.get()));
    const std::pair<const char *, std::function<void()>> editors[] = {
            {"text editor", openTextEditor},
            {"rich-text editor", openRichTextEditor},
    };
    // Each editor gets five openings of its own. The first moves it to (300, 250), and openings 1
    // to 4 must come up there at the size the first opening showed.
    for (const auto &[name, open] : editors) {
        SCOPED_TRACE(name);
        const QPoint there(300, 250);
        QSize size;
        for (int opening = 0; opening < 5; ++opening) {
            SCOPED_TRACE(opening);
            // Once the editor is framed: the first opening moves it, every other one
            // notes where it came up; then it is closed with OK.
            QPoint seen;
            QSize seenSize;
            // Only the first opening moves the editor; the later ones start as already moved and
            // just note where they came up.
            bool moved = opening > 0;
            QTimer poll;
            poll.setInterval(20);
            int ticks = 0;
            // The poll runs while open() waits on the modal editor, which is why seen is filled by
            // the time open() returns. 300 ticks of 20 ms give the editor about 6 seconds.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                // The active modal widget cast to the editor's class is null until the editor is
                // up, and framed() then returns early.
                auto *editor = qobject_cast<TfrmVLTextEditor *>(QApplication::activeModalWidget());
                if (++ticks > 300) {
                    ADD_FAILURE() << "the editor did not show or move in time";
                    poll.stop();
                    if (editor) editor->done(2);
                    return;
                }
                if (!framed(editor)) return;
                // Only the first framed tick is noted, so seen is where the editor came up and not
                // where it was moved to.
                if (seen.isNull()) {
                    seen = frameAt(editor);
                    seenSize = editor->size();
                }
                if (!moved) {
                    moveFrame(editor, there);
                    moved = true;
                    return;
                }
                // On the first opening the poll keeps waiting until the move has taken effect, so
                // the editor closes at (300, 250) and that place is stored; later openings close
                // at once.
                if (frameAt(editor) != there && opening == 0) return;
                poll.stop();
                // done(1) closes the editor with OK. done(2) above ends a stuck editor so open()
                // returns and the failure can be reported.
                editor->done(1);
            });
            poll.start();
            open();
            ASSERT_FALSE(seen.isNull()) << "the editor never showed";
            if (opening == 0) {
                // The size is noted before the move on the first opening, so later openings are
                // checked against the size the editor had when it was placed, not after.
                size = seenSize;
            } else {
                EXPECT_EQ(seen, there);
                EXPECT_EQ(seenSize, size);
            }
        }
    }
    EXPECT_TRUE(main->close());
}

TEST_F(WindowGeometry, EditorsKeptLargerThanTheScreenOpenFittedToIt)
{
    auto main = newMainWindow();
    main->show();
    ASSERT_TRUE(waitFramed(main.get()));
    // Sizes kept from a larger screen, the places from its far corner.
    TVeltoraAppSettings *s = main->AppSettings;
    // Places and sizes like those from a larger screen: a 3800 x 2100 form at (3000, 2000) cannot
    // fit any usual work area, so each editor has to shrink and move to pass. The path and image
    // editors get only a size.
    s->TextEditorSettings()->SetFormLeft(3000);
    s->TextEditorSettings()->SetFormTop(2000);
    s->TextEditorSettings()->SetFormWidth(3800);
    s->TextEditorSettings()->SetFormHeight(2100);
    s->SVGEditorSettings()->SetFormWidth(3800);
    s->SVGEditorSettings()->SetFormHeight(2100);
    s->MultiResBitmapEditorSettings()->SetFormWidth(3800);
    s->MultiResBitmapEditorSettings()->SetFormHeight(2100);
    s->DimmedEditorSettings()->SetEditorFormLeft(3000);
    s->DimmedEditorSettings()->SetEditorFormTop(2000);
    s->DimmedEditorSettings()->SetEditorFormWidth(3800);
    s->DimmedEditorSettings()->SetEditorFormHeight(2100);
    // The dimming and image editors edit these objects. They live for the whole test, and the
    // lambdas below capture them by reference.
    TDimmedDesktopBackground dimmed;
    TFixedMultiResBitmap bitmap;
    const std::pair<const char *, std::function<void()>> editors[] = {
            {"text editor", openTextEditor},
            {"rich-text editor", openRichTextEditor},
            {"path editor",
             [] {
                 QString path = QStringLiteral("M 0 0 L 10 10");
                 ShowSVGEditor(QStringLiteral("Path"), path);
             }},
            {"image editor", [&bitmap] { EditMultiResBitmap(&bitmap); }},
            {"dimming editor", [&dimmed] { EditDimmedBackground(&dimmed); }},
    };
    // The work area of the main window's screen, without panels; each editor's whole frame must
    // lie inside it.
    const QRect available = main->screen()->availableGeometry();
    for (const auto &[name, open] : editors) {
        SCOPED_TRACE(name);
        // Once the editor is on the screen and framed: where its frame lies; then Cancel.
        QRect seen;
        QTimer poll;
        poll.setInterval(20);
        int ticks = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TfrmVLDialogTemplate *editor = nullptr;
            // The last visible dialog among the top-level widgets is taken as the editor, because
            // not every editor may be the active modal widget.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<TfrmVLDialogTemplate *>(w); d && d->isVisible()) editor = d;
            if (++ticks > 300) {
                ADD_FAILURE() << "the editor did not show in time";
                poll.stop();
                if (editor) editor->done(TfrmVLDialogTemplate::mrCancel);
                return;
            }
            // At least 25 ticks (about 500 ms) must pass before the frame is measured, so a window
            // that is placed first and fitted afterwards is seen after the fitting.
            if (!framed(editor) || ticks < 25) return;
            seen = editor->windowHandle()->frameGeometry();
            poll.stop();
            editor->done(TfrmVLDialogTemplate::mrCancel);
        });
        poll.start();
        open();
        ASSERT_TRUE(seen.isValid()) << "the editor never showed";
        // The frame geometry includes the window manager's borders, so the title bar must also lie
        // within the work area.
        EXPECT_TRUE(available.contains(seen))
                << seen.x() << "," << seen.y() << " " << seen.width() << " x " << seen.height();
    }
    EXPECT_TRUE(main->close());
}

TEST_F(WindowGeometry, TheLocationDialogComesBackWhereItWasAfterAPick)
{
    QProcess probe;
    probe.start(QStringLiteral("xdotool"), {QStringLiteral("version")});
    // Unlike the fixture, this test needs xdotool to press Escape in the picker; "xdotool version"
    // failing or not ending in 3 seconds skips it.
    if (!probe.waitForFinished(3000) || probe.exitCode() != 0) GTEST_SKIP() << "xdotool is not installed";
    auto main = newMainWindow();
    main->show();
    ASSERT_TRUE(waitFramed(main.get()));
    // The pointer editor needs a tip to edit, so one is added to the current project.
    TBaseToolTipObject *tip =
            main->CurrentProject->AddTip(GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    ASSERT_TRUE(tip);
    // Steps: the dialog moved to "there", Specify, the picker cancelled with Escape, the
    // dialog seen again, Cancel.
    const QPoint there(420, 260);
    QList<QPoint> seen;
    int step = 0, ticks = 0;
    QProcess escape;
    QTimer poll;
    poll.setInterval(30);
    // The steps advance one per tick. 600 ticks of 30 ms give the whole sequence 18 seconds, and
    // on timeout whatever modal dialog is up is rejected so ShowTipPointerEditor returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (++ticks > 600) {
            ADD_FAILURE() << "stuck at step " << step;
            poll.stop();
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) d->reject();
            return;
        }
        auto *dialog = qobject_cast<TfrmVLDialogTemplate *>(QApplication::activeModalWidget());
        if (step == 0 && framed(dialog)) {
            moveFrame(dialog, there);
            step = 1;
        } else if (step == 1 && framed(dialog) && frameAt(dialog) == there) {
            seen << frameAt(dialog);
            // The place is recorded only once the move has taken effect, and only then is the
            // picker opened; the first entry in seen is therefore (420, 260).
            dialog->findChild<QPushButton *>(QStringLiteral("btSpecifyScreen"))->click();
            step = 2;
        } else if (step == 2) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TfrmClickCoordinates *>(w) && w->isVisible() && w->windowHandle()->isExposed()) {
                    // The picker grabs the keyboard after it shows; without this pause the Escape
                    // could arrive before the grab and go elsewhere.
                    QTest::qWait(300); // the keyboard grab
                    // The QProcess is started without waiting, because waiting inside the tick
                    // would block the event loop the picker runs in.
                    escape.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
                    step = 3;
                }
        } else if (step == 3 && framed(dialog)) {
            // The dialog is framed again once the picker is gone; the short wait lets a late move
            // by the window manager happen before the place is read.
            QTest::qWait(200);
            seen << frameAt(dialog);
            poll.stop();
            dialog->reject();
        }
    });
    poll.start();
    ShowTipPointerEditor(tip);
    // Waits for the xdotool process to end before the QProcess object is destroyed.
    escape.waitForFinished(3000);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], seen[0]);
    // The tip added above leaves the project changed; clearing that lets the window close as in
    // the other tests.
    main->SetProjectChanged(false);
    EXPECT_TRUE(main->close());
}

TEST_F(WindowGeometry, APickThatHidesTheMainWindowBringsItBackInPlace)
{
    QProcess probe;
    probe.start(QStringLiteral("xdotool"), {QStringLiteral("version")});
    if (!probe.waitForFinished(3000) || probe.exitCode() != 0) GTEST_SKIP() << "xdotool is not installed";
    auto main = newMainWindow();
    // With this setting the picker hides the main window, which is what this test is about.
    main->AppSettings->SetMinimizeOnClickEditor(true);
    main->show();
    ASSERT_TRUE(waitFramed(main.get()));
    main->resize(1100, 760);
    moveFrame(main.get(), QPoint(140, 90));
    // Both the resize and the move go through the window manager, so the test waits until both
    // have taken effect before the pick.
    ASSERT_TRUE(QTest::qWaitFor(
            [&] { return frameAt(main.get()) == QPoint(140, 90) && main->size() == QSize(1100, 760); }, 5000));
    // The picker is clicked once it shows (and the main window is gone).
    QProcess click;
    QTimer poll;
    poll.setInterval(50);
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TfrmClickCoordinates *>(w) && w->isVisible() && w->windowHandle()->isExposed() &&
                ++ticks > 10) {
                poll.stop();
                click.start(QStringLiteral("xdotool"), {"mousemove", "600", "500", "click", "1"});
                return;
            }
    });
    poll.start();
    // The starting value (10, 10) differs from the clicked point, so a pick that leaves point
    // unchanged fails the check below.
    QPointF point(10, 10);
    ASSERT_TRUE(GetScreenOrWindowClick(TTipPositionAnchor::PointOnScreen, point, nullptr));
    click.waitForFinished(3000);
    // The picker reports the screen point xdotool clicked, (600, 500), as given.
    EXPECT_EQ(point, QPointF(600, 500));
    // The main window hidden for the pick must be shown and framed again before its place is
    // checked.
    ASSERT_TRUE(waitFramed(main.get()));
    QTest::qWait(300);
    EXPECT_EQ(frameAt(main.get()), QPoint(140, 90));
    EXPECT_EQ(main->size(), QSize(1100, 760));
    EXPECT_TRUE(main->close());
}

TEST_F(WindowGeometry, AFirstStartShowsTheWelcomePageWholeOnTwoThirdsOfTheScreen)
{
    auto w = newMainWindow();
    w->show();
    ASSERT_TRUE(waitFramed(w.get()));
    const QRect available = w->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(QRect(frameAt(w.get()), w->windowHandle()->frameGeometry().size())))
            << "off the screen";
    // Two thirds of the work area within 4 pixels; for example, a 1920 x 1080 work area gives a
    // 1280 x 720 window.
    EXPECT_NEAR(w->width(), available.width() * 2 / 3, 4);
    EXPECT_NEAR(w->height(), available.height() * 2 / 3, 4);
    // Centred, frame and all (once the frame is known).
    EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // The frame's centre is compared, not the client's, and the frame margins are
                // known only some time after the show, hence the wait of up to 3 seconds.
                const QPoint off = w->windowHandle()->frameGeometry().center() - available.center();
                return qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2;
            },
            3000))
            << w->windowHandle()->frameGeometry().center().y() << " " << available.center().y();
    auto *scroll = w->findChild<QScrollArea *>(QStringLiteral("ScrollBoxWelcome"));
    ASSERT_TRUE(scroll);
    QTest::qWait(100);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the welcome page scrolls sideways";
    // The examples column ends inside the page.
    auto *examples = w->findChild<QWidget *>(QStringLiteral("ScrollExamples"));
    ASSERT_TRUE(examples);
    // The examples column's rectangle in the viewport's coordinates; its right edge must not pass
    // the viewport's width.
    const QRect inView(examples->mapTo(scroll->viewport(), QPoint()), examples->size());
    EXPECT_LE(inView.right(), scroll->viewport()->width());
    EXPECT_TRUE(w->close());
}

TEST_F(WindowGeometry, TheInspectorKeepsBothColumnsOverARestartALanguageAndAProjectChange)
{
    using Page = TfrmVeltoraStudioMain::Page;
    // The width of the panel holding the inspector, which must stay the same across restart,
    // language switch and project change.
    const auto inspectorWidth = [](TfrmVeltoraStudioMain *W) {
        return W->findChild<QWidget *>(QStringLiteral("panelProperties"))->width();
    };
    // The names from the left edge, and the values in sight beside them.
    const auto expectBothColumns = [](TfrmVeltoraStudioMain *W, const char *When) {
        QTest::qWait(100);
        auto *tree = W->findChild<TPropertyInspector *>(QStringLiteral("tvOI"));
        ASSERT_TRUE(tree);
        // Column 0 at viewport position 0 means the tree is not scrolled sideways; at least 60
        // pixels must remain to the right of where column 1 starts.
        EXPECT_EQ(tree->header()->sectionViewportPosition(0), 0) << When;
        EXPECT_GE(tree->viewport()->width() - tree->header()->sectionViewportPosition(1), 60)
                << When << ": the values are out of sight, names " << tree->header()->sectionSize(0) << " of "
                << tree->viewport()->width();
    };
    // A first start notes the inspector's width; closing stores the panels' widths.
    int opened = 0;
    {
        // The first window lives only in this block, so it is closed and destroyed, and its widths
        // stored, before the second window reads them.
        auto w = newMainWindow();
        w->show();
        ASSERT_TRUE(waitFramed(w.get()));
        w->SwitchToTab(Page::Design, true);
        QTest::qWait(100);
        opened = inspectorWidth(w.get());
        EXPECT_TRUE(w->close());
    }
    // An inspector no wider than 300 pixels fails here, before the later checks that compare
    // against it.
    ASSERT_GT(opened, 300);

    auto w = newMainWindow();
    w->show();
    ASSERT_TRUE(waitFramed(w.get()));
    w->SwitchToTab(Page::Design, true);
    QTest::qWait(100);
    EXPECT_EQ(inspectorWidth(w.get()), opened) << "after a restart";
    expectBothColumns(w.get(), "after a restart");

    // The language chosen on the settings page, then the design page again.
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        w->SwitchToTab(Page::Settings, true);
        // Changing the combo box index stands for the user choosing a language; languages 1 and 2
        // are each tried before the return to the design page.
        w->findChild<QComboBox *>(QStringLiteral("ComboBoxAppSettingsLanguage"))->setCurrentIndex(language);
        w->SwitchToTab(Page::Design, true);
        QTest::qWait(100);
        EXPECT_EQ(inspectorWidth(w.get()), opened) << "after a language switch";
        expectBothColumns(w.get(), "after a language switch");
    }

    // An example opened, a new project and a new tooltip in it, listed in the inspector.
    w->LoadProject(TestSupport::SourceDir() + QStringLiteral("/../resources/Examples/TooltipKinds_EN.vlproj"));
    // The example project holds 5 tips and File New empties the project; both are checked so the
    // change of project has surely happened.
    ASSERT_EQ(w->CurrentProject->GetTipsCount(), 5);
    w->action(TfrmVeltoraStudioMain::Command::FileNew)->trigger();
    ASSERT_EQ(w->CurrentProject->GetTipsCount(), 0);
    w->designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Rectangular")));
    ASSERT_TRUE(w->SelectedElement());
    auto *tree = w->findChild<TPropertyInspector *>(QStringLiteral("tvOI"));
    ASSERT_GT(tree->topLevelItemCount(), 0);
    EXPECT_EQ(inspectorWidth(w.get()), opened) << "after a project change";
    expectBothColumns(w.get(), "with a new tooltip");

    // The handle before the inspector drags it wider.
    auto *panels = w->findChild<QSplitter *>(QStringLiteral("SplitterDesignPanels"));
    // Handle 2 sits before the inspector, so dragging it left widens the inspector by the same
    // amount.
    QSplitterHandle *handle = panels->handle(2);
    QWindow *window = w->windowHandle();
    const QPoint grip = handle->mapTo(w.get(), handle->rect().center());
    QTest::mousePress(window, Qt::LeftButton, {}, grip);
    // Eight moves of 10 pixels, each after 10 ms, end 80 pixels left of the grip, so the inspector
    // should widen from opened to opened + 80, within 4 pixels.
    for (int step = 1; step <= 8; ++step) QTest::mouseMove(window, grip - QPoint(10 * step, 0), 10);
    QTest::mouseRelease(window, Qt::LeftButton, {}, grip - QPoint(80, 0));
    QTest::qWait(100);
    EXPECT_NEAR(inspectorWidth(w.get()), opened + 80, 4) << "the handle did not drag";
    expectBothColumns(w.get(), "dragged wider");

    w->SetProjectChanged(false);
    // The language goes back to index 0 before the window closes.
    w->findChild<QComboBox *>(QStringLiteral("ComboBoxAppSettingsLanguage"))->setCurrentIndex(0);
    EXPECT_TRUE(w->close());
}

TEST_F(WindowGeometry, TheListWidthAndTheNameColumnOfTheSettingsAreAppliedAtStart)
{
    {
        TVeltoraAppSettings s;
        // The settings file is written before the window is made, so the 300-pixel list and the
        // 333-pixel name column can only come from reading it at start.
        s.MainWindowBounds()->SetRect(QRectF(100, 100, 1600, 900));
        s.SetProjectListWidth(300);
        s.SetPropEditorCol0Width(333);
        s.SaveToFile(GetAppSettingsFileName());
    }
    auto w = newMainWindow();
    w->show();
    ASSERT_TRUE(waitFramed(w.get()));
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    // A tip is added and selected so the inspector has rows and its name column has a size to
    // check.
    w->designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Chat Balloon")));
    ASSERT_TRUE(w->SelectedElement());
    QTest::qWait(100);
    EXPECT_EQ(w->designPage()->tooltipList()->width(), 300);
    auto *tree = w->findChild<TPropertyInspector *>(QStringLiteral("tvOI"));
    ASSERT_TRUE(tree && tree->topLevelItemCount() > 0);
    EXPECT_EQ(tree->header()->sectionSize(0), 333);
    w->SetProjectChanged(false);
    EXPECT_TRUE(w->close());
}

TEST(WindowBounds, FirstStartAndMinimumStayWithinTheScreen)
{
    using Veltora::Studio::FirstStartBounds;
    using Veltora::Studio::MinimumWithin;
    const QMargins frame(1, 20, 1, 1);
    // Two thirds, centred with the frame.
    const QRect full(0, 0, 1920, 1080);
    // Two thirds of 1920 x 1080 is 1280 x 720. With the frame (2 wider, 21 taller) that is 1282 x
    // 741, centred at (319, 169) by (1920 - 1282) / 2 and (1080 - 741) / 2 rounded down. The
    // numbers fit a result that holds the frame's corner and the client's size.
    EXPECT_EQ(FirstStartBounds(full, QSize(648, 540), frame), QRect(319, 169, 1280, 720));
    // A minimum larger than two thirds wins, but never more than the screen holds.
    EXPECT_EQ(FirstStartBounds(QRect(0, 0, 1024, 768), QSize(972, 810), frame).size(), QSize(972, 747));
    // A minimum taller than the work area less the frame gives way to it.
    const struct
    {
        QSize Minimum;
        QRect Available;
        QSize Expected;
    } cases[] = {
            {{648, 540}, {0, 0, 1920, 1080}, {648, 540}},
            {{972, 810}, {0, 0, 1280, 800}, {972, 779}},
            {{972, 810}, {0, 30, 1024, 738}, {972, 717}},
            {{648, 540}, {}, {648, 540}},
    };
    // Each case keeps the minimum height only up to the work area's height less 21. For example,
    // 800 gives 779 and 738 gives 717, while 1080 leaves 540 untouched. An empty work area returns
    // the minimum as given.
    for (const auto &c : cases)
        EXPECT_EQ(MinimumWithin(c.Minimum, c.Available, frame), c.Expected) << c.Available.height();
}
