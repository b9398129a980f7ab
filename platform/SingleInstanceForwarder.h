#pragma once
// Keeps one running copy of a program per user: a copy started while another runs
// hands its files to the running one over a local socket and ends. The running
// copy passes each received file on through FileReceived, as the desktop's
// open-file request would.

#include <QObject>
#include <QStringList>

class QLocalServer;

class TSingleInstanceForwarder : public QObject
{
    Q_OBJECT
public:
    // Name: the program's key ("VeltoraStudio"); the socket lives in the user's
    // runtime folder (or a private folder of the user's in the temporary folder).
    explicit TSingleInstanceForwarder(const QString &Name, QObject *parent = nullptr);

    // Hands Files (made absolute against this copy's working folder) to a running
    // copy; true when it took them, so this copy should end.
    bool ForwardToRunning(const QStringList &Files, int TimeoutMs = 3000);
    // Makes this copy the running one. A socket left behind by a copy that
    // crashed is replaced; false when no socket can be made.
    bool Listen();
    QString SocketPath() const { return FSocketPath; }

    // Caps on what a running copy reads from one sender.
    static constexpr int MaxMessageBytes = 1 << 20;
    static constexpr int MaxFiles = 256;

Q_SIGNALS:
    void FileReceived(const QString &FileName);

private:
    void acceptConnection();
    QString FSocketPath;
    QLocalServer *FServer = nullptr;
};
