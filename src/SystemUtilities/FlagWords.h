#pragma once

#include <cstdint>

// Bit tests over the packed flag words of the IO-server records.

// Bit n of an array of 32-bit words.
inline bool IsBitSet(uint32_t n, const uint32_t* words) { return (words[n / 32] >> (n % 32) & 1u) != 0; }

// Groups 1 to 99 are bits 0 to 98; any other number is no group.
inline bool IsGroupBitSet(int32_t n, const uint32_t* words)
{
    return n >= 1 && n <= 99 && IsBitSet(static_cast<uint32_t>(n - 1), words);
}

// Nine flags per item: bit (item - 1) * 9 + flag, up to bit 891.
inline bool IsItemFlagSet(int32_t item, int32_t flag, const uint32_t* words)
{
    const int64_t bit = (static_cast<int64_t>(item) - 1) * 9 + flag;
    return bit >= 0 && bit <= 891 && IsBitSet(static_cast<uint32_t>(bit), words);
}
