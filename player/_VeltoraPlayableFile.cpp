#include "_VeltoraPlayableFile.h"

#include "common/a_b.h"
#include "project/_IntroPlayer.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <zlib.h>

#include <exception>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

void ZLibDecompressStream(QIODevice *Source, QIODevice *Dest, bool GZip, qint64 MaxSize)
{
    constexpr qint64 kPiece = 1048576;
    z_stream z{};
    if (inflateInit2(&z, GZip ? 31 : 15) != Z_OK)
        throw EPlayableFileError(QStringLiteral("The decompressor could not be initialized."));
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
        if (total > MaxSize)
            throw EPlayableFileError(QStringLiteral("The compressed data inflates beyond the allowed size."));
        if (Dest->write(out.constData(), produced) != produced)
            throw EPlayableFileError(QStringLiteral("The inflated data could not be written."));
        if (rc == Z_STREAM_END) return;
        needInput = rc == Z_BUF_ERROR || z.avail_out != 0;
    }
}

namespace {
// Inflates a zlib stream fed in pieces straight into one growing buffer.
class TInflater
{
public:
    TInflater(qint64 SizeHint, qint64 MaxSize) : FMaxSize(MaxSize)
    {
        if (inflateInit2(&FZ, 15) != Z_OK)
            throw EPlayableFileError(QStringLiteral("The decompressor could not be initialized."));
        // Pages the data does not reach are never touched, so a generous guess costs
        // address space only.
        FOut.resize(qsizetype(qBound<qint64>(65536, SizeHint, MaxSize + 1)));
        adviseHugePages();
    }
    ~TInflater() { inflateEnd(&FZ); }
    TInflater(const TInflater &) = delete;
    TInflater &operator=(const TInflater &) = delete;

    // Takes the next piece; false once the stream has ended.
    bool Feed(const char *Data, qsizetype Size)
    {
        FZ.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(Data));
        FZ.avail_in = uInt(Size);
        for (;;) {
            if (FTotal == FOut.size()) grow();
            if (FTotal + populateStep() / 2 > FPopulated) populate();
            const uInt room = uInt(qMin<qint64>(FOut.size() - FTotal, std::numeric_limits<uInt>::max()));
            FZ.next_out = reinterpret_cast<Bytef *>(FOut.data() + FTotal);
            FZ.avail_out = room;
            const int rc = inflate(&FZ, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw EPlayableFileError(QStringLiteral("The data is not a valid compressed stream."));
            FTotal += room - FZ.avail_out;
            if (FTotal > FMaxSize)
                throw EPlayableFileError(QStringLiteral("The compressed data inflates beyond the allowed size."));
            if (rc == Z_STREAM_END) {
                FEnded = true;
                return false;
            }
            // Room left over means the piece is used up; a full buffer may hold back more.
            if (FZ.avail_out > 0) return true;
        }
    }

    QByteArray Finish()
    {
        if (!FEnded) throw EPlayableFileError(QStringLiteral("The compressed data is truncated."));
        FOut.resize(qsizetype(FTotal));
        return std::move(FOut);
    }

private:
    // Up to one byte beyond the cap, which inflating into reports.
    void grow()
    {
        FOut.resize(qsizetype(qMin<qint64>(qint64(FOut.size()) * 2, FMaxSize + 1)));
        FPopulated = FTotal;
        adviseHugePages();
    }

