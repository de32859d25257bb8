#pragma once

#include <cstdint>

namespace Drawing::VirtualKeys {

// Key codes and modifier flags as the keyboard operations of elements take
// them. The numbers are those of the platform the pages were made for, so
// linked keys stored in page files keep their meaning; the player maps its
// own key events onto them.

constexpr int32_t kBack = 0x08;
constexpr int32_t kTab = 0x09;
constexpr int32_t kClear = 0x0C;
constexpr int32_t kReturn = 0x0D;
constexpr int32_t kShift = 0x10;
constexpr int32_t kControl = 0x11;
constexpr int32_t kMenu = 0x12; // Alt
constexpr int32_t kPause = 0x13;
constexpr int32_t kCapital = 0x14;
constexpr int32_t kEscape = 0x1B;
constexpr int32_t kSpace = 0x20;
constexpr int32_t kPrior = 0x21; // Page Up
constexpr int32_t kNext = 0x22;  // Page Down
constexpr int32_t kEnd = 0x23;
constexpr int32_t kHome = 0x24;
constexpr int32_t kLeft = 0x25;
constexpr int32_t kUp = 0x26;
constexpr int32_t kRight = 0x27;
constexpr int32_t kDown = 0x28;
constexpr int32_t kSnapshot = 0x2C;
constexpr int32_t kInsert = 0x2D;
constexpr int32_t kDelete = 0x2E;
// Digits and letters are their ASCII codes.
constexpr int32_t k0 = 0x30;
constexpr int32_t k9 = 0x39;
constexpr int32_t kA = 0x41;
constexpr int32_t kZ = 0x5A;
constexpr int32_t kNumpad0 = 0x60;
constexpr int32_t kNumpad9 = 0x69;
constexpr int32_t kMultiply = 0x6A;
constexpr int32_t kAdd = 0x6B;
constexpr int32_t kSeparator = 0x6C;
constexpr int32_t kSubtract = 0x6D;
constexpr int32_t kDecimal = 0x6E;
constexpr int32_t kDivide = 0x6F;
constexpr int32_t kF1 = 0x70; // F2 to F24 follow in order
constexpr int32_t kF24 = 0x87;
// The punctuation keys of a US layout.
constexpr int32_t kOemComma = 0xBC;
constexpr int32_t kOemPeriod = 0xBE;
constexpr int32_t kOemSlash = 0xBF;

// Modifier flags of OnKeyDown and OnKeyUp, added together.
constexpr int32_t kModifierShift = 4;
constexpr int32_t kModifierControl = 8;
constexpr int32_t kModifierAlt = 32;

} // namespace Drawing::VirtualKeys
