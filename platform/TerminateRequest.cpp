/*
 * Routes SIGTERM to the event loop through a connected socket pair. The handler writes a byte to
 * one end, and a notifier on the other end calls readRequests, which empties the pair and runs the
 * callback. The globals tie the process-wide signal action to the latest handler object.
 */
#include "platform/TerminateRequest.h"

#include "rtl/LogCategories.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// sig_atomic_t lets the signal handler read a whole value; -1 means no handler object is live.
volatile sig_atomic_t g_writeFd = -1;
TTerminateRequestHandler *g_current = nullptr;

void onTerminateSignal(int)
{
    // write may change errno, and the interrupted code may be reading it.
    const int saved = errno;
    const char byte = 1;
    if (g_writeFd >= 0) (void)::write(g_writeFd, &byte, 1);
    errno = saved;
}
} // namespace

TTerminateRequestHandler::TTerminateRequestHandler(std::function<void()> OnTerminate, QObject *parent)
    : QObject(parent), FOnTerminate(std::move(OnTerminate))
{
    // Without the pair no handler is installed, and SIGTERM keeps its current action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, FFds) != 0) {
        qCWarning(lcPlatform, "Terminate requests are not handled: socketpair failed");
        return;
    }
    ::fcntl(FFds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(FFds[1], F_SETFL, O_NONBLOCK);
    FNotifier = new QSocketNotifier(FFds[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TTerminateRequestHandler::readRequests);
    // The write end is published only after the notifier exists, and sigaction comes last, so a
    // signal never writes to an end that is not yet read.
    g_writeFd = FFds[0];
    g_current = this;

    struct sigaction action = {};
    action.sa_handler = onTerminateSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TTerminateRequestHandler::~TTerminateRequestHandler()
{
    if (g_current == this) { // a later handler may have taken the signal over
        ::signal(SIGTERM, SIG_DFL);
        g_writeFd = -1;
        g_current = nullptr;
    }
    for (int fd : FFds)
        if (fd >= 0) ::close(fd);
}

void TTerminateRequestHandler::readRequests()
{
    char buffer[64];
    bool requested = false;
    while (::read(FFds[1], buffer, sizeof buffer) > 0) requested = true;
    if (requested && FOnTerminate) FOnTerminate();
}
