/*
 * Declares a binding with a Boolean value read from the host. It has no settings: copies differ in
 * nothing this class adds, and Compute depends on the host alone, which it gets as an argument.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// Whether the dead-man function is active.
class KUBDeadManStatusBinding : public HostBinding<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;

    KUBDeadManStatusBinding() noexcept = default;
    KUBDeadManStatusBinding(const KUBDeadManStatusBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

protected:
    Value Compute(IEditorZentavialApplication& host) override;
};

} // namespace Drawing::Windows
