/*
 * Declares a host binding whose value is an unsigned 32-bit number worked out from the host
 * application. It adds no state of its own, so a copy carries just what the base classes hold, and
 * Compute is where the host is asked.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The station's application number.
class ZentavialApplicationNumberBinding : public HostBinding<UInt32PDTraits> {
public:
    static const TypeDescriptor StaticType;

    ZentavialApplicationNumberBinding() noexcept = default;
    ZentavialApplicationNumberBinding(const ZentavialApplicationNumberBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

protected:
    uint32_t Compute(IEditorZentavialApplication& host) override;
};

} // namespace Drawing::Windows
