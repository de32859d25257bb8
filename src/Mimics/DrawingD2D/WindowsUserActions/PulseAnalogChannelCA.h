/*
 * Declares a pulse whose two levels are freely chosen floats. The base class asks for them through
 * virtual methods that read the fields at each call, so a setter called between the two requests
 * changes the second value.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/ChannelPulseAction.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing::Windows {

// A button's pulse of an analogue channel between two set values.
class PulseAnalogChannelClickAction : public ChannelPulseAction {
public:
    static const TypeDescriptor StaticType;
    // Channel number and pulse length have descriptors here although their fields are inherited,
    // because the descriptors are bound to this class's setters.
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> PulseLengthPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> BPValuePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> BRValuePD;

    PulseAnalogChannelClickAction() noexcept;
    PulseAnalogChannelClickAction(const PulseAnalogChannelClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;

    void SetChannelNumber(uint32_t channelNumber);
    void SetPulseLength(uint32_t pulseLength);
    float GetBPValue() const noexcept { return _bpValue; }
    void SetBPValue(float value);
    float GetBRValue() const noexcept { return _brValue; }
    void SetBRValue(float value);

protected:
    float FirstValue() const override { return _bpValue; }
    float SecondValue() const override { return _brValue; }
    // An override must leave by throwing; returning from a [[noreturn]] function is undefined
    // behaviour.
    [[noreturn]] void ThrowWriteFailed(HRESULT hr, float value) const override;

private:
    float _bpValue;
    float _brValue;
};

} // namespace Drawing::Windows
