/*
 * Holds the close callbacks of an owner's boxes in a state that watches reach only through weak
 * pointers, so a watch may outlive its owner and still ask whether it is there.
 */
#include "MimicServer/PageBoxes.h"

#include <utility>

struct PageBoxes::Watch::State {
    int next = 0;
    std::map<int, std::function<void()>> closers;
};

bool PageBoxes::Watch::Gone() const { return _state.expired(); }

std::shared_ptr<void> PageBoxes::Watch::OnGone(std::function<void()> close) const
{
    const std::shared_ptr<State> state = _state.lock();
    if (state == nullptr) {
        close();
        return nullptr;
    }
    const int key = state->next++;
    state->closers.emplace(key, std::move(close));
    std::weak_ptr<State> weak = _state;
    // The pointer is null and carries only its deleter, which shared_ptr runs all the same when
    // the last copy goes, taking the closer out.
    return std::shared_ptr<void>(nullptr, [weak, key](void*) {
        if (const std::shared_ptr<State> held = weak.lock())
            held->closers.erase(key);
    });
}

PageBoxes::PageBoxes()
    : _state(std::make_shared<Watch::State>())
{}

PageBoxes::~PageBoxes()
{
    // Gone first, so that what a closer returns to sees it.
    std::map<int, std::function<void()>> closers = std::move(_state->closers);
    _state.reset();
    for (auto& [key, close] : closers)
        close();
}
