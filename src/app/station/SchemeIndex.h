#pragma once

#include <cstdint>

// The two numberings of the colour schemes. The store counts its own
// schemes; the operator's number counts the schemes offered: the scheme
// menu's item and its command 35000 + number, DIMMING - 1, the dimming
// channel, the pages' theme index and the mimic colour table's column.
// They differ only in a store of tinted schemes (DEFAULTCOLORSCHEMA set when
// the store was built), which holds the built-in day ahead of the station's
// six: its index 1, the station's own day, has no number of its own.
class SchemeIndex {
public:
    // The store index that number selects.
    static int32_t StoreIndexOf(int32_t number, bool tinted) noexcept;
    // The number of a store index. The tinted store's index 1, which no
    // number selects, reads 1 as its index 2 does.
    static int32_t NumberOf(int32_t storeIndex, bool tinted) noexcept;
    // Not one of the day schemes: the tinted store's first two are both day.
    static bool IsBeyondDefault(int32_t storeIndex, bool tinted) noexcept;
    // How many numbers a store of storeCount schemes offers.
    static int32_t NumberCount(int32_t storeCount, bool tinted) noexcept;
    // A number below 0 or beyond the last offered becomes 0, the day.
    static int32_t Limited(int32_t number, int32_t storeCount, bool tinted) noexcept;
};
