#include "app/_VeltoraSplash.h"

#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioHostWindow.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "app/StudioText.h"
#include "app/StudioWindowShowing.h"
#include "project/_VeltoraDesignProject.h"
#include "qvLngLnk.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

#include <memory>

const int ActionImageIndexes[5] = {-1, int(TStudioIcon::Loading), int(TStudioIcon::Saving), int(TStudioIcon::Merging),
                                   int(TStudioIcon::Publishing)};

namespace {
// A bar of many steps (one per tooltip read) is drawn again at most this often: each
// drawing goes to the display, and a step takes far less than a frame.
constexpr int ManyStepsRefreshMs = 40;
constexpr int ManySteps = 100;
// How long a new splash may take to appear on screen before the work goes on.
constexpr int ExposeTimeoutMs = 1000;

// The splash, the nested-wait mark it holds, the windows it disabled and when it was
// last drawn.
struct TSplashState
{
    QPointer<TfrmVeltoraSplash> Form;
    std::unique_ptr<TNestedWait> Wait;
    QList<QPointer<QWidget>> Disabled;
    QElapsedTimer LastRefresh;
};
TSplashState &state()
{
    static TSplashState s;
    return s;
}

// Paints the splash and runs what is pending, but takes no user input meanwhile.
void refresh(TfrmVeltoraSplash *Splash)
{
    Splash->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    state().LastRefresh.start();
}

// The window the splash stands over: the active one or, when none is (just after a
// file dialog has closed, or while another program has the focus), the main window or
// another shown window of the program. None before any window is shown.
QWidget *splashOwner()
{
    if (QWidget *active = QApplication::activeWindow()) return active;
    if (QWidget *main = StudioMainWindow(); main && main->isVisible()) return main;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->windowFlags().testFlag(Qt::Popup) && !qobject_cast<TfrmVeltoraSplash *>(w)) return w;
    return nullptr;
}
} // namespace

TfrmVeltoraSplash::TfrmVeltoraSplash(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Please wait..."));
    // Only HideVeltoraSplash ends it: no decorations, so no close box under any window
    // manager; the caption stands in a strip of the window's own.
    auto *body = new QWidget(this);
    Veltora::Studio::makeUndecorated(this, body, QSize(484, 84));
    GlyphSplash = NewNamed<TqvMultiLayerGlyph>(this, "GlyphSplash");
    GlyphSplash->setFixedSize(64, 64);
    GlyphSplash->SetLayerManager(MainGlyphsLayerManager());
    labelCurrentAction = NewNamed<QLabel>(this, "labelCurrentAction");
    ProgressBar1 = NewNamed<QProgressBar>(this, "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    svgOpen = NewNamed<TqvPathDisplay>(this, "svgOpen");
    svgSave = NewNamed<TqvPathDisplay>(this, "svgSave");
    svgMerge = NewNamed<TqvPathDisplay>(this, "svgMerge");
    svgPublish = NewNamed<TqvPathDisplay>(this, "svgPublish");
    const std::pair<TqvPathDisplay *, TStudioIcon> outlines[] = {{svgOpen, TStudioIcon::Loading},
                                                                 {svgSave, TStudioIcon::Saving},
                                                                 {svgMerge, TStudioIcon::Merging},
                                                                 {svgPublish, TStudioIcon::Publishing}};
    int i = 1;
    for (const auto &[path, icon] : outlines) {
        path->SetData(StudioIconPath(icon));
        path->hide();
        SVGsArray[i++] = path;
    }
    HBox(body, {GlyphSplash, VBox(nullptr, {nullptr, labelCurrentAction, ProgressBar1, nullptr}, 0, 6)}, 10, 12);
    Lang = new TVerbalixLinked(this);
    Lang->SetName(QStringLiteral("Verbalix_frmVeltoraSplash"));
    LoadStudioFormTranslations(this, Lang);
}

void TfrmVeltoraSplash::SetAction(TVeltoraActionType Action)
{
    GlyphSplash->SetImageIndex(ActionImageIndexes[int(Action)]);
    if (Action != TVeltoraActionType::Nothing) GlyphSplash->SetPathData(SVGsArray[int(Action)]->Data());
}

void TfrmVeltoraSplash::closeEvent(QCloseEvent *Event)
{
    // Only HideVeltoraSplash ends it.
    Event->ignore();
}

void TfrmVeltoraSplash::keyPressEvent(QKeyEvent *Event) { Event->ignore(); }

TfrmVeltoraSplash *CurrentVeltoraSplash() { return state().Form; }

void ShowVeltoraSplash(TVeltoraActionType Action, const QString &Text, float Min, float Max)
{
    TSplashState &s = state();
    if (!s.Form) {
        // Nothing to show over while no window of the program is shown.
        QWidget *owner = splashOwner();
        if (!owner) return;
        s.Form = new TfrmVeltoraSplash(owner);
        s.Wait = std::make_unique<TNestedWait>();
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w == s.Form || !w->isVisible() || !w->isEnabled()) continue;
            w->setEnabled(false);
            s.Disabled.append(w);
        }
        s.Form->setEnabled(true);
    }
    TfrmVeltoraSplash *splash = s.Form;
    splash->SetAction(Action);
    if (!Text.isEmpty()) splash->labelCurrentAction->setText(Text);
    splash->ProgressBar1->setRange(int(Min), int(Max));
    splash->ProgressBar1->setValue(int(Min));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        splash->move(screen->availableGeometry().center() - splash->rect().center());
    splash->show();
    splash->raise();
    // On screen before the work goes on, which may not let the display draw it for long.
    Veltora::Studio::waitUntilExposed(splash, ExposeTimeoutMs);
    refresh(splash);
}

