/*
 * Carries out the blocking HTTP work for publishing, form posts, GETs and the update check, plus
 * the zlib compression used before publishing. Each request is built by newRequest, which accepts
 * only http and https addresses. It is then handed to runRequest, which waits in a local event
 * loop and turns failures, idle time-outs, oversized replies and abandonment into
 * EHTTPRequestError. The web settings live in one mutex-guarded global shared by all threads,
 * while the abort flag belongs to each thread and is read when a request starts. SendOurScript
 * compresses the text, posts it through postForm and then checks the reply's shape with
 * IsPlayableFileReply.
 */
#include "common/_VeltoraWebRequests.h"

#include "common/_VeltoraUtils.h"
#include "common/qvPlatformExtensions.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHttpMultiPart>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QStringDecoder>
#include <QTimer>
#include <zlib.h>

// The port written here must equal kDefaultServicePort; the static_assert below stops the build if
// that constant changes alone, so both are edited together.
const char *const DefaultServiceBaseAddress = "http://127.0.0.1:47180/";

namespace {
// Set on the main thread, read by requests on any thread.
QMutex gConfiguredWebSettingsMutex;
// Copied whole under the mutex in both directions, so a reader never sees addresses and a timeout
// from two different settings.
TConfiguredWebSettings gConfiguredWebSettings;
} // namespace

void SetConfiguredWebSettings(const TConfiguredWebSettings &Settings)
{
    const QMutexLocker lock(&gConfiguredWebSettingsMutex);
    gConfiguredWebSettings = Settings;
}

TConfiguredWebSettings ConfiguredWebSettings()
{
    const QMutexLocker lock(&gConfiguredWebSettingsMutex);
    // Returns a copy, so callers read the fields without holding the lock.
    return gConfiguredWebSettings;
}
static_assert(kDefaultServicePort == 47180, "DefaultServiceBaseAddress names the default port");

QString GetServiceBaseAddress()
{
    // Read again on every call, so a later SetConfiguredWebSettings applies to the next request.
    return ReadBaseAddressSetting("VELTORA_SERVICE_URL", ConfiguredWebSettings().ServiceAddress,
                                  DefaultServiceBaseAddress);
}

QString GetCompileServiceAddress() { return GetServiceBaseAddress() + QStringLiteral("api/compile_script1_1.php"); }
QString GetVersionServiceAddress() { return GetServiceBaseAddress() + QStringLiteral("api/current_version.php"); }

int GetWebRequestTimeout()
{
    constexpr int kDefault = 60000;
    // A missing, non-numeric, zero or negative value counts as unset: VELTORA_WEB_TIMEOUT_MS=0
    // falls through to the configured TimeoutMs, and a configured 0 falls through to 60000.
    auto valid = [](const std::optional<int> &ms) { return ms && *ms > 0; };
    std::optional<int> ms = TryStrToInt(qEnvironmentVariable("VELTORA_WEB_TIMEOUT_MS"));
    if (!valid(ms)) ms = ConfiguredWebSettings().TimeoutMs;
    return valid(ms) ? *ms : kDefault;
}

namespace {
// Per thread, so a flag set for one background task never aborts requests made on another thread;
// runRequest only reads it and never owns it.
thread_local const std::atomic_bool *tAbortFlag = nullptr;
} // namespace

void WatchWebRequestAbortFlag(const std::atomic_bool *Flag) { tAbortFlag = Flag; }

