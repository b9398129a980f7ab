// The screen colour picker, the colour popup and child dialogs as users reach them: each
// modally (exec) under openbox, a script on a timer plays the user, and xdotool moves,
// clicks and types on the real display. Child dialogs stay above the window they are
// opened from, as the window manager stacks them.
#include "../list_and_play/StudioTestSupport.h"
#include "OpenboxSession.h"
#include "TestSupport.h"
#include "app/StudioDialogs.h"
#include "app/_VeltoraDialogTemplate.h"
#include "app/_VeltoraFindDialog.h"
#include "app/_VeltoraSettings.h"
#include "common/xscreenshot.h"
#include "controls/Brush.h"
#include "editors/ColorSelection.h"
#include "editors/_VeltoraBrushEditor.h"
#include "editors/_VeltoraColorEditor.h"
#include "editors/_VeltoraDimmedBGSettings.h"
#include "editors/_VeltoraFrameScreenColorPicker.h"
#include "editors/_VeltoraSVGPathDataEditor.h"
#include "editors/_VeltoraTextEditor.h"
#include "inspector/PropertyInspector.h"
#include "pages/design/DesignPage.h"
#include "pages/design/DesignerPanel.h"
#include "pages/design/TooltipList.h"
#include "platform/X11DisplayServer.h"
#include "richtext/_VeltoraRTFEditor.h"
#include "rtl/Graphics.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
constexpr QRgb Green = qRgb(0x12, 0xAB, 0x34);

using TestSupport::RunXdotool;

void stop(QProcess &P)
{
    if (P.state() == QProcess::NotRunning) return;
    P.terminate();
    if (!P.waitForFinished(3000)) {
        P.kill();
        P.waitForFinished(2000);
    }
}

// Closes every dialog still shown, modal or not, so that a failed script ends its test.
void rejectShownDialogs()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible()) d->reject();
}

// Openbox on the test display for the whole run, unless a window manager runs already.
const auto *const g_openbox = ::testing::AddGlobalTestEnvironment(new OpenboxSession);

// Steps run one after the other from a timer, so they go on while a dialog's own
// modal loop runs; a step returns true when it is done. A step that opens a modal
// dialog posts the opening (it must not block the timer).
class Script
{
public:
    explicit Script(std::vector<std::pair<const char *, std::function<bool()>>> Steps,
                    const std::vector<std::pair<const char *, std::function<bool()>>> &More = {})
        : FSteps(std::move(Steps))
    {
        FSteps.insert(FSteps.end(), More.begin(), More.end());
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            if (FNext >= FSteps.size()) return;
            if (FClock.elapsed() > 20000) {
                ADD_FAILURE() << "step not done in time: " << FSteps[FNext].first;
                FTimer.stop();
                // Let the test end: close whatever dialog is open.
                rejectShownDialogs();
                return;
            }
            if (FSteps[FNext].second()) {
                ++FNext;
                FClock.restart();
            }
        });
        FClock.start();
        FTimer.start(50);
        // Whatever happens, the dialogs end: a dialog left open would hang the test.
        QObject::connect(&FWatchdog, &QTimer::timeout, [this] {
            if (FWatchdog.interval() > 1000) ADD_FAILURE() << "dialogs still open at the end";
            FWatchdog.setInterval(1000);
            rejectShownDialogs();
        });
        FWatchdog.start(60000);
    }
    bool Done() const { return FNext == FSteps.size(); }

private:
    std::vector<std::pair<const char *, std::function<bool()>>> FSteps;
    size_t FNext = 0;
    QTimer FTimer, FWatchdog;
    QElapsedTimer FClock;
};

template <class T>
T *modal()
{
    auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
    return w && w->windowHandle() && w->windowHandle()->isExposed() ? w : nullptr;
}

bool exposed(QWidget *W) { return W && W->isVisible() && W->windowHandle() && W->windowHandle()->isExposed(); }

// A window of one colour that the picker reads, shown until it is on the screen.
class ColourWindow
{
public:
    ColourWindow()
    {
        FWindow.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        FWindow.setAutoFillBackground(true);
        QPalette p = FWindow.palette();
        p.setColor(QPalette::Window, QColor(Green));
        FWindow.setPalette(p);
        FWindow.setGeometry(200, 150, 300, 200);
        FWindow.show();
    }
    bool OnScreen()
    {
        TBitmap shot;
        TakeScreenshot(&shot);
        return shot.Image().pixel(350, 250) == Green;
    }
    void Hide() { FWindow.hide(); }

private:
    QWidget FWindow;
};

