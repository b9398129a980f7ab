#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Qt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace {
// The process's one synthesizer, shared by every speech engine and never freed.
// Qt 6.4's flite synthesizers share flite's voice data: two of them speaking at one
// time corrupt each other, and freeing one that is speaking, or that has just been
// stopped, crashes the process. So one text is spoken at a time: an engine that
// starts speaking takes the synthesizer over and the text it was speaking ends.
// Main thread only.
class TSharedSynthesizer
{
public:
    // Null when no synthesizer can be made.
    static TSharedSynthesizer *Instance()
    {
        static TSharedSynthesizer *shared = create();
        return shared;
    }

    QTextToSpeech *const Engine;
    // The engine whose text the synthesizer speaks.
    QPointer<QObject> Owner;

    void Stop()
    {
        // Stopped while speaking, it reports the stop from its own thread, late on a busy machine.
        FStopReportDue = Engine->state() == QTextToSpeech::Speaking;
        Engine->stop();
        FStopped.start();
    }
    // After a stop the synthesizer still reports the end of what it was given: until it
    // has reported the stop (for StopReportWaitMs at most), and for SettleAfterStopMs in
    // any case; meanwhile its reports are stale and it is handed nothing new.
    int SettlingMs() const
    {
        if (!FStopped.isValid()) return 0;
        qint64 left = SettleAfterStopMs - FStopped.elapsed();
        if (stopReportDue() && Engine->state() == QTextToSpeech::Speaking) left = qMax<qint64>(left, StopReportPollMs);
        return int(qMax<qint64>(0, left));
    }
    // Whether the report being delivered belongs to a stopped text.
    bool ReportStale() const { return FReportStale; }

private:
    static constexpr qint64 SettleAfterStopMs = 300;
    static constexpr qint64 StopReportWaitMs = 2000;
    static constexpr qint64 StopReportPollMs = 20;
    static constexpr qint64 ShutdownWaitMs = 2000;
    explicit TSharedSynthesizer(QTextToSpeech *AEngine) : Engine(AEngine)
    {
        // Connected before any engine, so every report is judged before an engine sees it.
        QObject::connect(Engine, &QTextToSpeech::stateChanged, Engine, [this](QTextToSpeech::State State) {
            // The synthesizer's state is already the reported one: the stop's report is
            // known by the flag alone.
            FReportStale = SettlingMs() > 0 || (stopReportDue() && State != QTextToSpeech::Speaking);
            if (State != QTextToSpeech::Speaking) FStopReportDue = false;
        });
    }

    bool stopReportDue() const { return FStopReportDue && FStopped.elapsed() < StopReportWaitMs; }

    static TSharedSynthesizer *create()
    {
        const QStringList engines = QTextToSpeech::availableEngines();
        if (engines.isEmpty()) return nullptr;
        const QString flite = QStringLiteral("flite");
        auto *engine = engines.contains(flite) ? new QTextToSpeech(flite) : new QTextToSpeech();
        if (engine->state() == QTextToSpeech::Error) {
            delete engine; // never spoke
            return nullptr;
        }
        qAddPostRoutine(&TSharedSynthesizer::shutdown);
        return new TSharedSynthesizer(engine);
    }

    // When the application goes, a synthesizer still speaking or settling blocks the
    // sound system's own clean-up for ever: stop it and let it settle first. Only the
    // synthesizer's own queued reports are delivered meanwhile.
    static void shutdown()
    {
        TSharedSynthesizer *shared = Instance();
        shared->Engine->disconnect();
        if (shared->Engine->state() == QTextToSpeech::Speaking) shared->Stop();
        QElapsedTimer waited;
        waited.start();
        while ((shared->Engine->state() == QTextToSpeech::Speaking || shared->SettlingMs() > 0) &&
               waited.elapsed() < ShutdownWaitMs) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
            QThread::msleep(10);
        }
    }

    QElapsedTimer FStopped;
    bool FStopReportDue = false;
    bool FReportStale = false;
};
} // namespace

// ---- TDelegate -----------------------------------------------------------------------

QStringList TgoTextToSpeechImplementation::TDelegate::SplitIntoPhrases(const QString &Text)
{
    static const QRegularExpression boundary(QStringLiteral("[\\r\\n]+|(?<=[,;:.!?])\\s+"));
    QStringList phrases;
    for (const QString &part : Text.split(boundary)) {
        const QString phrase = part.trimmed();
        if (std::any_of(phrase.begin(), phrase.end(), [](QChar c) { return c.isLetterOrNumber(); })) phrases << phrase;
    }
    return phrases;
}

bool TgoTextToSpeechImplementation::TDelegate::Start(const QString &Text)
{
    const QStringList phrases = SplitIntoPhrases(Text);
    if (phrases.isEmpty()) return false;
    Cancel(); // a new text ends the current one, as a synthesizer does
    FPendingPhrases = phrases;
    FActive = true;
    SayNextPhrase();
    return true;
}

void TgoTextToSpeechImplementation::TDelegate::Cancel()
{
    if (!FActive) return;
    FPendingPhrases.clear();
    SpeechSynthesizerDidFinishSpeaking();
}

