#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The login level of the pages' login session (0 while nobody is logged
// in), written at the start and on every formula-binding tick; nothing is
// written while the host keeps no session. A copy starts unsubscribed.
class LoginLevelBinding : public HostBinding<FloatPDTraits> {
public:
    static const TypeDescriptor StaticType;

    LoginLevelBinding() noexcept = default;
    LoginLevelBinding(const LoginLevelBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

protected:
    Value Compute(IEditorZentavialApplication& host) override;
    bool TryCompute(IEditorZentavialApplication& host, Value& value) override;
};

} // namespace Drawing::Windows