namespace {
struct THttpResult
{
    // Stays 0 when the reply carries no HTTP status attribute, because an invalid QVariant
    // converts to 0.
    int Status = 0;
    QByteArray Body;
    QByteArray ContentType;
};

// Errors Qt reports for a complete reply with an HTTP error status: such a reply
// is an answer, not a failed request.
bool isHttpStatusError(QNetworkReply::NetworkError e)
{
    // Qt maps HTTP 4xx and 5xx answers into these ranges (404 to ContentNotFoundError, 500 to
    // InternalServerError), so such replies are returned with their body instead of thrown.
    return (e >= QNetworkReply::ContentAccessDenied && e <= QNetworkReply::UnknownContentError) ||
           e == QNetworkReply::ProtocolInvalidOperationError ||
           (e >= QNetworkReply::InternalServerError && e <= QNetworkReply::UnknownServerError);
}

QNetworkRequest newRequest(const QString &URL, bool followRedirects)
{
    // StrictMode rejects malformed text instead of repairing it, so a mistyped configured address
    // fails here with the address in the message.
    const QUrl url(URL, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw EHTTPRequestError(QStringLiteral("\"%1\" is not a valid http or https address.").arg(URL));
    QNetworkRequest request(url);
    // The TLS library's current protocols, with the peer's certificate checked.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setProtocol(QSsl::SecureProtocols);
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
    // Posts use the manual policy, so a 3xx comes back as the reply and the form is not re-sent
    // elsewhere; GETs follow redirects but never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, followRedirects
                                                                           ? QNetworkRequest::NoLessSafeRedirectPolicy
                                                                           : QNetworkRequest::ManualRedirectPolicy);
    return request;
}

// Sends the request and waits for the whole reply in a local event loop.
// EHTTPRequestError when the connection fails, nothing moves for the timeout, or
// the reply grows past kMaxWebReplySize.
THttpResult runRequest(const QNetworkRequest &request, QHttpMultiPart *form)
{
    // The reply is a child of this local manager, so both go away when runRequest returns; the
    // result copies the body, status and type before then.
    QNetworkAccessManager manager;
    QNetworkReply *reply = form ? manager.post(request, form) : manager.get(request);
    const int timeout = GetWebRequestTimeout();
    THttpResult result;
    bool timedOut = false, tooLarge = false, abandoned = false;

    QEventLoop loop;
    // Restarted by every upload progress and every arriving chunk, so the timeout limits silence,
    // not total time: with 60000 a long download that keeps sending still succeeds.
    QTimer idle;
    idle.setSingleShot(true);
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    // Used on the announced Content-Length and on the running body size, so a reply that omits its
    // length (the header reads as 0 and passes) is still cut at kMaxWebReplySize.
    const auto refuseLarge = [&](qint64 size) {
        if (size <= kMaxWebReplySize) return false;
        tooLarge = true;
        reply->abort();
        return true;
    };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&] { idle.start(timeout); });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop,
                     [&] { refuseLarge(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong()); });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start(timeout);
        // Appends only while the total stays within the cap; the chunk that would pass it aborts
        // the reply instead.
        if (!refuseLarge(result.Body.size() + reply->bytesAvailable())) result.Body += reply->readAll();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer abandon;
    if (const std::atomic_bool *flag = tAbortFlag) {
        // Polled every 50 ms because an atomic flag raises no signal; the flag is captured by
        // value, so a later WatchWebRequestAbortFlag does not change what this request watches.
        QObject::connect(&abandon, &QTimer::timeout, &loop, [&, flag] {
            if (!flag->load()) return;
            abandoned = true;
            reply->abort();
        });
        abandon.start(50);
    }
    idle.start(timeout);
    // The reply may already be finished, and a flag already true abandons without entering the
    // loop; user input is held back so the interface cannot be re-entered while the caller blocks.
    if (!reply->isFinished() && !(tAbortFlag && tAbortFlag->load()))
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    else if (!reply->isFinished()) {
        abandoned = true;
        reply->abort();
    }
    idle.stop();
    abandon.stop();

    // RemoveUserInfo keeps any user name and password in the address out of error messages.
    const QString url = request.url().toDisplayString(QUrl::RemoveUserInfo);
    // Abandonment, timeout and size are tested before error(), because each of them aborts the
    // reply and would otherwise be reported as a generic failure.
    if (abandoned) throw EHTTPRequestError(QStringLiteral("The request to %1 was abandoned.").arg(url));
    if (timedOut)
        throw EHTTPRequestError(QStringLiteral("The request to %1 timed out: nothing arrived for %2 seconds.")
                                        .arg(url)
                                        .arg(timeout / 1000.0, 0, 'g', 3));
    if (tooLarge) throw EHTTPRequestError(QStringLiteral("The reply from %1 is larger than allowed.").arg(url));
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // An HTTP error status that came with a valid status code passes as a result; any other
    // network error throws with Qt's error text.
    if (reply->error() != QNetworkReply::NoError && !(status.isValid() && isHttpStatusError(reply->error())))
        throw EHTTPRequestError(QStringLiteral("The request to %1 failed: %2").arg(url, reply->errorString()));
    // Collects bytes that arrived after the last readyRead, still under the size cap.
    if (!refuseLarge(result.Body.size() + reply->bytesAvailable())) result.Body += reply->readAll();
    if (tooLarge) throw EHTTPRequestError(QStringLiteral("The reply from %1 is larger than allowed.").arg(url));
    result.Status = status.toInt();
    result.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return result;
}

