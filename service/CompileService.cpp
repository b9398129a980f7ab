/*
 * Answers two HTTP requests: compiling a posted script and reporting the current version. Compile
 * refuses an oversized body, parses the multipart form, and requires each needed part exactly
 * once. It then checks that both size fields equal the script's byte count and passes the script,
 * key and MaxScriptSize to CompileScript. Form faults, including multipart parse errors, become
 * status 400 and other std::exception failures become 500, each as an "ERROR: " text body. Bind
 * routes both paths to this object and writes one timestamped stderr line per request.
 */
#include "CompileService.h"

#include "MultipartFormData.h"
#include "ScriptCompiler.h"
#include "ServiceHttpServer.h"

#include <QDateTime>
#include <cstdio>

namespace {
TServiceReply errorReply(int status, const QString &reason)
{
    // Every error body starts with "ERROR: "; the logger in Bind depends on this prefix to find
    // the reason and append it to the log line.
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), "ERROR: " + reason.toUtf8()};
}

// Part names are compared exactly, with case. A missing or repeated part throws EScriptRejected,
// so Compile answers 400. The returned reference points into parts and lives only as long as that
// list.
const TFormPart &requiredPart(const QList<TFormPart> &parts, const QString &name)
{
    const TFormPart *found = nullptr;
    for (const TFormPart &p : parts) {
        if (p.Name != name) continue;
        if (found) throw EScriptRejected(QStringLiteral("The form holds \"%1\" more than once.").arg(name));
        found = &p;
    }
    if (!found) throw EScriptRejected(QStringLiteral("The form lacks \"%1\".").arg(name));
    return *found;
}

// Decimal digits only: the sizes must say exactly what arrived.
bool sizeFieldIs(const TFormPart &field, qsizetype size)
{
    const QByteArray &text = field.Data;
    // Empty text, signs, blanks or other non-digits fail here instead of reaching toLongLong, and
    // 18 digits at most cannot overflow qint64. Leading zeros still parse: "01024" matches a
    // 1024-byte script.
    if (text.isEmpty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return text.toLongLong() == size;
}

void logLine(const QString &text)
{
    const QByteArray line =
            (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8();
    // Each line is flushed at once, so it is not left in a buffer.
    fwrite(line.constData(), 1, size_t(line.size()), stderr);
    fflush(stderr);
}
} // namespace

TVeltoraCompileService::TVeltoraCompileService(const QByteArray &Base64Key, const QByteArray &VersionReply)
    : FKey(Base64Key), FVersionReply(VersionReply)
{}

// Day and month are not zero-padded. With an invalid Date only "CurrentVersion=<Version>\r\n" is
// produced.
QByteArray TVeltoraCompileService::VersionReplyText(const QString &Version, const QDate &Date)
{
    QByteArray text = "CurrentVersion=" + Version.toUtf8() + "\r\n";
    if (Date.isValid())
        text += "CurrentVersionDay=" + QByteArray::number(Date.day()) +
                "\r\nCurrentVersionMonth=" + QByteArray::number(Date.month()) +
                "\r\nCurrentVersionYear=" + QByteArray::number(Date.year()) + "\r\n";
    return text;
}

TServiceReply TVeltoraCompileService::Compile(const QByteArray &ContentType, const QByteArray &Body) const
{
    // Checked before any parsing, so an oversized body costs no multipart work and gets 413 rather
    // than 400.
    if (Body.size() > MaxRequestSize) return errorReply(413, QStringLiteral("The request is too large."));
    try {
        QList<TFormPart> parts;
        // Rewrapped so a malformed form gets 400 instead of falling to the generic 500 handler
        // below.
        try {
            parts = ParseMultipartFormData(ContentType, Body);
        } catch (const EMultipartError &e) {
            throw EScriptRejected(e.Message());
        }
        // The version part must appear once and be non-blank after trimming; its value is not
        // otherwise used here.
        if (requiredPart(parts, QStringLiteral("AppStudioVersion")).Data.trimmed().isEmpty())
            throw EScriptRejected(QStringLiteral("The form names no studio version."));
        const TFormPart &script = requiredPart(parts, QStringLiteral("script_file_name"));
        if (!script.IsFile) throw EScriptRejected(QStringLiteral("\"script_file_name\" is not a file."));
        // The sizes are checked before emptiness: an empty script with both fields "0" passes here
        // and is refused on the next check.
        if (!sizeFieldIs(requiredPart(parts, QStringLiteral("MAX_FILE_SIZE")), script.Data.size()) ||
            !sizeFieldIs(requiredPart(parts, QStringLiteral("ContentSize")), script.Data.size()))
            throw EScriptRejected(QStringLiteral("The sizes in the form do not match the script's size."));
        if (script.Data.isEmpty()) throw EScriptRejected(QStringLiteral("The script is empty."));

        // Any EScriptRejected thrown by CompileScript also becomes 400; any other std::exception
        // becomes 500 with its what() text.
        return {200, QByteArrayLiteral("application/octet-stream"),
                VeltoraService::CompileScript(script.Data, FKey, MaxScriptSize)};
    } catch (const EScriptRejected &e) {
        return errorReply(400, e.Message());
    } catch (const std::exception &e) {
        return errorReply(500, QStringLiteral("The script could not be compiled. %1").arg(QString::fromUtf8(e.what())));
    }
}

TServiceReply TVeltoraCompileService::CurrentVersion() const
{
    return {200, QByteArrayLiteral("text/plain; charset=utf-8"), FVersionReply};
}

void TVeltoraCompileService::Bind(TServiceHttpServer &Server) const
{
    // The route lambdas capture this, which is why the service must outlive Server.
    const auto toHttp = [](const TServiceReply &r) { return THttpResponse{r.Status, r.ContentType, r.Body}; };
    // Compiles run side by side on the server's workers; the version request is
    // answered at once.
    Server.Route(
            "POST", CompilePath,
            [this, toHttp](const THttpRequest &request) {
                return toHttp(Compile(request.Headers.value("content-type"), request.Body));
            },
            TServiceHttpServer::TRun::OnWorker);
    Server.Route("GET", VersionPath, [this, toHttp](const THttpRequest &) { return toHttp(CurrentVersion()); });
    // sent and size differ when the client stops reading partway, and the log reports both
    // numbers.
    Server.SetLogger([](const THttpRequest &request, const THttpResponse &response, qint64 sent, qint64 size) {
        QString line = QStringLiteral("%1 %2 %3 -> %4, ")
                               .arg(request.RemoteAddress.toString(), QString::fromLatin1(request.Method),
                                    QString::fromLatin1(request.Path))
                               .arg(response.Status);
        // What the peer was sent, not what we meant to send.
        if (sent == size)
            line += QStringLiteral("%1 bytes").arg(sent);
        else
            line += QStringLiteral("%1 of %2 bytes sent, then the client stopped reading").arg(sent).arg(size);
        // mid(7) drops the seven-character "ERROR: " prefix that errorReply adds, leaving only the
        // reason.
        if (response.Body.startsWith("ERROR: ")) line += QLatin1String(": ") + QString::fromUtf8(response.Body.mid(7));
        logLine(line);
    });
}
