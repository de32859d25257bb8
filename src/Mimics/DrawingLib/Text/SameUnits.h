#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Drawing {

// Whether count units at p and q are the same. Eight bytes at a time, the
// last eight overlapping the ones before: names are short, too short for a
// library call to pay.
inline bool SameUnits(const char16_t* p, const char16_t* q, std::size_t count) noexcept
{
    const auto eightAt = [](const char16_t* units) {
        uint64_t value;
        std::memcpy(&value, units, sizeof value);
        return value;
    };
    if (count < 4) {
        for (; count > 0; --count, ++p, ++q) {
            if (*p != *q)
                return false;
        }
        return true;
    }
    for (std::size_t i = 0; i + 4 < count; i += 4) {
        if (eightAt(p + i) != eightAt(q + i))
            return false;
    }
    return eightAt(p + count - 4) == eightAt(q + count - 4);
}

} // namespace Drawing