bool needsDisplay()
{
    return QGuiApplication::platformName() == QLatin1String("xcb") &&
           !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// Clicks the picker button of a dialog's colour panel and waits for the frozen layer.
std::function<bool()> startPicking(std::function<TColorEditPanel *()> Panel)
{
    return [Panel] {
        TColorEditPanel *panel = Panel();
        if (!panel) return false;
        TFrameScreenColorPicker *picker = panel->FrameScreenColorPicker1;
        if (!picker->IsPicking()) picker->sbColorPicker->click();
        return exposed(picker->ClickForm());
    };
}

std::function<bool()> run(const QStringList &Args)
{
    return [Args] {
        EXPECT_TRUE(RunXdotool(Args)) << Args.join(' ').toStdString();
        return true;
    };
}

using Steps = std::vector<std::pair<const char *, std::function<bool()>>>;

// Windows stacked bottom to top in this order by the window manager; otherwise the
// titles as it stacks them, front to back.
::testing::AssertionResult stackedInOrder(const QList<QWidget *> &BottomToTop)
{
    const QList<TPlatformWindow> frontToBack = TX11DisplayServer().Windows();
    const auto indexOf = [&](const QWidget *W) {
        for (int i = 0; i < frontToBack.size(); ++i)
            if (W && frontToBack.at(i).Number == TWindowNumber(W->winId())) return i;
        return -1;
    };
    int below = int(frontToBack.size());
    bool inOrder = true;
    for (const QWidget *w : BottomToTop) {
        const int at = indexOf(w);
        inOrder = inOrder && at >= 0 && at < below;
        below = at;
    }
    if (inOrder) return ::testing::AssertionSuccess();
    QStringList titles;
    for (const TPlatformWindow &w : frontToBack) titles << w.Title;
    QStringList wanted;
    for (auto it = BottomToTop.crbegin(); it != BottomToTop.crend(); ++it) wanted << (*it)->windowTitle();
    return ::testing::AssertionFailure() << "stacked front to back: " << titles.join(" | ").toStdString()
                                         << "; wanted: " << wanted.join(" | ").toStdString();
}

// Expects the windows in this order once the window manager has restacked them.
void expectStacked(const QList<QWidget *> &BottomToTop)
{
    if (QTest::qWaitFor([&] { return bool(stackedInOrder(BottomToTop)); }, 3000)) return;
    EXPECT_TRUE(stackedInOrder(BottomToTop));
}

TfrmVeltoraFindDialog *shownFindDialog()
{
    TfrmVeltoraFindDialog *find = FindInCodeDialog(false);
    return exposed(find) && find->isActiveWindow() ? find : nullptr;
}

// Once Windows() are up (bottom to top, the last one active): Ctrl+F opens Find above
// them, a text that is not there brings the not-found box above Find, and closing each
// leaves the one below it on top.
Steps findOver(std::function<QList<QWidget *>()> Windows)
{
    auto below = std::make_shared<QList<QWidget *>>();
    const auto with = [below](std::initializer_list<QWidget *> Above) { return *below + QList<QWidget *>(Above); };
    return {
            {"the window to search is active",
             [Windows, below] {
                 *below = Windows();
                 return !below->contains(nullptr) && exposed(below->last()) && below->last()->isActiveWindow();
             }},
            {"Ctrl+F", run({"sleep", "0.3", "key", "ctrl+f"})},
            {"Find above the window it searches",
             [with] {
                 if (!shownFindDialog()) return false;
                 expectStacked(with({shownFindDialog()}));
                 return true;
             }},
            {"a text that is not there", run({"type", "no such text"})},
            {"Find Next", run({"key", "Return"})},
            {"the not-found box above Find",
             [with] {
                 auto *box = modal<TFormOurMessageDlg>();
                 if (!box || !box->isActiveWindow()) return false;
                 expectStacked(with({FindInCodeDialog(false), box}));
                 return true;
             }},
            {"OK", run({"key", "Return"})},
            {"Find again above the window it searches",
             [with] {
                 if (modal<TFormOurMessageDlg>() || !shownFindDialog()) return false;
                 expectStacked(with({shownFindDialog()}));
                 return true;
             }},
            {"Escape", run({"key", "Escape"})},
            {"Find closed, the searched window on top",
             [with] {
                 if (exposed(FindInCodeDialog(false))) return false;
                 expectStacked(with({}));
                 return true;
             }},
    };
}

// In the brush editor shown modally: the gradient page's first point, its colour dialog,
// a pick at X, Y on the screen, then OK in both dialogs.
std::vector<std::pair<const char *, std::function<bool()>>> pickGradientPoint(const char *X, const char *Y)
{
    const auto designer = [] { return modal<TBrushDesigner>(); };
    const auto colourDialog = [] {
        auto *d = modal<TfrmSelectColor>();
        return d ? d->ColorEditPanel : nullptr;
    };
    return {
            {"gradient page, first point",
             [designer] {
                 designer()->BrushTabControl->setCurrentWidget(designer()->tabGradient);
                 designer()->SetGradientSelectedPoint(0);
                 QTimer::singleShot(0, designer()->btnEditGradientPoint, &QToolButton::click);
                 return true;
             }},
            {"the point's colour dialog, picking", startPicking(colourDialog)},
            {"click on the green", run({"mousemove", X, Y, "sleep", "0.2", "click", "1"})},
            {"OK in the colour dialog",
             [colourDialog] {
                 TColorEditPanel *panel = colourDialog();
                 if (!panel || panel->FrameScreenColorPicker1->IsPicking()) return false;
                 modal<TfrmSelectColor>()->buttonOK->click();
                 return true;
             }},
            {"OK in the brush editor",
             [designer] {
                 if (!designer()) return false;
                 designer()->buttonOK->click();
                 return true;
             }},
    };
}
} // namespace

