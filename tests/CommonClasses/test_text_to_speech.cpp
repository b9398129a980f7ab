// The speech engine: events always come through the main thread's queue, one
// started and one finished per utterance; and the real engine under a sound server.
#include "FakeTextToSpeech.h"

#include "SoundRecorder.h"

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Flite.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTest>
#include <QThread>
#include <iostream>

namespace {
// Records the events of an engine in the order they reach their handlers.
struct EventLog
{
    // Registers all three handlers with Receiver as their context, so their lifetime is bound to
    // this log. Each handler captures this, and per the DroppedWhen… test, events for a receiver
    // that is gone are not delivered.
    explicit EventLog(IgoTextToSpeech &Engine)
    {
        Engine.SetOnSpeechStarted({&Receiver, [this](IgoTextToSpeech *Sender) { record("started", Sender); }});
        Engine.SetOnSpeechFinished({&Receiver, [this](IgoTextToSpeech *Sender) { record("finished", Sender); }});
        // The availability event is queued as soon as the handler is assigned. Tests that only
        // want speech events therefore take one Turn and then clear Events.
        Engine.SetOnAvailable({&Receiver, [this](IgoTextToSpeech *Sender) { record("available", Sender); }});
    }
    void record(const QString &Name, IgoTextToSpeech *Sender)
    {
        Events << Name;
        Senders << Sender;
        // Sticky: a single event handled off the main thread leaves it false for the rest of the
        // log's life.
        OnMainThread = OnMainThread && QThread::currentThread() == qApp->thread();
    }

    QObject Receiver;
    QStringList Events;
    QList<IgoTextToSpeech *> Senders;
    bool OnMainThread = true;
};

// Delivers whatever the engines have queued for the main thread, once; the tests call it wherever
// an event should have arrived, or a queued one should have been dropped.
void Turn() { QCoreApplication::processEvents(); }
} // namespace

// Speak only queues its events, and nothing reaches the log until Turn. Finish and Stop each close
// an utterance, so one Turn delivers the two started/finished pairs after "available", five events
// in all.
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

    // A second Turn finds the queue empty, which shows no event was queued twice.
    Turn();
    EXPECT_EQ(log.Events.size(), 5); // each event once
}

TEST(TextToSpeechEvents, UnavailableEngineAnnouncesNothing)
{
    // An engine built with false is unavailable: Speak is refused, and not even "available" is
    // announced.
    TFakeTextToSpeech engine(false);
    EventLog log(engine);
    EXPECT_FALSE(engine.Speak("text"));
    Turn();
    EXPECT_TRUE(log.Events.isEmpty());
}

// Started events are dropped in three cases: the receiver dies before the queue is processed, the
// engine dies, or the handler was cleared. The shared counter must stay at zero through all three.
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

    // An empty handler clears the one set above, whose receiver is already destroyed.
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
    // The engine raises its events from a worker thread. qWaitFor runs the event loop for up to
    // 2000 ms until the handlers have run, and OnMainThread confirms where they ran.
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

