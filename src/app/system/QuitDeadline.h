#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Bounds the quit steps in time: a server that answers nothing must not keep
// a going machine or desktop waiting. Unless it is gone within the limit,
// overdue runs on a thread of its own (the program's own ends the process
// where it stands). Steady clock.
class QuitDeadline {
public:
    QuitDeadline(std::chrono::milliseconds limit, std::function<void()> overdue);
    ~QuitDeadline();
    QuitDeadline(const QuitDeadline&) = delete;
    QuitDeadline& operator=(const QuitDeadline&) = delete;

    // Logs that the steps took too long and ends the process at once.
    static void EndProcessNow();

private:
    std::mutex _mutex;
    std::condition_variable _done;
    bool _finished = false;
    std::thread _watch;
};