TEST(ModalColourDialog, APickedPixelLandsInTheDialogAndKeysNeverPassTheLayer)
{
    if (!needsDisplay()) GTEST_SKIP() << "needs an X display and xdotool";
    ColourWindow target;
    QTRY_VERIFY_WITH_TIMEOUT(target.OnScreen(), 5000);
    const auto panel = [] {
        auto *d = modal<TfrmSelectColor>();
        return d ? d->ColorEditPanel : nullptr;
    };
    const auto picking = [panel] { return panel() && panel()->FrameScreenColorPicker1->IsPicking(); };
    QProcess other;
    TAlphaColor colour = 0xFF0000FFu;
    TAlphaColor shown = 0;
    Script script({
            {"the dialog is up, picking", startPicking(panel)},
            {"the desktop is frozen",
             [&] {
                 target.Hide(); // the layer shows the image taken before
                 return true;
             }},
            {"click on the green", run({"mousemove", "350", "250", "sleep", "0.2", "click", "1"})},
            {"the pick arrived",
             [&] {
                 if (picking()) return false;
                 shown = modal<TfrmSelectColor>()->SelectedColor();
                 return true;
             }},
            // Another program takes the focus while the layer is up: Escape still cancels.
            {"picking again", startPicking(panel)},
            {"another program",
             [&] {
                 other.start(QStringLiteral("xmessage"), {QStringLiteral("-geometry"), QStringLiteral("+900+700"),
                                                          QStringLiteral("another program")});
                 return other.waitForStarted(5000);
             }},
            {"it has the focus", run({"search", "--sync", "--class", "Xmessage", "windowactivate", "sleep", "0.5"})},
            {"the studio lost the focus", [] { return !QGuiApplication::focusWindow(); }},
            {"escape", run({"key", "Escape"})},
            {"escape cancelled", [&] { return !picking() && modal<TfrmSelectColor>(); }},
            {"picking a third time", startPicking(panel)},
            {"right click", run({"mousemove", "700", "500", "sleep", "0.2", "click", "3"})},
            {"right click cancelled", [&] { return !picking(); }},
            // A host without the named property gets nothing; the layer still closes.
            {"a host without the property",
             [&] {
                 panel()->FrameScreenColorPicker1->ColorPropertyName = QStringLiteral("NoSuchColor");
                 return true;
             }},
            {"picking a fourth time", startPicking(panel)},
            {"click", run({"mousemove", "100", "100", "sleep", "0.2", "click", "1"})},
            {"closed, nothing received",
             [&] {
                 if (picking()) return false;
                 EXPECT_EQ(modal<TfrmSelectColor>()->SelectedColor().Value, 0xFF12AB34u);
                 return true;
             }},
            {"OK",
             [&] {
                 modal<TfrmSelectColor>()->buttonOK->click();
                 return true;
             }},
    });
    EXPECT_TRUE(SelectColorDialog(colour, nullptr));
    stop(other);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown.Value, 0xFF12AB34u);
    // Neither Escape nor the right click reached the dialog or changed the colour.
    EXPECT_EQ(colour.Value, 0xFF12AB34u);
}

