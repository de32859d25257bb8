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

// A millisecond clock for animations: on every animation tick while
// Running, the tick count modulo 36 s divided by Divisor.
class AnimationTickBinding : public TypedBinding<FloatPDTraits>, public IFormulaBinding {
public:
    static constexpr uint64_t kPeriodMs = 36000;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> RunningPD;  // "Running"
    static StaticValuePropertyDescriptor<FloatPDTraits> DivisorPD; // "Divisor"

    AnimationTickBinding() noexcept;
    // A clone is not started, whatever the original is.
    AnimationTickBinding(const AnimationTickBinding& other);

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    void Activate() override;
    void Deactivate() override;

    bool GetRunning() const noexcept { return _running; }
    void SetRunning(bool value);
    float GetDivisor() const noexcept { return _divisor; }
    void SetDivisor(float value);

private:
    void OnTick(uint64_t nowMs);

    bool _running;
    float _divisor;
    bool _addedHandler = false;
    EventConnection _tick;
};

} // namespace Drawing::Windows
