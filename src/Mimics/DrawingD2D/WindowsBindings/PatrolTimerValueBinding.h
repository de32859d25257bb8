/*
 * Declares a binding with an unsigned number as its value and one setting that selects which
 * number the host is asked for. The setting can be reached directly or through its property
 * descriptor, and both ways use the same getter and setter.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/HostValueKinds.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// One number of the client's patrol timer: its running value, its warning
// limit or its maximum.
class PatrolTimerValueBinding : public HostBinding<UInt32PDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<PatrolTimerValuePDTraits> TimerValueTypePD; // "TimerValueType"

    PatrolTimerValueBinding() noexcept;
    // Copies the selected kind as well, so a clone asks the host for the same number.
    PatrolTimerValueBinding(const PatrolTimerValueBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    _ENUM_PATROLTIMERVALUE GetTimerValueType() const noexcept { return _timerValueType; }
    void SetTimerValueType(_ENUM_PATROLTIMERVALUE value);

protected:
    uint32_t Compute(IEditorZentavialApplication& host) override;

private:
    // Has no initialiser here; the default constructor must set it.
    _ENUM_PATROLTIMERVALUE _timerValueType;
};

} // namespace Drawing::Windows
