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

// Moves a number linearly from one end value to the other over
// TransitionTime ms each time Activate changes while the page plays; it
// listens to the animation ticks only while a transition runs.
class ValueTransitionBinding : public TypedBinding<FloatPDTraits>, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> ActivatePD;         // "Activate"
    static StaticValuePropertyDescriptor<FloatPDTraits> DefaultValuePD;    // "DefaultValue"
    static StaticValuePropertyDescriptor<FloatPDTraits> ActivateValuePD;   // "ActivateValue"
    static StaticValuePropertyDescriptor<UInt32PDTraits> TransitionTimePD; // "TransitionTime"

    ValueTransitionBinding() noexcept;
    // A clone is neither playing nor animating.
    ValueTransitionBinding(const ValueTransitionBinding& other);

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    // Only marks the binding as playing: nothing is written before Activate changes.
    void Activate() override;
    void Deactivate() override;

    bool GetActivate() const noexcept { return _activate; }
    void SetActivate(bool value);
    float GetDefaultValue() const noexcept { return _defaultValue; }
    void SetDefaultValue(float value);
    float GetActivateValue() const noexcept { return _activateValue; }
    void SetActivateValue(float value);
    uint32_t GetTransitionTime() const noexcept { return _transitionTimeMs; }
    void SetTransitionTime(uint32_t value);

    bool IsAnimating() const noexcept { return _tick.IsConnected(); }

private:
    void OnTick(uint64_t nowMs);

    bool _activate;
    float _defaultValue;
    float _activateValue;
    bool _playing = false;
    float _output = 0.0f;
    uint32_t _transitionTimeMs;
    int64_t _startMs = 0;
    bool _restart = false;
    // Connected while a transition runs; at most one.
    EventConnection _tick;
};

} // namespace Drawing::Windows
