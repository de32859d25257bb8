#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Drawing {

// Four units in one word, a unit to each 16-bit lane, the first unit in
// memory order in the lowest lane on a little-endian machine.
inline uint64_t LoadFourUnits(const char16_t* units) noexcept
{
    uint64_t word;
    std::memcpy(&word, units, sizeof word);
    return word;
}

// Whether count units at p and q are the same. Eight bytes at a time, the
// last eight overlapping the ones before: names are short, too short for a
// library call to pay.
inline bool SameUnits(const char16_t* p, const char16_t* q, std::size_t count) noexcept
{
    if (count < 4) {
        for (; count > 0; --count, ++p, ++q) {
            if (*p != *q)
                return false;
        }
        return true;
    }
    for (std::size_t i = 0; i + 4 < count; i += 4) {
        if (LoadFourUnits(p + i) != LoadFourUnits(q + i))
            return false;
    }
    return LoadFourUnits(p + count - 4) == LoadFourUnits(q + count - 4);
}

} // namespace Drawing
