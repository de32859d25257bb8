#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {
class ICollectedChannelCollection;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// Whether a channel is locked: its value at 0.5 or above, no sensor failure, and
// unless allowed, not locked by this workstation itself.
class ChannelLockBinding : public ChannelBinding<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;    // "ChannelNumber"
    static StaticValuePropertyDescriptor<BoolPDTraits> AllowLocalWorkstationLockPD; // "AllowLocalWorkstationLock"

    ChannelLockBinding() noexcept = default;
    ChannelLockBinding(const ChannelLockBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    const PropertyDescriptor* GetChannelNumberPD() const override;
    void Update(const ICollectedChannelCollection& collection) override;
    bool GetAllowLocalWorkstationLock() const noexcept { return _flag; }

protected:
    void AppendDisplaySuffix(StringBuffer& text) const override;

private:
    bool IsLockedByThisWorkstation() const;
};

} // namespace Drawing::Windows
