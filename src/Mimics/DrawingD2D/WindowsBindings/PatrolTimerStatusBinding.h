#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/ConvertParams/PatrolTimerStatus.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The state of the client's patrol timer: off, running, warning or alarm.
class PatrolTimerStatusBinding : public HostBinding<PatrolTimerStatusPDTraits> {
public:
    static const TypeDescriptor StaticType;

    PatrolTimerStatusBinding() noexcept = default;
    PatrolTimerStatusBinding(const PatrolTimerStatusBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

protected:
    PatrolTimerStatus Compute(IEditorZentavialApplication& host) override;
};

} // namespace Drawing::Windows
