#pragma once
// Reading files and streams that come from other people, whose size is not to be trusted.

#include <QByteArray>

class QIODevice;

// Reads Device from its position to its end, or Limit + 1 bytes when it holds more (so
// that the caller sees it is too large), in pieces: memory follows what the device
// holds, where QIODevice::read(Limit + 1) takes the whole limit up front.
QByteArray ReadAtMost(QIODevice &Device, qint64 Limit);