TEST(ModalColourDialog, BrushEditorPicksOnItsSolidPageAndThroughAGradientPointsDialog)
{
    if (!needsDisplay()) GTEST_SKIP() << "needs an X display and xdotool";
    ColourWindow target;
    QTRY_VERIFY_WITH_TIMEOUT(target.OnScreen(), 5000);
    TBrush brush;
    brush.SetKind(TBrushKind::Solid);
    brush.SetColor(0xFF808080u);
    TAlphaColor solidPick = 0;
    const auto designer = [] { return modal<TBrushDesigner>(); };
    Script script(
            {
                    {"solid page, picking",
                     startPicking([designer] { return designer() ? designer()->ColorEditPanel : nullptr; })},
                    {"click on the green", run({"mousemove", "350", "250", "sleep", "0.2", "click", "1"})},
                    {"the solid colour",
                     [&] {
                         if (designer()->ColorEditPanel->FrameScreenColorPicker1->IsPicking()) return false;
                         solidPick = designer()->SelectedColor();
                         return true;
                     }},
            },
            pickGradientPoint("360", "260"));
    EXPECT_TRUE(ShowBrushDialog(&brush, {TBrushKind::None, TBrushKind::Solid, TBrushKind::Gradient, TBrushKind::Bitmap},
                                QStringLiteral("Fill"), false, nullptr));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(solidPick.Value, 0xFF12AB34u);
    ASSERT_EQ(brush.Kind(), TBrushKind::Gradient);
    EXPECT_EQ(brush.Gradient()->Points()->Points(0)->Color().Value, 0xFF12AB34u);
}

TEST(ModalColourDialog, AColourPickedForTheIconsFillLandsInTheSettingsFile)
{
    if (!needsDisplay()) GTEST_SKIP() << "needs an X display and xdotool";
    ColourWindow target;
    QTRY_VERIFY_WITH_TIMEOUT(target.OnScreen(), 5000);
    auto w = NewStudioWindow();
    w->SwitchToTab(TfrmVeltoraStudioMain::Page::Settings, true);
    w->show();
    // Settings -> Fill... -> a gradient point's Edit -> Select color -> the picker.
    Script script({{"the brush editor", [] { return modal<TBrushDesigner>() != nullptr; }}},
                  pickGradientPoint("350", "250"));
    QTest::mouseClick(w->findChild<QAbstractButton *>(QStringLiteral("ButtonIconsFill")), Qt::LeftButton);
    EXPECT_TRUE(script.Done());
    w->close();
    TVeltoraAppSettings stored;
    stored.ReadFromFile(GetAppSettingsFileName());
    ASSERT_EQ(stored.IconsFill()->Kind(), TBrushKind::Gradient);
    EXPECT_EQ(stored.IconsFill()->Gradient()->Points()->Points(0)->Color().Value, 0xFF12AB34u);
}

