#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {

// The keys a button can be linked to, as page files name them; each value
// is the key's virtual-key code (VirtualKeys.h). Other codes have no name
// and cannot be written.
inline constexpr EnumNameValuePair kVirtualKeyNames[] = {
    {u"None", 0},           {u"0", 0x30},       {u"1", 0x31},       {u"2", 0x32},
    {u"3", 0x33},           {u"4", 0x34},       {u"5", 0x35},       {u"6", 0x36},
    {u"7", 0x37},           {u"8", 0x38},       {u"9", 0x39},       {u".", 0xBE},
    {u"-", 0xBD},           {u"NumPad0", 0x60}, {u"NumPad1", 0x61}, {u"NumPad2", 0x62},
    {u"NumPad3", 0x63},     {u"NumPad4", 0x64}, {u"NumPad5", 0x65}, {u"NumPad6", 0x66},
    {u"NumPad7", 0x67},     {u"NumPad8", 0x68}, {u"NumPad9", 0x69}, {u"NumPadSeparator", 0x6C},
    {u"NumPadMinus", 0x6D}, {u"Backspace", 8},  {u"Enter", 13},     {u"Escape", 27},
    {u"A", 0x41},           {u"B", 0x42},       {u"C", 0x43},       {u"D", 0x44},
    {u"E", 0x45},           {u"F", 0x46},       {u"G", 0x47},       {u"H", 0x48},
    {u"I", 0x49},           {u"J", 0x4A},       {u"K", 0x4B},       {u"L", 0x4C},
    {u"M", 0x4D},           {u"N", 0x4E},       {u"O", 0x4F},       {u"P", 0x50},
    {u"Q", 0x51},           {u"R", 0x52},       {u"S", 0x53},       {u"T", 0x54},
    {u"U", 0x55},           {u"V", 0x56},       {u"W", 0x57},       {u"X", 0x58},
    {u"Y", 0x59},           {u"Z", 0x5A},       {u"CapLock", 20},   {u"Space", 32},
    {nullptr, 0},
};
inline constexpr char16_t kVirtualKeyTypeName[] = u"VirtualKey";
using VirtualKeyPDTraits = EnumPDTraits<uint32_t, kVirtualKeyNames, kVirtualKeyTypeName>;

} // namespace Drawing
