/*
 * Gives the chat tests a polling wait, a recorder for what a consumer is told, and a fixture that
 * runs the simulated server. Callbacks can arrive on another thread while the test looks on, so
 * the recorder locks its list and hands out copies.
 */
#pragma once

#include "Mimics/DrawingD2D/Chat/ChatMessage.h"
#include "chat-sim/ChatSimulator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace chattest {

// Polls until the condition holds; the bound is generous so a loaded
// machine never fails a test that would pass.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds bound = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + bound;
    // The condition is tried before the time, so it runs at least once even with a bound of zero,
    // and once more after the last sleep.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// What a consumer was told, in order.
class RecordingConsumer {
public:
    struct Call {
        int32_t id;
        int32_t index;
        // Copied during the callback, because the shared message's own status moves on with later
        // updates.
        int32_t status;
        std::shared_ptr<Drawing::Windows::ChatMessage> message;
    };

    // Static, so it can be passed as a plain function pointer with the recorder as its context.
    static void OnMessage(void* context, const std::shared_ptr<Drawing::Windows::ChatMessage>& message, int32_t index)
    {
        auto* self = static_cast<RecordingConsumer*>(context);
        std::lock_guard lock(self->_lock);
        self->_calls.push_back({message->id, index, message->status.load(), message});
    }

    std::vector<Call> Calls() const
    {
        std::lock_guard lock(_lock);
        return _calls;
    }
    std::size_t Count() const
    {
        std::lock_guard lock(_lock);
        return _calls.size();
    }
    void Clear()
    {
        std::lock_guard lock(_lock);
        _calls.clear();
    }

private:
    mutable std::mutex _lock;
    std::vector<Call> _calls;
};

// The messaging server on a free loopback port.
class ChatServerFixture : public ::testing::Test {
protected:
    // Port 0 asks for a free port; GetPort then tells which one it became.
    void SetUp() override { ASSERT_TRUE(server.Start("127.0.0.1:0")); }
    void TearDown() override { server.Stop(); }

    void Put(int32_t id, int32_t status, const std::string& title = "Title", const std::string& content = "Text",
             const std::string& sender = "Bridge", int64_t seconds = 1700000000)
    {
        server.PutMessage(chatsim::ChatSimulator::MakeMessage(id, title, content, sender, status, seconds));
    }

    chatsim::ChatSimulator server;
};

} // namespace chattest
