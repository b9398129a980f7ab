#pragma once
// The sound of a tooltip or of a whole scenario: an audio file kept inside the
// project as Base64 lines, or a text spoken by the speech synthesizer.
//
// One display: the owner calls SetupAudioContentForPlaying (keeping the returned
// temporary file name), PlayAudioContent, and when the display ends
// StopPlayingAudio and deletes that file.

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.h"
#include "common/MediaPlayer.h"
#include "common/_VeltoraEnums.h"
#include "rtl/Classes.h"

class QIODevice;
class QTimer;

class TToolTipAudio : public TPersistent
{
    Q_OBJECT
    Q_PROPERTY(TStrings *Content READ Content WRITE SetContent)
    Q_PROPERTY(QString ContentExt READ ContentExt WRITE SetContentExt)
    Q_PROPERTY(TStrings *TextToSpeechContent READ TextToSpeechContent WRITE SetTextToSpeechContent)
    Q_PROPERTY(TUsedAudioType UsedAudioType READ UsedAudioType WRITE SetUsedAudioType)
    Q_PROPERTY(float Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool LoopAudio READ LoopAudio WRITE SetLoopAudio)
public:
    static constexpr int LoopCheckIntervalMs = 100;
    // How long AudioFileDuration waits for the media to load.
    static constexpr int MediaLoadTimeoutMs = 5000;

    explicit TToolTipAudio(QObject *parent = nullptr);
    ~TToolTipAudio() override;
    void Assign(const TPersistent *Source) override;

    TStrings *Content() const { return FContent; }
    void SetContent(TStrings *v) { FContent->Assign(v); }
    QString ContentExt() const { return FContentExt; }
    void SetContentExt(const QString &v) { FContentExt = v; }
    TStrings *TextToSpeechContent() const { return FTextToSpeechContent; }
    void SetTextToSpeechContent(TStrings *v) { FTextToSpeechContent->Assign(v); }
    TUsedAudioType UsedAudioType() const { return FUsedAudioType; }
    void SetUsedAudioType(TUsedAudioType v) { FUsedAudioType = v; }
    // 0 to 1; values outside are clamped, a value that is not a number is ignored.
    float Volume() const { return FVolume; }
    void SetVolume(float v);
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &v) { FFileName = v; }
    bool LoopAudio() const { return FLoopAudio; }
    void SetLoopAudio(bool v) { FLoopAudio = v; }

    // The player of the owning tooltip or project; not owned, absent until set.
    IMediaPlayer *MediaPlayer() const { return FMediaPlayer; }
    void SetMediaPlayer(IMediaPlayer *Player) { FMediaPlayer = Player; }
    // The speech engine; made on first use unless one was set.
    IgoTextToSpeechRef TextToSpeech();
    void SetTextToSpeech(IgoTextToSpeechRef Engine) { FTextToSpeech = std::move(Engine); }

    // Volume as a percentage of the speech engine, rounded to the nearest integer.
    int VolumePercent() const;

    // Speaks the speech text at the audio's volume (nothing for a blank text).
    virtual void PlayTooltipSpeechText();
    // For an audio file with content and a player: writes the content to a new
    // temporary file, loads it into the player and returns its name; "" otherwise.
    // The file is removed by StopPlayingAudio at the latest.
    virtual QString SetupAudioContentForPlaying();
    // Speaks the text, or plays the loaded audio file (looping when asked).
    virtual void PlayAudioContent();
    // Stops the player and clears its media, stops speaking, ends the loop check
    // and removes the temporary file.
    virtual void StopPlayingAudio();

    // Content := the Base64 lines of Stream's bytes from its position to its end.
    void ContentFromStream(QIODevice *Stream);
    // Writes the decoded content to Stream. EConvertError when the content is not
    // Base64, EWriteError when Stream takes less than all.
    void StreamFromContent(QIODevice *Stream) const;
    // The speech text (for UseTextToSpeech) or the Base64 text is not blank.
    bool HasContent() const;
    // Writes the decoded content as the whole file (atomically); false without
    // content, for content that is not Base64, or when writing fails.
    bool SaveAudioToFile(const QString &FileName) const;
    // Duration of the audio file in whole milliseconds; 0 without an audio file
    // content, a player, or when the media does not load. Leaves the player empty.
    int AudioFileDuration();
    // The loop check (run every 100 ms while looping): an audio file that has played
    // to its end starts again from the beginning. It ends itself once looping is off
    // or nothing is loaded.
    void LoopAudioTimer();
    bool LoopCheckActive() const;

private:
    void removeTemporaryFile();

    TStrings *FContent;
    QString FContentExt;
    TStrings *FTextToSpeechContent;
    TUsedAudioType FUsedAudioType = TUsedAudioType::UseNothing;
    float FVolume = 1;
    QString FFileName;
    bool FLoopAudio = false;

    IMediaPlayer *FMediaPlayer = nullptr;
    IgoTextToSpeechRef FTextToSpeech;
    QTimer *FLoopAudioTimer;
    QString FTemporaryFile; // written by SetupAudioContentForPlaying, removed by this object
};
