#pragma once

#include <cstdint>

// The monitors' ServerStatusMessage (thread message 2025 on the original
// system): wParam is the status code, lParam the posting slot's number. Post
// must not block: the application queues it to its GUI thread.
class IServerStatusSink {
public:
    static constexpr uint32_t kServerStatusMessage = 2025;

    static constexpr uint32_t kConnectedSomeActive = 0;
    static constexpr uint32_t kNoneConnected = 1;
    static constexpr uint32_t kConnectedNoneActive = 2;
    static constexpr uint32_t kConnectedNoneActiveNotInitialised = 3;
    static constexpr uint32_t kPreferredActive = 100;
    static constexpr uint32_t kPreferredLost = 101;

    virtual ~IServerStatusSink() = default;
    virtual void Post(uint32_t wParam, int32_t lParam) = 0;
};
