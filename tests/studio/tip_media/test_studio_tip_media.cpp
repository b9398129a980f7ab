// The audio settings dialog, the animation settings dialog and the multi-resolution
// image editor, offscreen; one test speaks through the real synthesizer when the
// sound server test.sh starts is there.
#include "FakeMediaPlayer.h"
#include "FakeTextToSpeech.h"
#include "SoundRecorder.h"
#include "TestSupport.h"
#include "TestToolTip.h"

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Flite.h"
#include "app/ElidedLabel.h"
#include "app/StudioDialogs.h"
#include "app/_VeltoraMessageDlg.h"
#include "app/_VeltoraSettings.h"
#include "common/_VeltoraUtils.h"
#include "editors/_VeltoraAnimationSettings.h"
#include "editors/_VeltoraAudioSettings.h"
#include "editors/_VeltoraFrameMultiResBitmapItem.h"
#include "editors/_VeltoraMultiResBitmapEditor.h"
#include "inspector/InspectorValues.h"
#include "pages/design/DesignPage.h"
#include "pages/design/TooltipList.h"
#include "project/_VeltoraDesignProject.h"
#include "project/_VeltoraRegistration.h"
#include "rtl/Graphics.h"
#include "rtl/TypInfo.h"
#include "shell/_VeltoraStudioMain.h"
#include "tooltips/_ToolTipAnimation.h"
#include "tooltips/_ToolTipAudio.h"

#include <QAction>
#include <QAudioDevice>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMediaDevices>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <sys/stat.h>

using Veltora::Studio::Command;

