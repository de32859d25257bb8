#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// True while the logged-in user lacks the role, so also while nobody is
// logged in or the host keeps no login session.
class RoleNotAvailableBinding : public HostBinding<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> RoleIDPD; // "RoleID"

    RoleNotAvailableBinding() noexcept;
    RoleNotAvailableBinding(const RoleNotAvailableBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    uint32_t GetRoleID() const noexcept { return _roleId; }
    void SetRoleID(uint32_t value);

protected:
    bool Compute(IEditorZentavialApplication& host) override;

private:
    uint32_t _roleId;
};

} // namespace Drawing::Windows