TEST(ChildDialogs, TheSVGEditorStaysAboveTheStayOnTopDialogThatOpensIt)
{
    if (!needsDisplay()) GTEST_SKIP() << "needs an X display and xdotool";
    // A stay-on-top dialog over the whole screen, as the dimmed background editor is.
    TfrmVLDialogTemplate host;
    host.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    host.setGeometry(QGuiApplication::primaryScreen()->geometry());
    host.show();
    QTRY_VERIFY_WITH_TIMEOUT(exposed(&host), 5000);
    QString text = QStringLiteral("M0 0L10 10");
    QPoint ok;
    Script script({
            {"the editor is up",
             [&] {
                 auto *svg = modal<TfrmVLSVGPathEditor>();
                 if (!svg) return false;
                 ok = svg->buttonOK->mapToGlobal(svg->buttonOK->rect().center());
                 return true;
             }},
            {"settled",
             [] {
                 QTest::qWait(300);
                 return true;
             }},
            {"a real click on its OK",
             [&] {
                 return RunXdotool(
                         {"mousemove", QString::number(ok.x()), QString::number(ok.y()), "sleep", "0.2", "click", "1"});
             }},
    });
    // Covered by the host, the click would reach the host instead and the editor
    // would stay open until the script's watchdog ends it (and ShowSVGEditor says false).
    EXPECT_TRUE(ShowSVGEditor(QStringLiteral("Edit SVG data"), text, &host));
    EXPECT_TRUE(script.Done());
    host.hide();
}

// Find, and the message it shows, stay above the editor they search: the text and
// rich-text editors the inspector opens, the SVG editor the stay-on-top dimmed
// background editor opens, and the code page.
TEST(ChildDialogs, FindStaysAboveTheEditorItSearches)
{
    if (!needsDisplay()) GTEST_SKIP() << "needs an X display and xdotool";
    auto w = NewStudioWindow();
    w->show();
    QTRY_VERIFY_WITH_TIMEOUT(exposed(w.get()) && w->isActiveWindow(), 10000);
    QWidget *main = w.get();
    TPropertyInspector *inspector = w->designPage()->designer()->inspector();
    const auto newTip = [&](const char *Kind) {
        w->designPage()->tooltipList()->addNewTipClassToProject(
                GlobalRegisteredIntroClasses().ClassByName(QLatin1String(Kind)));
    };
    // A new tooltip of Kind, then the "..." of its row Path: the row's editor opens (the
    // call returns once it is closed).
    const auto editRow = [&](const char *Kind, const char *Path) {
        return [&, Kind, Path] {
            newTip(Kind);
            inspector->setCurrentItem(inspector->GetOITreeItemByPropPath(QLatin1String(Path), true));
            ASSERT_TRUE(inspector->InPlaceEditor()) << Path;
            auto *more =
                    inspector->InPlaceEditor()->findChild<QToolButton *>(QStringLiteral("IntBuiltInEditorEditBtn"));
            ASSERT_TRUE(more && more->isEnabled()) << Path;
            more->click();
        };
    };
    const auto dimmedEditor = []() -> QDialog * {
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TformVeltoraDimmedBGSettings *>(t); form && exposed(form)) return form;
        return nullptr;
    };
    const std::pair<const char *, std::function<bool()>> closeEditor{"the editor closed", [] {
                                                                         auto *d = modal<QDialog>();
                                                                         if (d) d->reject();
                                                                         return d != nullptr;
                                                                     }};
    const struct
    {
        const char *Name;
        std::function<void()> Open;
        std::function<QList<QWidget *>()> Windows; // bottom to top, once they are up
        Steps Before, After;
    } cases[] = {
            {"text editor",
             editRow("Chat Balloon", "x.Description"),
             [main] {
                 return QList<QWidget *>{main, modal<TfrmVLTextEditor>()};
             },
             {},
             {closeEditor}},
            {"rich-text editor",
             editRow("RTF Chat Balloon", "x.DescriptionRTF"),
             [main] {
                 return QList<QWidget *>{main, modal<TfrmVLRTFEditor>()};
             },
             {},
             {closeEditor}},
            {"SVG editor over the dimmed background editor",
             [&] {
                 newTip("Chat Balloon");
                 Trigger(*w, TfrmVeltoraStudioMain::Command::EditDimming);
             },
             [main, dimmedEditor] {
                 return QList<QWidget *>{main, dimmedEditor(), modal<TfrmVLSVGPathEditor>()};
             },
             {{"the dimmed background editor, a custom shape",
               [dimmedEditor] {
                   auto *form = static_cast<TformVeltoraDimmedBGSettings *>(dimmedEditor());
                   if (!form || !form->isActiveWindow()) return false;
                   form->ckbDimmingActive->setChecked(true);
                   form->cbWindowShape->setCurrentIndex(form->cbWindowShape->count() - 1);
                   QTimer::singleShot(0, form->btEditPath, &QToolButton::click);
                   return true;
               }}},
             {closeEditor,
              {"the dimmed background editor closed",
               [dimmedEditor] {
                   if (QDialog *form = dimmedEditor()) form->reject();
                   return true;
               }}}},
            {"code page",
             [&] { w->SwitchToTab(TfrmVeltoraStudioMain::Page::Code, true); },
             [main] { return QList<QWidget *>{main}; },
             {},
             {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Steps steps = c.Before;
        for (auto &step : findOver(c.Windows)) steps.push_back(step);
        Script script(steps, c.After);
        c.Open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.Done(); }, 60000));
    }
    w->SetProjectChanged(false);
    w->close();
}

