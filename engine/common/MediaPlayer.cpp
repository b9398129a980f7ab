/*
 * Wraps QMediaPlayer and QAudioOutput, which are created together on the first non-empty file
 * name. Until then, queries answer as if there were no media, and the volume is only stored. Every
 * call checks for the player first, so calls may come in any order. The stored volume is applied
 * to the output when it is created and on each later change.
 */
#include "common/MediaPlayer.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

TMediaPlayer::TMediaPlayer() = default;

TMediaPlayer::~TMediaPlayer()
{
    // Stops playback before the members are destroyed. FPlayer is declared after FOutput, so it is
    // destroyed first and never outlives the output it plays into.
    if (FPlayer) FPlayer->stop();
}

void TMediaPlayer::ensurePlayer()
{
    if (FPlayer) return;
    FOutput = std::make_unique<QAudioOutput>();
    FOutput->setVolume(FVolume);
    FPlayer = std::make_unique<QMediaPlayer>();
    FPlayer->setAudioOutput(FOutput.get());
}

void TMediaPlayer::SetFileName(const QString &FileName)
{
    FFileName = FileName;
    if (FileName.isEmpty()) {
        // An empty name does not create the backend; an existing player just drops its source.
        if (FPlayer) FPlayer->setSource(QUrl());
        return;
    }
    ensurePlayer();
    FPlayer->setSource(QUrl::fromLocalFile(FileName));
}

bool TMediaPlayer::HasMedia() const
{
    if (!FPlayer || FFileName.isEmpty()) return false;
    const auto status = FPlayer->mediaStatus();
    return status != QMediaPlayer::NoMedia && status != QMediaPlayer::InvalidMedia;
}

bool TMediaPlayer::WaitForMedia(int TimeoutMs)
{
    if (!HasMedia()) return false;
    if (FPlayer->mediaStatus() == QMediaPlayer::LoadingMedia) {
        // The backend learns the duration only while it loads, asynchronously.
        QPointer<QMediaPlayer> player(FPlayer.get());
        QEventLoop loop;
        QObject::connect(player, &QMediaPlayer::mediaStatusChanged, &loop, [&loop](QMediaPlayer::MediaStatus s) {
            if (s != QMediaPlayer::LoadingMedia) loop.quit();
        });
        // The loop ends on whichever comes first: a status change away from LoadingMedia, or the
        // timeout. After a timeout the final check still sees LoadingMedia and returns false.
        QTimer::singleShot(TimeoutMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!player) return false; // the owner went away meanwhile: touch nothing
    }
    return HasMedia() && FPlayer->mediaStatus() != QMediaPlayer::LoadingMedia;
}

void TMediaPlayer::Play()
{
    if (HasMedia()) FPlayer->play();
}

void TMediaPlayer::Stop()
{
    if (FPlayer) FPlayer->stop();
}

void TMediaPlayer::Clear()
{
    FFileName.clear();
    if (!FPlayer) return;
    FPlayer->stop();
    FPlayer->setSource(QUrl());
}

bool TMediaPlayer::IsPlaying() const { return FPlayer && FPlayer->playbackState() == QMediaPlayer::PlayingState; }

void TMediaPlayer::SetVolume(float Value)
{
    // Clamped to the range 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. The value is kept even while
    // no output exists.
    FVolume = qBound(0.0f, Value, 1.0f);
    if (FOutput) FOutput->setVolume(FVolume);
}

qint64 TMediaPlayer::CurrentTime() const
{
    if (!FPlayer) return 0;
    // Some backends stop a little short of the duration at the end of the media.
    if (FPlayer->mediaStatus() == QMediaPlayer::EndOfMedia) return FPlayer->duration();
    return FPlayer->position();
}

void TMediaPlayer::SetCurrentTime(qint64 Ms)
{
    if (FPlayer) FPlayer->setPosition(Ms);
}

qint64 TMediaPlayer::Duration() const { return FPlayer ? FPlayer->duration() : 0; }
