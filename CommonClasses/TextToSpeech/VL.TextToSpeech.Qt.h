#pragma once
// The speech engine over QTextToSpeech.

#include "VL.TextToSpeech.Base.h"

#include <QTextToSpeech>
#include <memory>

class TgoTextToSpeechImplementation : public TgoTextToSpeechBase
{
public:
    // Turns the synthesizer's state changes into one started and one finished event
    // per utterance: the synthesizer may pass through an error state on its way back
    // to Ready, and reports the start of speaking only some time after it was asked.
    class TDelegate
    {
    public:
        explicit TDelegate(TgoTextToSpeechBase &TextToSpeech) : FTextToSpeech(TextToSpeech) {}
        // An utterance was handed to the synthesizer and has not started yet.
        void SpeechRequested() { FRequested = true; }
        void SpeechCancelled() { FRequested = false; }
        void StateChanged(QTextToSpeech::State State);
        // Asked to speak, or speaking.
        bool Busy() const { return FRequested || FStartedSpeaking; }

        void SpeechSynthesizerWillSpeak();
        void SpeechSynthesizerDidFinishSpeaking();

    private:
        TgoTextToSpeechBase &FTextToSpeech;
        bool FStartedSpeaking = false;
        bool FRequested = false;
    };

    TgoTextToSpeechImplementation();
    ~TgoTextToSpeechImplementation() override;

    bool Speak(const QString &Text) override;
    void Stop() override;
    bool IsSpeaking() const override;
    quint16 GetVolume() const override;
    void SetVolume(quint16 Value) override;

private:
    QTextToSpeech *FSpeechSynthesizer = nullptr; // owned
    std::unique_ptr<TDelegate> FDelegate;
};