// A hex value typed into the colour popup of the rich-text editor's font colour, as
// the user types it, colours the selected text when the popup is left by a click back
// into the text, by Enter or by OK; Escape drops it.
TEST(ColourPopup, AHexValueTypedIsTakenUnlessEscapeClosesThePopup)
{
    if (!needsDisplay()) GTEST_SKIP() << "needs an X display and xdotool";
    const auto clickOn = [](QWidget *W, QPoint At) {
        const QPoint p = W->mapToGlobal(At);
        return RunXdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.2", "click", "1"});
    };
    const struct
    {
        const char *Name;
        bool Taken;
    } cases[] = {{"a click back into the text", true}, {"Enter", true}, {"OK", true}, {"Escape", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QLatin1String how(c.Name);
        const auto editor = [] { return modal<TfrmVLRTFEditor>(); };
        TColorButton *button = nullptr;
        QPointer<TFMXColorSelection> popup;
        quint32 before = 0, buttonAfter = 0;
        QList<quint32> textAfter;
        const auto textColours = [](TfrmVLRTFEditor *E) {
            QList<quint32> colours;
            for (int p = 1; p <= 4; ++p) {
                QTextCursor at(E->rve->document());
                at.setPosition(p);
                const QTextCharFormat f = at.charFormat();
                colours << (f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().rgba() : 0u);
            }
            return colours;
        };
        Script script({
                {"the editor is up, its text selected",
                 [&] {
                     TfrmVLRTFEditor *e = editor();
                     if (!e || !e->isActiveWindow()) return false;
                     QTextCursor(e->rve->document()).insertText(QStringLiteral("Home"));
                     e->rve->selectAll();
                     button = static_cast<TColorButton *>(e->ColorButtonEditorText);
                     before = button->Color().Value;
                     return clickOn(button, button->rect().center());
                 }},
                {"the popup is up",
                 [&] {
                     for (TFMXColorSelection *p : editor()->findChildren<TFMXColorSelection *>())
                         if (exposed(p)) popup = p;
                     return popup != nullptr;
                 }},
                {"a hex value typed",
                 [&] {
                     return clickOn(popup->edColorGridHex, popup->edColorGridHex->rect().center()) &&
                            RunXdotool({"key", "ctrl+a", "type", "--delay", "50", "#12AB34"});
                 }},
                {"the popup left",
                 [&] {
                     if (popup->edColorGridHex->text() != QLatin1String("#12AB34")) return false;
                     if (how == QLatin1String("OK"))
                         return clickOn(popup->btnColorOK, popup->btnColorOK->rect().center());
                     if (how == QLatin1String("Enter")) return RunXdotool({"key", "Return"});
                     if (how == QLatin1String("Escape")) return RunXdotool({"key", "Escape"});
                     QWidget *text = editor()->rve->viewport();
                     return clickOn(text, QPoint(text->width() / 2, text->height() - 10));
                 }},
                {"the popup closed",
                 [&] {
                     if (popup && popup->isVisible()) return false;
                     buttonAfter = button->Color().Value;
                     textAfter = textColours(editor());
                     editor()->buttonCancel->click(); // closes without asking
                     return true;
                 }},
        });
        QString text;
        ShowRTFEditor(text);
        ASSERT_TRUE(script.Done());
        EXPECT_EQ(buttonAfter, c.Taken ? 0xFF12AB34u : before);
        for (const quint32 colour : std::as_const(textAfter)) EXPECT_EQ(colour == 0xFF12AB34u, c.Taken);
    }
}
