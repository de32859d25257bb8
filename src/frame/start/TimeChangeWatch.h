#pragma once

#include <QObject>

#include <functional>
#include <string>

class QSocketNotifier;

// Tells when the system clock is set: a real-time timer armed far in the
// future with cancel-on-set, whose descriptor becomes readable (the read
// fails with ECANCELED) when the clock changes; it is armed again after each
// change. GUI thread.
class TimeChangeWatch : public QObject {
public:
    // onChange runs on every clock change; log takes the reason when the
    // watch cannot start.
    TimeChangeWatch(std::function<void()> onChange, std::function<void(const std::string&)> log,
                    QObject* parent = nullptr);
    ~TimeChangeWatch() override;
    TimeChangeWatch(const TimeChangeWatch&) = delete;
    TimeChangeWatch& operator=(const TimeChangeWatch&) = delete;

    bool IsWatching() const noexcept { return _notifier != nullptr; }
    // What a readable descriptor means: the read's result and its errno.
    // True when it was a clock change (the watch is armed again).
    bool OnReadResult(long bytesRead, int error);

private:
    bool Arm();
    void OnReadable();

    std::function<void()> _onChange;
    std::function<void(const std::string&)> _log;
    int _descriptor = -1;
    QSocketNotifier* _notifier = nullptr;
};
