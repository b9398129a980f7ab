#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Linux.h"

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Flite.h"
#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Sound.h"

#include <QPointer>

namespace {
// The process speaks one text at a time, as a desktop's one synthesizer does: the
// engine that starts speaking ends what another engine speaks.
QPointer<TgoTextToSpeechImplementation> &currentSpeaker()
{
    static QPointer<TgoTextToSpeechImplementation> speaker;
    return speaker;
}
} // namespace

void TgoTextToSpeechImplementation::TDelegate::SpeechSynthesizerWillSpeak()
{
    if (FStartedSpeaking) return;
    FStartedSpeaking = true;
    FTextToSpeech.DoSpeechStarted();
}

void TgoTextToSpeechImplementation::TDelegate::SpeechSynthesizerDidFinishSpeaking()
{
    FStartedSpeaking = false;
    FTextToSpeech.DoSpeechFinished();
}

TgoTextToSpeechImplementation::TgoTextToSpeechImplementation() : FDelegate(*this)
{
    FAvailable = TFliteSynthesizer::Available();
    if (FAvailable) DoAvailable();
}

// Out of line: TSpeechSound is complete only here.
TgoTextToSpeechImplementation::~TgoTextToSpeechImplementation() = default;

bool TgoTextToSpeechImplementation::Speak(const QString &Text)
{
    if (!FAvailable || !TFliteSynthesizer::HasWords(Text)) return false;
    Stop();
    if (TgoTextToSpeechImplementation *other = currentSpeaker(); other && other != this) other->Stop();
    currentSpeaker() = this;
    // Each text has a sound of its own: nothing of an earlier text can reach this one.
    FSound = std::make_unique<TSpeechSound>(
            Text, [this] { FDelegate.SpeechSynthesizerWillSpeak(); }, [this] { soundFinished(); });
    FSound->SetVolume(FVolume / 100.0);
    FSound->Start();
    return true;
}

void TgoTextToSpeechImplementation::Stop()
{
    if (!FSound) return;
    FSound.reset();
    FDelegate.SpeechSynthesizerDidFinishSpeaking();
}

void TgoTextToSpeechImplementation::soundFinished()
{
    // Reported from inside the sound's own handler: it is freed once that returns.
    FSound.release()->deleteLater();
    FDelegate.SpeechSynthesizerDidFinishSpeaking();
}

void TgoTextToSpeechImplementation::SetVolume(quint16 Value)
{
    if (!FAvailable) return;
    FVolume = qMin<quint16>(Value, 100);
    if (FSound) FSound->SetVolume(FVolume / 100.0);
}
