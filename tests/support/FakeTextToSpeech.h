#pragma once
// A speech engine that speaks nothing: an utterance starts at once and lasts until
// the test finishes it or it is stopped. Events go through the real queued delivery.

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Base.h"

#include <QStringList>

class TFakeTextToSpeech : public TgoTextToSpeechBase
{
public:
    explicit TFakeTextToSpeech(bool Available = true) { FAvailable = Available; }

    bool Speak(const QString &Text) override
    {
        if (!FAvailable) return false;
        Spoken << Text;
        Speaking = true;
        DoSpeechStarted();
        return true;
    }
    void Stop() override { Finish(); }
    bool IsSpeaking() const override { return Speaking; }
    quint16 GetVolume() const override { return FVolume; }
    void SetVolume(quint16 Value) override { FVolume = Value; }

    // The current utterance ends.
    void Finish()
    {
        if (!Speaking) return;
        Speaking = false;
        DoSpeechFinished();
    }

    QStringList Spoken;
    bool Speaking = false;

private:
    quint16 FVolume = 100;
};
