#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Sound.h"

#include "CommonClasses/TextToSpeech/VL.TextToSpeech.Flite.h"
#include "rtl/LogCategories.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QThreadPool>
#include <cstring>
#include <mutex>

namespace {
constexpr qsizetype BytesPerMs = TFliteSynthesizer::SampleRate * 2 / 1000; // mono, 16-bit
} // namespace

// The samples of one text, shared by the worker that synthesizes them and the stream
// the output reads; either side may go first.
class TSpeechSamples
{
public:
    std::mutex Lock;
    QStringList Pieces;
    int NextPiece = 0;
    QByteArray Data;
    qsizetype ReadPos = 0;
    bool Synthesizing = false; // a worker runs or is queued
    bool Cancelled = false;

    qsizetype Buffered() const { return Data.size() - ReadPos; }
    bool AllSynthesized() const { return NextPiece >= Pieces.size(); }
    // True when a worker should be started; the caller starts it.
    bool ClaimRefill()
    {
        if (Synthesizing || Cancelled || AllSynthesized() || Buffered() >= TSpeechSound::RefillBelowMs * BytesPerMs)
            return false;
        Synthesizing = true;
        return true;
    }
};

// What the output reads: the samples as they come, then a little silence, then the end.
// While the worker is behind (a busy machine), silence keeps the output from running dry.
class TSpeechStream final : public QIODevice
{
public:
    TSpeechStream(std::shared_ptr<TSpeechSamples> Samples, std::function<void()> NeedMore)
        : FSamples(std::move(Samples)), FNeedMore(std::move(NeedMore))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    bool atEnd() const override { return FEnded; }
    qint64 bytesAvailable() const override { return FEnded ? 0 : BytesPerMs * 100; }

protected:
    qint64 readData(char *Out, qint64 MaxLen) override
    {
        if (FEnded || MaxLen <= 0) return 0;
        MaxLen &= ~qint64(1); // whole samples
        qint64 n = 0;
        bool finished = false, refill = false;
        {
            const std::lock_guard<std::mutex> guard(FSamples->Lock);
            n = qMin<qint64>(MaxLen, FSamples->Buffered());
            std::memcpy(Out, FSamples->Data.constData() + FSamples->ReadPos, size_t(n));
            FSamples->ReadPos += n;
            if (FSamples->ReadPos > 1024 * 1024) { // drop what was heard
                FSamples->Data.remove(0, FSamples->ReadPos);
                FSamples->ReadPos = 0;
            }
            finished = n == 0 && FSamples->AllSynthesized() && !FSamples->Synthesizing;
            refill = FSamples->ClaimRefill();
        }
        if (refill) FNeedMore();
        if (n > 0) return n;
        if (!finished) { // the worker is behind
            const qint64 gap = qMin<qint64>(MaxLen, 20 * BytesPerMs);
            std::memset(Out, 0, size_t(gap));
            return gap;
        }
        const qint64 tail = qMin<qint64>(MaxLen, FSilenceLeft);
        std::memset(Out, 0, size_t(tail));
        FSilenceLeft -= tail;
        if (tail == 0) FEnded = true;
        return tail;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    std::shared_ptr<TSpeechSamples> FSamples;
    std::function<void()> FNeedMore;
    qint64 FSilenceLeft = TSpeechSound::TrailingSilenceMs * BytesPerMs;
    bool FEnded = false;
};

TSpeechSound::TSpeechSound(const QString &Text, TNotify Started, TNotify Finished)
    : FText(Text), FStarted(std::move(Started)), FFinished(std::move(Finished)),
      FSamples(std::make_shared<TSpeechSamples>())
{}

TSpeechSound::~TSpeechSound() { Stop(); }

void TSpeechSound::Start()
{
    {
        const std::lock_guard<std::mutex> guard(FSamples->Lock);
        FSamples->Pieces = TFliteSynthesizer::SplitIntoChunks(FText);
        if (!FSamples->ClaimRefill()) {
            // Nothing to say: ended before it began, reported from the event loop as always.
            QMetaObject::invokeMethod(
                    this, [this] { finish(); }, Qt::QueuedConnection);
            return;
        }
    }
    synthesizeAhead();
}

void TSpeechSound::Stop()
{
    FDone = true;
    {
        const std::lock_guard<std::mutex> guard(FSamples->Lock);
        FSamples->Cancelled = true;
    }
    if (FSink) {
        FSink->disconnect(this);
        FSink->stop();
        FSink.reset();
    }
    FStream.reset();
}

void TSpeechSound::SetVolume(double Value)
{
    FVolume = qBound(0.0, Value, 1.0);
    if (FSink) FSink->setVolume(FVolume);
}

void TSpeechSound::synthesizeAhead()
{
    // The worker holds the samples, not this object; it reports back through the
    // application object, which outlives both, and only while this object is alive.
    QPointer<TSpeechSound> self(this);
    std::shared_ptr<TSpeechSamples> samples = FSamples;
    const auto reportBack = [self] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                    app,
                    [self] {
                        if (self) self->samplesArrived();
                    },
                    Qt::QueuedConnection);
    };
    QThreadPool::globalInstance()->start([samples, reportBack] {
        for (;;) {
            QString piece;
            {
                const std::lock_guard<std::mutex> guard(samples->Lock);
                if (samples->Cancelled || samples->AllSynthesized() || samples->Buffered() >= AheadMs * BytesPerMs) {
                    samples->Synthesizing = false;
                    break;
                }
                piece = samples->Pieces.at(samples->NextPiece++);
            }
            const QByteArray sound = TFliteSynthesizer::Synthesize(piece);
            {
                const std::lock_guard<std::mutex> guard(samples->Lock);
                samples->Data += sound;
            }
            reportBack();
        }
        reportBack(); // also when nothing came of it: the sound may then end
    });
}

void TSpeechSound::samplesArrived()
{
    if (FDone || FSink) return;
    bool ready = false, nothing = false;
    {
        const std::lock_guard<std::mutex> guard(FSamples->Lock);
        ready = FSamples->Buffered() > 0;
        nothing = !ready && FSamples->AllSynthesized() && !FSamples->Synthesizing;
    }
    if (nothing) {
        finish(); // the synthesizer made no sound of the text
        return;
    }
    if (!ready) return;

    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        qCWarning(lcSpeech, "No sound output: the speech is not played.");
        finish();
        return;
    }
    QAudioFormat format;
    format.setSampleRate(TFliteSynthesizer::SampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    FStream = std::make_unique<TSpeechStream>(FSamples, [this] { synthesizeAhead(); });
    FSink = std::make_unique<QAudioSink>(device, format);
    FSink->setVolume(FVolume);
    connect(FSink.get(), &QAudioSink::stateChanged, this, [this] { outputStateChanged(); });
    FSink->start(FStream.get());
    outputStateChanged();
}

void TSpeechSound::outputStateChanged()
{
    if (FDone || !FSink) return;
    switch (FSink->state()) {
    case QAudio::ActiveState:
        if (!FStartedSent) {
            FStartedSent = true;
            if (FStarted) FStarted();
        }
        break;
    case QAudio::IdleState:
        if (FStream && FStream->atEnd()) finish();
        break;
    case QAudio::StoppedState:
        if (FSink->error() != QAudio::NoError)
            qCWarning(lcSpeech, "The sound output failed (%d): the speech ends.", int(FSink->error()));
        finish();
        break;
    default: break;
    }
}

void TSpeechSound::finish()
{
    if (FDone) return;
    TNotify finished = std::move(FFinished);
    Stop();
    if (finished) finished(); // may delete this object
}
