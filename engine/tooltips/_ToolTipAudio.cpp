/*
 * Keeps a tooltip's sound either as Base64 text lines or as text to speak, and plays, loops and
 * stops it. A file plays through SetupAudioContentForPlaying, which decodes the lines into a
 * temporary file, loads it into the media player and keeps its name. The next setup,
 * StopPlayingAudio, AudioFileDuration or the destructor then deletes that file. PlayAudioContent
 * needs that setup first; while looping is on, it starts a timer that restarts the clip at its
 * end. The speech engine is created on first use and takes the same volume as a percent.
 */
#include "tooltips/_ToolTipAudio.h"

#include "common/_VeltoraUtils.h"
#include "rtl/FileWrite.h"
#include "rtl/TypInfo.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {
// ContentExt comes from the project file: only a plain extension may become part
// of a file name.
QString temporaryFileExtension(const QString &ContentExt)
{
    // For example, ".MP3" becomes "MP3", while "m p3" or a ten-character extension becomes "tmp".
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9]{1,8}")));
    QString ext = ContentExt;
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    return plain.match(ext).hasMatch() ? ext : QStringLiteral("tmp");
}
} // namespace

// The lists and the timer are children of this object, so they are freed with it.
TToolTipAudio::TToolTipAudio(QObject *parent)
    : TPersistent(parent), FContent(new TStringList(this)), FTextToSpeechContent(new TStringList(this)),
      FLoopAudioTimer(new QTimer(this))
{
    FLoopAudioTimer->setInterval(LoopCheckIntervalMs);
    connect(FLoopAudioTimer, &QTimer::timeout, this, &TToolTipAudio::LoopAudioTimer);
}

TToolTipAudio::~TToolTipAudio()
{
    // Deletes any file the last setup left behind; the media player is not touched.
    FLoopAudioTimer->stop();
    removeTemporaryFile();
}

void TToolTipAudio::Assign(const TPersistent *Source)
{
    if (qobject_cast<const TToolTipAudio *>(Source)) {
        CopyPublishedProperties(Source, this);
        return;
    }
    TPersistent::Assign(Source);
}

void TToolTipAudio::SetVolume(float v)
{
    // NaN leaves the volume unchanged; other values are clamped into 0..1, so 1.4 becomes 1.
    if (std::isnan(v)) return;
    FVolume = qBound(0.0f, v, 1.0f);
}

// Rounds to the nearest percent: 0.456 gives 46.
int TToolTipAudio::VolumePercent() const { return int(std::lround(FVolume * 100.0)); }

IgoTextToSpeechRef TToolTipAudio::TextToSpeech()
{
    // Made on first use: a project may hold thousands of tooltips, most never speak.
    if (!FTextToSpeech) FTextToSpeech = TgoTextToSpeech::Create();
    return FTextToSpeech;
}

// ---- playing -------------------------------------------------------------------------

void TToolTipAudio::PlayTooltipSpeechText()
{
    // Whitespace-only text and an unavailable engine both end the call without speaking.
    const QString text = FTextToSpeechContent->Text().trimmed();
    if (text.isEmpty()) return;
    IgoTextToSpeechRef engine = TextToSpeech();
    if (!engine->Available()) return;
    engine->SetVolume(quint16(VolumePercent()));
    engine->Speak(text);
}

QString TToolTipAudio::SetupAudioContentForPlaying()
{
    // Any missing piece yields an empty name, which AudioFileDuration treats as failure.
    if (FUsedAudioType != TUsedAudioType::UseAudioFile || !HasContent() || !FMediaPlayer) return QString();
    const auto data = DecodeBase64Lines(FContent->Lines());
    if (!data || data->isEmpty()) return QString();

    // Created exclusively with owner-only access, so no other user can place or
    // read the file under that name.
    QTemporaryFile file(
            QDir(QDir::tempPath())
                    .filePath(QStringLiteral("VeltoraAudio-XXXXXX.") + temporaryFileExtension(FContentExt)));
    if (!file.open() || file.write(*data) != data->size() || !file.flush()) return QString(); // removed with `file`
    // Past this point the file outlives `file`, and FTemporaryFile keeps its name for later
    // deletion.
    file.setAutoRemove(false);
    const QString name = file.fileName();
    file.close();

    FMediaPlayer->SetFileName(name);
    removeTemporaryFile(); // the previous one is no longer loaded
    FTemporaryFile = name;
    return name;
}

