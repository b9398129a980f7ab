#pragma once
// The speech engine of the Linux desktop: the flite voice synthesizes the text and Qt
// Multimedia plays it on the default sound output.

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Base.h"

#include <memory>

class TSpeechSound;

class TgoTextToSpeechImplementation : public TgoTextToSpeechBase
{
public:
    // Turns the sound's start and end into the engine's events: one started and one
    // finished event per text, whether it ended or was stopped.
    class TDelegate
    {
    public:
        explicit TDelegate(TgoTextToSpeechBase &TextToSpeech) : FTextToSpeech(TextToSpeech) {}
        void SpeechSynthesizerWillSpeak();
        void SpeechSynthesizerDidFinishSpeaking();

    private:
        TgoTextToSpeechBase &FTextToSpeech;
        bool FStartedSpeaking = false;
    };

    TgoTextToSpeechImplementation();
    ~TgoTextToSpeechImplementation() override;

    bool Speak(const QString &Text) override;
    void Stop() override;
    bool IsSpeaking() const override { return FSound != nullptr; }
    quint16 GetVolume() const override { return FAvailable ? FVolume : 0; }
    void SetVolume(quint16 Value) override;

private:
    void soundFinished();
    TDelegate FDelegate;
    std::unique_ptr<TSpeechSound> FSound; // the text being spoken
    quint16 FVolume = 100;
};
