#include "CompileService.h"

#include "MultipartFormData.h"
#include "ServiceHttpServer.h"
#include "_VeltoraPlayableFile.h"
#include "common/_VeltoraWebRequests.h"
#include "common/a_b.h"
#include "project/_VeltoraDesignProject.h"

#include <QBuffer>
#include <QDateTime>
#include <QStringDecoder>
#include <cstdio>
#include <functional>
#include <zlib.h>

namespace {
TServiceReply errorReply(int status, const QString &reason)
{
    return {status, QByteArrayLiteral("text/plain; charset=utf-8"), "ERROR: " + reason.toUtf8()};
}

// A request that cannot be compiled; its message is the reason we answer.
VELTORA_DECLARE_EXCEPTION(ECompileRequestError, Exception)

const TFormPart &requiredPart(const QList<TFormPart> &parts, const QString &name)
{
    const TFormPart *found = nullptr;
    for (const TFormPart &p : parts) {
        if (p.Name != name) continue;
        if (found) throw ECompileRequestError(QStringLiteral("The form holds \"%1\" more than once.").arg(name));
        found = &p;
    }
    if (!found) throw ECompileRequestError(QStringLiteral("The form lacks \"%1\".").arg(name));
    return *found;
}

// Decimal digits only: the sizes must say exactly what arrived.
bool sizeFieldIs(const TFormPart &field, qsizetype size)
{
    const QByteArray &text = field.Data;
    if (text.isEmpty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return text.toLongLong() == size;
}

// Runs a stream operation from In to a byte array.
QByteArray viaStreams(const QByteArray &In, const std::function<void(QIODevice *, QIODevice *)> &Operation)
{
    QBuffer source;
    source.setData(In);
    source.open(QIODevice::ReadOnly);
    QByteArray out;
    QBuffer dest(&out);
    dest.open(QIODevice::WriteOnly);
    Operation(&source, &dest);
    return out;
}

QByteArray inflateScript(const QByteArray &packed)
{
    try {
        return viaStreams(packed, [](QIODevice *in, QIODevice *out) {
            ZLibDecompressStream(in, out, false, TVeltoraCompileService::MaxScriptSize);
        });
    } catch (const EPlayableFileError &e) {
        throw ECompileRequestError(QStringLiteral("The script does not inflate. %1").arg(e.Message()));
    }
}

void checkIsProject(const QByteArray &text)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8(text); // decoding is lazy until the text is taken
    if (utf8.hasError()) throw ECompileRequestError(QStringLiteral("The script is not UTF-8 text."));
    QBuffer stream;
    stream.setData(text);
    stream.open(QIODevice::ReadOnly);
    TVeltoraDesignProject project;
    try {
        project.ReadFromPlayerFormatStream(&stream);
    } catch (const std::exception &e) {
        throw ECompileRequestError(QStringLiteral("The script is not a scenario project. %1").arg(QString::fromUtf8(e.what())));
    }
}

QByteArray deflate9(const QByteArray &data)
{
    return viaStreams(data, [](QIODevice *in, QIODevice *out) { ZLibCompressStream(in, out, Z_BEST_COMPRESSION, false); });
}

void logLine(const QString &text)
{
    const QByteArray line = (QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + text + QLatin1Char('\n')).toUtf8();
    fwrite(line.constData(), 1, size_t(line.size()), stderr);
    fflush(stderr);
}
} // namespace

TVeltoraCompileService::TVeltoraCompileService(const QByteArray &Base64Key, const QByteArray &VersionReply)
    : FKey(Base64Key), FVersionReply(VersionReply)
{
}

QByteArray TVeltoraCompileService::VersionReplyText(const QString &Version, const QDate &Date)
{
    QByteArray text = "CurrentVersion=" + Version.toUtf8() + "\r\n";
    if (Date.isValid())
        text += "CurrentVersionDay=" + QByteArray::number(Date.day()) + "\r\nCurrentVersionMonth=" +
                QByteArray::number(Date.month()) + "\r\nCurrentVersionYear=" + QByteArray::number(Date.year()) + "\r\n";
    return text;
}

TServiceReply TVeltoraCompileService::Compile(const QByteArray &ContentType, const QByteArray &Body) const
{
    if (Body.size() > MaxRequestSize) return errorReply(413, QStringLiteral("The request is too large."));
    try {
        QList<TFormPart> parts;
        try {
            parts = ParseMultipartFormData(ContentType, Body);
        } catch (const EMultipartError &e) {
            throw ECompileRequestError(e.Message());
        }
        if (requiredPart(parts, QStringLiteral("AppStudioVersion")).Data.trimmed().isEmpty())
            throw ECompileRequestError(QStringLiteral("The form names no studio version."));
        const TFormPart &script = requiredPart(parts, QStringLiteral("script_file_name"));
        if (!script.IsFile) throw ECompileRequestError(QStringLiteral("\"script_file_name\" is not a file."));
        if (!sizeFieldIs(requiredPart(parts, QStringLiteral("MAX_FILE_SIZE")), script.Data.size()) ||
            !sizeFieldIs(requiredPart(parts, QStringLiteral("ContentSize")), script.Data.size()))
            throw ECompileRequestError(QStringLiteral("The sizes in the form do not match the script's size."));
        if (script.Data.isEmpty()) throw ECompileRequestError(QStringLiteral("The script is empty."));

        const QByteArray text = inflateScript(script.Data);
        checkIsProject(text);
        const QByteArray wrapped = "-!-" + text + "-!-";
        // The player cuts the scenario at the first two markers: a marker inside the
        // text would hand it a truncated project.
        if (ExtractPlayerFormatText(wrapped) != text)
            throw ECompileRequestError(QStringLiteral("The scenario holds the text \"-!-\", which playable files cannot carry."));
        return {200, QByteArrayLiteral("application/octet-stream"), EncString(deflate9(wrapped), FKey, "::")};
    } catch (const ECompileRequestError &e) {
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
    const auto toHttp = [](const TServiceReply &r) { return THttpResponse{r.Status, r.ContentType, r.Body}; };
    Server.Route("POST", CompilePath, [this, toHttp](const THttpRequest &request) {
        return toHttp(Compile(request.Headers.value("content-type"), request.Body));
    });
    Server.Route("GET", VersionPath, [this, toHttp](const THttpRequest &) { return toHttp(CurrentVersion()); });
    Server.SetLogger([](const THttpRequest &request, const THttpResponse &response) {
        QString line = QStringLiteral("%1 %2 %3 -> %4, %5 bytes")
                           .arg(request.RemoteAddress.toString(), QString::fromLatin1(request.Method),
                                QString::fromLatin1(request.Path))
                           .arg(response.Status)
                           .arg(response.Body.size());
        if (response.Body.startsWith("ERROR: ")) line += QLatin1String(": ") + QString::fromUtf8(response.Body.mid(7));
        logLine(line);
    });
}