    // Fresh pages are otherwise faulted in one at a time as inflate reaches them, and
    // on some machines a fault costs more than inflating the page: the pages just
    // ahead are asked for in one call. Advice only: a kernel without it faults as usual.
    // As many as a quarter of what is inflated so far, up to 1 MiB: the pages asked for
    // beyond the data's end then stay a small part of it, also for small files.
    qint64 populateStep() const { return qBound(qint64(65536), FTotal / 4, qint64(1048576)); }
    void populate()
    {
        const qint64 end = qMin<qint64>(FTotal + populateStep(), FOut.size());
#ifdef MADV_POPULATE_WRITE
        const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
        const quintptr from = quintptr(FOut.data() + FPopulated) & ~(page - 1);
        const quintptr to = quintptr(FOut.data() + end);
        if (to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE);
#endif
        FPopulated = end;
    }
    // Huge pages for the buffer's whole mapping, from its first page to its last:
    // advice on a part of it would split the mapping, and a split one cannot be moved
    // as the buffer grows (mremap fails), so each growth would copy the data.
    void adviseHugePages()
    {
#ifdef MADV_HUGEPAGE
        if (FOut.capacity() < 4 * 1048576) return;
        const quintptr page = quintptr(sysconf(_SC_PAGESIZE));
        const quintptr from = quintptr(FOut.constData()) & ~(page - 1);
        const quintptr to = (quintptr(FOut.constData()) + quintptr(FOut.capacity()) + page - 1) & ~(page - 1);
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
    }

    z_stream FZ{};
    QByteArray FOut;
    qint64 FTotal = 0, FPopulated = 0, FMaxSize;
    bool FEnded = false;
};
} // namespace

QByteArray PlayFileToData(const QString &FileName, const QByteArray &Base64Key)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    if (file.size() > kMaxPlayableFileSize)
        throw EPlayableFileError(QStringLiteral("The file \"%1\" is too large to be a playable file.").arg(FileName));
    // Read through a mapping where the file system allows one: no copy of the file.
    if (file.size() > 0) {
        if (uchar *mapped = file.map(0, file.size())) {
            const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size());
            return DecodePlayableData(bytes, Base64Key);
        }
    }
    return DecodePlayableData(file.readAll(), Base64Key);
}

QByteArray DecodePlayableData(const QByteArray &FileBytes, const QByteArray &Base64Key, qint64 MaxInflatedSize)
{
    // Player-format text compresses about ten times and the Base64 file is a third
    // larger than its data: room for twice that is reserved at once, so that the
    // buffer is not moved while it fills. Pages the data does not reach are never
    // touched and cost address space only.
    TInflater inflater(FileBytes.size() * 16, MaxInflatedSize);
    // Errors of inflation wait until the whole text is checked: a file that is not a
    // valid cipher text reports that first.
    std::exception_ptr inflateError;
    DecStringPieces(FileBytes, Base64Key, "::", [&](const char *Data, qsizetype Size) {
        try {
            return inflater.Feed(Data, Size);
        } catch (const EPlayableFileError &) {
            inflateError = std::current_exception();
            return false;
        }
    });
    if (inflateError) std::rethrow_exception(inflateError);
    return inflater.Finish();
}

std::optional<QByteArray> ExtractPlayerFormatText(QByteArray Data)
{
    static const QByteArray marker("-!-");
    const qsizetype first = Data.indexOf(marker);
    if (first < 0) return std::nullopt;
    const qsizetype start = first + marker.size();
    const qsizetype second = Data.indexOf(marker, start);
    if (second < 0) return std::nullopt;
    // Removing from the front only moves where the bytes begin.
    Data.truncate(second);
    Data.remove(0, start);
    return Data;
}

int PlayFile(const QString &FileName, const QByteArray &Base64Key, const TPlayableProgressEvent &OnProgress,
             QWidget *Form)
{
    TVeltoraDesignProject project;
    {
        const auto text = ExtractPlayerFormatText(PlayFileToData(FileName, Base64Key));
        if (!text) throw EPlayableFileError(QStringLiteral("The file \"%1\" holds no scenario.").arg(FileName));
        // The project's reader takes the buffer's bytes as they are: the text is held
        // once, and not during playback.
        QBuffer stream;
        stream.setData(*text);
        stream.open(QIODevice::ReadOnly);
        project.ReadFromPlayerFormatStream(&stream);
    }
    project.PlayingFileLocation = QFileInfo(FileName).absolutePath() + QLatin1Char('/');
    // The file comes from elsewhere: it must not choose where its log is written.
    project.RestrictLogToPlayingFolder = true;
    TIntroPlayer::PlayProjectProj(&project, OnProgress, Form);
    return project.GetTipsCount();
}
