// The sound of a tooltip: content kept as Base64 lines, temporary files for the
// player, looping, volume, speech; and the animation settings.
#include "FakeMediaPlayer.h"
#include "FakeTextToSpeech.h"
#include "TestSupport.h"
#include "TestToolTip.h"
#include "project/_VeltoraDesignProject.h"
#include "tooltips/_ToolTipAnimation.h"
#include "tooltips/_ToolTipAudio.h"

#include <gtest/gtest.h>

#include <QAudioDevice>
#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTest>
#include <cmath>
#include <limits>

namespace {
// Deterministic bytes: every call of a given size gives the same data, so later calls can serve as
// the expected value.
QByteArray Bytes(int Size)
{
    QByteArray data(Size, Qt::Uninitialized);
    for (int i = 0; i < Size; ++i) data[i] = char((i * 37 + 11) & 0xFF);
    return data;
}

// An audio object holding Data as its audio file, playing through Player.
void Load(TToolTipAudio &Audio, const QByteArray &Data, IMediaPlayer *Player)
{
    QBuffer buffer;
    buffer.setData(Data);
    buffer.open(QIODevice::ReadOnly);
    Audio.ContentFromStream(&buffer);
    Audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    Audio.SetMediaPlayer(Player);
}

// Tests expect this list to be empty once playing stops or a setup fails.
QStringList TemporaryAudioFiles() { return QDir(QDir::tempPath()).entryList({"VeltoraAudio-*"}, QDir::Files); }

// Temporary files go to a folder of this process alone, so the files other test
// processes leave meanwhile do not count.
class PrivateTempDir : public ::testing::Environment
{
public:
    // QDir::tempPath reads TMPDIR on Unix. Setting it here, before any test runs, sends every
    // temporary audio file to a folder of this process.
    void SetUp() override { qputenv("TMPDIR", TestSupport::NewTempDir().toUtf8()); }
};
// gtest takes ownership of the environment, and registering it during static initialisation makes
// SetUp run before the first test.
const auto *const privateTempDir = ::testing::AddGlobalTestEnvironment(new PrivateTempDir);
} // namespace

// ---- content ------------------------------------------------------------------------

TEST(ToolTipAudioContent, Base64LinesOf76CharactersBothWays)
{
    // 57 bytes fill exactly one line of 76 characters.
    for (int size : {1, 56, 57, 58, 114, 1000}) {
        // A size of 56 pads up to 76 characters and fits one line, 57 fills it exactly, and 58
        // needs 80 characters, so 76 plus 4. For 1000 bytes, 1336 characters give 18 lines.
        SCOPED_TRACE(size);
        const QByteArray data = Bytes(size);
        QBuffer source;
        source.setData("skip" + data);
        source.open(QIODevice::ReadOnly);
        source.seek(4); // from the stream's position to its end

        TToolTipAudio audio;
        // The old line must disappear, which shows the content is replaced rather than appended.
        audio.Content()->Add("old line");
        audio.ContentFromStream(&source);
        const QStringList lines = audio.Content()->Lines();
        ASSERT_EQ(lines.size(), (data.toBase64().size() + 75) / 76);
        for (int i = 0; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].size(), 76);
        EXPECT_LE(lines.last().size(), 76);
        EXPECT_EQ(lines.join(QString()), QString::fromLatin1(data.toBase64()));

        QBuffer back;
        back.open(QIODevice::WriteOnly);
        // Decoding gives back only the bytes after the skipped prefix.
        audio.StreamFromContent(&back);
        EXPECT_EQ(back.data(), data);
    }
}

TEST(ToolTipAudioContent, EmptyStreamGivesNoContent)
{
    TToolTipAudio audio;
    audio.Content()->Add("QUJD");
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    audio.ContentFromStream(&empty);
    EXPECT_EQ(audio.Content()->Count(), 0);
    EXPECT_FALSE(audio.HasContent());
}

