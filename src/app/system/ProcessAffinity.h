#pragma once

#include <cstdint>
#include <string_view>

// The processor mask of a COREAFFINITY text: one bit (number mod 32) for
// each comma-separated decimal field, a field that is no number counting as
// 0; an empty first field makes the whole text's number the only bit.
uint32_t SetAffinityFromMask(std::string_view text);

// Binds every thread of the process to the processors of the mask. Bits of
// processors this machine does not have are left out; false, and nothing
// changed, when none is left or the system refuses.
bool ApplyProcessAffinityMask(uint32_t mask);