namespace {
// Answers every dialog the code runs; records the message boxes' texts. A message box
// gets MessageAnswer; any other dialog goes to Answer.
struct Answers
{
    // Installs a dialog runner for as long as the object lives and keeps the one it replaced.
    // Message boxes are recognised by their form type; their text is recorded in Messages and they
    // get MessageAnswer. Every other dialog is passed to Answer, which acts on the open dialog and
    // returns the result the code sees. Nested instances work because each destructor puts back
    // the runner that was active when it was built.
    explicit Answers(std::function<int(QDialog *)> Answer, int MessageAnswer = mrYes)
    {
        // The runner captures this, so an Answers must stay where it was constructed until its
        // destructor has restored FPrevious.
        FPrevious = SetStudioDialogRunner([this, Answer, MessageAnswer](QDialog *d) {
            if (auto *box = qobject_cast<TFormOurMessageDlg *>(d)) {
                Messages.append(box->LabelMessageText->text());
                return MessageAnswer;
            }
            return Answer(d);
        });
    }
    // Scopes must end in reverse order of construction, as the tests' nested blocks do; otherwise
    // an older runner could be put back over a newer one.
    ~Answers() { SetStudioDialogRunner(FPrevious); }
    QStringList Messages;
    TStudioDialogRunner FPrevious;
};

// Answers every file dialog with File and records each request, so a test can check the title and
// filter index the code asked for. The previous runner comes back on destruction.
struct FileAnswer
{
    explicit FileAnswer(QString File)
        : Previous(SetFileDialogRunner([this, File](const TFileDialogRequest &R) {
              Requests.append(R);
              return File;
          }))
    {}
    ~FileAnswer() { SetFileDialogRunner(Previous); }
    QList<TFileDialogRequest> Requests;
    TFileDialogRunner Previous;
};

// The dialog's player and speech engine are fakes the test can reach.
struct FakeEngines
{
    // Installs factories for the audio dialog's player and speech engine. Each player request
    // builds a new fake and points Player at it, so Player is always the newest one. Ownership
    // goes to the caller through the unique_ptr. Every speech request returns the one shared
    // Speech engine.
    FakeEngines()
    {
        Previous = SetAudioDialogEngines({[this] {
                                              auto p = std::make_unique<TFakeMediaPlayer>();
                                              Player = p.get();
                                              return p;
                                          },
                                          [this] { return Speech; }});
    }
    ~FakeEngines() { SetAudioDialogEngines(Previous); }
    TFakeMediaPlayer *Player = nullptr;
    // A single engine is created per FakeEngines, so what the test drives through Speech is what
    // the dialog speaks through.
    std::shared_ptr<TFakeTextToSpeech> Speech = std::make_shared<TFakeTextToSpeech>();
    TAudioDialogEngines Previous;
};

// Each call makes a new temporary folder, so two files with the same name never meet. The QFile
// closes when it goes out of scope, so the bytes are on disk when the path is returned.
QString writeFile(const QString &Name, const QByteArray &Bytes)
{
    const QString path = QDir(TestSupport::NewTempDir()).filePath(Name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(Bytes);
    return path;
}

// Narrows the dialog handed to a runner to the form a test expects. qobject_cast gives nullptr
// when the dialog is of another kind.
template <class T>
T *dialogAs(QDialog *D)
{
    return qobject_cast<T *>(D);
}
} // namespace

// ---- audio ---------------------------------------------------------------------------

TEST(AudioSettings, TimeTextsAndFilterEntries)
{
    // Milliseconds become whole seconds: 75000 ms is 75 s, shown as 01:15, and 999 ms shows 00:00,
    // so part seconds are dropped. 3723000 ms is 3723 s, which is 1 h 2 min 3 s, and a negative
    // time shows all zeros.
    EXPECT_EQ(SpeechElapsedText(75000), "01:15");
    EXPECT_EQ(SpeechElapsedText(999), "00:00");
    EXPECT_EQ(AudioTimeText(3723000), "01:02:03");
    EXPECT_EQ(AudioTimeText(-5), "00:00:00");
    // The filter index follows the file's extension whatever its case (.mp3 and .MP3 both give 3),
    // ignores the folder part of the path, and gives 0 for an extension not in the filter or none
    // at all.
    const QString filter = TfrmVeltoraAudioSettings::AudioFileFilter(nullptr);
    const std::pair<const char *, int> entries[] = {{"Sound.mp3", 3}, {"Sound.MP3", 3}, {"/a/b.wav", 1},
                                                    {"c.caf", 5},     {"d.ogg", 0},     {"noext", 0}};
    for (const auto &e : entries)
        EXPECT_EQ(AudioFilterIndexForFile(filter, QLatin1String(e.first)), e.second) << e.first;
}

TEST(AudioSettings, LoadingKeepsTheExtensionAndRemembersTheFilter)
{
    FakeEngines engines;
    // The remembered index 2 must be offered to the file dialog. Loading a .MP3 then changes it to
    // the index of the filter that matches the chosen file.
    StudioAppSettings()->SetLastAudioDialogFilterIndex(2);
    const QByteArray bytes("ID3 not really an mp3, but bytes all the same");
    FileAnswer file(writeFile(QStringLiteral("Sound.MP3"), bytes));
    TToolTipAudio audio;
    audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    QString type, name, duration, size;
    Answers answers([&](QDialog *d) {
        auto *dialog = dialogAs<TfrmVeltoraAudioSettings>(d);
        // The click runs the file dialog through FileAnswer before it returns, so the labels read
        // next already describe the loaded file.
        dialog->buttonLoadAudio->click();
        type = dialog->labAudioType->text();
        name = dialog->labAudioName->text();
        duration = dialog->labAudioDuration->text();
        size = dialog->labAudioSize->text();
        return TfrmVLDialogTemplate::mrOK;
    });
    ASSERT_TRUE(ConfigureAudioSettings(&audio));
    ASSERT_EQ(file.Requests.size(), 1);
    EXPECT_EQ(file.Requests[0].Title, "Select an audio file...");
    EXPECT_EQ(file.Requests[0].FilterIndex, 2);
    EXPECT_EQ(type, ".MP3");
    EXPECT_EQ(name, "Sound.MP3");
    // The fake media lasts 1.5 s and is shown as 00:00:01, so the dialog drops part seconds here
    // too.
    EXPECT_EQ(duration, "00:00:01"); // the fake media lasts 1.5 s
    EXPECT_EQ(size, GetStringOfBytesSize(bytes.size()));
    EXPECT_EQ(audio.ContentExt(), ".MP3");
    EXPECT_EQ(audio.FileName(), "Sound.MP3");
    // The sound is kept as Base64 lines, and decoding them must give back the exact bytes of the
    // file.
    EXPECT_EQ(DecodeBase64Lines(audio.Content()->Lines()).value_or(QByteArray()), bytes);
    EXPECT_EQ(StudioAppSettings()->LastAudioDialogFilterIndex(), 3); // "MP3 File (*.mp3)"
}

TEST(AudioSettings, OnlyRegularFilesAreLoaded)
{
    FakeEngines engines;
    const QString folder = TestSupport::NewTempDir();
    const QString fifo = QDir(folder).filePath(QStringLiteral("pipe.wav"));
    // A named pipe is not a regular file. Together with the folder, it checks that loading refuses
    // anything that is not a plain file.
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    TToolTipAudio audio;
    audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    audio.Content()->SetText(QStringLiteral("AAAA"));
    // Each path gets its own runners, which are destroyed at the end of the pass, so the message
    // count starts from zero every time.
    for (const QString &path : {folder, fifo}) {
        FileAnswer file(path);
        Answers answers(
                [](QDialog *d) {
                    dialogAs<TfrmVeltoraAudioSettings>(d)->buttonLoadAudio->click();
                    return TfrmVLDialogTemplate::mrOK;
                },
                mrOk);
        ASSERT_TRUE(ConfigureAudioSettings(&audio));
        ASSERT_EQ(answers.Messages.size(), 1) << path.toStdString();
        EXPECT_TRUE(answers.Messages[0].contains(QLatin1String("not a file that can be loaded"))) << path.toStdString();
        // A refused load must leave the sound already stored untouched.
        EXPECT_EQ(audio.Content()->Text().trimmed(), "AAAA");
    }
}

TEST(AudioSettings, VolumeRoundsBothWaysAndFillingWritesNothingBack)
{
    FakeEngines engines;
    TToolTipAudio audio;
    audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    // The bar shows a whole percent: 0.355 appears as 35, and 0.996 further down appears as 100.
    audio.SetVolume(0.355f);
    audio.SetLoopAudio(true);
    audio.Content()->SetText(QString::fromLatin1(QByteArray("sound").toBase64()));
    int shown = -1;
    bool looping = false;
    Answers untouched([&](QDialog *d) {
        auto *dialog = dialogAs<TfrmVeltoraAudioSettings>(d);
        shown = dialog->ScrollBarVolume->value();
        looping = dialog->ckbLoopAudio->isChecked();
        return TfrmVLDialogTemplate::mrOK;
    });
    ASSERT_TRUE(ConfigureAudioSettings(&audio));
    EXPECT_EQ(shown, 35);
    EXPECT_TRUE(looping);
    // OK without moving the bar must keep the exact 0.355. The whole percent is written back only
    // when the bar changed.
    EXPECT_FLOAT_EQ(audio.Volume(), 0.355f); // the bar's whole percent was not written back
    EXPECT_TRUE(audio.LoopAudio());

    QString label;
    {
        // This runner is nested inside the one named untouched; leaving the block puts untouched
        // back as the active runner.
        Answers moved([&](QDialog *d) {
            auto *dialog = dialogAs<TfrmVeltoraAudioSettings>(d);
            dialog->ScrollBarVolume->setValue(40);
            label = dialog->LabelVolume->text();
            return TfrmVLDialogTemplate::mrOK;
        });
        ASSERT_TRUE(ConfigureAudioSettings(&audio));
    }
    EXPECT_EQ(label, "Volume (40%):");
    // Moving the bar to 40 stores 40 / 100 = 0.4 and updates the label.
    EXPECT_FLOAT_EQ(audio.Volume(), 0.4f);

    audio.SetVolume(0.996f);
    Answers high([&](QDialog *d) {
        shown = dialogAs<TfrmVeltoraAudioSettings>(d)->ScrollBarVolume->value();
        return TfrmVLDialogTemplate::mrCancel;
    });
    // Cancel makes ConfigureAudioSettings return false.
    EXPECT_FALSE(ConfigureAudioSettings(&audio));
    EXPECT_EQ(shown, 100);
}

TEST(AudioSettings, NoAudioClearsTheFileButKeepsTheSpokenTextAndVolume)
{
    FakeEngines engines;
    TToolTipAudio audio;
    audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    audio.Content()->SetText(QString::fromLatin1(QByteArray("sound").toBase64()));
    audio.SetContentExt(QStringLiteral(".WAV"));
    audio.SetFileName(QStringLiteral("a.wav"));
    audio.SetLoopAudio(true);
    audio.SetVolume(0.5f);
    audio.TextToSpeechContent()->SetText(QStringLiteral("  Hello there  "));
    Answers answers([](QDialog *d) {
        // Tab 0 selects no audio, and the volume bar must be disabled while it is chosen.
        dialogAs<TfrmVeltoraAudioSettings>(d)->tabsAudioSource->setCurrentIndex(0);
        EXPECT_FALSE(dialogAs<TfrmVeltoraAudioSettings>(d)->ScrollBarVolume->isEnabled());
        return TfrmVLDialogTemplate::mrOK;
    });
    ASSERT_TRUE(ConfigureAudioSettings(&audio));
    // OK on "no audio" empties the file's content, extension, name and loop flag. The spoken text
    // and the volume stay as they were.
    EXPECT_EQ(audio.UsedAudioType(), TUsedAudioType::UseNothing);
    EXPECT_TRUE(audio.Content()->Text().isEmpty());
    EXPECT_TRUE(audio.ContentExt().isEmpty());
    EXPECT_TRUE(audio.FileName().isEmpty());
    EXPECT_FALSE(audio.LoopAudio());
    EXPECT_EQ(audio.TextToSpeechContent()->Text().trimmed(), "Hello there");
    EXPECT_FLOAT_EQ(audio.Volume(), 0.5f);
}

// Every Play writes the sound to a temporary preview file. A second Play deletes the first file,
// Stop deletes the current one, and a file still playing is deleted when the dialog closes. This
// is checked for both OK and Cancel.
TEST(AudioSettings, PreviewFilesNeverOutliveTheDialog)
{
    FakeEngines engines;
    TToolTipAudio audio;
    audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    audio.SetContentExt(QStringLiteral(".WAV"));
    audio.Content()->SetText(QString::fromLatin1(QByteArray("RIFF sound bytes").toBase64()));
    for (int result : {TfrmVLDialogTemplate::mrOK, TfrmVLDialogTemplate::mrCancel}) {
        QStringList previews;
        Answers answers([&](QDialog *d) {
            auto *dialog = dialogAs<TfrmVeltoraAudioSettings>(d);
            dialog->buttonPlayAudio->click();
            previews << dialog->TmpAudioFile();
            EXPECT_TRUE(QFile::exists(previews.last()));
            // The fake player holds the decoded bytes, so the preview file holds the sound itself
            // and not its Base64 text.
            EXPECT_EQ(engines.Player->LoadedBytes, "RIFF sound bytes");
            EXPECT_TRUE(engines.Player->IsPlaying());
            EXPECT_TRUE(dialog->buttonStopAudio->isVisibleTo(dialog));
            dialog->PlayAudio(); // a second Play replaces the first file
            previews << dialog->TmpAudioFile();
            EXPECT_NE(previews[0], previews[1]);
            EXPECT_FALSE(QFile::exists(previews[0]));
            dialog->StopAudio();
            EXPECT_FALSE(QFile::exists(previews[1]));
            dialog->PlayAudio(); // left playing when the dialog closes
            previews << dialog->TmpAudioFile();
            return result;
        });
        // The result is not checked; what matters is that no preview file is left after the dialog
        // closes.
        ConfigureAudioSettings(&audio);
        ASSERT_EQ(previews.size(), 3);
        // All three previews, including the one left playing, must be gone.
        for (const QString &p : previews) EXPECT_FALSE(QFile::exists(p)) << p.toStdString();
    }
}

// With looping on, a tick of the loop timer after the end restarts playback and resets the time
// label. With looping off, the same tick stops the timer and hides the track bar without playing
// again.
TEST(AudioSettings, LoopingRestartsThePreviewAtItsEnd)
{
    FakeEngines engines;
    TToolTipAudio audio;
    audio.SetUsedAudioType(TUsedAudioType::UseAudioFile);
    audio.SetLoopAudio(true);
    audio.Content()->SetText(QString::fromLatin1(QByteArray("sound").toBase64()));
    Answers answers([&](QDialog *d) {
        auto *dialog = dialogAs<TfrmVeltoraAudioSettings>(d);
        dialog->PlayAudio();
        engines.Player->PlayToEnd();
        // The timer's slot is called directly, so the test does not wait for the real interval.
        dialog->TimerLoopAudioTimer();
        EXPECT_EQ(engines.Player->PlayCount, 2);
        EXPECT_EQ(dialog->labPlayTime->text(), "00:00:00");
        EXPECT_TRUE(dialog->layoutPlayTrackbar->isVisibleTo(dialog));
        dialog->ckbLoopAudio->setChecked(false);
        engines.Player->PlayToEnd();
        dialog->TimerLoopAudioTimer();
        EXPECT_EQ(engines.Player->PlayCount, 2);
        EXPECT_FALSE(dialog->TimerLoopAudio->isActive());
        EXPECT_FALSE(dialog->layoutPlayTrackbar->isVisibleTo(dialog));
        return TfrmVLDialogTemplate::mrCancel;
    });
    ConfigureAudioSettings(&audio);
}

TEST(AudioSettings, SpeechPreviewSpeaksAtTheVolumeAndShowsTheElapsedTime)
{
    FakeEngines engines;
    TToolTipAudio audio;
    audio.SetUsedAudioType(TUsedAudioType::UseTextToSpeech);
    audio.SetVolume(0.42f);
    audio.TextToSpeechContent()->SetText(QStringLiteral("Welcome"));
    Answers answers([&](QDialog *d) {
        auto *dialog = dialogAs<TfrmVeltoraAudioSettings>(d);
        // The play button starts disabled and is enabled only after the engine reports it is
        // available. qWaitFor runs the event loop while it waits.
        EXPECT_FALSE(dialog->buttonPlayText->isEnabled()); // availability is announced later
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->buttonPlayText->isEnabled(); }, 2000));
        // A text stopped before it was heard ends without having started: nothing to time.
        engines.Speech->DoSpeechFinished();
        // The short wait lets queued notifications reach the dialog before the label is read.
        QTest::qWait(50);
        EXPECT_EQ(dialog->labText2SpeechDuration->text(), "Duration: 00:00");
        dialog->buttonPlayText->click();
        EXPECT_EQ(engines.Speech->Spoken, QStringList{QStringLiteral("Welcome")});
        // The tip's volume of 0.42 reaches the speech engine as 42.
        EXPECT_EQ(engines.Speech->GetVolume(), 42);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->TimerText2Speech->isActive(); }, 2000));
        engines.Speech->Finish();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->TimerText2Speech->isActive(); }, 2000));
        EXPECT_EQ(dialog->labText2SpeechDuration->text(), "Duration: 00:00");
        // A text of only spaces counts as empty and disables Play.
        dialog->memoTextToSpeech->setPlainText(QStringLiteral("   "));
        EXPECT_FALSE(dialog->buttonPlayText->isEnabled());
        return TfrmVLDialogTemplate::mrCancel;
    });
    ConfigureAudioSettings(&audio);
}

