/*
 * Declares a binding with a translatable text as its value, taken from the host. The class adds no
 * fields, so the defaulted constructors only pass work to the bases, and Compute is the one step
 * that reads from the host.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The host's text of the dead-man function's current mode.
class KUBDeadManDescriptionBinding : public HostBinding<TranslatableStringPDTraits> {
public:
    static const TypeDescriptor StaticType;

    KUBDeadManDescriptionBinding() noexcept = default;
    KUBDeadManDescriptionBinding(const KUBDeadManDescriptionBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

protected:
    Value Compute(IEditorZentavialApplication& host) override;
};

} // namespace Drawing::Windows
