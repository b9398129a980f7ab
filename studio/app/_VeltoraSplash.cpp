#include "app/_VeltoraSplash.h"

#include "app/FormBuilding.h"
#include "app/GlyphsLayerManager.h"
#include "app/StudioDialogs.h"
#include "app/StudioIcons.h"
#include "app/StudioLook.h"
#include "app/StudioText.h"
#include "project/_VeltoraDesignProject.h"
#include "qvLngLnk.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>

#include <memory>

const int ActionImageIndexes[5] = {-1, int(TStudioIcon::Loading), int(TStudioIcon::Saving), int(TStudioIcon::Merging),
                                   int(TStudioIcon::Publishing)};

namespace {
// The splash, the nested-wait mark it holds and the windows it disabled.
struct TSplashState
{
    QPointer<TfrmVeltoraSplash> Form;
    std::unique_ptr<TNestedWait> Wait;
    QList<QPointer<QWidget>> Disabled;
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
}
} // namespace

TfrmVeltoraSplash::TfrmVeltoraSplash(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("Please wait..."));
    setFixedSize(484, 84);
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
    HBox(this, {GlyphSplash, VBox(nullptr, {nullptr, labelCurrentAction, ProgressBar1, nullptr}, 0, 6)}, 10, 12);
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
        // Nothing to show over while no window of the program is active.
        QWidget *active = QApplication::activeWindow();
        if (!active) return;
        s.Form = new TfrmVeltoraSplash(active);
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
    refresh(splash);
}

void ProgressVeltoraSplash(float Value, TVeltoraActionType Action, const QString &Text)
{
    TfrmVeltoraSplash *splash = state().Form;
    if (!splash) return;
    splash->ProgressBar1->setValue(int(Value));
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

void InstallProjectLoadSplash()
{
    TProjectLoadSplash splash;
    splash.Show = [](const QString &Text, int Position, int Max) {
        ShowVeltoraSplash(TVeltoraActionType::LoadingScript, Text, float(Position), float(Max));
    };
    splash.Progress = [](int Position) { ProgressVeltoraSplash(float(Position)); };
    splash.Hide = [] { HideVeltoraSplash(); };
    SetProjectLoadSplash(splash);
}