TEST(ToolTipAudioContent, HasContentLooksAtTheTextOfTheAudioType)
{
    struct Case
    {
        TUsedAudioType Type;
        QString Content, Speech;
        bool Expected;
    };
    // HasContent looks only at the text belonging to the current type, and whitespace-only text
    // counts as empty. UseNothing goes by the audio file content.
    const Case cases[] = {
            {TUsedAudioType::UseTextToSpeech, "QUJD", " \r\n\t \r\n", false},
            {TUsedAudioType::UseTextToSpeech, "", "  Hello  ", true},
            {TUsedAudioType::UseAudioFile, " \r\n  ", "Hello", false},
            {TUsedAudioType::UseAudioFile, "QUJD", "", true},
            {TUsedAudioType::UseNothing, "QUJD", "", true},
            {TUsedAudioType::UseNothing, "", "Hello", false},
    };
    for (const Case &c : cases) {
        TToolTipAudio audio;
        audio.SetUsedAudioType(c.Type);
        audio.Content()->SetText(c.Content);
        audio.TextToSpeechContent()->SetText(c.Speech);
        EXPECT_EQ(audio.HasContent(), c.Expected)
                << int(c.Type) << " " << c.Content.toStdString() << "|" << c.Speech.toStdString();
    }
}

TEST(ToolTipAudioContent, SaveAudioToFileWritesTheDecodedBytesOrNothing)
{
    const QString name = TestSupport::NewTempDir() + "/sound.wav";
    TToolTipAudio audio;
    EXPECT_FALSE(audio.SaveAudioToFile(name)); // no content
    EXPECT_FALSE(QFile::exists(name));

    Load(audio, Bytes(300), nullptr);
    ASSERT_TRUE(audio.SaveAudioToFile(name));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Bytes(300));
    file.close();

    // Content that is not Base64 fails and leaves the previous file as it was.
    audio.Content()->SetText("not*base64");
    EXPECT_FALSE(audio.SaveAudioToFile(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Bytes(300));

    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // Where saving only returns false, streaming throws for the same invalid content.
    EXPECT_THROW(audio.StreamFromContent(&sink), EConvertError);
}

// ---- temporary files for the player --------------------------------------------------

TEST(ToolTipAudioSetup, NothingToSetUpPlaysNothing)
{
    TFakeMediaPlayer player;
    TToolTipAudio audio;
    audio.SetMediaPlayer(&player);
    audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    // Each refusal below returns an empty name, loads nothing into the player and leaves no
    // temporary file.
    EXPECT_EQ(audio.SetupAudioContentForPlaying(), ""); // empty content
    audio.PlayAudioContent();
    EXPECT_FALSE(player.HasMedia());
    EXPECT_EQ(player.PlayCount, 0);

    Load(audio, Bytes(10), nullptr);
    EXPECT_EQ(audio.SetupAudioContentForPlaying(), ""); // no player
    audio.SetMediaPlayer(&player);
    audio.SetUsedAudioType(TUsedAudioType::UseNothing);
    EXPECT_EQ(audio.SetupAudioContentForPlaying(), "");
    audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    audio.Content()->SetText("####");
    EXPECT_EQ(audio.SetupAudioContentForPlaying(), ""); // not Base64
    EXPECT_FALSE(player.HasMedia());
    EXPECT_EQ(audio.AudioFileDuration(), 0);
    EXPECT_EQ(TemporaryAudioFiles(), QStringList());
}

