#include "VL.TextToSpeech.Qt.h"

#include <cmath>

void TgoTextToSpeechImplementation::TDelegate::StateChanged(QTextToSpeech::State State)
{
    switch (State) {
    case QTextToSpeech::Speaking:
        SpeechSynthesizerWillSpeak();
        break;
    case QTextToSpeech::Ready:
    case QTextToSpeech::Error:
        if (Busy()) SpeechSynthesizerDidFinishSpeaking();
        break;
    default: // paused: the utterance goes on later
        break;
    }
}

void TgoTextToSpeechImplementation::TDelegate::SpeechSynthesizerWillSpeak()
{
    FRequested = false;
    if (FStartedSpeaking) return;
    FStartedSpeaking = true;
    FTextToSpeech.DoSpeechStarted();
}

void TgoTextToSpeechImplementation::TDelegate::SpeechSynthesizerDidFinishSpeaking()
{
    FStartedSpeaking = false;
    FRequested = false;
    FTextToSpeech.DoSpeechFinished();
}

TgoTextToSpeechImplementation::TgoTextToSpeechImplementation()
{
    const QStringList engines = QTextToSpeech::availableEngines();
    if (engines.isEmpty()) return;
    const QString flite = QStringLiteral("flite");
    FSpeechSynthesizer = engines.contains(flite) ? new QTextToSpeech(flite) : new QTextToSpeech();
    if (FSpeechSynthesizer->state() == QTextToSpeech::Error) {
        delete FSpeechSynthesizer;
        FSpeechSynthesizer = nullptr;
        return;
    }
    FDelegate = std::make_unique<TDelegate>(*this);
    // With this object as context the delegate always runs on this object's thread.
    connect(FSpeechSynthesizer, &QTextToSpeech::stateChanged, this,
            [this](QTextToSpeech::State State) { FDelegate->StateChanged(State); });
    FAvailable = true;
    DoAvailable();
}

TgoTextToSpeechImplementation::~TgoTextToSpeechImplementation()
{
    if (!FSpeechSynthesizer) return;
    // The synthesizer may report a last state change while it goes; the delegate is
    // gone by then.
    FSpeechSynthesizer->disconnect(this);
    delete FSpeechSynthesizer;
}

bool TgoTextToSpeechImplementation::Speak(const QString &Text)
{
    // An empty text never reaches a speaking state, so it would never finish either.
    if (!FSpeechSynthesizer || Text.isEmpty()) return false;
    FDelegate->SpeechRequested();
    FSpeechSynthesizer->say(Text);
    if (FSpeechSynthesizer->state() != QTextToSpeech::Error) return true;
    FDelegate->SpeechCancelled();
    return false;
}

void TgoTextToSpeechImplementation::Stop()
{
    if (!FSpeechSynthesizer) return;
    FDelegate->SpeechCancelled();
    FSpeechSynthesizer->stop();
}

bool TgoTextToSpeechImplementation::IsSpeaking() const
{
    if (!FSpeechSynthesizer) return false;
    return FDelegate->Busy() || FSpeechSynthesizer->state() == QTextToSpeech::Speaking;
}

quint16 TgoTextToSpeechImplementation::GetVolume() const
{
    if (!FSpeechSynthesizer) return 0;
    // Rounded: 0.29 is stored as 0.28999..., which must read back as 29.
    return quint16(qBound(0L, std::lround(FSpeechSynthesizer->volume() * 100), 100L));
}

void TgoTextToSpeechImplementation::SetVolume(quint16 Value)
{
    if (FSpeechSynthesizer) FSpeechSynthesizer->setVolume(qMin<quint16>(Value, 100) / 100.0);
}