void TgoTextToSpeechImplementation::TDelegate::SayNextPhrase()
{
    // A scheduled moment may come after the text was cancelled or replaced.
    if (!FActive || FPhraseInFlight || FPendingPhrases.isEmpty()) return;
    FPhraseInFlight = true;
    FSayPhrase(FPendingPhrases.takeFirst());
}

void TgoTextToSpeechImplementation::TDelegate::StateChanged(QTextToSpeech::State State, bool Stale)
{
    const QTextToSpeech::State previous = FLastState;
    FLastState = State;
    if (!FActive || Stale) return; // what a cancelled text still reports
    switch (State) {
    case QTextToSpeech::Speaking: SpeechSynthesizerWillSpeak(); break;
    case QTextToSpeech::Ready:
    case QTextToSpeech::Error:
        // An error is followed by Ready: only the first of the two ends the phrase.
        if (!FPhraseInFlight || (State == QTextToSpeech::Ready && previous == QTextToSpeech::Error)) break;
        FPhraseInFlight = false;
        if (FPendingPhrases.isEmpty())
            SpeechSynthesizerDidFinishSpeaking();
        else
            FScheduleNextPhrase();
        break;
    default: // paused: the text goes on later
        break;
    }
}

void TgoTextToSpeechImplementation::TDelegate::SpeechSynthesizerWillSpeak()
{
    if (FStartedSpeaking) return;
    FStartedSpeaking = true;
    FTextToSpeech.DoSpeechStarted();
}

void TgoTextToSpeechImplementation::TDelegate::SpeechSynthesizerDidFinishSpeaking()
{
    FActive = false;
    FPhraseInFlight = false;
    FStartedSpeaking = false;
    FTextToSpeech.DoSpeechFinished();
}

// ---- the engine ------------------------------------------------------------------------

TgoTextToSpeechImplementation::TgoTextToSpeechImplementation()
{
    TSharedSynthesizer *shared = TSharedSynthesizer::Instance();
    if (!shared) return;
    FSpeechSynthesizer = shared->Engine;
    FDelegate = std::make_unique<TDelegate>(
            *this, [this](const QString &Phrase) { sayPhrase(Phrase); },
            [this] { QTimer::singleShot(PhraseGapMs, this, [this] { FDelegate->SayNextPhrase(); }); });
    // With this object as context the delegate always runs on this object's thread.
    connect(FSpeechSynthesizer, &QTextToSpeech::stateChanged, this, [this, shared](QTextToSpeech::State State) {
        if (ownsSynthesizer()) FDelegate->StateChanged(State, shared->ReportStale());
    });
    FAvailable = true;
    DoAvailable();
}

TgoTextToSpeechImplementation::~TgoTextToSpeechImplementation()
{
    if (!FSpeechSynthesizer) return;
    FSpeechSynthesizer->disconnect(this);
    if (!ownsSynthesizer()) return;
    if (FDelegate->Busy()) TSharedSynthesizer::Instance()->Stop();
    TSharedSynthesizer::Instance()->Owner = nullptr;
}

bool TgoTextToSpeechImplementation::ownsSynthesizer() const
{
    return FSpeechSynthesizer && TSharedSynthesizer::Instance()->Owner == this;
}

void TgoTextToSpeechImplementation::sayPhrase(const QString &Phrase)
{
    TSharedSynthesizer *shared = TSharedSynthesizer::Instance();
    // Neither while a stopped synthesizer settles nor between an error and the Ready
    // that follows it may the synthesizer be handed anything: try again later.
    const int wait = qMax(shared->SettlingMs(), FSpeechSynthesizer->state() == QTextToSpeech::Error ? PhraseGapMs : 0);
    if (wait > 0) {
        QTimer::singleShot(wait + 1, this, [this, Phrase] {
            if (FDelegate->Busy() && ownsSynthesizer()) sayPhrase(Phrase);
        });
        return;
    }
    FSpeechSynthesizer->setVolume(FVolume / 100.0);
    FSpeechSynthesizer->say(Phrase);
}

bool TgoTextToSpeechImplementation::Speak(const QString &Text)
{
    if (!FSpeechSynthesizer || TDelegate::SplitIntoPhrases(Text).isEmpty()) return false;
    TSharedSynthesizer *shared = TSharedSynthesizer::Instance();
    // Take the synthesizer over: whatever it speaks now ends, with its finished event.
    Stop();
    if (auto *previous = static_cast<TgoTextToSpeechImplementation *>(shared->Owner.data());
        previous && previous != this)
        previous->Stop();
    shared->Owner = this;
    return FDelegate->Start(Text);
}

void TgoTextToSpeechImplementation::Stop()
{
    if (!FSpeechSynthesizer || !FDelegate->Busy()) return;
    FDelegate->Cancel();
    if (ownsSynthesizer()) TSharedSynthesizer::Instance()->Stop();
}

bool TgoTextToSpeechImplementation::IsSpeaking() const { return FSpeechSynthesizer && FDelegate->Busy(); }

void TgoTextToSpeechImplementation::SetVolume(quint16 Value)
{
    if (!FSpeechSynthesizer) return;
    FVolume = qMin<quint16>(Value, 100);
    if (ownsSynthesizer()) FSpeechSynthesizer->setVolume(FVolume / 100.0);
}
