#pragma once
// The part of a speech engine that does not depend on the synthesizer: its
// availability and the delivery of its events.

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.h"

class TgoTextToSpeechBase : public QObject, public IgoTextToSpeech
{
public:
    bool Available() const override { return FAvailable; }
    TgoSpeechEvent OnAvailable() const override { return FOnAvailable; }
    void SetOnAvailable(const TgoSpeechEvent &Value) override;
    TgoSpeechEvent OnSpeechFinished() const override { return FOnSpeechFinished; }
    void SetOnSpeechFinished(const TgoSpeechEvent &Value) override { FOnSpeechFinished = Value; }
    TgoSpeechEvent OnSpeechStarted() const override { return FOnSpeechStarted; }
    void SetOnSpeechStarted(const TgoSpeechEvent &Value) override { FOnSpeechStarted = Value; }

    // Raise the events. Call on the engine's thread; each queues the handler
    // assigned at this moment to the main thread.
    void DoAvailable();
    void DoSpeechStarted();
    void DoSpeechFinished();

protected:
    bool FAvailable = false;

private:
    void queueEvent(const TgoSpeechEvent &Event);
    TgoSpeechEvent FOnAvailable;
    TgoSpeechEvent FOnSpeechStarted;
    TgoSpeechEvent FOnSpeechFinished;
};
