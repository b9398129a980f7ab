#pragma once
// A playable file, outermost layer first: the encrypted text of the cipher
// ("::"-separated), a zlib stream, and the inflated data holding the player-format
// text of the project between two "-!-" markers.

#include "project/_VeltoraDesignProject.h"
#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QIODevice>
#include <functional>
#include <optional>

VELTORA_DECLARE_EXCEPTION(EPlayableFileError, Exception)

// Caps for files that come from other people. The inflated data may be as large as the
// largest player-format text read, which compresses about ten times.
constexpr qint64 kMaxPlayableFileSize = 256LL * 1024 * 1024;
constexpr qint64 kMaxInflatedSize = kMaxPlayerFormatSize;

// Inflates Source from its position into Dest, in pieces of 1 MiB: window bits 31
// (gzip wrapper) with GZip, else 15 (zlib wrapper). EPlayableFileError for data that
// does not inflate, a truncated stream, or more than MaxSize inflated bytes.
void ZLibDecompressStream(QIODevice *Source, QIODevice *Dest, bool GZip, qint64 MaxSize = kMaxInflatedSize);

// Reads, decrypts with Base64Key and inflates a playable file: its layer 3.
QByteArray PlayFileToData(const QString &FileName, const QByteArray &Base64Key);
// The same for the file's bytes; MaxInflatedSize caps the inflated data.
QByteArray DecodePlayableData(const QByteArray &FileBytes, const QByteArray &Base64Key,
                              qint64 MaxInflatedSize = kMaxInflatedSize);

// The text between the first "-!-" and the next one; nothing when either is missing.
// Data handed over (moved) is cut in place, without a copy.
std::optional<QByteArray> ExtractPlayerFormatText(QByteArray Data);

class QWidget;
// Called before each tooltip; setting Cancel ends the playback.
using TPlayableProgressEvent = std::function<void(int Index, int Count, bool &Cancel)>;

// Reads the playable file, plays the project between its markers and returns when the
// scenario has ended. The project may write its log only inside the file's folder.
// EPlayableFileError when the data holds no project between two markers; errors of
// reading, decrypting, inflating and of the project text propagate. Returns how many
// tooltips the project held.
int PlayFile(const QString &FileName, const QByteArray &Base64Key, const TPlayableProgressEvent &OnProgress,
             QWidget *Form);
