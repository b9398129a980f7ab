#pragma once
// The audio of one tooltip or the background audio of a project: no audio, an audio
// file kept inside the project, or a spoken text; with a preview of either, the
// volume and looping. The dialog edits a private copy and writes back only on OK.

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.h"
#include "app/_VeltoraDialogTemplate.h"

#include <functional>
#include <memory>

class IMediaPlayer;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class TToolTipAudio;
class TqvCustomLang;

class TfrmVeltoraAudioSettings final : public TfrmVLDialogTemplate
{
    Q_OBJECT
public:
    // The file dialog's filter with the file types in Lang's language (English without
    // Lang), entries counted from 1 as the settings keep them.
    static QString AudioFileFilter(TqvCustomLang *Lang);

    explicit TfrmVeltoraAudioSettings(QWidget *parent = nullptr);
    ~TfrmVeltoraAudioSettings() override;
    // The player and the speech engine (from the installed factories) and the
    // remembered filter entry; separate from construction so forms build offscreen.
    void FormCreate();

    // Fills the working copy and the controls from Source; no change handler writes
    // back meanwhile.
    void AudioToUI(const TToolTipAudio *Source);
    // Writes the working copy into Dest as OK does.
    void UIToAudio(TToolTipAudio *Dest) const;
    TToolTipAudio *Audio() const { return FAudio; }
    // The preview file of the last Play ("" before it); removed by the next Play, by
    // Stop and when the form goes.
    QString TmpAudioFile() const { return tmpAudioFile; }
    int FilterIndex() const { return FFilterIndex; }

    // Loads FileName as the audio content (as the Load button does once a file is
    // chosen); false with the reason shown when it cannot be read.
    bool LoadAudioFile(const QString &FileName);
    void RefreshContentInfo();
    void PlayAudio();
    void StopAudio();
    void PlayText();
    void TimerLoopAudioTimer();
    void TimerText2SpeechTimer();

    QTabWidget *tabsAudioSource;
    QLabel *labNoAudio, *labAudioName, *labAudioSize, *labAudioType, *labAudioDuration, *labPlayTime,
            *labText2SpeechDuration, *LabelVolume;
    QPushButton *buttonLoadAudio, *buttonClearAudio, *buttonPlayAudio, *buttonStopAudio, *buttonPlayText;
    QCheckBox *ckbLoopAudio;
    QWidget *layoutPlayTrackbar;
    QSlider *trackMediaPlay, *ScrollBarVolume;
    QPlainTextEdit *memoTextToSpeech;
    QTimer *TimerLoopAudio, *TimerText2Speech;

    // Closing: stops the previews and remembers the filter entry in the settings.
    void FormClose();

private:
    void tabChanged(int Index);
    void volumeChanged(int Value);
    void loadClicked();
    void clearClicked();
    void updateButtons();
    void speechAvailable();
    void speechStarted();
    void speechFinished();
    void showElapsedSpeech();

    TToolTipAudio *FAudio;
    std::unique_ptr<IMediaPlayer> FPlayer;
    IgoTextToSpeechRef FTextToSpeech;
    QString tmpAudioFile;
    bool Text2SpeechAvailable = false;
    qint64 Text2SpeechStartTimeMs = 0;
    int FFilterIndex = 1;
    bool FFilling = false;
};

// "hh:nn:ss" of a media position or duration in milliseconds.
QString AudioTimeText(qint64 Ms);
// "nn:ss" of an elapsed time in milliseconds (minutes counted past the hour).
QString SpeechElapsedText(qint64 Ms);
// The 1-based entry of a "Description|*.ext|..." filter whose pattern is "*" and the
// extension of FileName (without regard to letter case), or 0 when none matches.
int AudioFilterIndexForFile(const QString &Filter, const QString &FileName);

// Where the dialog gets its player and speech engine; tests install fakes.
struct TAudioDialogEngines
{
    std::function<std::unique_ptr<IMediaPlayer>()> MediaPlayer;
    std::function<IgoTextToSpeechRef()> TextToSpeech;
};
// Installs factories (empty ones restore the real player and synthesizer); returns the previous ones.
TAudioDialogEngines SetAudioDialogEngines(TAudioDialogEngines Engines);

// Edits Audio; true on OK (Audio then holds the result). Form, when given, is
// brought to the front afterwards.
bool ConfigureAudioSettings(TToolTipAudio *Audio, QWidget *Form = nullptr);
