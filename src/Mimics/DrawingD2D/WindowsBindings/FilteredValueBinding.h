#pragma once

#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// Follows Value with a linear glide of TransitionTime ms, one step per
// animation tick: N - 1 interpolated writes, then Value exactly.
class FilteredValueBinding : public TypedBinding<FloatPDTraits>, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<FloatPDTraits> ValuePD;           // "Value"
    static StaticValuePropertyDescriptor<UInt32PDTraits> TransitionTimePD; // "TransitionTime"
    static StaticValuePropertyDescriptor<BoolPDTraits> DisabledPD;         // "Disabled"

    FilteredValueBinding() noexcept;
    // A clone is not started, whatever the original is.
    FilteredValueBinding(const FilteredValueBinding& other);

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    void Activate() override;
    void Deactivate() override;

    float GetValue() const noexcept { return _value; }
    void SetValue(float value);
    uint32_t GetTransitionTime() const noexcept { return _transitionTimeMs; }
    void SetTransitionTime(uint32_t value);
    bool GetDisabled() const noexcept { return _disabled; }
    void SetDisabled(bool value);

    // Ticks a whole transition takes.
    int32_t GetStepCount() const noexcept { return _stepCount; }

protected:
    // The output after step of steps on the way from from to to.
    virtual float Interpolate(float from, float to, int32_t step, int32_t steps) const;

private:
    void OnTick();
    void WriteOutput(float value);

    bool _addedHandler = false;
    uint32_t _transitionTimeMs;
    bool _running = false;
    int32_t _step = 0;
    int32_t _stepCount;
    float _from;
    float _value;
    float _output;
    bool _initial = true;
    bool _disabled;
    EventConnection _tick;
};

} // namespace Drawing::Windows