TEST(ToolTipAudioSetup, TemporaryFileIsPrivateLoadedAndRemovedWhenPlayingStops)
{
    TFakeMediaPlayer player;
    TToolTipAudio audio;
    Load(audio, Bytes(500), &player);
    audio.SetContentExt(".MP3");

    const QString name = audio.SetupAudioContentForPlaying();
    ASSERT_FALSE(name.isEmpty());
    // The extension keeps its case.
    EXPECT_TRUE(name.endsWith(".MP3"));
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    // Once the owner and user read and write bits are masked out, nothing may remain.
    EXPECT_EQ(QFile::permissions(name) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    // The player receives both the file name and the decoded bytes.
    EXPECT_EQ(player.FileName(), name);
    EXPECT_EQ(player.LoadedBytes, Bytes(500));

    // A second setup replaces the first file.
    const QString second = audio.SetupAudioContentForPlaying();
    EXPECT_NE(second, name);
    EXPECT_FALSE(QFile::exists(name));

    // Stopping unloads the player and deletes the current file.
    audio.StopPlayingAudio();
    EXPECT_FALSE(player.HasMedia());
    EXPECT_FALSE(QFile::exists(second));
    EXPECT_EQ(TemporaryAudioFiles(), QStringList());
}

TEST(ToolTipAudioSetup, OnlyAPlainExtensionFromTheFileBecomesPartOfTheName)
{
    // Letters and digits up to 8 characters, with or without a leading dot, are kept. "abcd1234"
    // passes, while 9 characters, an empty or lone dot, separators, spaces, ";", a newline, a
    // double dot or non-ASCII letters all fall back to ".tmp".
    const std::pair<QString, QString> cases[] = {
            {".MP3", ".MP3"},     {"wav", ".wav"},   {".m4a", ".m4a"},      {"abcd1234", ".abcd1234"},
            {"", ".tmp"},         {".", ".tmp"},     {"abcdefghi", ".tmp"}, {"../../etc/x", ".tmp"},
            {"wav/../x", ".tmp"}, {"a b", ".tmp"},   {"wav;rm", ".tmp"},    {QString::fromUtf8("äöü"), ".tmp"},
            {"..wav", ".tmp"},    {"wav\n", ".tmp"},
    };
    TFakeMediaPlayer player;
    TToolTipAudio audio;
    Load(audio, Bytes(20), &player);
    for (const auto &[ext, suffix] : cases) {
        audio.SetContentExt(ext);
        const QString name = audio.SetupAudioContentForPlaying();
        EXPECT_TRUE(name.endsWith(suffix)) << ext.toStdString() << " -> " << name.toStdString();
        // Whatever the extension, the file stays directly in the temp folder.
        EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    }
    audio.StopPlayingAudio();
    EXPECT_EQ(TemporaryAudioFiles(), QStringList());
}

TEST(ToolTipAudioSetup, DurationComesFromThePlayerAndLeavesNoFile)
{
    TFakeMediaPlayer player;
    player.MediaDuration = 2345;
    TToolTipAudio audio;
    Load(audio, Bytes(100), &player);
    // The duration is measured through the player. The file loaded for that is unloaded and
    // deleted afterwards.
    EXPECT_EQ(audio.AudioFileDuration(), 2345);
    EXPECT_FALSE(player.HasMedia());
    EXPECT_EQ(TemporaryAudioFiles(), QStringList());

    audio.SetUsedAudioType(TUsedAudioType::UseTextToSpeech);
    // Speech has no audio file, so its duration is 0.
    EXPECT_EQ(audio.AudioFileDuration(), 0);
}

TEST(ToolTipAudioSetup, OwnersHandTheirPlayerToTheAudioAndStopItWhenFreed)
{
    {
        TVeltoraDesignProject project;
        // The project and each tip create their own player and hand it to their audio object.
        ASSERT_NE(project.MediaPlayer(), nullptr);
        EXPECT_EQ(project.ProjectAudio()->MediaPlayer(), project.MediaPlayer());
        auto *tip = static_cast<TTestToolTip *>(project.AddTip(TipClassOf<TTestToolTip>()));
        EXPECT_EQ(tip->AudioContent()->MediaPlayer(), tip->MediaPlayer());
        ASSERT_NE(tip->MediaPlayer(), nullptr);
    }
    TFakeMediaPlayer player; // outlives the tooltip
    {
        TTestToolTip tip;
        Load(*tip.AudioContent(), Bytes(100), &player);
        tip.AudioContent()->SetLoopAudio(true);
        ASSERT_FALSE(tip.AudioContent()->SetupAudioContentForPlaying().isEmpty());
        tip.AudioContent()->PlayAudioContent();
        ASSERT_TRUE(player.IsPlaying());
    }
    // Destroying the tip stops playback, unloads the player and removes its file. The player is
    // declared outside the block so it can still be checked here.
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.HasMedia());
    EXPECT_EQ(TemporaryAudioFiles(), QStringList());
}

// ---- playing and looping ---------------------------------------------------------------

TEST(ToolTipAudioPlay, LoopingRestartsAnEndedFileWithinOneCheck)
{
    TFakeMediaPlayer player;
    TToolTipAudio audio;
    Load(audio, Bytes(100), &player);
    audio.SetVolume(0.4f);
    audio.SetLoopAudio(true);
    audio.SetupAudioContentForPlaying();
    audio.PlayAudioContent();
    // The volume is passed to the player when playing starts.
    EXPECT_FLOAT_EQ(player.Volume(), 0.4f);
    EXPECT_EQ(player.PlayCount, 1);
    EXPECT_TRUE(audio.LoopCheckActive());

    // One millisecond short of the end, the check must not restart.
    player.Position = player.MediaDuration - 1; // not yet at the end
    audio.LoopAudioTimer();
    EXPECT_EQ(player.PlayCount, 1);

    player.PlayToEnd();
    audio.LoopAudioTimer();
    // A restart both replays and rewinds to position 0.
    EXPECT_EQ(player.PlayCount, 2);
    EXPECT_EQ(player.Position, 0);
    EXPECT_TRUE(player.IsPlaying());

    // The timer itself runs the check.
    player.PlayToEnd();
    // qWaitFor runs the event loop for up to 2 seconds, so the loop timer fires without a manual
    // call.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.PlayCount == 3; }, 2000));

    audio.StopPlayingAudio();
    EXPECT_FALSE(audio.LoopCheckActive());
}

