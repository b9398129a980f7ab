#pragma once
// The media player that plays a tooltip's or a scenario's audio file. The audio
// logic talks to this small interface, so it runs against a fake in tests; the real
// player is QMediaPlayer with a QAudioOutput.

#include <QString>
#include <memory>

class QAudioOutput;
class QMediaPlayer;

class IMediaPlayer
{
public:
    virtual ~IMediaPlayer() = default;

    // Loads the file as the player's media; an empty name clears the media.
    virtual void SetFileName(const QString &FileName) = 0;
    virtual QString FileName() const = 0;
    // A file is loaded (or still loading) and was not found unplayable.
    virtual bool HasMedia() const = 0;
    // Waits, at most TimeoutMs, until the media has finished loading, processing
    // events meanwhile (user input excluded). True when the media is playable.
    virtual bool WaitForMedia(int TimeoutMs) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    // Stops and drops the media.
    virtual void Clear() = 0;
    virtual bool IsPlaying() const = 0;
    // 0 (silent) to 1 (full).
    virtual float Volume() const = 0;
    virtual void SetVolume(float Value) = 0;
    // Milliseconds; the position equals the duration once the media has played to its end.
    virtual qint64 CurrentTime() const = 0;
    virtual void SetCurrentTime(qint64 Ms) = 0;
    // Milliseconds; 0 while not known yet (see WaitForMedia).
    virtual qint64 Duration() const = 0;
};

// QMediaPlayer with a QAudioOutput. Both are created when the first file is
// loaded: a project may hold thousands of tooltips that each own a player, and
// creating the multimedia backend takes a noticeable time.
class TMediaPlayer final : public IMediaPlayer
{
public:
    TMediaPlayer();
    ~TMediaPlayer() override;

    void SetFileName(const QString &FileName) override;
    QString FileName() const override { return FFileName; }
    bool HasMedia() const override;
    bool WaitForMedia(int TimeoutMs) override;
    void Play() override;
    void Stop() override;
    void Clear() override;
    bool IsPlaying() const override;
    float Volume() const override { return FVolume; }
    void SetVolume(float Value) override;
    qint64 CurrentTime() const override;
    void SetCurrentTime(qint64 Ms) override;
    qint64 Duration() const override;

private:
    void ensurePlayer();
    std::unique_ptr<QAudioOutput> FOutput;
    std::unique_ptr<QMediaPlayer> FPlayer;
    QString FFileName;
    float FVolume = 1;
};
