#include "app/_VeltoraPlaySplash.h"

#include "app/FormBuilding.h"
#include "app/StudioDialogs.h"
#include "app/StudioText.h"
#include "app/StudioWindowShowing.h"
#include "project/_IntroPlayer.h"
#include "qvLngLnk.h"
#include "tooltips/_IntroPlayerBaseToolTip.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {
QPointer<TfrmVeltoraPlaySplash> &current()
{
    static QPointer<TfrmVeltoraPlaySplash> splash;
    return splash;
}
} // namespace

TfrmVeltoraPlaySplash::TfrmVeltoraPlaySplash(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Playing the scenario..."));
    // Cancel ends it: no decorations, so no close box under any window manager; the
    // caption stands in a strip of the window's own.
    auto *body = new QWidget(this);
    Veltora::Studio::makeUndecorated(this, body, QSize(340, 92));
    labelTipsProgress = NewNamed<QLabel>(this, "labelTipsProgress", QStringLiteral("Tooltips displayed: 0 of 0"));
    ProgressBarTips = NewNamed<QProgressBar>(this, "ProgressBarTips");
    ProgressBarTips->setOrientation(Qt::Horizontal);
    ProgressBarTips->setTextVisible(false);
    ProgressBarTips->setRange(0, 0);
    ProgressBarTips->setValue(0);
    buttonCancelPlay = NewNamed<QPushButton>(this, "buttonCancelPlay", QStringLiteral("Cancel"));
    TimerStartPlay = NewNamed<QTimer>(this, "TimerStartPlay");
    TimerStartPlay->setInterval(200);
    TimerStartPlay->setSingleShot(true);
    VBox(body, {labelTipsProgress, ProgressBarTips, HBox(nullptr, {nullptr, buttonCancelPlay}, 0)}, 10, 6);
    connect(buttonCancelPlay, &QPushButton::clicked, this, &TfrmVeltoraPlaySplash::CancelPlay);
    connect(TimerStartPlay, &QTimer::timeout, this, &TfrmVeltoraPlaySplash::timerStartPlayTimer);
    Lang = new TVerbalixLinked(this);
    Lang->SetName(QStringLiteral("Verbalix_frmVeltoraPlaySplash"));
    LoadStudioFormTranslations(this, Lang);
}

void TfrmVeltoraPlaySplash::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Playback starts once the window is on screen and its wait is running.
    if (!FPlaying) TimerStartPlay->start();
}

void TfrmVeltoraPlaySplash::timerStartPlayTimer()
{
    TimerStartPlay->stop();
    FPlaying = true;
    const TPlayProgressEvent progress = [this](int Index, int Count, bool &Cancel) {
        OnTipProgress(Index, Count, Cancel);
    };
    // Inside a timer event: a failure is kept for the caller, never let through.
    try {
        if (ProjectToPlay)
            TIntroPlayer::PlayProjectProj(ProjectToPlay, progress, MainForm);
        else
            TIntroPlayer::PlayFileProj(FileToPlay, progress, MainForm);
    } catch (const Exception &e) {
        Failure = e.Message();
    } catch (const std::exception &e) {
        Failure = QString::fromLocal8Bit(e.what());
    }
    FPlaying = false;
    done(CancelShow ? 2 : 1);
}

void TfrmVeltoraPlaySplash::OnTipProgress(int Index, int Count, bool &Cancel)
{
    ProgressBarTips->setRange(0, Count);
    // Each "%d" in turn, by our own code: the text comes from a translation.
    QString text = StudioText(Lang, QStringLiteral("IDS_0"), QStringLiteral("Tooltips displayed: %d of %d"));
    for (int value : {Index, Count}) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at >= 0) text.replace(at, 2, QString::number(value));
    }
    labelTipsProgress->setText(text);
    ProgressBarTips->setValue(Index);
    Cancel = CancelShow;
}

void TfrmVeltoraPlaySplash::CancelPlay()
{
    CancelShow = true;
    if (TBaseToolTipObject *tip = CurrentPlayingTip.data()) {
        tip->ClosedReason = TTipClosedReason::ClickedCancel;
        tip->HideIntroTip();
    }
    // Before playback has started the window closes at once.
    if (!FPlaying) {
        TimerStartPlay->stop();
        done(2);
    }
}

void TfrmVeltoraPlaySplash::reject()
{
    // Escape cancels like the button; the window closes once playback has returned.
    CancelPlay();
}

void TfrmVeltoraPlaySplash::closeEvent(QCloseEvent *Event)
{
    if (FPlaying) {
        CancelPlay();
        Event->ignore();
        return;
    }
    QDialog::closeEvent(Event);
}

TfrmVeltoraPlaySplash *CurrentPlaySplash() { return current(); }

void PlayProjectWithSplash(TVeltoraDesignProject *Project, bool Direct, QWidget *MainForm)
{
    const TNestedWait wait;
    if (Direct) {
        TIntroPlayer::PlayProjectProj(Project, {}, MainForm);
        return;
    }
    // The main window is the parent only while it shows: a window modal to a hidden
    // parent would wait unseen.
    QWidget *parent = MainForm && MainForm->isVisible() ? MainForm : nullptr;
    auto splash = std::make_unique<TfrmVeltoraPlaySplash>(parent);
    splash->CancelShow = false;
    splash->FileToPlay.clear();
    splash->ProjectToPlay = Project;
    splash->MainForm = MainForm;
    splash->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    current() = splash.get();
    QEventLoop loop;
    QObject::connect(splash.get(), &QDialog::finished, &loop, &QEventLoop::quit);
    splash->show();
    loop.exec();
    const QString failure = splash->Failure;
    splash.reset();
    if (!failure.isEmpty()) throw Exception(failure);
}
