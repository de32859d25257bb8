#pragma once

#include "connection/ChannelRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

// The status rules every consumer applies to a channel's current value
// record, with its configuration record where one is known (a missing
// configuration reads as an empty one: no channel, no format).
class ChannelState {
public:
    enum FlashState : int32_t { kFlashNone = 0, kFlashing = 1, kFlashSteady = 2 };

    explicit ChannelState(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD* configuration = nullptr);

    bool IsInAlarm() const;
    bool IsNotAcknowledged() const;
    bool AreAllAlarmsAcknowledged() const;
    bool IsInhibited() const;
    bool IsSensorFailureShown() const;
    bool IsNotAvailable() const;
    FlashState GetFlashState() const;

    // NaN for a shown sensor failure, an unavailable channel or a
    // configuration that describes no channel.
    double Value() const;
    // "----", the special value text, the value in the configured format, or
    // "Format Err." for a format other than the four allowed.
    std::u16string ValueText() const;
    // The delay with "%3.0f" above 9.9, else "%3.1f", then the caption when
    // the configuration has a delay unit, else a blank.
    std::u16string DelayText(std::u16string_view delayUnitCaption) const;

    static bool DescribesNoChannel(const _CHANTEXTRECORD& configuration);
    // "%w.pf" without the locale; NaN and infinities as the C library prints them.
    static std::u16string FormatFixed(double value, int32_t width, int32_t precision);

private:
    const _CHANUPDATERECORD& _update;
    const _CHANTEXTRECORD& _configuration;
};
