// The speech engine: events always come through the main thread's queue, one
// started and one finished per utterance; and the real engine under a sound server.
#include "FakeTextToSpeech.h"

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Qt.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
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

TEST(TextToSpeechDelegate, TextsAreSplitIntoPhrases)
{
    using TDelegate = TgoTextToSpeechImplementation::TDelegate;
    const std::pair<QString, QStringList> cases[] = {
            {"Welcome to the tour. Press Next to go on.", {"Welcome to the tour.", "Press Next to go on."}},
            {"Hello, world; step two: go!", {"Hello,", "world;", "step two:", "go!"}},
            {"Line one\r\nLine two\r\n", {"Line one", "Line two"}},
            {"Version 1.5 costs $3,50", {"Version 1.5 costs $3,50"}},
            {"Wait...   what?", {"Wait...", "what?"}},
            {" ... -- !!! \r\n", {}},
            {"", {}},
    };
    for (const auto &[text, phrases] : cases)
        EXPECT_EQ(TDelegate::SplitIntoPhrases(text), phrases) << text.toStdString();
}

TEST(TextToSpeechDelegate, PhrasesOneAfterAnotherWithOneStartedAndOneFinishedPerText)
{
    using S = QTextToSpeech::State;
    TFakeTextToSpeech engine;
    EventLog log(engine);
    Turn();
    log.Events.clear();
    QStringList said;
    int scheduled = 0;
    TgoTextToSpeechImplementation::TDelegate delegate(
            engine, [&](const QString &Phrase) { said << Phrase; }, [&] { ++scheduled; });

    ASSERT_TRUE(delegate.Start("First phrase, second one.\nThird"));
    EXPECT_TRUE(delegate.Busy());
    EXPECT_EQ(said, QStringList{"First phrase,"});
    delegate.SayNextPhrase(); // too early: the first phrase goes on
    EXPECT_EQ(said.size(), 1);
    // A short phrase passes through the error state; the Ready after it ends nothing more.
    for (S s : {S::Speaking, S::Speaking, S::Error, S::Ready}) delegate.StateChanged(s);
    EXPECT_EQ(scheduled, 1);
    delegate.SayNextPhrase();
    EXPECT_EQ(said.last(), "second one.");
    for (S s : {S::Speaking, S::Paused, S::Speaking, S::Ready}) delegate.StateChanged(s);
    delegate.SayNextPhrase();
    EXPECT_EQ(said.last(), "Third");
    for (S s : {S::Speaking, S::Ready}) delegate.StateChanged(s);
    EXPECT_FALSE(delegate.Busy());
    EXPECT_EQ(scheduled, 2);

    // Reports of a stopped synthesizer are stale; a cancelled text says nothing more.
    ASSERT_TRUE(delegate.Start("One. Two."));
    delegate.StateChanged(S::Ready, true);
    EXPECT_TRUE(delegate.Busy());
    delegate.StateChanged(S::Speaking);
    delegate.Cancel();
    EXPECT_FALSE(delegate.Busy());
    delegate.SayNextPhrase();
    delegate.StateChanged(S::Ready);
    EXPECT_EQ(said.last(), "One.");
    EXPECT_FALSE(delegate.Start(" ... "));
    Turn();
    EXPECT_EQ(log.Events, QStringList({"started", "finished", "started", "finished"}));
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

TEST(TextToSpeechDevice, SpeaksWholeTextsAndStopsThem)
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

    // Several phrases are all spoken: well over two seconds of speech.
    QElapsedTimer clock;
    ASSERT_TRUE(engine->Speak("Welcome to the guided tour, which shows the main window.\r\nPress Next to go on."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 3; }, 10000));
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 4; }, 30000));
    EXPECT_GT(clock.elapsed(), 2500);

    ASSERT_TRUE(engine->Speak("This sentence is long enough to be stopped well before its end "
                              "because the test stops it as soon as it has started."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 5; }, 10000));
    engine->Stop();
    EXPECT_FALSE(engine->IsSpeaking());
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 6; }, 3000));
    EXPECT_EQ(log.Events, QStringList({"started", "finished", "started", "finished", "started", "finished"}));
    EXPECT_FALSE(engine->Speak(QString()));
}

TEST(TextToSpeechDevice, EnginesFreedWhileSpeakingLeaveNothingBehind)
{
#ifdef VELTORA_SANITIZED
    // Qt 6.4's flite plugin frees its audio sink on its own thread while that thread
    // still uses it when speech stops mid-text; AddressSanitizer stops the process there.
    GTEST_SKIP() << "the flite plugin's own use after free stops a sanitized process";
#endif
    if (!RealEngineOrNull()) GTEST_SKIP() << "no speech synthesizer or no audio output device (start a sound server)";
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        IgoTextToSpeechRef engine = TgoTextToSpeech::Create();
        EventLog log(*engine);
        ASSERT_TRUE(engine->Speak("Welcome to the tour. Press Next to go on."));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.contains("started"); }, 10000));
        engine.reset(); // while speaking
        QTest::qWait(round * 400);
    }
}

TEST(TextToSpeechDevice, ASecondEngineTakesTheSynthesizerOver)
{
    IgoTextToSpeechRef first = RealEngineOrNull();
    if (!first) GTEST_SKIP() << "no speech synthesizer or no audio output device (start a sound server)";
    IgoTextToSpeechRef second = TgoTextToSpeech::Create();
    EventLog firstLog(*first), secondLog(*second);
    Turn();
    firstLog.Events.clear();
    secondLog.Events.clear();

    ASSERT_TRUE(first->Speak("This first text is long enough to be taken over while it is spoken."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstLog.Events.size() == 1; }, 10000));
    ASSERT_TRUE(second->Speak("Hello from Veltora."));
    EXPECT_FALSE(first->IsSpeaking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondLog.Events.size() == 2; }, 20000));
    EXPECT_EQ(firstLog.Events, QStringList({"started", "finished"}));
    EXPECT_EQ(secondLog.Events, QStringList({"started", "finished"}));
}

TEST(TextToSpeechDevice, ATextStartedBeforeTheLastStopIsReportedIsSpokenWhole)
{
    IgoTextToSpeechRef engine = RealEngineOrNull();
    if (!engine) GTEST_SKIP() << "no speech synthesizer or no audio output device (start a sound server)";
    EventLog log(*engine);
    Turn();
    log.Events.clear();

    ASSERT_TRUE(engine->Speak("This sentence is long enough to be stopped well before its end."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() == 1; }, 10000));
    engine->Stop();
    // A busy main thread (the next tooltip being laid out): the synthesizer's report of
    // the stop waits in the queue until after the next text was asked for.
    QThread::msleep(500);
    ASSERT_TRUE(engine->Speak("Hello from Veltora."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.count("finished") == 2; }, 20000));
    EXPECT_EQ(log.Events, QStringList({"started", "finished", "started", "finished"}));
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
