// Functions the player exports by name for other programs. Byte results are copied
// into the caller's buffer; each returns the full size (so a caller can ask with a
// small buffer first) or -1 on failure.
#include "PlayerKey.h"
#include "_VeltoraPlayableFile.h"
#include "common/_VeltoraWebRequests.h"
#include "common/a_b.h"

#include <QBuffer>
#include <QFileInfo>
#include <cstring>

namespace {
long long copyOut(const QByteArray &bytes, char *out, long long outSize)
{
    if (out && outSize >= bytes.size()) memcpy(out, bytes.constData(), size_t(bytes.size()));
    return bytes.size();
}

// Form fields arrive as "name=value" lines separated by line feeds.
QStringList fieldLines(const char *Fields)
{
    return QString::fromUtf8(Fields ? Fields : "").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
} // namespace

extern "C" {

// Plays the playable file when it exists: 0 after playing (or when it is missing), -1 on failure.
__attribute__((visibility("default"))) int PlayFileEx(const char *FileName)
{
    const QString name = QString::fromUtf8(FileName ? FileName : "");
    if (!QFileInfo(name).isFile()) return 0;
    try {
        PlayFile(name, QByteArray(kVeltoraPlayerKey), {}, nullptr);
        return 0;
    } catch (const std::exception &) {
        return -1;
    }
}

// The inflated data of a playable file.
__attribute__((visibility("default"))) long long PlayFileToData(const char *FileName, char *Out, long long OutSize)
{
    try {
        return copyOut(PlayFileToData(QString::fromUtf8(FileName ? FileName : ""), QByteArray(kVeltoraPlayerKey)), Out,
                       OutSize);
    } catch (const std::exception &) {
        return -1;
    }
}

// Decrypts a text made by EncString with the player's key and the separator "::".
__attribute__((visibility("default"))) long long B_S_String(const char *Data, long long Length, char *Out,
                                                            long long OutSize)
{
    try {
        return copyOut(DecString(QByteArray(Data, qsizetype(Length)), QByteArray(kVeltoraPlayerKey), "::"), Out,
                       OutSize);
    } catch (const std::exception &) {
        return -1;
    }
}

__attribute__((visibility("default"))) long long EncString(const char *Data, long long Length, const char *Base64Key,
                                                           const char *Sep, char *Out, long long OutSize)
{
    try {
        return copyOut(::EncString(QByteArray(Data, qsizetype(Length)), QByteArray(Base64Key), QByteArray(Sep)), Out,
                       OutSize);
    } catch (const std::exception &) {
        return -1;
    }
}

__attribute__((visibility("default"))) long long DecString(const char *Data, long long Length, const char *Base64Key,
                                                           const char *Sep, char *Out, long long OutSize)
{
    try {
        return copyOut(::DecString(QByteArray(Data, qsizetype(Length)), QByteArray(Base64Key), QByteArray(Sep)), Out,
                       OutSize);
    } catch (const std::exception &) {
        return -1;
    }
}

// Multipart POST of Fields and the file FileName as the part FieldName; the reply body.
__attribute__((visibility("default"))) long long SendFileWithPost(const char *URL, const char *Fields,
                                                                  const char *FileName, const char *FieldName,
                                                                  char *Out, long long OutSize)
{
    try {
        return copyOut(::SendFileWithPost(QString::fromUtf8(URL ? URL : ""), fieldLines(Fields),
                                          QString::fromUtf8(FileName ? FileName : ""),
                                          QString::fromUtf8(FieldName ? FieldName : "")),
                       Out, OutSize);
    } catch (const std::exception &) {
        return -1;
    }
}

// The same with Length bytes of Data as the file part named FileName.
__attribute__((visibility("default"))) long long SendStreamWithPost(const char *URL, const char *Fields,
                                                                    const char *FileName, const char *FieldName,
                                                                    const char *Data, long long Length, char *Out,
                                                                    long long OutSize)
{
    if (Length < 0 || (!Data && Length > 0)) return -1;
    try {
        QBuffer stream;
        stream.setData(QByteArray(Data, qsizetype(Length)));
        stream.open(QIODevice::ReadOnly);
        return copyOut(::SendStreamWithPost(QString::fromUtf8(URL ? URL : ""), fieldLines(Fields),
                                            QString::fromUtf8(FileName ? FileName : ""),
                                            QString::fromUtf8(FieldName ? FieldName : ""), &stream),
                       Out, OutSize);
    } catch (const std::exception &) {
        return -1;
    }
}
}
