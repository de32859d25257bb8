#pragma once

#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {
class TypeDescriptor;
} // namespace Drawing

namespace Drawing::Windows {

// A channel number computed as a block's first channel plus an offset. The
// sum is written when the binding starts and then on the first tick after
// either part changed, so a part fed by another binding is followed within
// one tick without a write on every tick.
class ChannelOffSetBinding : public TypedBinding<ChannelNumberPDTraits>, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> BaseChannelPD; // "BaseChannel"
    static StaticValuePropertyDescriptor<UInt32PDTraits> ChannelOffsetPD;      // "ChannelOffset"

    ChannelOffSetBinding() noexcept = default;
    // A clone is not started, whatever the original is.
    ChannelOffSetBinding(const ChannelOffSetBinding& other);

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    ObjectRef<Object> Clone() const override;

    void Activate() override;
    void Deactivate() override;
    bool IsActive() const noexcept { return _addedHandler; }

    uint32_t GetBaseChannel() const noexcept { return _baseChannel; }
    // Both parts are taken as they come and written on the next tick.
    void SetBaseChannel(uint32_t value);
    uint32_t GetChannelOffset() const noexcept { return _channelOffset; }
    void SetChannelOffset(uint32_t value);

    // Wraps around beyond the 32-bit range.
    uint32_t GetSum() const noexcept { return _baseChannel + _channelOffset; }

private:
    void OnTick();

    uint32_t _baseChannel = 0;
    uint32_t _channelOffset = 0;
    bool _addedHandler = false;
    bool _dirty = true;
    // Removes the tick handler when the binding goes while still started.
    EventConnection _tick;
};

} // namespace Drawing::Windows
