#pragma once
// Reading files and streams that come from other people, whose size is not to be trusted.

#include <QByteArray>

#include <functional>

class QIODevice;

// Reads Device from its position to its end, or Limit + 1 bytes when it holds more (so
// that the caller sees it is too large), in pieces: memory follows what the device
// holds, where QIODevice::read(Limit + 1) takes the whole limit up front.
// OnRead, when given, is told the bytes read so far after every megabyte or so and at
// the end, for a progress bar over a long read.
QByteArray ReadAtMost(QIODevice &Device, qint64 Limit, const std::function<void(qint64 Done)> &OnRead = {});