// Quotes and line ends would end the header value early: they are written as the
// browsers do in form-data names.
QByteArray quotedFormName(const QString &name)
{
    QByteArray out = name.toUtf8();
    // A field named a"b is sent as name="a%22b".
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}

QHttpPart textPart(const QString &name, const QString &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=") + quotedFormName(name));
    part.setBody(value.toUtf8());
    return part;
}

// Owned by the caller until the request is sent; then by the reply's manager.
QHttpMultiPart *newForm(const QStringList &Fields)
{
    // A line without '=' becomes a field with an empty value; only the first '=' splits, so
    // "k=a=b" gives the value "a=b".
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const QString &line : Fields) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        form->append(textPart(eq < 0 ? line : line.left(eq), eq < 0 ? QString() : line.mid(eq + 1)));
    }
    return form;
}

THttpResult postForm(const QString &URL, const QStringList &Fields, const QString &FileName, const QString &FieldName,
                     QIODevice *Stream)
{
    const QNetworkRequest request = newRequest(URL, false);
    // The unique_ptr deletes the form when postForm returns, which is after runRequest has waited
    // for the reply to finish.
    std::unique_ptr<QHttpMultiPart> form(newForm(Fields));
    if (Stream) {
        // Only seekable devices are rewound; a sequential stream is sent from wherever it stands.
        if (!Stream->isSequential()) Stream->seek(0);
        const QByteArray content = Stream->readAll();
        const QString size = IntToStr(content.size());
        // Both size fields carry the same byte count and follow the caller's Fields.
        form->append(textPart(QStringLiteral("MAX_FILE_SIZE"), size));
        form->append(textPart(QStringLiteral("ContentSize"), size));
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=") +
                                                                          quotedFormName(FieldName) +
                                                                          "; filename=" + quotedFormName(FileName));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        file.setBody(content);
        form->append(file);
    }
    // The form must outlive the reply, which ends inside runRequest.
    return runRequest(request, form.get());
}

QString decodeBody(const THttpResult &r)
{
    static const QRegularExpression charsetRe(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                              QRegularExpression::CaseInsensitiveOption);
    const auto m = charsetRe.match(QString::fromLatin1(r.ContentType));
    // The charset parameter may be quoted or not; a missing name or one the decoder does not know
    // falls back to UTF-8.
    QStringDecoder decoder(m.hasMatch() ? m.captured(1).toLatin1().constData() : "UTF-8");
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(r.Body);
}

// The value of Name in name=value lines; nullopt when no line has that name.
std::optional<QString> infoValue(const QString &Info, const QString &Name)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    for (const QString &line : Info.split(lineBreak)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq > 0 skips lines without a name; the first matching line wins, so a repeated name
        // keeps its first value.
        if (eq > 0 && SameText(line.left(eq), Name)) return line.mid(eq + 1);
    }
    return std::nullopt;
}