// Play, and Play again while it speaks: the first run ends, the second is heard whole
// and "Duration" counts all of it.
TEST(AudioSettingsDevice, PlayedTwiceATextOfTwoSentencesIsHeardWholeAndTimed)
{
    // The test is skipped when no recorder or no audio output is available, because it checks the
    // sound that was actually played.
    const QString why = TSoundRecorder::Unavailable();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "no audio output device (start a sound server)";
    // Only the player is faked here. The speech entry is null, and the sound recorded below is
    // compared with what the Flite synthesizer makes of the same text.
    const TAudioDialogEngines previous =
            SetAudioDialogEngines({[] { return std::unique_ptr<IMediaPlayer>(new TFakeMediaPlayer); }, nullptr});
    // The guard restores the engines on every exit, including skips and failed assertions.
    const auto restore = qScopeGuard([&] { SetAudioDialogEngines(previous); });
    const QString text =
            QStringLiteral("This is the first sentence of the text. And this is the second sentence of the same text.");
    TToolTipAudio audio;
    audio.SetUsedAudioType(TUsedAudioType::UseTextToSpeech);
    audio.TextToSpeechContent()->SetText(text);
    bool available = false, restarted = false, finished = false;
    QString label;
    QByteArray heard;
    Answers answers([&](QDialog *d) {
        auto *dialog = dialogAs<TfrmVeltoraAudioSettings>(d);
        available = QTest::qWaitFor([&] { return dialog->buttonPlayText->isEnabled(); }, 5000);
        if (!available) return TfrmVLDialogTemplate::mrCancel;
        TSoundRecorder recorder;
        if (!recorder.Start()) return TfrmVLDialogTemplate::mrCancel;
        dialog->buttonPlayText->click();
        // Waits until speech has started, then lets about a second of the first run play before
        // Play is pressed again.
        if (QTest::qWaitFor([&] { return dialog->TimerText2Speech->isActive(); }, 10000)) QTest::qWait(1000);
        dialog->buttonPlayText->click();
        // The second run counts from 00:00: past 00:03 only once it has gone on that long.
        restarted = QTest::qWaitFor([&] { return dialog->labText2SpeechDuration->text().endsWith("00:03"); }, 15000);
        finished = restarted && QTest::qWaitFor([&] { return !dialog->TimerText2Speech->isActive(); }, 15000);
        label = dialog->labText2SpeechDuration->text();
        QTest::qWait(300);
        heard = recorder.Stop();
        return TfrmVLDialogTemplate::mrCancel;
    });
    ConfigureAudioSettings(&audio);
    if (!available) GTEST_SKIP() << "no speech synthesizer or no audio output device (start a sound server)";
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(finished);
    // The labels are compared as strings. Their fixed, zero-padded "Duration: MM:SS" form makes
    // string order match time order for times under an hour.
    EXPECT_GE(label, QStringLiteral("Duration: 00:04"));
    EXPECT_LE(label, QStringLiteral("Duration: 00:07"));
    // About a second of the first run and the whole second run.
    const double whole = TSoundRecorder::SecondsOfSound(TFliteSynthesizer::Synthesize(text));
    // The lower bound allows for three quarters of the whole text plus 0.4 s of the first run. The
    // upper bound leaves room for the whole text with a margin, plus the first second and the tail
    // of the recording.
    EXPECT_GE(TSoundRecorder::SecondsOfSound(heard), whole * 0.75 + 0.4);
    EXPECT_LE(TSoundRecorder::SecondsOfSound(heard), whole * 1.25 + 1.5);
}

