#pragma once

#include "connection/ChannelRecords.h"

#include <cstdint>
#include <functional>
#include <string>

// The text and colour rules of a channel's value, delay and status, shared by
// the frame's information lines and the page lists. Colours are COLORREF
// (0x00BBGGRR).

inline constexpr uint16_t kChannelStatusSkipped = 0x0100;
inline constexpr uint32_t kAlarmRed = 0x0000E6;

// The texts and colours the status rule takes from the client: captions in
// the user's language (already cut to their columns) and the colour scheme's
// dimming.
struct ChannelStatusContext {
    std::u16string notAvailableText = u"UnAvailabl";
    std::u16string inhibitText = u"Inhibit";
    std::u16string skippedText = u"Skipped";
    std::u16string rateText = u"Rate!";
    std::u16string averageText = u"Average!";
    // Dims a colour for the current scheme; empty: unchanged.
    std::function<uint32_t(uint32_t)> dimColor;
    uint32_t notAvailableColor = 0x808080;
    // The client's not-available colour as it is now (it follows the
    // scheme); empty: notAvailableColor.
    std::function<uint32_t()> currentNotAvailableColor;

    uint32_t Dim(uint32_t color) const { return dimColor ? dimColor(color) : color; }
    uint32_t NotAvailableColor() const
    {
        return currentNotAvailableColor ? currentNotAvailableColor() : notAvailableColor;
    }
};

// "." becomes the separator when the client does not use the point.
std::u16string ApplyDecimalSeparator(std::u16string text, bool decimalPoint, std::u16string_view separator);
std::u16string FormatChannelValue(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD& config, bool decimalPoint,
                                  std::u16string_view separator);
std::u16string FormatDelayTime(double delaySeconds, bool decimalPoint, std::u16string_view separator);
std::u16string FormatChannelNumber(int32_t channelNumber);
// Bit 0: the state is not acknowledged; bit 1: the state is active; bit 2:
// sensor failure.
int32_t GetChannelAlarmDisplayState(const _CHANUPDATERECORD& update);
int32_t IsAlarmFlashing(const _CHANTEXTRECORD& config, const _CHANUPDATERECORD& update);
bool HasValueKind(const _CHANTEXTRECORD& config);
// The colour of a configuration record's colour number (1..7), else black.
uint32_t ChannelColorOfNumber(uint8_t number);
// The state colour numbers and the marker flag of a configuration record.
uint8_t StateColorNumber(const _CHANTEXTRECORD& config, int index);
bool HasMarker(const _CHANTEXTRECORD& config);
// The status text of a line; background is the cell's background on entry
// and the one to paint on return (inverted while flashing on).
std::u16string GetChannelStatusTextAndColor(bool flashOn, const _CHANTEXTRECORD& config,
                                            const _CHANUPDATERECORD& update, uint32_t& background, uint32_t& textColor,
                                            const ChannelStatusContext& context);
