#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The seconds left before the idle logout; nothing is written while the host keeps no login session.
class LoginSessionIdleTimeBinding : public HostBinding<UInt32PDTraits> {
public:
    static const TypeDescriptor StaticType;

    LoginSessionIdleTimeBinding() noexcept = default;
    LoginSessionIdleTimeBinding(const LoginSessionIdleTimeBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

protected:
    Value Compute(IEditorZentavialApplication& host) override;
    bool TryCompute(IEditorZentavialApplication& host, Value& value) override;
};

} // namespace Drawing::Windows
