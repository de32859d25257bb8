/*
 * Waits on a kernel timer that is cancelled whenever the clock is set, and passes the event to the
 * listener. The notifier reports the readable descriptor, OnReadable reads it, and OnReadResult
 * decides what the result means and arms the timer again.
 */
#include "frame/start/TimeChangeWatch.h"

#include "frame/start/ITimeChangeListener.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include <sys/timerfd.h>
#include <unistd.h>

TimeChangeWatch::TimeChangeWatch(ITimeChangeListener& listener, QObject* parent)
    : QObject(parent)
    , _listener(listener)
{
    // Cancel-on-set works only for an absolute timer on a real-time clock, so this clock and the
    // flags in Arm() belong together.
    _descriptor = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (_descriptor < 0 || !Arm()) {
        // Logged before the close, which could overwrite errno.
        _listener.LogClockWatch(std::string("The clock-change watch cannot start: ") + std::strerror(errno));
        if (_descriptor >= 0)
            ::close(_descriptor);
        _descriptor = -1;
        return;
    }
    _notifier = new QSocketNotifier(_descriptor, QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

TimeChangeWatch::~TimeChangeWatch()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    delete _notifier;
    if (_descriptor >= 0)
        ::close(_descriptor);
}

bool TimeChangeWatch::Arm()
{
    // An absolute expiry that never comes; only a clock change wakes it.
    itimerspec expiry{};
    expiry.it_value.tv_sec = static_cast<time_t>(INT32_MAX);
    return ::timerfd_settime(_descriptor, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &expiry, nullptr) == 0;
}

void TimeChangeWatch::OnReadable()
{
    uint64_t expirations = 0;
    const ssize_t result = ::read(_descriptor, &expirations, sizeof expirations);
    // errno is taken straight after the read, before another call can change it.
    OnReadResult(static_cast<long>(result), result < 0 ? errno : 0);
}

bool TimeChangeWatch::OnReadResult(long bytesRead, int error)
{
    if (bytesRead >= 0 || error != ECANCELED)
        return false;
    // Armed before the listener runs, so a clock change made during its work is caught too.
    if (_descriptor >= 0 && !Arm())
        _listener.LogClockWatch(std::string("The clock-change watch cannot be armed again: ") + std::strerror(errno));
    _listener.OnClockChanged();
    return true;
}
