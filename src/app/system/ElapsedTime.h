#pragma once

#include <cstdint>

// Periodic checks over the 32-bit tick count. True once the period has
// passed since lastTick; lastTick then moves on by one period, or to now
// when five periods or more have passed, so a late check does not bring
// a burst of catching up.
bool IsElapsedMilliseconds(uint32_t& lastTick, uint32_t periodMs, uint32_t nowTick);
bool IsElapsedSeconds(uint32_t& lastTick, uint32_t periodSeconds, uint32_t nowTick);
