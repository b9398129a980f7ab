/*
 * Reads DOCX-style zip archives from memory under fixed limits, and builds new archives in memory.
 * TZipReader opens the archive once in its constructor, checking the entry count there. Each Read
 * then checks one entry against the limit on a single entry and against the total still allowed,
 * which FInflated carries across calls. TZipWriter only collects name and byte pairs until Finish
 * writes them all into one in-memory archive and returns its bytes.
 */
#include "richtext/formats/ZipArchive.h"

#include "richtext/formats/RichTextFormatError.h"

#include "rtl/HugePages.h"

#include <zip.h>

namespace {
// Marked noreturn, so callers go on after a failed check without a return of their own.
[[noreturn]] void fail(const QString &What)
{
    throw ERichTextFormatError(QStringLiteral("The DOCX document cannot be read: %1.").arg(What));
}
} // namespace

// FData keeps the bytes alive for as long as the reader lives, because the buffer source refers to
// them without owning them (freep is 0).
TZipReader::TZipReader(const QByteArray &Data) : FData(Data)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(FData.constData(), zip_uint64_t(FData.size()), 0, &error);
    if (source) {
        FZip = zip_open_from_source(source, ZIP_RDONLY, &error);
        // When opening fails, the caller still owns the source and must free it; when it succeeds,
        // the archive owns it.
        if (!FZip) zip_source_free(source);
    }
    zip_error_fini(&error);
    if (!FZip) fail(QStringLiteral("it is no zip archive"));
    // The destructor does not run when the constructor throws, so the archive is discarded here
    // before failing.
    if (zip_get_num_entries(FZip, 0) > RichTextFormatLimits::MaxZipEntries) {
        zip_discard(FZip);
        FZip = nullptr;
        fail(QStringLiteral("it has too many entries"));
    }
}

TZipReader::~TZipReader()
{
    if (FZip) zip_discard(FZip);
}

bool TZipReader::Contains(const QString &Name) const
{
    return zip_name_locate(FZip, Name.toUtf8().constData(), 0) >= 0;
}

QByteArray TZipReader::Read(const QString &Name, bool Optional)
{
    const zip_int64_t index = zip_name_locate(FZip, Name.toUtf8().constData(), 0);
    if (index < 0) {
        if (Optional) return QByteArray();
        fail(QStringLiteral("\"%1\" is missing").arg(Name));
    }
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(FZip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        fail(QStringLiteral("\"%1\" is damaged").arg(Name));
    // The stated size is checked first, then what inflating really gives.
    const qint64 limit = qMin(RichTextFormatLimits::MaxZipEntrySize, RichTextFormatLimits::MaxZipTotalSize - FInflated);
    if (stat.size > zip_uint64_t(limit)) fail(QStringLiteral("\"%1\" inflates beyond the size allowed").arg(Name));
    zip_file_t *file = zip_fopen_index(FZip, zip_uint64_t(index), 0);
    if (!file) fail(QStringLiteral("\"%1\" cannot be opened").arg(Name));
    QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
    // A long document's text is tens of megabytes of markup: in small pages, first
    // touching it costs about as much as inflating it.
    AdviseHugePages(data.constData(), data.size());
    qint64 done = 0;
    bool ok = true;
    while (done < qint64(stat.size)) {
        const zip_int64_t n = zip_fread(file, data.data() + done, zip_uint64_t(qint64(stat.size) - done));
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    char extra;
    // Reading one more byte must give nothing; otherwise the entry holds more than its stated
    // size.
    if (ok && zip_fread(file, &extra, 1) != 0) ok = false; // more than it claims, or damaged
    zip_fclose(file);
    if (!ok) fail(QStringLiteral("\"%1\" is damaged").arg(Name));
    // Only entries read in full count toward the total.
    FInflated += done;
    return data;
}

void TZipWriter::Add(const QString &Name, const QByteArray &Data) { FEntries.append({Name, Data}); }

QByteArray TZipWriter::Finish() const
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty buffer source that libzip writes the new archive into.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (buffer) zip_source_free(buffer);
        throw ERichTextFormatError(QStringLiteral("The DOCX document cannot be made."));
    }
    // Keeps the buffer alive after zip_close or zip_discard, so its bytes can still be read back.
    zip_source_keep(buffer);
    bool ok = true;
    for (const auto &[name, data] : FEntries) {
        // Each entry refers to the bytes in FEntries without copying them, so those bytes must
        // stay as they are until zip_close.
        zip_source_t *entry = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        if (!entry || zip_file_add(archive, name.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8) < 0) {
            // An entry that zip_file_add refused still belongs to the caller.
            if (entry) zip_source_free(entry);
            ok = false;
            break;
        }
    }
    QByteArray out;
    if (!ok || zip_close(archive) != 0) {
        zip_discard(archive);
        // Drops the reference that zip_source_keep added.
        zip_source_free(buffer);
        throw ERichTextFormatError(QStringLiteral("The DOCX document cannot be made."));
    }
    if (zip_source_open(buffer) == 0) {
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        if (size > 0) {
            out.resize(qsizetype(size));
            if (zip_source_read(buffer, out.data(), zip_uint64_t(size)) != size) out.clear();
        }
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    // Also covers a read that failed or came up short, and an archive that wrote no bytes.
    if (out.isEmpty()) throw ERichTextFormatError(QStringLiteral("The DOCX document cannot be made."));
    return out;
}
