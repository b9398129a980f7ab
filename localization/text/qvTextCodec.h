#pragma once
// The one text decoder of the translation engine: a byte-order mark decides, else
// valid UTF-8, else an 8-bit fallback (Latin-1). The "default 8-bit code page" of
// stored translations and QVL files is UTF-8 here; the per-language charset byte that
// older data carries is accepted but every language uses that same code page.

#include <QByteArray>
#include <QString>

QString qvDecodeText(const QByteArray &Bytes);
// UTF-16 little-endian code units (an odd last byte is ignored).
QString qvDecodeUTF16LE(const QByteArray &Bytes);
QByteArray qvEncodeUTF16LE(const QString &Text);

// 8-bit text <-> 16-bit text in a language's charset.
QString AnsiStringToWideStringCP(const QByteArray &Text, quint8 Charset);
QByteArray WideStringToAnsiStringCP(const QString &Text, quint8 Charset);
QString qvUTF8Decode(const QByteArray &Text);
