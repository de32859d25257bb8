#include "Mimics/DrawingLib/ObjectModel/EventBus.h"

#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Drawing {

namespace {

struct Handler {
    EventBus::ErasedFunction function;
    void* context;
    uint64_t id; // names the registration for its connection
};

// Skipping and removal by value look at the function and context only.
bool SameHandler(const Handler& a, const Handler& b) noexcept
{
    return a.function == b.function && a.context == b.context;
}

// Per source: handlers by event type, each list in registration order.
using HandlerList = std::vector<Handler>;
using SourceHandlers = std::unordered_map<std::type_index, HandlerList>;
using HandlerMap = std::unordered_map<const void*, SourceHandlers>;

struct BusState {
    HandlerMap eventHandlers;
    // Handlers removed while the outermost dispatch runs; emptied when the
    // next outermost dispatch begins.
    std::vector<Handler> removed;
    int32_t dispatchDepth = 0;
    uint64_t lastId = 0;
};

// Never destroyed: objects and connections that die during static teardown
// still find it, and the quit steps raise events from the process's exit
// handler, after the statics built later than its registration are gone.
BusState& State()
{
    static auto* const state = new BusState;
    return *state;
}

constexpr std::size_t kInlineHandlerCount = 8;

} // namespace

namespace {

// Per filter bit, how many sources of its group have handlers.
constinit std::array<uint32_t, 65536> sourcesPerFilterBit{};

} // namespace

void EventBus::CountSourceIn(const void* source) noexcept
{
    static_assert(std::tuple_size_v<decltype(sourcesPerFilterBit)> == kSourceFilterBits);
    const std::size_t bit = SourceFilterBit(source);
    if (sourcesPerFilterBit[bit]++ == 0)
        _sourceFilter[bit / 64] |= uint64_t(1) << (bit % 64);
}

void EventBus::CountSourceOut(const void* source) noexcept
{
    const std::size_t bit = SourceFilterBit(source);
    if (--sourcesPerFilterBit[bit] == 0)
        _sourceFilter[bit / 64] &= ~(uint64_t(1) << (bit % 64));
}

namespace {

// Removes the handler at it; a running dispatch skips it from now on. True
// when it was the source's last.
bool Erase(BusState& state, HandlerMap::iterator source, SourceHandlers::iterator byType, HandlerList::iterator it)
{
    if (state.dispatchDepth > 0)
        state.removed.push_back(*it);
    byType->second.erase(it);
    if (byType->second.empty())
        source->second.erase(byType);
    if (!source->second.empty())
        return false;
    state.eventHandlers.erase(source);
    return true;
}

// isNewSource: source had no handlers before.
uint64_t Add(const void* source, std::type_index type, EventBus::ErasedFunction function, void* context,
             bool& isNewSource)
{
    BusState& state = State();
    const uint64_t id = ++state.lastId;
    const auto added = state.eventHandlers.try_emplace(source);
    added.first->second[type].push_back(Handler{function, context, id});
    isNewSource = added.second;
    return id;
}

} // namespace

void EventBus::AddEventHandler(const void* source, std::type_index type, ErasedFunction function, void* context)
{
    bool isNewSource = false;
    Add(source, type, function, context, isNewSource);
    if (isNewSource)
        CountSourceIn(source);
}

EventConnection EventBus::ConnectEventHandler(const void* source, std::type_index type, ErasedFunction function,
                                              void* context)
{
    bool isNewSource = false;
    const uint64_t id = Add(source, type, function, context, isNewSource);
    if (isNewSource)
        CountSourceIn(source);
    return EventConnection(source, type, id);
}

void EventBus::RemoveEventHandler(const void* source, std::type_index type, ErasedFunction function, void* context)
{
    BusState& state = State();
    auto it1 = state.eventHandlers.find(source);
    if (it1 == state.eventHandlers.end()) {
        DRAWING_ASSERT_TEXT("it1 != eventHandlers.end()");
        return;
    }
    const Handler handler{function, context, 0};
    auto byType = it1->second.find(type);
    bool found = byType != it1->second.end();
    HandlerList::iterator it;
    if (found) {
        it = std::find_if(byType->second.begin(), byType->second.end(),
                          [&](const Handler& registered) { return SameHandler(registered, handler); });
        found = it != byType->second.end();
    }
    if (!found) {
        DRAWING_ASSERT_TEXT("it != range.second");
        return;
    }
    if (Erase(state, it1, byType, it))
        CountSourceOut(source);
}

void EventBus::Disconnect(const void* source, std::type_index type, uint64_t id) noexcept
{
    BusState& state = State();
    auto it1 = state.eventHandlers.find(source);
    if (it1 == state.eventHandlers.end())
        return;
    auto byType = it1->second.find(type);
    if (byType == it1->second.end())
        return;
    auto it = std::find_if(byType->second.begin(), byType->second.end(),
                           [id](const Handler& registered) { return registered.id == id; });
    if (it != byType->second.end() && Erase(state, it1, byType, it))
        CountSourceOut(source);
}

void EventBus::RemoveAllEventHandlers(const void* source) noexcept
{
    BusState& state = State();
    auto it1 = state.eventHandlers.find(source);
    if (it1 == state.eventHandlers.end())
        return;
    if (state.dispatchDepth > 0) {
        for (const auto& [type, handlers] : it1->second)
            state.removed.insert(state.removed.end(), handlers.begin(), handlers.end());
    }
    CountSourceOut(source);
    state.eventHandlers.erase(it1);
}

namespace {

// Raise's dispatch, kept out of line so that the skip for a source without
// handlers pays for none of its frame.
[[gnu::noinline]] void Dispatch(const void* source, std::type_index type, EventBus::Invoker invoker, void* arguments)
{
    BusState& state = State();
    auto it1 = state.eventHandlers.find(source);
    if (it1 == state.eventHandlers.end())
        return;
    auto byType = it1->second.find(type);
    if (byType == it1->second.end() || byType->second.empty())
        return;

    // Handlers may change the registrations while they run: call a copy.
    const HandlerList& registered = byType->second;
    std::array<Handler, kInlineHandlerCount> inlineCopy;
    HandlerList heapCopy;
    const Handler* first = inlineCopy.data();
    const std::size_t count = registered.size();
    if (count <= kInlineHandlerCount) {
        std::copy(registered.begin(), registered.end(), inlineCopy.begin());
    } else {
        heapCopy = registered;
        first = heapCopy.data();
    }

    if (state.dispatchDepth == 0)
        state.removed.clear();
    ++state.dispatchDepth;
    struct DepthGuard {
        int32_t& depth;
        ~DepthGuard() { --depth; }
    } guard{state.dispatchDepth};

    for (std::size_t i = 0; i < count; ++i) {
        const Handler& handler = first[i];
        if (!state.removed.empty()
            && std::any_of(state.removed.begin(), state.removed.end(),
                           [&](const Handler& removed) { return SameHandler(removed, handler); }))
            continue;
        invoker(handler.function, handler.context, arguments);
    }
}

} // namespace

void EventBus::Raise(const void* source, std::type_index type, Invoker invoker, void* arguments)
{
    if (MayHaveHandlers(source))
        Dispatch(source, type, invoker, arguments);
}

} // namespace Drawing
