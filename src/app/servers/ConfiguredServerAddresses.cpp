/*
 * Looks up a server slot's configured address by its number, counted from 1.
 */
#include "app/servers/ConfiguredServerAddresses.h"

#include <cstddef>

std::string ConfiguredServerAddresses::ConfiguredAddress(int32_t slotNumber) const
{
    // Slot 0 wraps to a huge index and so gives an empty text.
    const std::size_t index = static_cast<std::size_t>(slotNumber - 1);
    return index < _slots.size() ? _slots[index].address : std::string();
}
