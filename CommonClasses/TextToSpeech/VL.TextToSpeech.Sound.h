#pragma once
// One text's speech, played on the desktop's default sound output: synthesized piece
// by piece on a worker thread a little ahead of what is heard, and played as one
// stream, so the sound runs on from the first sentence to the last.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAudioSink;
class TSpeechSamples;
class TSpeechStream;

class TSpeechSound final : public QObject
{
public:
    using TNotify = std::function<void()>;
    // Started: when the sound begins to go out. Finished: once, when the last of it
    // has been heard, or when it cannot be played at all. Neither comes after Stop or
    // once the object is gone; Finished may delete the object.
    TSpeechSound(const QString &Text, TNotify Started, TNotify Finished);
    ~TSpeechSound() override;

    // Starts synthesizing; the sound starts as soon as the first piece is ready.
    void Start();
    // Ends the sound at once, without Finished.
    void Stop();
    // 0 (silent) to 1 (full), also while playing.
    void SetVolume(double Value);

    // Sound kept ready ahead of what is heard; the worker tops it up when it falls
    // below the lower mark.
    static constexpr int AheadMs = 20000;
    static constexpr int RefillBelowMs = 10000;
    // Silence played after the speech, so the last of it has left the output's
    // buffers when the output reports that it has run dry.
    static constexpr int TrailingSilenceMs = 300;

private:
    void synthesizeAhead();
    void samplesArrived();
    void outputStateChanged();
    void finish();

    QString FText;
    TNotify FStarted, FFinished;
    std::shared_ptr<TSpeechSamples> FSamples;
    std::unique_ptr<TSpeechStream> FStream;
    std::unique_ptr<QAudioSink> FSink; // after the stream: it goes first
    double FVolume = 1;
    bool FStartedSent = false;
    bool FDone = false;
};
