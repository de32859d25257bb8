#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/TimestampedFloat.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
}

namespace Drawing::Windows {

// What a page file binds a run chart run's Value with. The run takes only
// its channel number and never keeps it, so it registers with no collector
// and writes no value: the run draws from the channel's value history.
class TimestampedChannelValueBinding : public TypedBinding<TimestampedFloatPDTraits> {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"

    TimestampedChannelValueBinding() noexcept = default;
    TimestampedChannelValueBinding(const TimestampedChannelValueBinding& other) = default;

    const TypeDescriptor* GetType() const override;
    // "Ch %u Value".
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channel);

private:
    uint32_t _channelNumber = 0;
};

} // namespace Drawing::Windows
