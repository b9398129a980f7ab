#pragma once
// The speech engine over QTextToSpeech (flite on Linux).

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Base.h"

#include <QStringList>
#include <QTextToSpeech>
#include <functional>
#include <memory>

class TgoTextToSpeechImplementation : public TgoTextToSpeechBase
{
public:
    // Speaks a text phrase by phrase and turns the synthesizer's state changes into
    // one started and one finished event per text. The synthesizer of Qt 6.4 cuts a
    // text with several phrases short (and may crash while doing so), and passes
    // through an error state when a short phrase ends; so every phrase is handed
    // over on its own, after the previous one has ended.
    class TDelegate
    {
    public:
        using TSayPhrase = std::function<void(const QString &Phrase)>;
        using TScheduleNextPhrase = std::function<void()>;
        TDelegate(TgoTextToSpeechBase &TextToSpeech, TSayPhrase SayPhrase, TScheduleNextPhrase ScheduleNextPhrase)
            : FTextToSpeech(TextToSpeech), FSayPhrase(std::move(SayPhrase)),
              FScheduleNextPhrase(std::move(ScheduleNextPhrase))
        {}
        // Starts a text (ending a current one first); false when it has nothing to say.
        bool Start(const QString &Text);
        // Ends the current text at once.
        void Cancel();
        // Stale: reported by a stopped synthesizer while it settles; only noted.
        void StateChanged(QTextToSpeech::State State, bool Stale = false);
        // The scheduled moment to hand over the next phrase.
        void SayNextPhrase();
        // From Start until the text has ended or was cancelled.
        bool Busy() const { return FActive; }

        // Phrases end at line breaks and after , ; : . ! ? followed by a blank;
        // fragments without a letter or digit are dropped.
        static QStringList SplitIntoPhrases(const QString &Text);

        void SpeechSynthesizerWillSpeak();
        void SpeechSynthesizerDidFinishSpeaking();

    private:
        TgoTextToSpeechBase &FTextToSpeech;
        TSayPhrase FSayPhrase;
        TScheduleNextPhrase FScheduleNextPhrase;
        QStringList FPendingPhrases;
        bool FActive = false;
        bool FPhraseInFlight = false; // handed over, not ended yet
        bool FStartedSpeaking = false;
        QTextToSpeech::State FLastState = QTextToSpeech::Ready;
    };

    // Pause between two phrases; also keeps the synthesizer from being handed a
    // phrase while it is still settling after the previous one.
    static constexpr int PhraseGapMs = 40;

    TgoTextToSpeechImplementation();
    ~TgoTextToSpeechImplementation() override;

    bool Speak(const QString &Text) override;
    void Stop() override;
    bool IsSpeaking() const override;
    quint16 GetVolume() const override { return FSpeechSynthesizer ? FVolume : 0; }
    void SetVolume(quint16 Value) override;

private:
    void sayPhrase(const QString &Phrase);
    bool ownsSynthesizer() const;
    QTextToSpeech *FSpeechSynthesizer = nullptr; // the process's one synthesizer, shared
    std::unique_ptr<TDelegate> FDelegate;
    quint16 FVolume = 100; // this engine's own: applied when it hands a phrase over
};
