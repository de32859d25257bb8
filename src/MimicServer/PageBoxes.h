#pragma once

#include <functional>
#include <map>
#include <memory>

// A box an object of a page opens runs a loop of its own, in which the page
// may go: a scheme's sync rebuilds an older page, a server switch or exit
// closes it. The object holds one PageBoxes; when it goes, what it opened
// closes, and the code after a box asks Gone() before it touches the object
// again.
class PageBoxes {
public:
    class Watch {
    public:
        Watch() = default;
        // Its owner went (or there never was one).
        bool Gone() const;
        // close runs when the owner goes while the returned hold lives.
        [[nodiscard]] std::shared_ptr<void> OnGone(std::function<void()> close) const;

    private:
        friend class PageBoxes;
        struct State;
        explicit Watch(std::weak_ptr<State> state)
            : _state(std::move(state))
        {}
        std::weak_ptr<State> _state;
    };

    PageBoxes();
    ~PageBoxes();
    PageBoxes(const PageBoxes&) = delete;
    PageBoxes& operator=(const PageBoxes&) = delete;

    Watch Watched() const { return Watch(_state); }

private:
    std::shared_ptr<Watch::State> _state;
};
