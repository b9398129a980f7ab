#pragma once
// Running the VeltoraPlayer program from a test: where it is, its key, and playable
// files made the way the compile service makes them.

#include "TestSupport.h"
#include "common/a_b.h"
#include "project/_VeltoraDesignProject.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>

namespace PlayerRun {
inline QString PlayerBin() { return qEnvironmentVariable("VELTORA_PLAYER_BIN"); }

inline QByteArray PlayerKey()
{
    QFile f(qEnvironmentVariable("VELTORA_PLAYER_KEY_FILE"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The project in the player format.
inline QByteArray ProjectText(TVeltoraDesignProject &Project)
{
    QByteArray text;
    QBuffer b(&text);
    b.open(QIODevice::WriteOnly);
    Project.WriteToPlayerFormatStream(&b);
    return text;
}

// Dir/tour.vlplay holding Inflated as the compile service writes it: zlib, then the
// cipher with the player's key.
inline QString WritePlayable(const QString &Dir, const QByteArray &Inflated)
{
    const QString path = Dir + "/tour.vlplay";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(EncString(TestSupport::Deflate(Inflated), PlayerKey(), "::"));
    return path;
}

// Polls Done until it holds; false after TimeoutMs.
inline bool WaitUntil(const std::function<bool()> &Done, int TimeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!Done()) {
        if (t.elapsed() > TimeoutMs) return false;
        QThread::msleep(50);
    }
    return true;
}
} // namespace PlayerRun
