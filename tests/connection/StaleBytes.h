#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

// Out blocks filled with a stale byte before a call show what the call
// wrote, cleared or left.
inline constexpr uint8_t kStale = 0xAB;

template <class T>
void Fill(T& value)
{
    std::memset(static_cast<void*>(&value), kStale, sizeof(T));
}

template <class T>
bool AllZero(const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    return std::all_of(bytes, bytes + sizeof(T), [](uint8_t b) { return b == 0; });
}

template <class T>
bool AllStale(const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    return std::all_of(bytes, bytes + sizeof(T), [](uint8_t b) { return b == kStale; });
}
