#pragma once

#include <cstdint>
#include <string>

namespace Drawing::Windows {

// The client of one messaging server, as its consumers see it.
class IChatServer {
public:
    // 0 until the first stream starts, 1 while a stream runs, 2 after it failed.
    enum ConnectionState : int32_t {
        kNotJoined = 0,
        kJoined = 1,
        kDisconnected = 2,
    };

    // Messages in SENT for 1, in READ for 2, else 0. Any thread.
    virtual int32_t GetMessageCount(int32_t status) = 0;
    // Reports one status change and waits for the call to finish; false
    // only when it did not finish. The reply's status is not examined.
    virtual bool UpdateStatus(const std::u16string& workstationId, int32_t messageId, int32_t status) = 0;
    virtual int32_t GetConnectionState() = 0;
    virtual ~IChatServer() = default;
};

} // namespace Drawing::Windows