// ---- animation -------------------------------------------------------------------------

TEST(AnimationSettings, PreviewStepsPerGrowFromSide)
{
    using S = TPreviewAnimationStep;
    // The inner size is the area minus the padding: width 200 - 10 - 30 = 160 and height 100 - 20
    // - 40 = 40. The steps below go from scale s0 to s1. For example, width goes from 40 to 160,
    // top goes from (100 - 40) - 25 = 35 to 20, left goes from 170 - 50 = 120 to 10, and topMiddle
    // goes from 10 - 25 = -15 to 20.
    const QSizeF area(200, 100);
    const QMarginsF pad(10, 20, 30, 40); // left, top, right, bottom
    const double s0 = 0.25, s1 = 1;
    const S width{S::Width, 160 * s0, 160 * s1}, height{S::Height, 40 * s0, 40 * s1};
    const S top{S::Top, (100 - 40) - 100 * s0, (100 + 20) - 100 * s1};
    const S topMiddle{S::Top, (50 - 40) - 100 * s0, 20 + (1 - s1) * 100};
    const S left{S::Left, (200 - 30) - 200 * s0, (200 + 10) - 200 * s1};
    const S leftMiddle{S::Left, (100 - 30) - 200 * s0, 10 + (1 - s1) * 200};
    const struct
    {
        int GrowFrom;
        // The order of Steps matters, because whole lists are compared.
        QList<S> Steps;
    } cases[] = {{0, {topMiddle, height, width}},
                 {1, {height, width}},
                 {2, {leftMiddle, height, width}},
                 {3, {height, left, width}},
                 {4, {topMiddle, left, height, width}},
                 {5, {top, left, height, width}},
                 {6, {top, leftMiddle, height, width}},
                 {7, {top, height, width}},
                 {-1, {width}},
                 {8, {width}}};
    for (const auto &c : cases)
        EXPECT_EQ(AnimationPreviewSteps(TTipAnimation::GrowFromTipPoint, c.GrowFrom, area, pad, s0, s1), c.Steps)
                << c.GrowFrom;
    // Fade-in is a single opacity step from s0 to s1, and no animation gives no steps.
    EXPECT_EQ(AnimationPreviewSteps(TTipAnimation::FadeIn, 3, area, pad, s0, s1), QList<S>({{S::Opacity, s0, s1}}));
    EXPECT_TRUE(AnimationPreviewSteps(TTipAnimation::None, 3, area, pad, s0, s1).isEmpty());
}

