#pragma once

#include <iterator>
#include <memory>

namespace Drawing {

class MissingValuePropertyDescriptor;
class Object;

// An object's kept unknown attributes, in the order they were added: a chain
// through the descriptors themselves, so that keeping one costs no list of
// its own. Iterating gives each descriptor's owning link.
class MissingPDList {
public:
    using Link = std::unique_ptr<MissingValuePropertyDescriptor>;

    class Iterator {
    public:
        explicit Iterator(const Link* link) noexcept
            : _link(link)
        {}
        const Link& operator*() const noexcept { return *_link; }
        Iterator& operator++() noexcept
        {
            _link = &NextOf(*_link);
            return *this;
        }
        bool operator==(std::default_sentinel_t) const noexcept { return *_link == nullptr; }

    private:
        const Link* _link;
    };

    Iterator begin() const noexcept { return Iterator(&_first); }
    std::default_sentinel_t end() const noexcept { return {}; }

private:
    friend class Object;
    static const Link& NextOf(const Link& link) noexcept;

    Link _first;
};

} // namespace Drawing
