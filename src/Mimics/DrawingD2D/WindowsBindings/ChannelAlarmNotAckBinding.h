/*
 * Declares the channel binding that reports the not-acknowledged condition as a boolean. The base
 * class holds its state and does the writing; the overrides here supply the condition, the texts
 * and the descriptor by which the collector finds the channel number.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBinding.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

namespace Drawing {
class ICollectedChannelCollection;
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// Whether something is left to acknowledge, inverted on request.
class ChannelAlarmNotAckBinding : public ChannelBinding<BoolPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"
    static StaticValuePropertyDescriptor<BoolPDTraits> InvertConditionPD;        // "InvertCondition"

    ChannelAlarmNotAckBinding() noexcept = default;
    // Copies through the base class's constructor, which takes over the channel number and the
    // flag; Clone relies on this.
    ChannelAlarmNotAckBinding(const ChannelAlarmNotAckBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;
    // The collector reads the number through this descriptor and watches it for changes.
    const PropertyDescriptor* GetChannelNumberPD() const override;
    void Update(const ICollectedChannelCollection& collection) override;

protected:
    void AppendDisplaySuffix(StringBuffer& text) const override;
};

} // namespace Drawing::Windows
