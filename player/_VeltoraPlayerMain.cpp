#include "_VeltoraPlayerMain.h"

#include "_VeltoraPlayableFile.h"
#include "common/qvPlatformExtensions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

TfrmVeltoraPlayer::TfrmVeltoraPlayer(const TPlayerCommandLine &CommandLine, const QByteArray &Key, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), FileNameToProcess(CommandLine.FileName),
      FTimerAutoClose(new QTimer(this)), FCommandLineError(CommandLine.Error), FKey(Key)
{
    setWindowTitle(QStringLiteral("Veltora Player"));
    resize(500, 352);
    // Never shown: where no compositor runs a transparent window would be a black box.
    setAttribute(Qt::WA_TranslucentBackground);
    FTimerAutoClose->setInterval(2000);
    FTimerAutoClose->setSingleShot(true);
    connect(FTimerAutoClose, &QTimer::timeout, this, &TfrmVeltoraPlayer::TimerAutoCloseTimer);
}

void TfrmVeltoraPlayer::FormCreate()
{
    InstallApplicationDelegate2([this](const QString &FileName) { DoPlayFile(FileName); }, this);
    // Arguments that should name a file but do not end the player at once, as a missing
    // file does.
    if (!FCommandLineError.isEmpty()) {
        CloseWithStatus(2, FCommandLineError);
        return;
    }
    FTimerAutoClose->start();
    if (!FileNameToProcess.isEmpty()) DoPlayFile(FileNameToProcess);
}

void TfrmVeltoraPlayer::TimerAutoCloseTimer()
{
    FTimerAutoClose->stop();
    CloseWithStatus(0);
}

void TfrmVeltoraPlayer::DoPlayFile(const QString &FileName)
{
    // A request that arrives during playback is handled after it; by then we end.
    if (FPlaying) return;
    const QFileInfo info(FileName);
    if (!info.isFile()) {
        // A folder or a named pipe is there, but is nothing we could read a scenario from.
        CloseWithStatus(2, info.exists() ? QStringLiteral("\"%1\" is not a regular file.").arg(FileName)
                                         : QStringLiteral("The file \"%1\" does not exist.").arg(FileName));
        return;
    }
    FTimerAutoClose->stop();
    FPlaying = true;
    try {
        if (PlayFile(FileName, FKey, {}, this) == 0)
            CloseWithStatus(0,
                            QStringLiteral("\"%1\" holds no tooltips this player can show: there is nothing to play.")
                                    .arg(FileName));
        else
            CloseWithStatus(0);
    } catch (const Exception &e) {
        CloseWithStatus(1, QStringLiteral("Cannot play \"%1\": %2").arg(FileName, e.Message()));
    } catch (const std::exception &e) {
        CloseWithStatus(1, QStringLiteral("Cannot play \"%1\": %2").arg(FileName, QString::fromLocal8Bit(e.what())));
    }
}

void TfrmVeltoraPlayer::CloseWithStatus(int Status, const QString &Message)
{
    if (!Message.isEmpty()) fprintf(stderr, "VeltoraPlayer: %s\n", qUtf8Printable(Message));
    close();
    QCoreApplication::exit(Status);
}
