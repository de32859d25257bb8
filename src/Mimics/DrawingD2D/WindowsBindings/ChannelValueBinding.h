#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "Mimics/DrawingLib/Bindings/IChannelValueBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class ICollectedChannelCollection;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The channel's value as a float, not-a-number while it is invalid. Bound to
// a channel number without a converter, the rounded value selects a channel.
class ChannelValueBinding : public ChannelBinding<FloatPDTraits>, public IChannelValueBinding {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"

    ChannelValueBinding() noexcept = default;
    ChannelValueBinding(const ChannelValueBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    const PropertyDescriptor* GetChannelNumberPD() const override;
    void Update(const ICollectedChannelCollection& collection) override;
    bool CanWriteDirectly(PropertyDescriptor* targetPD) override;
    int32_t GetChannelNumber() const override { return ChannelKey(); }

    // floor(value + 0.5) in single precision, its low 32 bits; a value that
    // is not a number, infinite or beyond the 64-bit range selects no channel.
    static uint32_t ToChannelNumber(float value) noexcept;

protected:
    void AppendDisplaySuffix(StringBuffer& text) const override;
};

} // namespace Drawing::Windows
