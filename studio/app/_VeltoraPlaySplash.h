#pragma once
// The studio's one entry for playing a scenario over the desktop: straight through the
// playback loop, or behind a small window that counts the tooltips shown and offers
// Cancel. The window is modal to the main window only, so the tooltip windows keep
// taking input while it shows.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TVeltoraDesignProject;
class TVerbalixLinked;

class TfrmVeltoraPlaySplash final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmVeltoraPlaySplash(QWidget *parent = nullptr);

    // The playback loop's progress callback: the label and bar show Index of Count;
    // Cancel answers whether the user asked to stop.
    void OnTipProgress(int Index, int Count, bool &Cancel);
    // Cancel: stops before the next tooltip and closes the one on screen.
    void CancelPlay();

    bool CancelShow = false;
    QString FileToPlay;
    TVeltoraDesignProject *ProjectToPlay = nullptr;
    // The window playback starts from.
    QWidget *MainForm = nullptr;
    // The message of a playback that failed; empty otherwise.
    QString Failure;

    QLabel *labelTipsProgress;
    QProgressBar *ProgressBarTips;
    QPushButton *buttonCancelPlay;
    QTimer *TimerStartPlay;
    TVerbalixLinked *Lang;

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void reject() override;

private:
    void timerStartPlayTimer();
    bool FPlaying = false;
};

// Plays Project (not owned): Direct hands it to the playback loop at once; otherwise
// the play window runs it and returns once it has closed. A playback failure is
// raised again here, after the window has gone.
void PlayProjectWithSplash(TVeltoraDesignProject *Project, bool Direct, QWidget *MainForm = nullptr);
// The play window on screen now, or null.
TfrmVeltoraPlaySplash *CurrentPlaySplash();
