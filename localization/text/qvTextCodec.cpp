/*
 * Turns stored bytes into text and back. qvDecodeText chooses UTF-8, UTF-16 LE or UTF-16 BE by a
 * byte-order mark, else tries strict UTF-8, else falls back to Latin-1, which maps any byte to a
 * character. The charset-taking wrappers ignore their charset and use that decoder or UTF-8.
 */
#include "text/qvTextCodec.h"

#include <QStringDecoder>

namespace {
bool isValidUtf8(const QByteArray &Bytes)
{
    // A stateless decoder checks Bytes as one whole input; hasError reports any invalid sequence,
    // so a lone byte above 0x7F sends the text to Latin-1.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(Bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}
} // namespace

QString qvDecodeUTF16LE(const QByteArray &Bytes)
{
    // Halving rounds down, so 5 bytes give 2 characters and index 2 * i + 1 stays inside the
    // array.
    QString text(Bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(Bytes.at(2 * i)) | (quint8(Bytes.at(2 * i + 1)) << 8)));
    return text;
}

QByteArray qvEncodeUTF16LE(const QString &Text)
{
    QByteArray bytes(Text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t u = Text.at(i).unicode();
        bytes[2 * i] = char(u & 0xFF);
        bytes[2 * i + 1] = char(u >> 8);
    }
    return bytes;
}

QString qvDecodeText(const QByteArray &Bytes)
{
    // Each byte-order mark is cut off before decoding, so it never appears as a character of the
    // text.
    if (Bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE")) return qvDecodeUTF16LE(Bytes.mid(2));
    if (Bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(Bytes.mid(2));
    }
    if (isValidUtf8(Bytes)) return QString::fromUtf8(Bytes);
    return QString::fromLatin1(Bytes);
}

QString AnsiStringToWideStringCP(const QByteArray &Text, quint8 Charset)
{
    Q_UNUSED(Charset);
    return qvDecodeText(Text);
}

QByteArray WideStringToAnsiStringCP(const QString &Text, quint8 Charset)
{
    Q_UNUSED(Charset);
    return Text.toUtf8();
}

QString qvUTF8Decode(const QByteArray &Text) { return QString::fromUtf8(Text); }
