/*
 * Declares a binding without settings: the two template arguments pick the value type and the
 * one-second tick, and Compute supplies the number.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The index of the station's current dimming scheme, once a second.
class DimmingValueBinding : public HostBinding<UInt32PDTraits, OneSecondTickEvent> {
public:
    static const TypeDescriptor StaticType;

    DimmingValueBinding() noexcept = default;
    // Runs the HostBinding copy constructor, which leaves out the tick connection, so a clone
    // needs its own Activate.
    DimmingValueBinding(const DimmingValueBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

protected:
    Value Compute(IEditorZentavialApplication& host) override;
};

} // namespace Drawing::Windows
