/*
 * Runs one read on its own thread and reports its end through a Shared block that both sides own.
 * Start creates block and thread together, and TakeEnded or Stop releases both, so a joinable
 * _thread means that _shared is set.
 */
#include "Mimics/DrawingD2D/WindowsElements/ListReadWorker.h"

#include "SystemUtilities/CQORLog.h"
#include "platform/RemoteCallRunFlag.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace Drawing::Windows {

// What the read's thread shares with its owner; the thread keeps it alive
// past a stop that gave up waiting for it.
struct ListReadWorker::Shared {
    void MarkEnded()
    {
        {
            // Setting the flag under the mutex keeps WaitEnded from missing the notification
            // between its check and its sleep.
            std::lock_guard lock(mutex);
            ended = true;
        }
        change.notify_all();
    }
    bool HasEnded()
    {
        std::lock_guard lock(mutex);
        return ended;
    }
    bool WaitEnded(int64_t boundMs)
    {
        std::unique_lock lock(mutex);
        return change.wait_for(lock, std::chrono::milliseconds(boundMs), [this] { return ended; });
    }

    // 1 until the stop: the read's remote calls end with it.
    std::atomic<int32_t> run{1};
    std::mutex mutex;
    std::condition_variable change;
    bool ended = false;
};

ListReadWorker::~ListReadWorker() { Stop(); }

bool ListReadWorker::Start(std::function<void()> read)
{
    if (_thread.joinable())
        return false;
    _shared = std::make_shared<Shared>();
    _thread = std::thread([shared = _shared, read = std::move(read)] {
        {
            const RemoteCallRunFlag boundCalls(shared->run);
            // The read must not throw: an exception leaving a thread's function terminates the
            // process.
            read();
        }
        shared->MarkEnded();
    });
    return true;
}

ListReadWorker::State ListReadWorker::GetState() const
{
    if (!_thread.joinable())
        return State::kIdle;
    return _shared->HasEnded() ? State::kEnded : State::kReading;
}

bool ListReadWorker::TakeEnded()
{
    if (!_thread.joinable() || !_shared->HasEnded())
        return false;
    _thread.join();
    _shared.reset();
    return true;
}

void ListReadWorker::Stop()
{
    if (!_thread.joinable())
        return;
    // Cleared before the wait, so that pending remote calls can end within the bound.
    _shared->run = 0;
    if (_shared->WaitEnded(kStopBoundMs)) {
        _thread.join();
    } else {
        CQORLog::AddLog("A list read did not end at its stop and was left to end alone", CQORLog::kReportInformation,
                        "ListReadWorker::Stop");
        // Destroying a std::thread that is still joinable terminates the process, hence the
        // detach.
        _thread.detach();
    }
    _shared.reset();
}

} // namespace Drawing::Windows