void ProgressVeltoraSplash(float Value, TVeltoraActionType Action, const QString &Text)
{
    TSplashState &s = state();
    TfrmVeltoraSplash *splash = s.Form;
    if (!splash) return;
    QProgressBar *bar = splash->ProgressBar1;
    const bool manySteps = bar->maximum() - bar->minimum() > ManySteps;
    if (manySteps && Action == TVeltoraActionType::Nothing && Text.isEmpty() && int(Value) < bar->maximum() &&
        s.LastRefresh.isValid() && s.LastRefresh.elapsed() < ManyStepsRefreshMs)
        return;
    bar->setValue(int(Value));
    if (Action != TVeltoraActionType::Nothing) splash->SetAction(Action);
    if (!Text.isEmpty()) splash->labelCurrentAction->setText(Text);
    refresh(splash);
}

void HideVeltoraSplash()
{
    TSplashState &s = state();
    if (!s.Form) return;
    TfrmVeltoraSplash *splash = s.Form;
    s.Form = nullptr;
    delete splash;
    for (const QPointer<QWidget> &w : std::as_const(s.Disabled))
        if (w) w->setEnabled(true);
    s.Disabled.clear();
    s.Wait.reset();
}

namespace {
// The load's bar in fixed steps: reading and parsing the file fill the first part, the
// tooltips being built the rest, so that it moves all through a long load.
constexpr int LoadBarSteps = 1000;
constexpr int LoadBarParsed = 400;

// Where the load stands: whether the file has been parsed (the next show counts the
// tooltips and goes on from there), and the tooltip part of the bar.
struct TLoadBar
{
    bool Parsed = false;
    int TooltipsBase = 0;
    int TooltipSteps = 1;
};
TLoadBar &loadBar()
{
    static TLoadBar bar;
    return bar;
}
} // namespace

void InstallProjectLoadSplash()
{
    TProjectLoadSplash splash;
    // The loader shows the splash from 0: first for reading the file, then counting the tooltips.
    splash.Show = [](const QString &Text, int, int Max) {
        TLoadBar &bar = loadBar();
        bar.TooltipSteps = qMax(1, Max);
        if (bar.Parsed && CurrentVeltoraSplash()) {
            // The tooltips: on from where reading the file left the bar.
            bar.TooltipsBase = LoadBarParsed;
            ProgressVeltoraSplash(float(LoadBarParsed), TVeltoraActionType::Nothing, Text);
        } else {
            bar.TooltipsBase = 0;
            ShowVeltoraSplash(TVeltoraActionType::LoadingScript, Text, 0, float(LoadBarSteps));
        }
        bar.Parsed = false;
    };
    splash.Reading = [](qint64 Done, qint64 Total) {
        loadBar().Parsed = Done >= Total;
        ProgressVeltoraSplash(float(double(LoadBarParsed) * double(Done) / double(qMax<qint64>(Total, 1))));
    };
    splash.Progress = [](int Position) {
        const TLoadBar &bar = loadBar();
        ProgressVeltoraSplash(
                float(bar.TooltipsBase + qint64(LoadBarSteps - bar.TooltipsBase) * Position / bar.TooltipSteps));
    };
    splash.Hide = [] {
        loadBar() = TLoadBar();
        HideVeltoraSplash();
    };
    SetProjectLoadSplash(splash);
}