TEST(ToolTipAudioPlay, ClearingLoopAudioLetsTheFilePlayOnce)
{
    TFakeMediaPlayer player;
    TToolTipAudio audio;
    Load(audio, Bytes(100), &player);
    audio.SetLoopAudio(true);
    audio.SetupAudioContentForPlaying();
    audio.PlayAudioContent();
    // LoopAudio is cleared mid-play: at the end the check neither restarts nor keeps running.
    audio.SetLoopAudio(false);
    player.PlayToEnd();
    audio.LoopAudioTimer();
    EXPECT_EQ(player.PlayCount, 1);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(audio.LoopCheckActive());

    // Without LoopAudio the check never starts.
    audio.SetupAudioContentForPlaying();
    audio.PlayAudioContent();
    EXPECT_FALSE(audio.LoopCheckActive());
    audio.StopPlayingAudio();
}

TEST(ToolTipAudioPlay, SpeechTextIsSpokenAtTheRoundedVolumeAndStopped)
{
    auto engine = std::make_shared<TFakeTextToSpeech>();
    TToolTipAudio audio;
    audio.SetTextToSpeech(engine);
    audio.SetUsedAudioType(TUsedAudioType::UseTextToSpeech);
    audio.TextToSpeechContent()->SetText("  \r\n");
    audio.PlayAudioContent();
    EXPECT_TRUE(engine->Spoken.isEmpty()); // a blank text is not spoken

    audio.TextToSpeechContent()->SetText("Welcome\r\nto the tour\r\n");
    audio.SetVolume(0.29f);
    EXPECT_EQ(audio.SetupAudioContentForPlaying(), ""); // speech needs no file
    audio.PlayAudioContent();
    // The trailing line break is dropped while the inner one stays.
    EXPECT_EQ(engine->Spoken, QStringList{"Welcome\r\nto the tour"});
    // A volume of 0.29 reaches the engine as 29 percent.
    EXPECT_EQ(engine->GetVolume(), 29);
    EXPECT_TRUE(engine->IsSpeaking());
    audio.StopPlayingAudio();
    EXPECT_FALSE(engine->IsSpeaking());

    auto silent = std::make_shared<TFakeTextToSpeech>(false);
    audio.SetTextToSpeech(silent);
    // A different engine, set after stopping, receives nothing from this call.
    audio.PlayAudioContent();
    EXPECT_TRUE(silent->Spoken.isEmpty());
}

TEST(ToolTipAudioPlay, VolumeIsClampedAndItsPercentRoundTrips)
{
    TToolTipAudio audio;
    // Volume is clamped to 0..1, and infinity becomes 1.
    const std::pair<float, float> clamped[] = {
            {-0.5f, 0}, {1.7f, 1}, {0.25f, 0.25f}, {std::numeric_limits<float>::infinity(), 1}};
    for (const auto &[in, out] : clamped) {
        audio.SetVolume(in);
        EXPECT_FLOAT_EQ(audio.Volume(), out) << in;
    }
    audio.SetVolume(0.6f);
    // NaN is ignored and the previous 0.6 stays.
    audio.SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(audio.Volume(), 0.6f);

    // Every whole percent from 0 to 100 survives the round trip through float.
    for (int percent = 0; percent <= 100; ++percent) {
        audio.SetVolume(percent / 100.0f);
        EXPECT_EQ(audio.VolumePercent(), percent);
    }
    audio.SetVolume(0.335f);
    EXPECT_EQ(audio.VolumePercent(), 34); // to the nearest, halves up
}

TEST(ToolTipAnimation, AssignCopiesAllSettingsAndRefusesOtherClasses)
{
    TToolTipAnimation source;
    source.SetDuration(0.75f);
    source.SetAnimationType(TTipAnimation::FadeIn);
    source.SetStartValue(0.2f);
    source.SetStopValue(0.9f);
    source.SetLoop(true);
    source.SetAutoReverse(true);
    TToolTipAnimation copy;
    copy.Assign(&source);
    EXPECT_FLOAT_EQ(copy.Duration(), 0.75f);
    EXPECT_EQ(copy.AnimationType(), TTipAnimation::FadeIn);
    EXPECT_FLOAT_EQ(copy.StartValue(), 0.2f);
    EXPECT_FLOAT_EQ(copy.StopValue(), 0.9f);
    EXPECT_TRUE(copy.Loop());
    EXPECT_TRUE(copy.AutoReverse());

    TToolTipAudio audio;
    // Assigning from another class throws rather than copying anything.
    EXPECT_THROW(audio.Assign(&source), Exception);
}

