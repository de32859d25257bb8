/*
 * Skips index 1 of a tinted store when converting; other stores convert unchanged.
 */
#include "app/station/SchemeIndex.h"

int32_t SchemeIndex::StoreIndexOf(int32_t number, bool tinted) noexcept
{
    return tinted && number > 0 ? number + 1 : number;
}

int32_t SchemeIndex::NumberOf(int32_t storeIndex, bool tinted) noexcept
{
    return tinted && storeIndex > 1 ? storeIndex - 1 : storeIndex;
}

bool SchemeIndex::IsBeyondDefault(int32_t storeIndex, bool tinted) noexcept { return storeIndex >= (tinted ? 2 : 1); }

int32_t SchemeIndex::NumberCount(int32_t storeCount, bool tinted) noexcept
{
    return tinted && storeCount > 1 ? storeCount - 1 : storeCount;
}

// With 7 tinted schemes the numbers run 0 to 5: 5 stays and 6 becomes 0.
int32_t SchemeIndex::Limited(int32_t number, int32_t storeCount, bool tinted) noexcept
{
    return number < 0 || number >= NumberCount(storeCount, tinted) ? 0 : number;
}
