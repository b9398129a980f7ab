#pragma once
// Listens to what the sound server plays: records the default output's monitor with
// parec, as 16 kHz mono 16-bit samples, so a test checks the sound itself and not only
// the events that claim it was made. parec writes into a file, never into a pipe: a
// test thread that waits for a program to end does not read a pipe, and a full pipe
// would stall parec and lose what the server played meanwhile.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class TSoundRecorder
{
public:
    static constexpr int Rate = 16000;

    // Why nothing can be recorded here (no parec, no sound server); empty when it can.
    static QString Unavailable();
    // Starts recording and returns once the first samples arrive; false on failure.
    bool Start();
    // Bytes recorded so far (samples arrive with a few milliseconds' delay).
    qint64 Recorded() const;
    // Stops and returns everything recorded.
    QByteArray Stop();

    // Seconds of 10 ms windows whose loudest sample exceeds the silence threshold,
    // of samples made at Scale of their full volume.
    static double SecondsOfSound(const QByteArray &Samples, double Scale = 1);
    // The offset in seconds just after the last loud window; 0 for silence.
    static double EndOfSound(const QByteArray &Samples, double Scale = 1);

private:
    QString filePath() const;
    QProcess FParec;
    QTemporaryDir FDir;
};
