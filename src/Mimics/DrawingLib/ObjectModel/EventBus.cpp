#include "Mimics/DrawingLib/ObjectModel/EventBus.h"

#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Drawing {

namespace {

struct Handler {
    EventBus::ErasedFunction function;
    void* context;
    bool operator==(const Handler& other) const noexcept
    {
        return function == other.function && context == other.context;
    }
};

// Per source: handlers by event type, each list in registration order.
using SourceHandlers = std::unordered_map<std::type_index, std::vector<Handler>>;

struct BusState {
    std::unordered_map<const void*, SourceHandlers> eventHandlers;
    // Handlers removed since the outermost running dispatch began.
    std::vector<Handler> removed;
    int32_t dispatchDepth = 0;
};

BusState& State()
{
    static BusState state;
    return state;
}

constexpr std::size_t kInlineHandlerCount = 8;

} // namespace

void EventBus::AddEventHandler(const void* source, std::type_index type, ErasedFunction function, void* context)
{
    State().eventHandlers[source][type].push_back(Handler{function, context});
}

void EventBus::RemoveEventHandler(const void* source, std::type_index type, ErasedFunction function, void* context)
{
    BusState& state = State();
    auto it1 = state.eventHandlers.find(source);
    if (it1 == state.eventHandlers.end()) {
        DRAWING_ASSERT_TEXT("it1 != eventHandlers.end()");
        return;
    }
    const Handler handler{function, context};
    auto byType = it1->second.find(type);
    bool found = byType != it1->second.end();
    std::vector<Handler>::iterator it;
    if (found) {
        it = std::find(byType->second.begin(), byType->second.end(), handler);
        found = it != byType->second.end();
    }
    if (!found) {
        DRAWING_ASSERT_TEXT("it != range.second");
        return;
    }
    state.removed.push_back(handler);
    byType->second.erase(it);
    if (byType->second.empty())
        it1->second.erase(byType);
    if (it1->second.empty())
        state.eventHandlers.erase(it1);
}

void EventBus::Raise(const void* source, std::type_index type, Invoker invoker, void* arguments)
{
    BusState& state = State();
    auto it1 = state.eventHandlers.find(source);
    if (it1 == state.eventHandlers.end())
        return;
    auto byType = it1->second.find(type);
    if (byType == it1->second.end() || byType->second.empty())
        return;

    // Handlers may change the registrations while they run: call a copy.
    const std::vector<Handler>& registered = byType->second;
    std::array<Handler, kInlineHandlerCount> inlineCopy;
    std::vector<Handler> heapCopy;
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
            && std::find(state.removed.begin(), state.removed.end(), handler) != state.removed.end())
            continue;
        invoker(handler.function, handler.context, arguments);
    }
}

} // namespace Drawing
