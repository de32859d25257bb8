/*
 * Keeps the pending ends in a map under rising ids, so key order is the order of taking. A Hold
 * refers to the map weakly and may outlive it.
 */
#include "Mimics/DrawingLib/Host/HeldControls.h"

#include <utility>

namespace Drawing {

HeldControls::Hold& HeldControls::Hold::operator=(Hold&& other) noexcept
{
    if (this != &other) {
        // The old entry must go first, or it would stay listed with no Hold to drop it.
        Drop();
        _holds = std::move(other._holds);
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

HeldControls::Hold::~Hold() { Drop(); }

void HeldControls::Hold::Drop()
{
    // Erasing an id that has already ended does nothing, so dropping twice is harmless.
    if (const std::shared_ptr<Holds> holds = _holds.lock())
        holds->erase(_id);
    _holds.reset();
    _id = 0;
}

bool HeldControls::Hold::IsHeld() const
{
    const std::shared_ptr<Holds> holds = _holds.lock();
    return holds != nullptr && holds->contains(_id);
}

HeldControls::Hold HeldControls::Take(End end, Kind kind)
{
    const uint64_t id = _nextId++;
    _holds->emplace(id, Entry{kind, std::move(end)});
    return Hold(_holds, id);
}

void HeldControls::EndAll() { EndListed(false); }

void HeldControls::EndPresses() { EndListed(true); }

void HeldControls::EndListed(bool pressesOnly)
{
    // Ids from here on belong to holds taken by the ends themselves; they stay listed.
    const uint64_t last = _nextId;
    // Walked by key from the last one ended: an end may drop or take holds.
    uint64_t next = 0;
    for (;;) {
        auto it = _holds->lower_bound(next);
        while (it != _holds->end() && pressesOnly && it->second.kind != Kind::Press)
            ++it;
        if (it == _holds->end() || it->first >= last)
            return;
        next = it->first + 1;
        HeldControls::End end = std::move(it->second.end);
        _holds->erase(it);
        if (end)
            end();
    }
}

} // namespace Drawing
