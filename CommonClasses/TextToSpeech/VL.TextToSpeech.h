#pragma once
// Speaking a text aloud with the desktop's speech synthesizer, and learning when
// speaking starts and ends. Users hold the engine through IgoTextToSpeech, made by
// TgoTextToSpeech::Create; it lives as long as a reference to it is held.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class IgoTextToSpeech;

// A notification handler together with the object it works for. The engine's
// events keep only a guarded reference to that receiver: once the receiver is gone
// the handler is no longer called.
struct TgoSpeechEvent
{
    using THandler = std::function<void(IgoTextToSpeech *Sender)>;
    TgoSpeechEvent() = default;
    TgoSpeechEvent(QObject *Receiver, THandler Handler) : Receiver(Receiver), Handler(std::move(Handler)) {}
    bool Assigned() const { return Handler && Receiver; }

    QPointer<QObject> Receiver;
    THandler Handler;
};

class IgoTextToSpeech
{
public:
    virtual ~IgoTextToSpeech() = default;

    // Starts speaking asynchronously; false when nothing could be started (no
    // synthesizer, or a text without a word). A text this engine is speaking ends
    // first. The process speaks one text at a time: starting one also ends the text
    // another engine speaks, with that engine's finished event.
    virtual bool Speak(const QString &Text) = 0;
    // Stops speaking at once.
    virtual void Stop() = 0;
    // True from Speak until the utterance has ended.
    virtual bool IsSpeaking() const = 0;
    // 0 to 100. Only meaningful while Available: otherwise 0, and setting is ignored.
    virtual quint16 GetVolume() const = 0;
    virtual void SetVolume(quint16 Value) = 0;
    // A synthesizer exists.
    virtual bool Available() const = 0;

    // Every event reaches its handler through the main thread's event queue, after
    // the current event has been handled, also when it arose on the main thread;
    // the sender is this engine. An event without a handler is dropped.
    virtual TgoSpeechEvent OnAvailable() const = 0;
    // Setting it while the engine is available announces availability (queued).
    virtual void SetOnAvailable(const TgoSpeechEvent &Value) = 0;
    virtual TgoSpeechEvent OnSpeechFinished() const = 0;
    virtual void SetOnSpeechFinished(const TgoSpeechEvent &Value) = 0;
    virtual TgoSpeechEvent OnSpeechStarted() const = 0;
    virtual void SetOnSpeechStarted(const TgoSpeechEvent &Value) = 0;
};

using IgoTextToSpeechRef = std::shared_ptr<IgoTextToSpeech>;

class TgoTextToSpeech
{
public:
    // The engine over the desktop's synthesizer (flite when installed).
    static IgoTextToSpeechRef Create();
};
