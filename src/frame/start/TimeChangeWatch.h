#pragma once

#include <QObject>

class ITimeChangeListener;
class QSocketNotifier;

// Tells when the system clock is set: a real-time timer armed far in the
// future with cancel-on-set, whose descriptor becomes readable (the read
// fails with ECANCELED) when the clock changes; it is armed again after each
// change. GUI thread.
class TimeChangeWatch : public QObject {
public:
    // listener hears of every clock change, and why the watch cannot start;
    // it outlives the watch.
    explicit TimeChangeWatch(ITimeChangeListener& listener, QObject* parent = nullptr);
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

    ITimeChangeListener& _listener;
    int _descriptor = -1;
    QSocketNotifier* _notifier = nullptr;
};
