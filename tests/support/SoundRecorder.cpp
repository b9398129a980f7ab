/*
 * Records what the sound server plays through a parec child process that writes raw samples into a
 * file in a private temporary folder, then measures loudness in 10 ms windows. Unavailable checks
 * that parec exists and a server answers, Start launches parec and waits until the file grows, and
 * Stop ends parec and reads the file back. SecondsOfSound and EndOfSound share one window scan
 * over the bytes Stop returns. Stop reads the file of the latest Start, so it belongs after a
 * Start.
 */
#include "SoundRecorder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>

namespace {
// 16000 / 100 gives 160 samples per window, each window 10 ms.
constexpr int WindowSamples = TSoundRecorder::Rate / 100;
// Loud enough to be speech or a tone at full volume; the null sink's silence is 0.
constexpr int Threshold = 300;

// Calls Each with the first sample index of every full window whose loudest sample exceeds the
// threshold scaled by Scale. A trailing partial window is skipped. With Scale 0.5 the threshold is
// 150, so a window peaking at 200 counts.
template <typename F>
void forEachLoudWindow(const QByteArray &Samples, double Scale, F &&Each)
{
    const auto *s = reinterpret_cast<const qint16 *>(Samples.constData());
    // Two bytes make one sample, so 320 bytes give 320 / 2 = 160 samples, one window.
    const qsizetype n = Samples.size() / 2;
    const int threshold = int(Threshold * Scale);
    for (qsizetype w = 0; w + WindowSamples <= n; w += WindowSamples) {
        int peak = 0;
        // Converting to int before std::abs lets -32768 become 32768 instead of overflowing 16
        // bits.
        for (qsizetype i = w; i < w + WindowSamples; ++i) peak = std::max(peak, std::abs(int(s[i])));
        if (peak > threshold) Each(w);
    }
}
} // namespace

QString TSoundRecorder::Unavailable()
{
    if (QStandardPaths::findExecutable(QStringLiteral("parec")).isEmpty())
        return QStringLiteral("parec is not installed (pulseaudio-utils)");
    QProcess info;
    info.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    // pactl exits with 0 only after a sound server answered; the 5 s limit keeps a hanging pactl
    // from stalling the test.
    if (!info.waitForFinished(5000) || info.exitStatus() != QProcess::NormalExit || info.exitCode() != 0)
        return QStringLiteral("no sound server answers (./test.sh starts one with a null sink)");
    return QString();
}

QString TSoundRecorder::filePath() const { return FDir.filePath(QStringLiteral("recorded.raw")); }

bool TSoundRecorder::Start()
{
    // Without the temporary folder there is no file for parec to write into.
    if (!FDir.isValid()) return false;
    // Stop leaves the file in place, so a second Start would otherwise see the old bytes and
    // return at once.
    QFile::remove(filePath());
    FParec.start(QStringLiteral("parec"),
                 {QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--format=s16le"),
                  QStringLiteral("--rate=16000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20"),
                  QStringLiteral("--raw"), filePath()});
    if (!FParec.waitForStarted(5000)) return false;
    QElapsedTimer waited;
    waited.start();
    while (Recorded() == 0 && waited.elapsed() < 5000 && FParec.state() == QProcess::Running) QThread::msleep(10);
    // Only true once bytes arrived; false when parec exited or 5 s passed with the file still
    // empty.
    return Recorded() > 0;
}

qint64 TSoundRecorder::Recorded() const { return QFileInfo(filePath()).size(); }

QByteArray TSoundRecorder::Stop()
{
    // Asks parec to end first so it can write what it holds; kill follows only when it is still
    // running after 3 s.
    FParec.terminate();
    if (!FParec.waitForFinished(3000)) {
        FParec.kill();
        FParec.waitForFinished();
    }
    QFile file(filePath());
    QByteArray data = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    // Clearing the lowest bit keeps whole 2-byte samples: 321 bytes become 320.
    data.truncate(data.size() & ~qsizetype(1));
    return data;
}

double TSoundRecorder::SecondsOfSound(const QByteArray &Samples, double Scale)
{
    int windows = 0;
    forEachLoudWindow(Samples, Scale, [&](qsizetype) { ++windows; });
    // Each loud window is 10 ms, so 37 windows give 0.37 s.
    return windows / 100.0;
}

double TSoundRecorder::EndOfSound(const QByteArray &Samples, double Scale)
{
    // Starting one window before 0 makes silence give (-160 + 160) / 16000 = 0. A last loud window
    // at sample 3200 gives (3200 + 160) / 16000 = 0.21 s.
    qsizetype last = -WindowSamples;
    forEachLoudWindow(Samples, Scale, [&](qsizetype At) { last = At; });
    return double(last + WindowSamples) / Rate;
}
