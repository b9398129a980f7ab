#pragma once
// The system's few network operations: publishing a player-format text to the
// compile service (which answers with a playable file), multipart and plain POSTs,
// a GET with custom headers, the update check against the version service, and
// the zlib compression used before publishing.
//
// Every request blocks the calling thread in a local event loop until the reply
// is complete, the connection fails, or nothing moved for the timeout. Replies are
// outside input: they are size-capped and checked before anyone stores them.

#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <atomic>

// The connection failed, timed out, or TLS refused the peer.
VELTORA_DECLARE_EXCEPTION(EHTTPRequestError, Exception)
// The compile service answered with something that is no playable file.
VELTORA_DECLARE_EXCEPTION(EPublishError, Exception)
VELTORA_DECLARE_EXCEPTION(ECompressionError, Exception)

// A reply larger than this is refused while it arrives.
constexpr qint64 kMaxWebReplySize = 256LL * 1024 * 1024;

// The web addresses and the request timeout that the program's settings name; empty
// (and 0) where they name none. The studio sets them from its settings file; the
// environment variables below come first.
struct TConfiguredWebSettings
{
    QString WebPagesAddress;
    QString ServiceAddress;
    int TimeoutMs = 0;
};
void SetConfiguredWebSettings(const TConfiguredWebSettings &Settings);
TConfiguredWebSettings ConfiguredWebSettings();

// The services' base address, ending in "/": $VELTORA_SERVICE_URL, else the configured
// service address (ConfiguredWebSettings()), else DefaultServiceBaseAddress. Only http
// and https addresses are taken. The default is our own compile service on this
// computer, at its default port: no outside host receives a scenario unless the user
// names one.
constexpr quint16 kDefaultServicePort = 47180;
extern const char *const DefaultServiceBaseAddress;
QString GetServiceBaseAddress();
QString GetCompileServiceAddress(); // base + "api/compile_script1_1.php"
QString GetVersionServiceAddress(); // base + "api/current_version.php"
// Milliseconds a request may go without any bytes moving: $VELTORA_WEB_TIMEOUT_MS,
// else the configured timeout, else 60000.
int GetWebRequestTimeout();
// Requests made on the calling thread from now on end with EHTTPRequestError soon
// after *Flag turns true (a background task abandoned by its owner); null stops
// watching. The flag must outlive the thread's requests.
void WatchWebRequestAbortFlag(const std::atomic_bool *Flag);

// Publishes a player-format text: UTF-8, zlib at level 9, posted to the compile
// service with "AppStudioVersion". Returns "" for a text of blanks only, the
// service's "ERROR: ..." text unchanged (for the caller to show), or a reply shaped
// like a playable file (for CreatePlayFile). EPublishError for an HTTP status
// other than 2xx, an empty reply or any other reply; EHTTPRequestError when the
// request fails.
QByteArray SendOurScript(const QString &ScriptText);

// Multipart POST: one text field per "name=value" line of Fields, in order, then
// "MAX_FILE_SIZE" and "ContentSize" (the size of the file part), then the content of
// Stream (from its start when it can seek) as the file part FieldName with the file
// name FileName. The stream stays the caller's. Returns the reply body whatever the
// HTTP status.
QByteArray SendStreamWithPost(const QString &URL, const QStringList &Fields, const QString &FileName,
                              const QString &FieldName, QIODevice *Stream);
// The same with the content of the file FileName; the form carries only the file's
// name, never its folder. EFileError when the file cannot be read.
QByteArray SendFileWithPost(const QString &URL, const QStringList &Fields, const QString &FileName,
                            const QString &FieldName);
// Multipart POST of Fields only; the body as text in the reply's character set.
QString PostURLContent(const QString &URL, const QStringList &Fields);
// GET with redirects followed (never from https to http), the user agent
// "Mozilla/3.0 (compatible; <application title>)" and one header per "name=value"
// line of Headers; the body as text in the reply's character set, whatever the
// HTTP status.
QString GetURLContent(const QString &URL, const QStringList &Headers = QStringList());

// Compresses Source from its position to its end into Dest at Level (-1 default,
// 0 to 9): window bits 31 (gzip wrapper) with GZip, else 15 (zlib wrapper). An empty
// source gives a valid empty stream. ECompressionError for a bad level or a Dest
// that takes less than all.
void ZLibCompressStream(QIODevice *Source, QIODevice *Dest, int Level, bool GZip);

// True for text shaped like a playable file: Base64, "::", Base64, "::", digits.
bool IsPlayableFileReply(const QByteArray &Reply);

// ---- update check -------------------------------------------------------------

// The version service's reply text.
QString GetVersionDetailsFromWeb();
// The value of "CurrentVersion" in Info's name=value lines (names compared without
// regard to letter case); "" when absent or not a dotted version of numbers, so a
// malformed reply counts as no information.
QString GetVersionStrFromWebInfo(const QString &Info);
// The date of "CurrentVersionDay", "CurrentVersionMonth" and "CurrentVersionYear"
// (1, 1 and 2021 for a missing or non-numeric value); an invalid QDate when the
// three form no calendar date.
QDate GetVersionDateFromWebInfo(const QString &Info);
// True when Info names a valid newer version than OwnVersion with a valid date;
// a malformed reply is no information and gives false.
bool WebInfoHasNewerVersion(const QString &Info, const QString &OwnVersion);
