/*
 * Turns a signal into an ordinary call on the event loop by way of a non-blocking pipe. The
 * handler writes one byte to the end published in g_writeEnd; a QSocketNotifier wakes on the other
 * end, and ReadPipe empties it and passes on the first number. The handlers are installed last and
 * put back first, so the pipe is there for as long as they are installed.
 */
#include "app/system/ProgramEndSignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe's write end for the handler; -1 while none is installed.
std::atomic<int> g_writeEnd{-1};
// A handler may use an atomic only when it is lock-free; a lock could already be held by the code
// it interrupted.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void WriteSignalNumber(int signal)
{
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const int writeEnd = g_writeEnd.load(std::memory_order_relaxed);
    if (writeEnd >= 0) {
        const auto number = static_cast<unsigned char>(signal);
        // A full pipe already holds a signal the loop has still to read.
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &number, 1);
    }
    errno = saved;
}

} // namespace

ProgramEndSignals::ProgramEndSignals(std::function<void(int)> told)
    : _told(std::move(told))
{
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    int expected = -1;
    // A second object finds the slot taken, closes its own pipe and keeps _writeEnd at -1, by
    // which its destructor knows to leave the first one's handlers alone.
    if (!g_writeEnd.compare_exchange_strong(expected, ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    _readEnd = ends[0];
    _writeEnd = ends[1];
    _notifier = std::make_unique<QSocketNotifier>(_readEnd, QSocketNotifier::Read);
    QObject::connect(_notifier.get(), &QSocketNotifier::activated, _notifier.get(), [this] { ReadPipe(); });
    struct sigaction action {};
    action.sa_handler = &WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &_previous[i]);
}

ProgramEndSignals::~ProgramEndSignals()
{
    if (_writeEnd < 0)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &_previous[i], nullptr);
    g_writeEnd.store(-1);
    _notifier.reset();
    ::close(_readEnd);
    ::close(_writeEnd);
}

void ProgramEndSignals::ReadPipe()
{
    unsigned char numbers[16];
    ssize_t count = 0;
    int first = 0;
    // SIGTERM (15) and then SIGINT (2) before the loop wakes give one call, with 15. The empty
    // non-blocking pipe returns -1, which ends the loop.
    while ((count = ::read(_readEnd, numbers, sizeof(numbers))) > 0) {
        if (first == 0)
            first = numbers[0];
    }
    // The first one ends the program; those after it find it ending.
    if (first != 0 && _told)
        _told(first);
}