bool isBase64Field(const QByteArray &field)
{
    // Empty fields and lengths not divisible by four are rejected before decoding; the decoder
    // then aborts on any character outside the standard alphabet.
    if (field.isEmpty() || field.size() % 4 != 0) return false;
    return bool(QByteArray::fromBase64Encoding(field, QByteArray::AbortOnBase64DecodingErrors));
}
} // namespace

QByteArray SendStreamWithPost(const QString &URL, const QStringList &Fields, const QString &FileName,
                              const QString &FieldName, QIODevice *Stream)
{
    // A null Stream is replaced by an open empty buffer, so the form still carries a file part and
    // size fields of 0.
    QBuffer none;
    none.open(QIODevice::ReadOnly);
    return postForm(URL, Fields, FileName, FieldName, Stream ? Stream : &none).Body;
}

QByteArray SendFileWithPost(const QString &URL, const QStringList &Fields, const QString &FileName,
                            const QString &FieldName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    return SendStreamWithPost(URL, Fields, QFileInfo(FileName).fileName(), FieldName, &file);
}

QString PostURLContent(const QString &URL, const QStringList &Fields)
{
    // With no stream, postForm adds neither the size fields nor a file part.
    return decodeBody(postForm(URL, Fields, QString(), QString(), nullptr));
}