TEST(AnimationSettings, PercentBoxesAndThePreviewFollowTheControls)
{
    TToolTipAnimation animation;
    animation.SetAnimationType(TTipAnimation::GrowFromTipPoint);
    animation.SetStartValue(0.25f);
    // The spin box shows 0.29 as 29 even though 0.29f times 100 is just under 29.
    animation.SetStopValue(0.29f); // 28.999... in floats: shown rounded
    animation.SetDuration(1.5f);
    StudioAppSettings()->SetLastAnimationPreviewDirection(5);
    Answers answers([](QDialog *d) {
        auto *dialog = dialogAs<TfrmVeltoraAnimationSettings>(d);
        EXPECT_EQ(dialog->SpinBoxAnimationStartValue->value(), 25);
        EXPECT_EQ(dialog->SpinBoxAnimationStopValue->value(), 29);
        EXPECT_DOUBLE_EQ(dialog->SpinBoxAnimationDuration->value(), 1.5);
        EXPECT_EQ(dialog->ComboBoxGrowFrom->currentIndex(), 5);
        EXPECT_TRUE(dialog->ComboBoxGrowFrom->isEnabled());
        // Side 5 gives the four steps of case 5 in the table above.
        EXPECT_EQ(dialog->RunningPreview().size(), 4); // BottomRight: both positions, height, width
        dialog->SpinBoxAnimationStartValue->setValue(50);
        // Setting the spin box writes straight into the dialog's animation as a fraction: 50
        // becomes 0.5.
        EXPECT_FLOAT_EQ(dialog->TipAnimation()->StartValue(), 0.5f);
        // Index 1 is fade-in, which has no grow side, so the side combo and its label are disabled
        // and the preview becomes one opacity step.
        dialog->ComboBoxAnimation->setCurrentIndex(1);
        EXPECT_FALSE(dialog->ComboBoxGrowFrom->isEnabled());
        EXPECT_FALSE(dialog->LabelGrowFrom->isEnabled());
        const auto running = dialog->RunningPreview();
        EXPECT_EQ(running.size(), 1);
        EXPECT_EQ(running.value(0).Target, TPreviewAnimationStep::Opacity);
        dialog->ComboBoxAnimation->setCurrentIndex(0);
        EXPECT_TRUE(dialog->RunningPreview().isEmpty());
        dialog->ComboBoxGrowFrom->setCurrentIndex(2);
        return TfrmVLDialogTemplate::mrOK;
    });
    ASSERT_TRUE(ConfigureAnimationSettings(&animation, nullptr));
    EXPECT_EQ(animation.AnimationType(), TTipAnimation::None);
    EXPECT_FLOAT_EQ(animation.StartValue(), 0.5f);
    // A stop value that was never edited is not written back from its rounded percent.
    EXPECT_FLOAT_EQ(animation.StopValue(), 0.29f); // untouched: not rewritten as 0.28999
    // On OK the chosen side is remembered for the next preview.
    EXPECT_EQ(StudioAppSettings()->LastAnimationPreviewDirection(), 2);
}

TEST(AnimationSettings, CancelLeavesTheAnimationAndTheRememberedSide)
{
    TToolTipAnimation animation;
    animation.SetAnimationType(TTipAnimation::FadeIn);
    StudioAppSettings()->SetLastAnimationPreviewDirection(1);
    Answers answers([](QDialog *d) {
        auto *dialog = dialogAs<TfrmVeltoraAnimationSettings>(d);
        dialog->ComboBoxGrowFrom->setCurrentIndex(6);
        dialog->CheckBoxAnimationLoop->setChecked(true);
        dialog->ComboBoxAnimation->setCurrentIndex(2);
        return TfrmVLDialogTemplate::mrCancel;
    });
    // Cancel returns false and leaves the type, the loop flag and the remembered side as they
    // were.
    EXPECT_FALSE(ConfigureAnimationSettings(&animation, nullptr));
    EXPECT_EQ(animation.AnimationType(), TTipAnimation::FadeIn);
    EXPECT_FALSE(animation.Loop());
    EXPECT_EQ(StudioAppSettings()->LastAnimationPreviewDirection(), 1);
}

