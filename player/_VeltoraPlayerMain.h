#pragma once
// The player's main form. It is never shown: it takes the playable file from the
// command line (or the desktop), plays it and ends the program; with no file it
// closes itself after 2000 ms. Everything the user sees is the scenario's tooltips.

#include "PlayerCommandLine.h"

#include <QTimer>
#include <QWidget>

class TfrmVeltoraPlayer : public QWidget
{
    Q_OBJECT
public:
    // CommandLine: what the command line named; Key: the player's key as Base64 text.
    TfrmVeltoraPlayer(const TPlayerCommandLine &CommandLine, const QByteArray &Key, QWidget *parent = nullptr);

    QTimer *TimerAutoClose() const { return FTimerAutoClose; }
    QString FileNameToProcess;

    // Runs the start-up; call it from inside the event loop so that quitting works.
    void FormCreate();
    void DoPlayFile(const QString &FileName);
    void TimerAutoCloseTimer();
    // Ends the program with this exit status (a message goes to standard error first).
    void CloseWithStatus(int Status, const QString &Message = QString());

private:
    QTimer *FTimerAutoClose;
    QString FCommandLineError;
    QByteArray FKey;
    bool FPlaying = false;
};
