#pragma once

#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace Drawing {

// The process-wide notification bus of the page engine. A handler
// (function, context) is registered for one event type on one source address;
// raising that type on that source calls the handlers in registration order.
// Dispatch is re-entrant: handlers added during a dispatch wait for the next
// raise, handlers removed during a dispatch are skipped by it and by every
// dispatch nested in it. The bus holds no references; an Object source drops
// all its handlers when it dies, a subscriber holds an EventConnection so that
// its handler goes with it. GUI thread only.
//
// An event type is an empty marker type that names its handler signature:
//     struct ScrolledEvent { using Handler = void (*)(void* context, ScrollBar* sender, int64_t from, int64_t to); };
// Handlers receive the context given at registration first.
class EventBus {
public:
    using ErasedFunction = void (*)();
    using Invoker = void (*)(ErasedFunction function, void* context, void* arguments);

    static void AddEventHandler(const void* source, std::type_index type, ErasedFunction function, void* context);
    [[nodiscard]] static EventConnection ConnectEventHandler(const void* source, std::type_index type,
                                                             ErasedFunction function, void* context);
    static void RemoveEventHandler(const void* source, std::type_index type, ErasedFunction function, void* context);
    // Drops every handler registered on source, as removed during a running
    // dispatch; for a source that dies.
    static void RemoveAllEventHandlers(const void* source) noexcept;
    static void Raise(const void* source, std::type_index type, Invoker invoker, void* arguments);
    // False proves that source has no handlers; true only means "look".
    static bool MayHaveHandlers(const void* source) noexcept
    {
        const std::size_t bit = SourceFilterBit(source);
        return ((_sourceFilter[bit / 64] >> (bit % 64)) & 1) != 0;
    }

private:
    // One bit per group of source addresses, set while a source of the
    // group has handlers, so that raising on a source without handlers
    // (nearly every change while a page is read) needs no map lookup. The
    // bit is cleared when the group's last such source goes: otherwise the
    // heap addresses of earlier pages' elements would leave the bits of a
    // page read in their place set.
    static constexpr std::size_t kSourceFilterBits = 65536;
    static std::size_t SourceFilterBit(const void* source) noexcept
    {
        const auto address = reinterpret_cast<std::uintptr_t>(source);
        return ((address >> 4) ^ (address >> 20)) & (kSourceFilterBits - 1);
    }
    // A source gained its first handler, or lost its last.
    static void CountSourceIn(const void* source) noexcept;
    static void CountSourceOut(const void* source) noexcept;
    static inline constinit std::array<uint64_t, kSourceFilterBits / 64> _sourceFilter{};

    friend class EventConnection;
    // Nothing happens when the registration is gone already.
    static void Disconnect(const void* source, std::type_index type, uint64_t id) noexcept;
};

template <class Event>
void AddEventHandler(const void* source, typename Event::Handler function, void* context)
{
    EventBus::AddEventHandler(source, typeid(Event), reinterpret_cast<EventBus::ErasedFunction>(function), context);
}

// Registers like AddEventHandler; the registration lasts as long as the
// connection answered.
template <class Event>
[[nodiscard]] EventConnection ConnectEventHandler(const void* source, typename Event::Handler function, void* context)
{
    return EventBus::ConnectEventHandler(source, typeid(Event), reinterpret_cast<EventBus::ErasedFunction>(function),
                                         context);
}

// Removes one registration of exactly this (event type, function, context).
template <class Event>
void RemoveEventHandler(const void* source, typename Event::Handler function, void* context)
{
    EventBus::RemoveEventHandler(source, typeid(Event), reinterpret_cast<EventBus::ErasedFunction>(function), context);
}

// Calls function(context, arguments...) for every handler of Event on source.
template <class Event, class... Args>
void RaiseEvent(const void* source, Args&&... arguments)
{
    if (!EventBus::MayHaveHandlers(source))
        return;
    using Arguments = std::tuple<Args&...>;
    Arguments packed(arguments...);
    EventBus::Raise(
        source, typeid(Event),
        [](EventBus::ErasedFunction function, void* context, void* state) {
            auto handler = reinterpret_cast<typename Event::Handler>(function);
            std::apply([&](auto&... values) { handler(context, values...); }, *static_cast<Arguments*>(state));
        },
        &packed);
}

} // namespace Drawing