// ---- multi-resolution image editor ------------------------------------------------------

namespace {
QImage solid(int W, int H, QRgb Colour)
{
    QImage i(W, H, QImage::Format_ARGB32);
    i.fill(Colour);
    return i;
}

void addItem(TFixedMultiResBitmap &B, float Scale, const QImage &Image)
{
    TFixedBitmapItem *item = B.Add();
    item->SetScale(Scale);
    item->Bitmap()->SetImage(Image);
}

// Gives the scale labels in row order, so a test can check both the scales and where each row
// stands.
QStringList rowScales(TfrmVeltoraEditMultiResBmp *E)
{
    QStringList s;
    for (int i = 0; i < E->RowCount(); ++i) s << E->RowFrame(i)->labelScaleValue->text();
    return s;
}

// Gives the first row whose bitmap has the given width, or -1 when none has it.
int rowOfWidth(TfrmVeltoraEditMultiResBmp *E, int Width)
{
    for (int i = 0; i < E->RowCount(); ++i)
        if (E->RowFrame(i)->Item->Bitmap()->Width() == Width) return i;
    return -1;
}

// A real PNG of more pixels than the editor takes, small on disk (one bit a pixel).
QString hugePng()
{
    // That is 8200 x 8200 = 67,240,000 pixels. At one bit a pixel the PNG stays small on disk.
    QImage image(8200, 8200, QImage::Format_Mono);
    image.fill(0);
    const QString path = QDir(TestSupport::NewTempDir()).filePath(QStringLiteral("huge.png"));
    image.save(path);
    return path;
}
} // namespace

TEST(MultiResBitmapEditor, MarkingARowAs1xRescalesEveryRow)
{
    TFixedMultiResBitmap bitmap;
    addItem(bitmap, 1, solid(128, 128, 0xFFFF0000));
    addItem(bitmap, 0.5f, solid(64, 64, 0xFF00FF00));
    addItem(bitmap, 0.25f, solid(32, 32, 0xFF0000FF));
    QStringList before, after;
    Answers answers([&](QDialog *d) {
        auto *editor = dialogAs<TfrmVeltoraEditMultiResBmp>(d);
        before = rowScales(editor);
        // Marking the 64-pixel row as 1x divides every scale by its old 0.5, so 1 becomes 2, 0.5
        // becomes 1 and 0.25 becomes 0.5. The marked row then moves to the top.
        editor->RowFrame(rowOfWidth(editor, 64))->RadioBtnScalex1->setChecked(true);
        after = rowScales(editor);
        EXPECT_EQ(editor->ListBoxBitmapsList->currentRow(), rowOfWidth(editor, 64));
        EXPECT_TRUE(editor->RowFrame(rowOfWidth(editor, 64))->RadioBtnScalex1->isChecked());
        EXPECT_FALSE(editor->RowFrame(rowOfWidth(editor, 128))->RadioBtnScalex1->isChecked());
        EXPECT_EQ(editor->RowFrame(0)->ImageSize->text(), "64 x 64");
        // Clicking a radio button that is already checked must keep the 1x mark.
        editor->RowFrame(0)->RadioBtnScalex1->click(); // a click does not take the mark away
        EXPECT_TRUE(editor->RowFrame(0)->RadioBtnScalex1->isChecked());
        EXPECT_EQ(rowScales(editor), QStringList({"x 1.000", "x 2.000", "x 0.500"}));
        return TfrmVLDialogTemplate::mrOK;
    });
    ASSERT_TRUE(EditMultiResBitmap(&bitmap));
    EXPECT_EQ(before, QStringList({"x 1.000", "x 0.500", "x 0.250"}));
    EXPECT_EQ(after, QStringList({"x 1.000", "x 2.000", "x 0.500"})); // the 1x row first
    ASSERT_EQ(bitmap.Count(), 3);
    // After OK the rescaled items are written to the bitmap: the 128-pixel image now has scale 2
    // and the 32-pixel image has scale 0.5.
    EXPECT_EQ(bitmap.ItemByScale(2)->Bitmap()->Width(), 128);
    EXPECT_EQ(bitmap.ItemByScale(0.5f)->Bitmap()->Width(), 32);
}

TEST(MultiResBitmapEditor, ZeroWidthNeverDividesAndCollidingScalesAreAsked)
{
    TfrmVeltoraEditMultiResBmp editor;
    addItem(*editor.EditBitmap(), 1, solid(64, 64, 0xFFFF0000));
    addItem(*editor.EditBitmap(), 2, solid(64, 32, 0xFF00FF00));
    addItem(*editor.EditBitmap(), 3, solid(96, 96, 0xFF0000FF));
    editor.FillBitmapItems(editor.EditBitmap());
    // A zero width as the 1x size is refused and changes no scale.
    EXPECT_FALSE(editor.Set1xScaleBySize(QSize(0, 64)));
    EXPECT_EQ(rowScales(&editor), QStringList({"x 1.000", "x 2.000", "x 3.000"}));
    {
        Answers no([](QDialog *) { return 0; }, mrNo);
        // With 64 as 1x, the scales become width / 64: 64 and 64 give 1, and 96 gives 1.5. The two
        // items at 1 collide, so the user is asked. Answering No refuses the change and keeps all
        // three items.
        EXPECT_FALSE(editor.Set1xScaleBySize(QSize(64, 64)));
        ASSERT_EQ(no.Messages.size(), 1);
        EXPECT_TRUE(no.Messages[0].contains(QLatin1String("x 1.000"))) << no.Messages[0].toStdString();
        EXPECT_EQ(editor.EditBitmap()->Count(), 3);
    }
    Answers yes([](QDialog *) { return 0; }, mrYes);
    EXPECT_TRUE(editor.Set1xScaleBySize(QSize(64, 64)));
    EXPECT_EQ(rowScales(&editor), QStringList({"x 1.000", "x 1.500"}));
    // Answering Yes keeps one item per scale, and the 64 x 32 image, added after the 64 x 64 one,
    // is the one kept at scale 1.
    EXPECT_EQ(editor.EditBitmap()->ItemByScale(1)->Bitmap()->Height(), 32); // the one added last
}

