#pragma once
// Turns a terminate request (SIGTERM, as sent at session end or by a service
// manager) into a call on the event loop. The signal handler only writes one byte
// to a socket pair; a QSocketNotifier reads it on the main thread, where closing
// windows and quitting are safe.

#include <QObject>
#include <functional>

class QSocketNotifier;

class TTerminateRequestHandler : public QObject
{
    Q_OBJECT
public:
    // Installs the SIGTERM handler; OnTerminate runs on the event loop once per
    // request. One handler at a time: a second one replaces the first.
    explicit TTerminateRequestHandler(std::function<void()> OnTerminate, QObject *parent = nullptr);
    // Restores the default SIGTERM action.
    ~TTerminateRequestHandler() override;

private:
    void readRequests();
    std::function<void()> FOnTerminate;
    int FFds[2] = {-1, -1};
    QSocketNotifier *FNotifier = nullptr;
};
