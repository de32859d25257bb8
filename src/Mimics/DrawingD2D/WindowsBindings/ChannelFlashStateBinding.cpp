/*
 * Turns a channel's alarm and acknowledge state into one of three flash states. Update takes the
 * value record and tries the conditions in order of urgency, so the first that holds decides. With
 * no record it writes nothing.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelFlashStateBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelFlashStateBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelFlashStateBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelFlashStateBinding::_channelNumber>());

// The parent named here is Binding, although the C++ base is ChannelBinding; the channel number
// therefore has to be listed in this type's own property table.
const TypeDescriptor ChannelFlashStateBinding::StaticType(u"ChannelFlashStateBinding", u"Channel Alarm",
                                                          &Binding::StaticType, &CreateObject<ChannelFlashStateBinding>,
                                                          kPropertyDescriptors);

const TypeDescriptor* ChannelFlashStateBinding::GetType() const { return &StaticType; }

const char16_t* ChannelFlashStateBinding::GetDescription() const
{
    return u"Binds the Flashing property to the channel's alarm condition. A NoAlarm condition sets the Flashing "
           u"property to Off; An AlarmNotAcknowledged condition sets the Flashing property to FlashingAn "
           u"AlarmAcknowledged condition sets the Flashing property to SteadyOn";
}

ObjectRef<Object> ChannelFlashStateBinding::Clone() const { return MakeObject<ChannelFlashStateBinding>(*this); }

const PropertyDescriptor* ChannelFlashStateBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelFlashStateBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    if (record == nullptr)
        return;
    // This test must come before IsAlarm, or an unacknowledged alarm would show as steady. It does
    // not look at the alarm bits: an available channel with acknowledge 0x72 flashes even after
    // its alarm has gone.
    if (IsNotAcknowledged(*record))
        Write(FlashState::Flashing);
    else if (IsAlarm(*record))
        Write(FlashState::SteadyOn);
    else
        Write(FlashState::Off);
}

void ChannelFlashStateBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" Flash"); }

} // namespace Drawing::Windows