QString GetURLContent(const QString &URL, const QStringList &Headers)
{
    // Header names must be HTTP tokens and values may not hold CR or LF, so one line of Headers
    // can never become two request headers.
    static const QRegularExpression token(QStringLiteral("^[!#$%&'*+.^_`|~0-9A-Za-z-]+$"));
    QNetworkRequest request = newRequest(URL, true);
    QString title = QGuiApplication::applicationDisplayName();
    // Control characters are removed from the title for the same reason.
    title.remove(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Mozilla/3.0 (compatible; %1)").arg(title));
    for (const QString &line : Headers) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (!token.match(name).hasMatch() || value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n')))
            throw EHTTPRequestError(QStringLiteral("\"%1\" is not a valid request header.").arg(line));
        request.setRawHeader(name.toLatin1(), value.toUtf8());
    }
    return decodeBody(runRequest(request, nullptr));
}

void ZLibCompressStream(QIODevice *Source, QIODevice *Dest, int Level, bool GZip)
{
    if (Level < Z_DEFAULT_COMPRESSION || Level > Z_BEST_COMPRESSION)
        throw ECompressionError(QStringLiteral("%1 is not a valid compression level.").arg(Level));
    z_stream z{};
    // Window bits 15 plus 16 give 31, which makes zlib write a gzip wrapper; memory level 8 is
    // zlib's default.
    if (deflateInit2(&z, Level, Z_DEFLATED, GZip ? 31 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ECompressionError(QStringLiteral("The compressor could not be initialized."));
    // Runs deflateEnd on every exit after a successful init, the throws below included.
    struct End
    {
        z_stream *z;
        ~End() { deflateEnd(z); }
    } end{&z};

    char in[1025];
    char out[16384];
    int flush = Z_NO_FLUSH;
    do {
        const qint64 n = Source->read(in, sizeof in);
        if (n < 0) throw ECompressionError(QStringLiteral("The data to compress could not be read."));
        // A read of 0 bytes means end of input and switches to Z_FINISH; the outer loop ends only
        // after that pass.
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef *>(in);
        z.avail_in = uInt(n);
        // Repeats while deflate filled the whole output buffer, since more output may be pending;
        // a partly filled buffer means this input has been consumed.
        do {
            z.next_out = reinterpret_cast<Bytef *>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush); // cannot fail with a valid stream and fresh output space
            const qint64 produced = qint64(sizeof out) - z.avail_out;
            // A short write throws rather than leave a truncated stream in Dest.
            if (Dest->write(out, produced) != produced)
                throw ECompressionError(QStringLiteral("The compressed data could not be written."));
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
}

bool IsPlayableFileReply(const QByteArray &Reply)
{
    const QList<QByteArray> fields = Reply.split(':');
    // "a::b::n" splits at single colons into a, "", b, "", n.
    if (fields.size() != 5 || !fields[1].isEmpty() || !fields[3].isEmpty()) return false;
    const QByteArray &length = fields[4];
    // At most 18 digits, so the length always fits a signed 64-bit integer; signs and blanks are
    // refused.
    if (length.isEmpty() || length.size() > 18) return false;
    for (char c : length)
        if (c < '0' || c > '9') return false;
    // A third "::" or a single colon inside a field changes the field count and already failed
    // above.
    return isBase64Field(fields[0]) && isBase64Field(fields[2]);
}

QByteArray SendOurScript(const QString &ScriptText)
{
    // Blank text returns before any compression or network traffic.
    if (ScriptText.trimmed().isEmpty()) return QByteArray();
    QBuffer source;
    source.setData(ScriptText.toUtf8());
    source.open(QIODevice::ReadOnly);
    QBuffer packed;
    packed.open(QIODevice::WriteOnly);
    ZLibCompressStream(&source, &packed, Z_BEST_COMPRESSION, false);
    // Reopened for reading at position 0; postForm also seeks seekable streams to 0 before
    // reading.
    packed.close();
    packed.open(QIODevice::ReadOnly);

    const QStringList fields{QStringLiteral("AppStudioVersion=") + TPlatformExtensions::AppVersionStr()};
    const THttpResult r = postForm(GetCompileServiceAddress(), fields, QStringLiteral("tmp.vlproj"),
                                   QStringLiteral("script_file_name"), &packed);
    // The service's own error text is for the caller to show, whatever the status.
    if (r.Body.startsWith("ERROR: ")) return r.Body;
    // Tested after the "ERROR: " prefix, so a service error text sent with a 500 status still
    // reaches the caller as text.
    if (r.Status < 200 || r.Status > 299)
        throw EPublishError(QStringLiteral("The compile service answered with HTTP status %1.").arg(r.Status));
    if (r.Body.isEmpty()) throw EPublishError(QStringLiteral("The compile service sent an empty reply."));
    if (!IsPlayableFileReply(r.Body))
        throw EPublishError(QStringLiteral("The compile service sent a reply that is not a playable file."));
    return r.Body;
}

// ---- update check -------------------------------------------------------------

QString GetVersionDetailsFromWeb() { return GetURLContent(GetVersionServiceAddress()); }

QString GetVersionStrFromWebInfo(const QString &Info)
{
    // Each part has at most nine digits, so every field fits an int when CompareVersions parses
    // it.
    static const QRegularExpression dotted(QStringLiteral("^\\d{1,9}(\\.\\d{1,9})*$"));
    // A missing name gives "", and blanks around the value are dropped: " 2.3.1 " gives "2.3.1".
    const QString value = infoValue(Info, QStringLiteral("CurrentVersion")).value_or(QString()).trimmed();
    return dotted.match(value).hasMatch() ? value : QString();
}

QDate GetVersionDateFromWebInfo(const QString &Info)
{
    const auto field = [&](const char *name, int fallback) {
        return TryStrToInt(infoValue(Info, QString::fromLatin1(name)).value_or(QString())).value_or(fallback);
    };
    const int day = field("CurrentVersionDay", 1);
    const int month = field("CurrentVersionMonth", 1);
    const int year = field("CurrentVersionYear", 2021);
    // Only the year is range-checked here; day and month are left to the validity of the QDate
    // built below.
    if (year < 1 || year > 9999) return QDate();
    return QDate(year, month, day); // invalid when the three form no calendar date
}

bool WebInfoHasNewerVersion(const QString &Info, const QString &OwnVersion)
{
    const QString newest = GetVersionStrFromWebInfo(Info);
    // A reply with a version but no valid date counts as no information.
    if (newest.isEmpty() || !GetVersionDateFromWebInfo(Info).isValid()) return false;
    try {
        return CompareVersions(OwnVersion, newest) < 0;
    } catch (const EConvertError &) {
        return false;
    }
}
