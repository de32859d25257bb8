#pragma once

#include <cstdint>

// The limits of a tank-table workbook, shared by the program and its .xls
// reader helper: far above any tank table, a workbook beyond them is refused
// whole, before its sheets are read.
namespace XlsReadLimits {

inline constexpr uint32_t kMaxSheets = 256;
inline constexpr uint64_t kMaxCells = 1000000; // rows x columns, all sheets
inline constexpr uint64_t kMaxFileBytes = uint64_t(32) << 20;

} // namespace XlsReadLimits
