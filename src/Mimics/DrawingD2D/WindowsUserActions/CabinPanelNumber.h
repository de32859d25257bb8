#pragma once

#include <cstdint>

namespace Drawing::Windows {

// Cabin panels are 0 to 23; 24 stands for all of them and only the "Call
// All" command uses it.
inline constexpr uint32_t kLastCabinPanel = 23;

} // namespace Drawing::Windows
