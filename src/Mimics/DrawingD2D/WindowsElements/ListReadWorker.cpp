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
struct ListReadWorker::State {
    void MarkEnded()
    {
        {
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
    _state = std::make_shared<State>();
    _thread = std::thread([state = _state, read = std::move(read)] {
        {
            const RemoteCallRunFlag boundCalls(state->run);
            read();
        }
        state->MarkEnded();
    });
    return true;
}

bool ListReadWorker::IsReading() const { return _thread.joinable() && !_state->HasEnded(); }

bool ListReadWorker::TakeEnded()
{
    if (!_thread.joinable() || !_state->HasEnded())
        return false;
    _thread.join();
    _state.reset();
    return true;
}

void ListReadWorker::Stop()
{
    if (!_thread.joinable())
        return;
    _state->run = 0;
    if (_state->WaitEnded(kStopBoundMs)) {
        _thread.join();
    } else {
        CQORLog::AddLog("A list read did not end at its stop and was left to end alone", CQORLog::kReportInformation,
                        "ListReadWorker::Stop");
        _thread.detach();
    }
    _state.reset();
}

} // namespace Drawing::Windows