TEST(TextToSpeechText, PiecesAndSpeakableText)
{
    struct Case
    {
        QString Text;
        int Limit;
        QStringList Pieces;
    };
    // Traced cases: "One two three. Four five six." is 29 characters against a limit of 16, so it
    // is cut after the first full stop (14 characters). "alpha beta gamma delta" is cut at its
    // last blank within 14 characters, giving "alpha beta" and "gamma delta". "abcdefghijklmnopq"
    // has no blank, so it is cut hard at 14. Line breaks become one blank, trailing blanks go, and
    // punctuation alone yields no pieces.
    const Case cases[] = {
            {"Welcome to the tour. Press Next to go on.", 400, {"Welcome to the tour. Press Next to go on."}},
            {"Line one\r\nLine two\r\n", 400, {"Line one Line two"}},
            {" ... -- !!! \r\n", 400, {}},
            {"", 400, {}},
            // Past the limit: cut after a sentence, or at the last blank of a long run.
            {"One two three. Four five six.", 16, {"One two three.", "Four five six."}},
            {"alpha beta gamma delta", 14, {"alpha beta", "gamma delta"}},
            {"abcdefghijklmnopq", 14, {"abcdefghijklmn", "opq"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TFliteSynthesizer::SplitIntoChunks(c.Text, c.Limit), c.Pieces) << c.Text.toStdString();

    // The voice reads ASCII only: other scripts are spelt in Latin letters, and what has
    // no spelling becomes a blank, never bytes read aloud.
    const std::pair<QString, QString> speakable[] = {
            {"Привет, мир.", "Privet, mir."},
            {"Él está aquí; ça va très bien.", "El esta aqui; ca va tres bien."},
            {"Grüße", "Grusse"},
            {"Tab\there", "Tab here"},
    };
    // SpeakableText is checked on Cyrillic, Latin accents, ß and a tab, each against its exact
    // ASCII result.
    for (const auto &[text, expected] : speakable)
        EXPECT_EQ(TFliteSynthesizer::SpeakableText(text), expected) << text.toStdString();
}

TEST(TextToSpeechText, EveryTextOfWordsMakesSound)
{
    // These are static calls on the synthesizer, so only the voice must be installed; no audio
    // device or sound server is needed.
    if (!TFliteSynthesizer::Available()) GTEST_SKIP() << "the speech voice is not installed (flite1-dev)";
    for (const QString &text : {QStringLiteral("Hello there."), QStringLiteral("Добро пожаловать."),
                                QStringLiteral("Übung macht den Meister."), QStringLiteral("42")}) {
        const QByteArray samples = TFliteSynthesizer::Synthesize(text);
        EXPECT_GT(TSoundRecorder::SecondsOfSound(samples), 0.3) << text.toStdString();
    }
    // Text with no words gives no samples at all, rather than a short silence.
    EXPECT_TRUE(TFliteSynthesizer::Synthesize(QStringLiteral(" ... \r\n")).isEmpty());
}

// ---- the real engine ---------------------------------------------------------------------

namespace {
// Returns null when there is no audio output device or the engine reports itself unavailable;
// every device test skips on null.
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
    // Waits up to a second for the "available" announcement, then clears the log so only speech
    // events are compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() == 1; }, 1000));
    log.Events.clear();

    engine->SetVolume(40);
    ASSERT_TRUE(engine->Speak("Hello from Veltora."));
    // IsSpeaking turns true on the request itself, before the started event has been delivered.
    EXPECT_TRUE(engine->IsSpeaking()); // from the request on
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 1; }, 10000));
    EXPECT_TRUE(engine->IsSpeaking());
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 2; }, 20000));
    EXPECT_FALSE(engine->IsSpeaking());
    EXPECT_EQ(log.Events, QStringList({"started", "finished"}));

    // Several sentences are all spoken: well over two seconds of speech.
    QElapsedTimer clock;
    ASSERT_TRUE(engine->Speak("Welcome to the guided tour, which shows the main window.\r\nPress Next to go on."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 3; }, 10000));
    // The clock starts at the started event, so the more than 2.5 s measured up to finished shows
    // that every piece of the two-line text was spoken.
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 4; }, 30000));
    EXPECT_GT(clock.elapsed(), 2500);

    ASSERT_TRUE(engine->Speak("This sentence is long enough to be stopped well before its end "
                              "because the test stops it as soon as it has started."));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 5; }, 10000));
    // Stop clears IsSpeaking at once, while the matching finished event may arrive later, within 3
    // s.
    engine->Stop();
    EXPECT_FALSE(engine->IsSpeaking());
    EXPECT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 6; }, 3000));
    EXPECT_EQ(log.Events, QStringList({"started", "finished", "started", "finished", "started", "finished"}));
    EXPECT_FALSE(engine->Speak(QString()));
}

TEST(TextToSpeechDevice, EnginesFreedWhileSpeakingLeaveNothingBehind)
{
    // Used only as a probe; each round creates its own engine. The rounds wait 0, 400, 800 and
    // 1200 ms after the engine is freed, giving any late playback or callback time to happen while
    // the engine is gone.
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

// The second engine's Speak ends the first one's utterance immediately. The first log must still
// close with exactly one finished, and the second text plays to its end.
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
    // Sleeping blocks the main thread, so the stop's finished report is still queued when the next
    // Speak is issued. That stale report must not end the new text: exactly two pairs are
    // expected.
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
    // Every percent from 0 to 100 reads back unchanged, and 250 is clamped to 100.
    for (quint16 v = 0; v <= 100; ++v) {
        engine->SetVolume(v);
        EXPECT_EQ(engine->GetVolume(), v);
    }
    engine->SetVolume(250);
    EXPECT_EQ(engine->GetVolume(), 100);
}

// ---- what is heard ------------------------------------------------------------------------

namespace {
// Seconds of sound in the text spoken as one piece, straight from the synthesizer.
double SoundOfWholeText(const QString &Text)
{
    // Reference length of the text as a single synthesized piece, never played. The played result
    // is compared against it.
    return TSoundRecorder::SecondsOfSound(TFliteSynthesizer::Synthesize(Text));
}

const QString LongSentence = QStringLiteral("This longer sentence goes on for a while, and it keeps the voice busy for "
                                            "some seconds. ");
} // namespace

