/*
 * Declares a channel binding with an unsigned integer value; Update reads it from a collection of
 * channel records, and the static descriptors make the type and its channel number known to the
 * object model.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {
// Forward declarations are enough here: the collection is only taken by reference, and a static
// data member may be declared with an incomplete type.
class ICollectedChannelCollection;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// The number of decimals the channel is configured with.
class ChannelNrDecimalsBinding : public ChannelBinding<UInt32PDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"

    ChannelNrDecimalsBinding() noexcept = default;
    ChannelNrDecimalsBinding(const ChannelNrDecimalsBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    const PropertyDescriptor* GetChannelNumberPD() const override;
    void Update(const ICollectedChannelCollection& collection) override;

protected:
    void AppendDisplaySuffix(StringBuffer& text) const override;
};

} // namespace Drawing::Windows