TEST(MultiResBitmapEditor, RescalingKeepsThePicturesInHandOverTheirFiles)
{
    const QString changed = writeFile(QStringLiteral("changed.png"), QByteArray());
    const QString gone = writeFile(QStringLiteral("gone.png"), QByteArray());
    ASSERT_TRUE(solid(40, 40, 0xFF00FF00).save(changed));
    ASSERT_TRUE(solid(20, 20, 0xFF0000FF).save(gone));
    TfrmVeltoraEditMultiResBmp editor;
    // The plain answer 0 is never used here; only message boxes are expected, and Messages must
    // stay empty.
    Answers answers([](QDialog *) { return 0; }, mrOk);
    ASSERT_TRUE(editor.AddBitmapFromFile(changed));
    ASSERT_TRUE(editor.AddBitmapFromFile(gone));
    // The second file's scale comes from its width against the first: 20 / 40 = 0.5.
    EXPECT_EQ(rowScales(&editor), QStringList({"x 1.000", "x 0.500"}));
    EXPECT_EQ(editor.RowFrame(1)->FileNameEdit->text(), gone);
    ASSERT_TRUE(solid(400, 400, 0xFFFF0000).save(changed));
    ASSERT_TRUE(QFile::remove(gone));
    // Rescaling uses the pictures the editor already holds and does not read the files again. The
    // changed file does not replace the 40-pixel image, and the deleted one causes no message.
    ASSERT_TRUE(editor.Set1xScaleBySize(QSize(20, 20)));
    EXPECT_EQ(rowScales(&editor), QStringList({"x 1.000", "x 2.000"}));
    EXPECT_EQ(editor.EditBitmap()->ItemByScale(2)->Bitmap()->Width(), 40);
    EXPECT_EQ(editor.EditBitmap()->ItemByScale(2)->Bitmap()->Image().pixel(0, 0), 0xFF00FF00);
    // The row keeps its file name even though that file has been removed.
    EXPECT_EQ(editor.ItemFileName(editor.EditBitmap()->ItemByScale(1)), gone);
    EXPECT_TRUE(answers.Messages.isEmpty());
}

