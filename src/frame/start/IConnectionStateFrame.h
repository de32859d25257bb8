#pragma once

#include <cstdint>

// What the connection-state message reads and changes of the main frame.
// GUI thread.
class IConnectionStateFrame {
public:
    virtual ~IConnectionStateFrame() = default;
    virtual bool FirstTickPending() const = 0;
    virtual void RunLayout() = 0;
    // Shows the last page again when the active view is a page.
    virtual void RedisplayLastPage() = 0;
    virtual bool UsingLocalPageList() const = 0;
    virtual void UseLocalPageList(bool use) = 0;
    // m_iConnectionState, which the device mirrors share: 0 no channel data
    // yet, 1 data seen, 2 connection lost.
    virtual int32_t ConnectionState() const = 0;
    virtual void SetConnectionState(int32_t state) = 0;
};