// ---- on a real audio device ------------------------------------------------------------

namespace {
// A mono 16-bit PCM WAV of a 440 Hz tone.
QByteArray ToneWav(int Ms)
{
    // 8000 samples per second, so 300 ms gives 2400 samples and 4800 data bytes. The RIFF size
    // field is then 36 + 4800 = 4836.
    const int rate = 8000, samples = rate * Ms / 1000;
    QByteArray wav;
    QDataStream out(&wav, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples * 2);
    out.writeRawData("WAVEfmt ", 8);
    // The fmt chunk: chunk size 16, format 1 (PCM), 1 channel, sample rate, byte rate rate*2 (two
    // bytes per mono sample), block alignment 2, 16 bits per sample.
    out << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(samples * 2);
    // An amplitude of 6000 stays well inside the 16-bit range.
    for (int i = 0; i < samples; ++i) out << qint16(6000 * std::sin(2 * M_PI * 440 * i / rate));
    return wav;
}
} // namespace

TEST(ToolTipAudioDevice, PlaysAGeneratedWavToItsEndAndLoopsIt)
{
    if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "no audio output device (start a sound server)";
    TMediaPlayer player;
    TToolTipAudio audio;
    Load(audio, ToneWav(300), &player);
    audio.SetContentExt(".WAV");

    const int duration = audio.AudioFileDuration();
    // The measured duration may be off by up to 30 ms from the 300 ms written.
    EXPECT_NEAR(duration, 300, 30);
    EXPECT_EQ(TemporaryAudioFiles(), QStringList());

    ASSERT_FALSE(audio.SetupAudioContentForPlaying().isEmpty());
    audio.PlayAudioContent();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.IsPlaying(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player.IsPlaying(); }, 5000)); // played once to its end
    EXPECT_GE(player.CurrentTime(), player.Duration());
    // 400 ms more, past where a restart would show, to be sure a file without looping stays
    // stopped.
    QTest::qWait(400);
    EXPECT_FALSE(player.IsPlaying());

    // Looping: long after the first end the file is still playing.
    audio.SetLoopAudio(true);
    audio.PlayAudioContent();
    ASSERT_TRUE(player.IsPlaying());
    // Wait one second, several times the 300 ms tone, so the file must have ended at least once.
    QTest::qWait(1000);
    // A restart goes through the media backend, which can take a while on a busy machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.IsPlaying(); }, 5000));

    audio.StopPlayingAudio();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.HasMedia());
    EXPECT_EQ(TemporaryAudioFiles(), QStringList());
}

TEST(ToolTipAudioDevice, SpeaksItsTextUntilStopped)
{
    if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "no audio output device (start a sound server)";
    TToolTipAudio audio;
    // The default engine created by the audio object, not a fake.
    IgoTextToSpeechRef engine = audio.TextToSpeech();
    if (!engine->Available()) GTEST_SKIP() << "no speech synthesizer installed";
    QObject receiver;
    QStringList events;
    // Handlers are bound to receiver, which lives until the test ends.
    engine->SetOnSpeechStarted({&receiver, [&](IgoTextToSpeech *) { events << "started"; }});
    engine->SetOnSpeechFinished({&receiver, [&](IgoTextToSpeech *) { events << "finished"; }});

    audio.SetUsedAudioType(TUsedAudioType::UseTextToSpeech);
    audio.TextToSpeechContent()->SetText("Welcome to the guided tour of this program.\r\nPress Next to go on.");
    audio.SetVolume(0.29f);
    audio.PlayAudioContent();
    EXPECT_EQ(engine->GetVolume(), 29);
    EXPECT_TRUE(engine->IsSpeaking());
    // Up to 10 seconds for the "started" event. The text is long enough to still be speaking
    // afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !events.isEmpty(); }, 10000));
    EXPECT_TRUE(engine->IsSpeaking());

    audio.StopPlayingAudio();
    // Stopping must fire "finished".
    EXPECT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }, 3000));
    EXPECT_FALSE(engine->IsSpeaking());
    EXPECT_EQ(events, QStringList({"started", "finished"}));

    // Freed while speaking: speech ends with it.
    audio.PlayAudioContent();
    // Waits for the third event, "started", before the audio object goes out of scope while
    // speaking.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 3; }, 10000));
}