TEST(MultiResBitmapEditor, OnlyRegularImageFilesWithinThePixelLimitAreLoaded)
{
    const QString folder = TestSupport::NewTempDir();
    const QString fifo = QDir(folder).filePath(QStringLiteral("pipe.png"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString huge = hugePng();
    const QString text = writeFile(QStringLiteral("text.png"), "not a picture");
    TfrmVeltoraEditMultiResBmp editor;
    addItem(*editor.EditBitmap(), 1, solid(16, 16, 0xFFFF0000));
    editor.FillBitmapItems(editor.EditBitmap());
    // A folder, a pipe, a PNG over the pixel limit and a text file named .png must each be refused
    // with one message, leaving the 16-pixel image.
    for (const QString &path : {folder, fifo, huge, text}) {
        Answers answers([](QDialog *) { return 0; }, mrOk);
        EXPECT_FALSE(editor.UpdateItemBitmapFromFile(editor.ListBoxBitmapsList->item(0), path)) << path.toStdString();
        EXPECT_EQ(answers.Messages.size(), 1) << path.toStdString();
        EXPECT_EQ(editor.EditBitmap()->Items(0)->Bitmap()->Width(), 16) << path.toStdString();
    }
    QImage image;
    QString error;
    // The same check, called directly, reports why the oversized picture was refused.
    EXPECT_FALSE(LoadImageFileChecked(huge, image, &error));
    EXPECT_EQ(error, "the picture has too many pixels");

    // A name typed that names no file is kept and changes nothing else.
    editor.RowFrame(0)->FileNameEdit->setText(QDir(folder).filePath(QStringLiteral("missing.png")));
    // A typed name that names no file is stored as the item's file name, but the image and the
    // item count do not change.
    EXPECT_EQ(editor.ItemFileName(editor.EditBitmap()->Items(0)), QDir(folder).filePath(QStringLiteral("missing.png")));
    EXPECT_EQ(editor.EditBitmap()->Items(0)->Bitmap()->Width(), 16);
    EXPECT_EQ(editor.EditBitmap()->Count(), 1);
}

TEST(MultiResBitmapEditor, BuiltInImagesDeleteClearAndCancel)
{
    TFixedMultiResBitmap bitmap;
    addItem(bitmap, 1, solid(10, 10, 0xFFFF0000));
    Answers cancel([](QDialog *d) {
        auto *editor = dialogAs<TfrmVeltoraEditMultiResBmp>(d);
        EXPECT_EQ(editor->ListBoxRepoImages->count(), 6);
        editor->UseRepoImage(3);
        EXPECT_EQ(rowScales(editor), QStringList({"x 1.000", "x 2.000"}));
        return TfrmVLDialogTemplate::mrCancel;
    });
    // Cancel must leave the caller's bitmap as it was, even after a built-in image was used in the
    // editor.
    EXPECT_FALSE(EditMultiResBitmap(&bitmap));
    ASSERT_EQ(bitmap.Count(), 1);
    EXPECT_EQ(bitmap.Items(0)->Bitmap()->Width(), 10);

    TfrmVeltoraEditMultiResBmp editor;
    editor.UseRepoImage(0);
    editor.ListBoxBitmapsList->setCurrentRow(1);
    {
        Answers no([](QDialog *) { return 0; }, mrNo);
        // Deleting asks first, and answering No keeps both rows.
        editor.ActionBitmapItemDelete->trigger();
        EXPECT_EQ(no.Messages, QStringList{QStringLiteral("The selected image item will be deleted! Continue?")});
        EXPECT_EQ(editor.RowCount(), 2);
    }
    Answers yes([](QDialog *) { return 0; }, mrYes);
    editor.ActionBitmapItemDelete->trigger();
    EXPECT_EQ(editor.RowCount(), 1);
    EXPECT_EQ(editor.EditBitmap()->Count(), 1);
    // Clear empties both the rows and the bitmap, then disables itself while nothing is left.
    editor.ActionBitmapItemClear->trigger();
    EXPECT_EQ(editor.RowCount(), 0);
    EXPECT_EQ(editor.EditBitmap()->Count(), 0);
    EXPECT_FALSE(editor.ActionBitmapItemClear->isEnabled());
}

TEST(MultiResBitmapEditor, PastedPicturesAndTheInspectorRow)
{
    TTestToolTip tip;
    ASSERT_EQ(tip.Icons()->Count(), 0);
    // The inspector's dialog is looked up by its key and property name and run with a request that
    // names the tip and its property. On OK the edited icons are stored on the tip.
    const TPropertyDialog dialog = FindPropertyDialog(PropertyDialogKeys::MultiResBitmap, QStringLiteral("Icons"));
    ASSERT_TRUE(dialog);
    Answers answers([](QDialog *d) {
        auto *editor = dialogAs<TfrmVeltoraEditMultiResBmp>(d);
        // The first pasted picture takes scale 1, and the second gets 60 / 30 = 2. The newest row
        // becomes the current one and its preview is shown.
        editor->AddBitmapFromImage(solid(30, 20, 0xFF112233));
        editor->AddBitmapFromImage(solid(60, 40, 0xFF445566));
        EXPECT_EQ(rowScales(editor), QStringList({"x 1.000", "x 2.000"}));
        EXPECT_EQ(editor->ListBoxBitmapsList->currentRow(), 1);
        EXPECT_TRUE(editor->RectanglePreviewImage->isVisibleTo(editor));
        return TfrmVLDialogTemplate::mrOK;
    });
    TPropertyDialogRequest request;
    request.Owner = &tip;
    request.Prop = *GetPropInfo(&tip, QStringLiteral("Icons"));
    ASSERT_TRUE(dialog(request));
    ASSERT_EQ(tip.Icons()->Count(), 2);
    EXPECT_EQ(tip.Icons()->ItemByScale(2)->Bitmap()->Height(), 40);
}

// ---- the main window's commands ------------------------------------------------------------

TEST(TipMediaCommands, AudioAndAnimationOfTheSelectedTooltipAndTheProject)
{
    FakeEngines engines;
    RegisterVeltoraEngineClasses();
    TfrmVeltoraStudioMain w;
    // FormCreate is called before the window is used, and the design page is opened so its tooltip
    // list exists.
    w.FormCreate();
    w.SwitchToTab(TfrmVeltoraStudioMain::Page::Design, true);
    // With no tooltip selected, the audio command is disabled. Adding a tooltip selects it, which
    // enables both commands.
    EXPECT_FALSE(w.action(Command::SelectAudioForTip)->isEnabled());
    w.designPage()->tooltipList()->addNewTipClassToProject(
            GlobalRegisteredIntroClasses().ClassByName(QStringLiteral("Rectangular")));
    TBaseToolTipObject *tip = w.SelectedElement();
    ASSERT_TRUE(tip);
    EXPECT_TRUE(w.action(Command::SelectAudioForTip)->isEnabled());
    EXPECT_TRUE(w.action(Command::EditTipAnimation)->isEnabled());
    // Clearing the changed flag before each command shows that command's own effect: Cancel must
    // leave the flag clear, and OK must set it.
    w.SetProjectChanged(false);
    {
        Answers cancel([](QDialog *) { return TfrmVLDialogTemplate::mrCancel; });
        w.action(Command::SelectAudioForTip)->trigger();
        EXPECT_FALSE(w.ProjectChanged());
    }
    {
        Answers speak([](QDialog *d) {
            auto *dialog = dialogAs<TfrmVeltoraAudioSettings>(d);
            // Tab 2 is text to speech, which the checks below see as UseTextToSpeech on the tip.
            dialog->tabsAudioSource->setCurrentIndex(2);
            dialog->memoTextToSpeech->setPlainText(QStringLiteral("Click here"));
            return TfrmVLDialogTemplate::mrOK;
        });
        w.action(Command::SelectAudioForTip)->trigger();
    }
    EXPECT_EQ(tip->AudioContent()->UsedAudioType(), TUsedAudioType::UseTextToSpeech);
    EXPECT_EQ(tip->AudioContent()->TextToSpeechContent()->Text().trimmed(), "Click here");
    EXPECT_TRUE(w.ProjectChanged());
    // After OK, the tip's audio label names the source that was chosen.
    EXPECT_EQ(w.findChild<TElidedLabel *>(QStringLiteral("LabelTipAudio"))->FullText(), "TEXT");

    w.SetProjectChanged(false);
    {
        Answers fade([](QDialog *d) {
            dialogAs<TfrmVeltoraAnimationSettings>(d)->ComboBoxAnimation->setCurrentIndex(1);
            return TfrmVLDialogTemplate::mrOK;
        });
        w.action(Command::EditTipAnimation)->trigger();
    }
    EXPECT_EQ(tip->Animation()->AnimationType(), TTipAnimation::FadeIn);
    EXPECT_TRUE(w.ProjectChanged());
    EXPECT_EQ(w.findChild<TElidedLabel *>(QStringLiteral("LabelTipAnimation"))->FullText(), "Fade In");

    w.SetProjectChanged(false);
    {
        Answers loop([](QDialog *d) {
            dialogAs<TfrmVeltoraAudioSettings>(d)->ScrollBarVolume->setValue(25);
            return TfrmVLDialogTemplate::mrOK;
        });
        // The project's own audio goes through the same dialog, where a bar value of 25 is stored
        // as 0.25.
        w.action(Command::ProjectAudioSettings)->trigger();
    }
    EXPECT_FLOAT_EQ(w.CurrentProject->ProjectAudio()->Volume(), 0.25f);
    EXPECT_TRUE(w.ProjectChanged());
}
