#include "_VeltoraPlayableFile.h"

#include "common/a_b.h"
#include "project/_IntroPlayer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <zlib.h>

void ZLibDecompressStream(QIODevice *Source, QIODevice *Dest, bool GZip, qint64 MaxSize)
{
    constexpr qint64 kPiece = 1048576;
    z_stream z{};
    if (inflateInit2(&z, GZip ? 31 : 15) != Z_OK) throw EPlayableFileError(QStringLiteral("The decompressor could not be initialized."));
    struct End
    {
        z_stream *z;
        ~End() { inflateEnd(z); }
    } end{&z};

    QByteArray in, out(kPiece, Qt::Uninitialized);
    qint64 total = 0;
    bool needInput = true; // false while inflate may still hold output for a full buffer
    for (;;) {
        if (z.avail_in == 0 && needInput) {
            in = Source->read(kPiece);
            if (in.isEmpty()) throw EPlayableFileError(QStringLiteral("The compressed data is truncated."));
            z.next_in = reinterpret_cast<Bytef *>(in.data());
            z.avail_in = uInt(in.size());
        }
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
            throw EPlayableFileError(QStringLiteral("The data is not a valid compressed stream."));
        const qint64 produced = out.size() - z.avail_out;
        total += produced;
        if (total > MaxSize) throw EPlayableFileError(QStringLiteral("The compressed data inflates beyond the allowed size."));
        if (Dest->write(out.constData(), produced) != produced)
            throw EPlayableFileError(QStringLiteral("The inflated data could not be written."));
        if (rc == Z_STREAM_END) return;
        needInput = rc == Z_BUF_ERROR || z.avail_out != 0;
    }
}

QByteArray PlayFileToData(const QString &FileName, const QByteArray &Base64Key)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    if (file.size() > kMaxPlayableFileSize)
        throw EPlayableFileError(QStringLiteral("The file \"%1\" is too large to be a playable file.").arg(FileName));
    return DecodePlayableData(file.readAll(), Base64Key);
}

QByteArray DecodePlayableData(const QByteArray &FileBytes, const QByteArray &Base64Key)
{
    const QByteArray plain = DecString(FileBytes, Base64Key, "::");
    QBuffer source;
    source.setData(plain);
    source.open(QIODevice::ReadOnly);
    QByteArray inflated;
    QBuffer dest(&inflated);
    dest.open(QIODevice::WriteOnly);
    ZLibDecompressStream(&source, &dest, false);
    return inflated;
}

std::optional<QByteArray> ExtractPlayerFormatText(const QByteArray &Data)
{
    static const QByteArray marker("-!-");
    const qsizetype first = Data.indexOf(marker);
    if (first < 0) return std::nullopt;
    const qsizetype start = first + marker.size();
    const qsizetype second = Data.indexOf(marker, start);
    if (second < 0) return std::nullopt;
    return Data.mid(start, second - start);
}

void PlayFile(const QString &FileName, const QByteArray &Base64Key, const TPlayableProgressEvent &OnProgress,
              QWidget *Form)
{
    const auto text = ExtractPlayerFormatText(PlayFileToData(FileName, Base64Key));
    if (!text) throw EPlayableFileError(QStringLiteral("The file \"%1\" holds no scenario.").arg(FileName));
    QBuffer stream;
    stream.setData(*text);
    stream.open(QIODevice::ReadOnly);
    TVeltoraDesignProject project;
    project.ReadFromPlayerFormatStream(&stream);
    project.PlayingFileLocation = QFileInfo(FileName).absolutePath() + QLatin1Char('/');
    // The file comes from elsewhere: it must not choose where its log is written.
    project.RestrictLogToPlayingFolder = true;
    TIntroPlayer::PlayProjectProj(&project, OnProgress, Form);
}
