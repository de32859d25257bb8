/*
 * Declares a pulse between the two digital levels, with the order chosen by a pulse type instead
 * of two free values. The type is read at each call of FirstValue and SecondValue, so it should
 * stay the same between them; a change from high to low after the first would make both answer 1.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/ChannelPulseAction.h"
#include "Mimics/DrawingD2D/WindowsUserActions/PulseType.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

// A button's pulse of a digital channel: 1 then 0, or 0 then 1.
class PulseChannelClickAction : public ChannelPulseAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> PulseLengthPD;
    static StaticValuePropertyDescriptor<PulseTypePDTraits> PulseTypePD;

    PulseChannelClickAction() noexcept;
    PulseChannelClickAction(const PulseChannelClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;

    void SetChannelNumber(uint32_t channelNumber);
    void SetPulseLength(uint32_t pulseLength);
    PulseType GetPulseType() const noexcept { return _pulseType; }
    void SetPulseType(PulseType pulseType);

protected:
    float FirstValue() const override;
    float SecondValue() const override;
    // Has to throw on every path, whatever hr holds, since callers may rely on it not returning.
    [[noreturn]] void ThrowWriteFailed(HRESULT hr, float value) const override;

private:
    PulseType _pulseType;
};

} // namespace Drawing::Windows
