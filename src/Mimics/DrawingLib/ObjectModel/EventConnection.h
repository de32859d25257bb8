#pragma once

#include <cstdint>
#include <typeindex>
#include <typeinfo>

namespace Drawing {

// Owns one handler registration on the event bus and removes it when
// destroyed, reset or overwritten. A registration the bus already dropped
// because its source died is left alone, silently. Move-only; GUI thread only.
class EventConnection {
public:
    EventConnection() noexcept = default;
    EventConnection(EventConnection&& other) noexcept;
    EventConnection& operator=(EventConnection&& other) noexcept;
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;
    ~EventConnection();

    // Removes the registration now; the connection is then empty.
    void Reset() noexcept;
    bool IsConnected() const noexcept { return _id != 0; }

private:
    friend class EventBus;
    EventConnection(const void* source, std::type_index type, uint64_t id) noexcept;

    const void* _source = nullptr;
    std::type_index _type = typeid(void);
    uint64_t _id = 0; // 0: empty
};

} // namespace Drawing
