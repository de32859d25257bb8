#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace Drawing::Windows {

// One server read at a time off the GUI thread, for a page list whose reads
// may wait for the server up to the method's time-out. The list hands it a
// read that touches nothing of the list (the read writes its answer where it
// was made to, in state it shares with the list) and takes the answer on
// its own cycle once the read has ended. Made, fed and stopped on the GUI
// thread; each read runs on a thread of its own whose remote calls end,
// unanswered, as the stop drops their run flag, so a stop waits for no
// server. The stop waits a bounded time for the thread; one still busy then
// (a read that does not see the flag) is left to end alone with what it
// shares, and its answer is never taken.
class ListReadWorker {
public:
    static constexpr int64_t kStopBoundMs = 500;

    enum class State : uint8_t {
        kIdle,    // no read, or its answer taken
        kReading, // a read on its way
        kEnded,   // its answer came and waits to be taken
    };

    ListReadWorker() = default;
    // Stops first: nothing of the owner is touched after it.
    ~ListReadWorker();
    ListReadWorker(const ListReadWorker&) = delete;
    ListReadWorker& operator=(const ListReadWorker&) = delete;

    // Starts the read; false, and nothing started, while the last one has
    // not been taken.
    bool Start(std::function<void()> read);
    State GetState() const;
    // True once for each read that has ended: what it wrote is the caller's
    // from now on, and the next read may start.
    bool TakeEnded();
    // The read in flight, if any, ends unanswered; its answer is never
    // taken. Idempotent.
    void Stop();

private:
    struct Shared;
    std::shared_ptr<Shared> _shared;
    std::thread _thread;
};

} // namespace Drawing::Windows
