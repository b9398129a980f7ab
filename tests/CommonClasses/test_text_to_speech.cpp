// The speech engine: events always come through the main thread's queue, one
// started and one finished per utterance; and the real engine under a sound server.
#include "FakeTextToSpeech.h"

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Qt.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QTest>
#include <QThread>

namespace {
// Records the events of an engine in the order they reach their handlers.
struct EventLog
{
    explicit EventLog(IgoTextToSpeech &Engine)
    {
        Engine.SetOnSpeechStarted({&Receiver, [this](IgoTextToSpeech *Sender) { record("started", Sender); }});
        Engine.SetOnSpeechFinished({&Receiver, [this](IgoTextToSpeech *Sender) { record("finished", Sender); }});
        Engine.SetOnAvailable({&Receiver, [this](IgoTextToSpeech *Sender) { record("available", Sender); }});
    }
    void record(const QString &Name, IgoTextToSpeech *Sender)
    {
        Events << Name;
        Senders << Sender;
        OnMainThread = OnMainThread && QThread::currentThread() == qApp->thread();
    }

    QObject Receiver;
    QStringList Events;
    QList<IgoTextToSpeech *> Senders;
    bool OnMainThread = true;
};

void Turn() { QCoreApplication::processEvents(); }
} // namespace

TEST(TextToSpeechEvents, ArriveAfterAnEventLoopTurnInOrder)
{
    TFakeTextToSpeech engine;
    EventLog log(engine);
    Turn();
    EXPECT_EQ(log.Events, QStringList{"available"}); // assigned after creation, announced once

    ASSERT_TRUE(engine.Speak("one"));
    EXPECT_EQ(log.Events, QStringList{"available"}); // raised on the main thread, still queued
    engine.Finish();
    ASSERT_TRUE(engine.Speak("two"));
    engine.Stop(); // stopping ends the utterance too
    Turn();
    EXPECT_EQ(log.Events, QStringList({"available", "started", "finished", "started", "finished"}));
    for (IgoTextToSpeech *sender : log.Senders) EXPECT_EQ(sender, &engine);

    Turn();
    EXPECT_EQ(log.Events.size(), 5); // each event once
}

TEST(TextToSpeechEvents, UnavailableEngineAnnouncesNothing)
{
    TFakeTextToSpeech engine(false);
    EventLog log(engine);
    EXPECT_FALSE(engine.Speak("text"));
    Turn();
    EXPECT_TRUE(log.Events.isEmpty());
}

TEST(TextToSpeechEvents, DroppedWhenReceiverOrEngineIsGoneOrNoHandler)
{
    TFakeTextToSpeech engine;
    int calls = 0;
    {
        QObject receiver;
        engine.SetOnSpeechStarted({&receiver, [&](IgoTextToSpeech *) { ++calls; }});
        engine.Speak("a"); // queued while the receiver lives
    }
    Turn();
    EXPECT_EQ(calls, 0);

    QObject receiver;
    auto doomed = std::make_unique<TFakeTextToSpeech>();
    doomed->SetOnSpeechStarted({&receiver, [&](IgoTextToSpeech *) { ++calls; }});
    doomed->Speak("b");
    doomed.reset();
    Turn();
    EXPECT_EQ(calls, 0);

    engine.SetOnSpeechStarted({});
    engine.Speak("c");
    Turn();
    EXPECT_EQ(calls, 0);
}

TEST(TextToSpeechEvents, RaisedOnAnotherThreadReachTheMainThread)
{
    TFakeTextToSpeech engine;
    EventLog log(engine);
    Turn();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        engine.DoSpeechStarted();
        engine.DoSpeechFinished();
    }));
    worker->start();
    worker->wait();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.Events.size() == 3; }, 2000));
    EXPECT_EQ(log.Events, QStringList({"available", "started", "finished"}));
    EXPECT_TRUE(log.OnMainThread);
}

TEST(TextToSpeechDelegate, OneStartedAndOneFinishedPerUtterance)
{
    using S = QTextToSpeech::State;
    TFakeTextToSpeech engine;
    EventLog log(engine);
    TgoTextToSpeechImplementation::TDelegate delegate(engine);
    Turn();
    log.Events.clear();

    // A short utterance may pass through the error state on its way back to Ready.
    delegate.SpeechRequested();
    EXPECT_TRUE(delegate.Busy());
    for (S s : {S::Speaking, S::Speaking, S::Error, S::Ready}) delegate.StateChanged(s);
    // A plain one; pausing is not an end.
    delegate.SpeechRequested();
    for (S s : {S::Speaking, S::Paused, S::Speaking, S::Ready}) delegate.StateChanged(s);
    // Asked, then failing before it started: still finished, so nobody waits forever.
    delegate.SpeechRequested();
    delegate.StateChanged(S::Error);
    EXPECT_FALSE(delegate.Busy());
    // Stopped before it started, then started and ended by the synthesizer anyway.
    delegate.SpeechRequested();
    delegate.SpeechCancelled();
    for (S s : {S::Speaking, S::Ready}) delegate.StateChanged(s);
    Turn();
    EXPECT_EQ(log.Events, QStringList({"started", "finished", "started", "finished", "finished", "started",
                                       "finished"}));
}

// ---- the real engine ---------------------------------------------------------------------

namespace {
IgoTextToSpeechRef RealEngineOrNull()
{
    if (QMediaDevices::audioOutputs().isEmpty()) return nullptr;
    IgoTextToSpeechRef engine = TgoTextToSpeech::Create();
    return engine->Available() ? engine : nullptr;
}
} // namespace

TEST(TextToSpeechDevice, SpeaksAShortTextAndStopsALongOne)
{
    IgoTextToSpeechRef engine = RealEngineOrNull();
    if (!engine) GTEST_SKIP() << "no speech synthesizer or no audio output device (start a sound server)";
    EventLog log(*engine);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() == 1; }, 1000));
    log.Events.clear();

    engine->SetVolume(40);
    ASSERT_TRUE(engine->Speak("Hello from Veltora."));
    EXPECT_TRUE(engine->IsSpeaking()); // from the request on
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 1; }, 10000));
    EXPECT_TRUE(engine->IsSpeaking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 2; }, 20000));
    EXPECT_FALSE(engine->IsSpeaking());
    EXPECT_EQ(log.Events, QStringList({"started", "finished"}));

    ASSERT_TRUE(engine->Speak("This sentence is long enough to be stopped well before its end, "
                              "because the test stops it as soon as it has started."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 3; }, 10000));
    engine->Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 4; }, 3000));
    EXPECT_FALSE(engine->IsSpeaking());
    EXPECT_EQ(log.Events, QStringList({"started", "finished", "started", "finished"}));
    EXPECT_FALSE(engine->Speak(QString()));
}

TEST(TextToSpeechDevice, VolumeRoundTripsEveryPercent)
{
    IgoTextToSpeechRef engine = TgoTextToSpeech::Create();
    if (!engine->Available()) GTEST_SKIP() << "no speech synthesizer installed";
    for (quint16 v = 0; v <= 100; ++v) {
        engine->SetVolume(v);
        EXPECT_EQ(engine->GetVolume(), v);
    }
    engine->SetVolume(250);
    EXPECT_EQ(engine->GetVolume(), 100);
}
