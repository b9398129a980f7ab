#pragma once
// A media player that plays nothing: tests move its position by hand and read
// what the audio logic asked of it.

#include "common/MediaPlayer.h"

#include <QByteArray>
#include <QFile>

class TFakeMediaPlayer : public IMediaPlayer
{
public:
    void SetFileName(const QString &FileName) override
    {
        FFileName = FileName;
        Position = 0;
        Playing = false;
        QFile file(FileName);
        LoadedBytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString FileName() const override { return FFileName; }
    bool HasMedia() const override { return !FFileName.isEmpty(); }
    bool WaitForMedia(int) override { return HasMedia(); }
    void Play() override
    {
        if (!HasMedia()) return;
        Playing = true;
        ++PlayCount;
    }
    void Stop() override { Playing = false; }
    void Clear() override
    {
        FFileName.clear();
        Playing = false;
        Position = 0;
    }
    bool IsPlaying() const override { return Playing; }
    float Volume() const override { return FVolume; }
    void SetVolume(float Value) override { FVolume = Value; }
    qint64 CurrentTime() const override { return Position; }
    void SetCurrentTime(qint64 Ms) override { Position = Ms; }
    qint64 Duration() const override { return HasMedia() ? MediaDuration : 0; }

    // The media has played to its end.
    void PlayToEnd()
    {
        Position = MediaDuration;
        Playing = false;
    }

    qint64 MediaDuration = 1500;
    qint64 Position = 0;
    bool Playing = false;
    int PlayCount = 0;
    QByteArray LoadedBytes; // the file's bytes when it was loaded

private:
    QString FFileName;
    float FVolume = 1;
};
