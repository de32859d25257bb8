#include "platform/StopSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace platform {

StopSignal::StopSignal()
    : _wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{}

StopSignal::~StopSignal()
{
    if (_wakeFd >= 0)
        ::close(_wakeFd);
}

void StopSignal::Raise()
{
    _raised = true;
    if (_wakeFd < 0)
        return;
    const uint64_t one = 1;
    // Never read: the descriptor stays readable and wakes every later sleep.
    [[maybe_unused]] const ssize_t written = ::write(_wakeFd, &one, sizeof(one));
}

bool StopSignal::Sleep(std::chrono::milliseconds duration)
{
    if (_raised)
        return false;
    const int timeoutMs = static_cast<int>(std::clamp<int64_t>(duration.count(), 0, INT_MAX));
    pollfd wake{.fd = _wakeFd, .events = POLLIN, .revents = 0};
    // A relative time-out: the kernel counts it. A signal that ends the
    // sleep early is a shorter sleep, which every caller's loop allows.
    ::poll(&wake, _wakeFd >= 0 ? 1 : 0, timeoutMs);
    return !_raised;
}

} // namespace platform
