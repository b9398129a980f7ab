/*
 * Declares the audio settings object whose published properties are what streaming and Assign
 * copy. The two string lists belong to the object and stay the same instances for its whole
 * lifetime, because their setters copy lines into them instead of replacing them.
 */
#pragma once
// The sound of a tooltip or of a whole scenario: an audio file kept inside the
// project as Base64 lines, or a text spoken by the speech synthesizer.

#include "_VeltoraEnums.h"
#include "rtl/Classes.h"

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
    explicit TToolTipAudio(QObject *parent = nullptr);
    void Assign(const TPersistent *Source) override;

    TStrings *Content() const { return FContent; }
    // Assign copies the lines of v into the owned list; v itself stays with the caller.
    void SetContent(TStrings *v) { FContent->Assign(v); }
    QString ContentExt() const { return FContentExt; }
    void SetContentExt(const QString &v) { FContentExt = v; }
    TStrings *TextToSpeechContent() const { return FTextToSpeechContent; }
    void SetTextToSpeechContent(TStrings *v) { FTextToSpeechContent->Assign(v); }
    TUsedAudioType UsedAudioType() const { return FUsedAudioType; }
    void SetUsedAudioType(TUsedAudioType v) { FUsedAudioType = v; }
    float Volume() const { return FVolume; }
    void SetVolume(float v) { FVolume = v; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &v) { FFileName = v; }
    bool LoopAudio() const { return FLoopAudio; }
    void SetLoopAudio(bool v) { FLoopAudio = v; }

private:
    TStrings *FContent;
    QString FContentExt;
    TStrings *FTextToSpeechContent;
    // With these defaults a fresh object plays nothing, at full volume, and does not loop.
    TUsedAudioType FUsedAudioType = TUsedAudioType::UseNothing;
    float FVolume = 1;
    QString FFileName;
    bool FLoopAudio = false;
};
