#pragma once
// Our compile and version service. Compiling turns a posted player-format script
// into a playable file that only the player's key opens; the version request
// answers the newest released version as name=value lines.

#include "_VeltoraPlayableFile.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class TServiceHttpServer;

struct TServiceReply
{
    int Status = 200;
    QByteArray ContentType;
    QByteArray Body;
};

class TVeltoraCompileService
{
public:
    static constexpr const char *CompilePath = "/api/compile_script1_1.php";
    static constexpr const char *VersionPath = "/api/current_version.php";
    // Caps on what a request may make us hold.
    static constexpr qint64 MaxRequestSize = 32LL * 1024 * 1024;
    // Each worker thread may hold one inflated script: a quarter of what the player
    // inflates keeps a busy service's memory bounded (less the two markers around the
    // script). Larger scripts do not fit in MaxRequestSize's compressed body anyway.
    static constexpr qint64 MaxScriptSize = kMaxInflatedSize / 4 - 6;

    // Base64Key: the player's key. VersionReply: the body of the version request.
    TVeltoraCompileService(const QByteArray &Base64Key, const QByteArray &VersionReply);

    // "CurrentVersion=<Version>" and, when Date is valid, its day, month and year,
    // one CR LF ended line each.
    static QByteArray VersionReplyText(const QString &Version, const QDate &Date);

    // A multipart form with "AppStudioVersion", "MAX_FILE_SIZE", "ContentSize" and the
    // file part "script_file_name" (the zlib-compressed UTF-8 script): the playable
    // file, or a status 4xx with "ERROR: <reason>".
    TServiceReply Compile(const QByteArray &ContentType, const QByteArray &Body) const;
    TServiceReply CurrentVersion() const;

    // Routes both requests of Server to this service and logs every request to
    // standard error. The service must outlive Server. Server's body cap should be
    // MaxRequestSize.
    void Bind(TServiceHttpServer &Server) const;

private:
    QByteArray FKey;
    QByteArray FVersionReply;
};
