/*
 * Declares a boolean binding with a single setting, the operation to ask the host about. The
 * setting is reached through AllowWhatPD or the accessors, and Compute turns it into the value.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"
#include "Mimics/DrawingD2D/WindowsBindings/HostBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// Whether this station currently allows an operator operation on channels.
class AllowanceCheckBinding : public HostBinding<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<AllowWhatPDTraits> AllowWhatPD; // "AllowWhat"

    AllowanceCheckBinding() noexcept;
    // Clone relies on this copy, so a member added later is copied without further code.
    AllowanceCheckBinding(const AllowanceCheckBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    ENUM_ALLOW_WHAT GetAllowWhat() const noexcept { return _allowWhat; }
    // Changes after construction go through here because a direct write to _allowWhat would skip
    // the notification.
    void SetAllowWhat(ENUM_ALLOW_WHAT value);

protected:
    bool Compute(IEditorZentavialApplication& host) override;

private:
    ENUM_ALLOW_WHAT _allowWhat;
};

} // namespace Drawing::Windows