TEST(TextToSpeechSound, EveryTextIsHeardWholeBetweenOneStartedAndOneFinished)
{
    const QString why = TSoundRecorder::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    IgoTextToSpeechRef engine = RealEngineOrNull();
    if (!engine) GTEST_SKIP() << "no speech synthesizer or no audio output device (start a sound server)";

    const std::pair<const char *, QString> texts[] = {
            {"one sentence", "Hello from Veltora, the maker of guided tours."},
            {"two sentences",
             "This is the first sentence of the text. And this is the second sentence of the same text."},
            {"a short first sentence", "Hello there. This is a short test of the speech engine today."},
            {"line breaks", "Welcome to the tour.\r\nPress Next to go on.\nOr Cancel to stop."},
            {"commas and semicolons", "First, open the file; then, check the list: every item, one by one."},
            {"Cyrillic", "Добро пожаловать. Нажмите «Далее», чтобы продолжить."},
            {"accented Latin", "Willkommen in der Übersicht. Él está aquí; ça va très bien."},
            {"about 75 seconds", LongSentence.repeated(12)},
    };
    // A new recorder and log per text, so each check sees only that text's sound and events. The
    // finished timeout scales with length: a 75 s text gets 170 s.
    for (const auto &[name, text] : texts) {
        SCOPED_TRACE(name);
        const double expected = SoundOfWholeText(text);
        ASSERT_GT(expected, 1.0); // the words make sound at all

        TSoundRecorder recorder;
        ASSERT_TRUE(recorder.Start());
        EventLog log(*engine);
        Turn();
        log.Events.clear();
        ASSERT_TRUE(engine->Speak(text));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !log.Events.isEmpty(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.Events.size() >= 2; }, int(expected * 2000) + 20000));
        // Bytes recorded up to the finished event, converted to seconds at two bytes per sample.
        // For example, 96000 bytes at a rate of 16000 would be 3 s.
        const double finishedAt = recorder.Recorded() / 2.0 / TSoundRecorder::Rate;
        EXPECT_FALSE(engine->IsSpeaking());
        // Anything still playing after finished would land in the recording during this wait and
        // push EndOfSound past finishedAt.
        QTest::qWait(500); // whatever still played would be heard now
        const QByteArray heard = recorder.Stop();

        EXPECT_EQ(log.Events, QStringList({"started", "finished"}));
        std::cout << name << ": heard " << TSoundRecorder::SecondsOfSound(heard) << " s of sound, the whole text makes "
                  << expected << " s\n";
        // A 25 % tolerance: a text expected to make 4 s passes with 3 to 5 s heard.
        EXPECT_NEAR(TSoundRecorder::SecondsOfSound(heard), expected, expected * 0.25);
        // Finished once the last of it was heard, not before.
        EXPECT_LE(TSoundRecorder::EndOfSound(heard), finishedAt + 0.15);
    }
}

TEST(TextToSpeechSound, WhatEndsATextEndsItOnceAndTheNextIsHeardWhole)
{
    const QString why = TSoundRecorder::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    IgoTextToSpeechRef first = RealEngineOrNull();
    if (!first) GTEST_SKIP() << "no speech synthesizer or no audio output device (start a sound server)";
    IgoTextToSpeechRef second = TgoTextToSpeech::Create();
    const QString next = QStringLiteral("Hello there. This is the text that follows.");
    const double expected = SoundOfWholeText(next);

    enum class Way
    {
        StopThenSpeak,
        SpeakOver,
        SecondEngine
    };
    // The three ways the first text ends: an explicit Stop before the next Speak, the same engine
    // speaking over itself, or the second engine taking the synthesizer over.
    for (const Way way : {Way::StopThenSpeak, Way::SpeakOver, Way::SecondEngine}) {
        SCOPED_TRACE(int(way));
        TSoundRecorder recorder;
        ASSERT_TRUE(recorder.Start());
        EventLog firstLog(*first), secondLog(*second);
        Turn();
        firstLog.Events.clear();
        secondLog.Events.clear();

        ASSERT_TRUE(first->Speak(LongSentence.repeated(3)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return firstLog.Events.size() == 1; }, 10000));
        // This second of the first text counts toward the heard total, and the bounds below allow
        // for it.
        QTest::qWait(1000); // about a second of the first text is heard
        if (way == Way::StopThenSpeak) first->Stop();
        IgoTextToSpeechRef speaker = way == Way::SecondEngine ? second : first;
        EventLog &speakerLog = way == Way::SecondEngine ? secondLog : firstLog;
        ASSERT_TRUE(speaker->Speak(next));
        // Only in the takeover case is the first engine idle; otherwise it is the speaker and is
        // already busy with the next text.
        EXPECT_EQ(first->IsSpeaking(), way != Way::SecondEngine);
        ASSERT_TRUE(QTest::qWaitFor(
                [&] { return speakerLog.Events.count("finished") == (way == Way::SecondEngine ? 1 : 2); }, 20000));
        QTest::qWait(500);
        const double heard = TSoundRecorder::SecondsOfSound(recorder.Stop());

        const QStringList once{"started", "finished"};
        EXPECT_EQ(firstLog.Events, way == Way::SecondEngine ? once : once + once);
        EXPECT_EQ(secondLog.Events, way == Way::SecondEngine ? once : QStringList());
        // The second of the first text and the whole of the next one, nothing more.
        EXPECT_GT(heard, expected * 0.75 + 0.5);
        EXPECT_LT(heard, expected * 1.25 + 1.6);
    }
}
