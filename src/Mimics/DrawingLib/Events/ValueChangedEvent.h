#pragma once

#include "Mimics/DrawingLib/Events/TypedAppEvent.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {

// Fires after a batch that changed its value; the first value, or a value
// after not-a-number, does not fire.
class ValueChangedEvent : public TypedAppEvent {
public:
    static const TypeDescriptor StaticType;                              // "ValueChangedEvent"
    static StaticValuePropertyDescriptor<FloatPDTraits> ValuePD;         // "Value"
    static StaticValuePropertyDescriptor<BoolPDTraits> RoundToIntegerPD; // "RoundToInteger"

    ValueChangedEvent() noexcept;
    ValueChangedEvent(const ValueChangedEvent& other) = default;

    const TypeDescriptor* GetType() const override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;
    void OnBeforeWriteToBindings() override;
    void OnAfterWriteToBindings() override;

    float GetValue() const noexcept { return _value; }
    // Rounded half away from zero while round-to-integer is set.
    void SetValue(float value);
    bool GetRoundToInteger() const noexcept { return _roundToInteger; }
    void SetRoundToInteger(bool roundToInteger);

private:
    float _value;
    bool _roundToInteger;
    float _valueBeforeBatch;
};

} // namespace Drawing