void TToolTipAudio::PlayAudioContent()
{
    switch (FUsedAudioType) {
    case TUsedAudioType::UseTextToSpeech: PlayTooltipSpeechText(); break;
    case TUsedAudioType::UseAudioFile:
        // Plays only media that is already loaded, for example by SetupAudioContentForPlaying;
        // nothing is loaded here.
        if (!FMediaPlayer || !FMediaPlayer->HasMedia()) break;
        FMediaPlayer->SetVolume(FVolume);
        FMediaPlayer->Play();
        // Only files loop; spoken text is played once.
        if (FLoopAudio) FLoopAudioTimer->start();
        break;
    case TUsedAudioType::UseNothing: break;
    }
}

void TToolTipAudio::StopPlayingAudio()
{
    FLoopAudioTimer->stop();
    if (FMediaPlayer && FMediaPlayer->HasMedia()) {
        FMediaPlayer->Stop();
        FMediaPlayer->Clear();
    }
    if (FTextToSpeech && FTextToSpeech->IsSpeaking()) FTextToSpeech->Stop();
    // The player is cleared before its file is deleted.
    removeTemporaryFile();
}

void TToolTipAudio::LoopAudioTimer()
{
    // The timer stops itself once looping, the file mode or the media is gone.
    if (!FLoopAudio || FUsedAudioType != TUsedAudioType::UseAudioFile || !FMediaPlayer || !FMediaPlayer->HasMedia()) {
        FLoopAudioTimer->stop();
        return;
    }
    const qint64 duration = FMediaPlayer->Duration();
    // A duration of 0 never restarts the clip; otherwise the clip restarts on the first check at
    // or past its end.
    if (duration > 0 && FMediaPlayer->CurrentTime() >= duration) {
        FMediaPlayer->SetCurrentTime(0);
        FMediaPlayer->Play();
    }
}

bool TToolTipAudio::LoopCheckActive() const { return FLoopAudioTimer->isActive(); }

void TToolTipAudio::removeTemporaryFile()
{
    if (FTemporaryFile.isEmpty()) return;
    SafeDeleteFile(FTemporaryFile);
    FTemporaryFile.clear();
}

// ---- content ---------------------------------------------------------------------------

void TToolTipAudio::ContentFromStream(QIODevice *Stream)
{
    const QStringList lines = EncodeBase64Lines(Stream->readAll());
    FContent->BeginUpdate();
    FContent->Clear();
    FContent->AddStrings(lines);
    FContent->EndUpdate();
}

void TToolTipAudio::StreamFromContent(QIODevice *Stream) const
{
    const auto data = DecodeBase64Lines(FContent->Lines());
    // Unlike SaveAudioToFile, bad Base64 or a short write throws instead of returning false.
    if (!data) throw EConvertError(QStringLiteral("Invalid Base64 data"));
    if (Stream->write(*data) != data->size()) throw EWriteError(QStringLiteral("Stream write error"));
}

bool TToolTipAudio::HasContent() const
{
    if (FUsedAudioType == TUsedAudioType::UseTextToSpeech) return !FTextToSpeechContent->Text().trimmed().isEmpty();
    return !FContent->Text().trimmed().isEmpty();
}

bool TToolTipAudio::SaveAudioToFile(const QString &FileName) const
{
    if (FContent->Text().trimmed().isEmpty()) return false;
    const auto data = DecodeBase64Lines(FContent->Lines());
    if (!data) return false;
    QSaveFile file(FileName);
    // A failed open or a short write never reaches CommitSaveFile, so QSaveFile discards its
    // partial output.
    return file.open(QIODevice::WriteOnly) && file.write(*data) == data->size() && CommitSaveFile(file);
}

int TToolTipAudio::AudioFileDuration()
{
    if (FUsedAudioType != TUsedAudioType::UseAudioFile || !HasContent()) return 0;
    // The player is kept aside because FMediaPlayer may change while waiting; only that same
    // player is cleared.
    IMediaPlayer *player = FMediaPlayer;
    if (SetupAudioContentForPlaying().isEmpty()) return 0;
    // Waiting processes events: this object may be freed meanwhile.
    QPointer<TToolTipAudio> self(this);
    const bool loaded = player->WaitForMedia(MediaLoadTimeoutMs);
    if (!self) return 0;
    const qint64 duration = loaded ? player->Duration() : 0;
    // The file was written only to learn the duration.
    if (FMediaPlayer == player) player->Clear();
    removeTemporaryFile();
    // The result is clamped into int: a negative duration gives 0, and one above the int maximum
    // gives that maximum.
    return int(qBound(qint64(0), duration, qint64(std::numeric_limits<int>::max())));
}
