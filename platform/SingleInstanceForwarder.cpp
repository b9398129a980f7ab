#include "platform/SingleInstanceForwarder.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray kMagic = QByteArrayLiteral("VELTORA-OPEN/1\n");
constexpr int kHeaderSize = 15 + 4; // magic, then the payload's length (big endian)
constexpr int kIdleMs = 5000;

// A folder only this user can enter: the runtime folder's, else one of our own in
// the temporary folder, refused when somebody else made it or it is a link.
QString privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString dir = !runtime.isEmpty() && QFileInfo(runtime).isDir()
                                ? runtime + QStringLiteral("/veltora")
                                : QDir::tempPath() + QStringLiteral("/veltora-%1").arg(::getuid());
    const QByteArray native = QFile::encodeName(dir);
    ::mkdir(native.constData(), 0700);
    struct stat st;
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & 077) != 0)
        return QString();
    return dir;
}
} // namespace

TSingleInstanceForwarder::TSingleInstanceForwarder(const QString &Name, QObject *parent) : QObject(parent)
{
    const QString folder = privateFolder();
    if (!folder.isEmpty()) FSocketPath = folder + QLatin1Char('/') + Name + QStringLiteral(".socket");
}

bool TSingleInstanceForwarder::ForwardToRunning(const QStringList &Files, int TimeoutMs)
{
    if (FSocketPath.isEmpty()) return false;
    QStringList absolute;
    for (const QString &f : Files) absolute << (f.isEmpty() ? f : QFileInfo(f).absoluteFilePath());
    QByteArray payload; // UTF-8 names, each ended by a NUL (no file name holds one)
    for (const QString &f : absolute) payload += f.toUtf8() + '\0';
    if (payload.size() > MaxMessageBytes || absolute.size() > MaxFiles) return false;
    QByteArray frame = kMagic;
    frame.resize(kHeaderSize);
    qToBigEndian<quint32>(quint32(payload.size()), frame.data() + kMagic.size());
    frame += payload;

    QLocalSocket socket;
    socket.connectToServer(FSocketPath);
    if (!socket.waitForConnected(TimeoutMs)) return false;
    socket.write(frame);
    if (!socket.waitForBytesWritten(TimeoutMs)) return false;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(TimeoutMs)) return false;
    return socket.read(1) == QByteArrayLiteral("\x01");
}

bool TSingleInstanceForwarder::Listen()
{
    if (FSocketPath.isEmpty()) return false;
    if (!FServer) {
        // No socket options: Qt would then bind elsewhere and rename over the path,
        // replacing a running copy's socket. The private folder keeps others out.
        FServer = new QLocalServer(this);
        connect(FServer, &QLocalServer::newConnection, this, &TSingleInstanceForwarder::acceptConnection);
    }
    if (FServer->listen(FSocketPath)) return true;
    if (FServer->serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalSocket probe; // a copy that answers is running; a dead socket is replaced
    probe.connectToServer(FSocketPath);
    if (probe.waitForConnected(500)) return false;
    QLocalServer::removeServer(FSocketPath);
    return FServer->listen(FSocketPath);
}

void TSingleInstanceForwarder::acceptConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kIdleMs, socket, [socket] { socket->abort(); });
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() >= kMagic.size() && !buffer->startsWith(kMagic)) return socket->abort();
            if (buffer->size() < kHeaderSize) return;
            const quint32 length = qFromBigEndian<quint32>(buffer->constData() + kMagic.size());
            if (length > quint32(MaxMessageBytes)) return socket->abort();
            if (buffer->size() < kHeaderSize + qsizetype(length)) return;

            const QByteArray payload = buffer->mid(kHeaderSize, length);
            if (!payload.isEmpty() && !payload.endsWith('\0')) return socket->abort();
            QList<QByteArray> names = payload.split('\0');
            names.removeLast(); // after the last NUL
            if (names.size() > MaxFiles) return socket->abort();
            // Answer first: a handler may show a dialog and wait for the user.
            socket->write("\x01", 1);
            socket->flush();
            socket->disconnectFromServer();
            for (const QByteArray &name : names)
                if (!name.isEmpty()) Q_EMIT FileReceived(QString::fromUtf8(name));
        });
    }
}
