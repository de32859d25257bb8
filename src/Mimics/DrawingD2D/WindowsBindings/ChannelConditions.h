#pragma once

#include "connection/ChannelRecords.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Drawing::Windows {

// What channel bindings write when a channel's data is missing.
inline constexpr char16_t kNoDataText[] = u"----";

// A record's text up to its terminator, never past its block.
template <std::size_t N>
std::u16string_view RecordText(const char16_t (&chars)[N]) noexcept
{
    const char16_t* end = std::find(chars, chars + N, u'\0');
    return std::u16string_view(chars, static_cast<std::size_t>(end - chars));
}

// Status bit 0x40 counts only where the configuration flags sensor failure.
bool IsSensorFailure(const _CHANUPDATERECORD& record, const _CHANTEXTRECORD& configuration) noexcept;
bool IsNotAvailable(const _CHANUPDATERECORD& record) noexcept;
// An alarm limit bit that inhibition does not mask.
bool IsAlarm(const _CHANUPDATERECORD& record) noexcept;
// Available and something left to acknowledge.
bool IsNotAcknowledged(const _CHANUPDATERECORD& record) noexcept;
bool IsInhibited(const _CHANUPDATERECORD& record) noexcept;
bool IsInvalidValue(const _CHANUPDATERECORD& record, const _CHANTEXTRECORD& configuration) noexcept;

} // namespace Drawing::Windows
