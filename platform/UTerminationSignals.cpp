/*
 * Turns termination signals into calls on the event loop. The handler writes the signal number as
 * one byte into a socket pair, and a notifier on the other end wakes Readable, which passes each
 * byte to the callback. The descriptors and previous handlers are globals because a plain signal
 * handler gets no object.
 */
#include "UTerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

// The pipe's write end for the handler; -1 while no object lives.
volatile sig_atomic_t GWriteFd = -1;
int GReadFd = -1;
std::array<struct sigaction, kSignals.size()> GPrevious{};

extern "C" void OnTerminationSignal(int ASignal)
{
    // The handler can interrupt code that is about to read errno, and write() may change it.
    const int saved = errno;
    const int fd = GWriteFd;
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(ASignal);
        // Nothing to do when the pipe is full: a signal is waiting to be handled already.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = saved;
}

} // namespace

TTerminationSignals::TTerminationSignals(std::function<void(int)> AOnSignal, QObject *AParent)
    : QObject(AParent), FOnSignal(std::move(AOnSignal))
{
    // A second object stays inactive and leaves the first one's handlers alone.
    if (GWriteFd >= 0)
        return;
    int fds[2];
    // Non-blocking on both ends: the handler cannot stall on a full buffer, and the read loop in
    // Readable ends once the buffer is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds) != 0)
        return;
    GReadFd = fds[0];
    GWriteFd = fds[1];
    struct sigaction action = {};
    action.sa_handler = &OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &GPrevious[i]);
    FNotifier = new QSocketNotifier(GReadFd, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { Readable(); });
    FActive = true;
}

TTerminationSignals::~TTerminationSignals()
{
    if (!FActive)
        return;
    // Handlers go back first, before the descriptors they write to are closed.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &GPrevious[i], nullptr);
    // The notifier must stop watching before its descriptor is closed.
    delete FNotifier;
    const int writeFd = GWriteFd;
    GWriteFd = -1;
    ::close(writeFd);
    ::close(GReadFd);
    GReadFd = -1;
}

void TTerminationSignals::Readable()
{
    unsigned char number = 0;
    while (::read(GReadFd, &number, 1) == 1) {
        if (FOnSignal)
            FOnSignal(number);
    }
}
