/*
 * Moves one handler registration between connections and drops it from the bus by its id. An id of
 * 0 marks an empty connection, whose source and type may be left over from a registration it gave
 * away.
 */
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"

#include <utility>

namespace Drawing {

EventConnection::EventConnection(const void* source, std::type_index type, uint64_t id) noexcept
    : _source(source)
    , _type(type)
    , _id(id)
{}

EventConnection::EventConnection(EventConnection&& other) noexcept
    : _source(other._source)
    , _type(other._type)
    , _id(std::exchange(other._id, 0))
{}

EventConnection& EventConnection::operator=(EventConnection&& other) noexcept
{
    if (this != &other) {
        Reset();
        _source = other._source;
        _type = other._type;
        _id = std::exchange(other._id, 0);
    }
    return *this;
}

EventConnection::~EventConnection() { Reset(); }

void EventConnection::Reset() noexcept
{
    // Zeroed before the bus is called, so a later Reset or the destructor finds nothing to do.
    if (const uint64_t id = std::exchange(_id, 0))
        EventBus::Disconnect(_source, _type, id);
}

} // namespace Drawing
