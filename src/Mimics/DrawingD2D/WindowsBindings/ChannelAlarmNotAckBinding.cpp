/*
 * Feeds a boolean property from the not-acknowledged condition of one channel, leaving the alarm
 * condition itself out of account. In each write pass the collector calls Update, which looks up
 * the channel's record and hands the condition, inverted if the flag asks for it, to the base
 * class's Write. The static descriptors expose the base class's channel number and flag as
 * properties.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelAlarmNotAckBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelAlarmNotAckBinding::ChannelNumberPD,
    &ChannelAlarmNotAckBinding::InvertConditionPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelAlarmNotAckBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelAlarmNotAckBinding::_channelNumber>());
// The accessors reach the flag field of the base class, the same one AppendInvertibleSuffix reads
// for the "!".
StaticValuePropertyDescriptor<BoolPDTraits>
    ChannelAlarmNotAckBinding::InvertConditionPD(PropertyInfo{u"InvertCondition"}, false,
                                                 FieldAccessors<BoolPDTraits, &ChannelAlarmNotAckBinding::_flag>());

const TypeDescriptor ChannelAlarmNotAckBinding::StaticType(u"ChannelAlarmNotAckBinding", u"Channel Not Ack",
                                                           &Binding::StaticType,
                                                           &CreateObject<ChannelAlarmNotAckBinding>,
                                                           kPropertyDescriptors);

const TypeDescriptor* ChannelAlarmNotAckBinding::GetType() const { return &StaticType; }

const char16_t* ChannelAlarmNotAckBinding::GetDescription() const
{
    return u"Binds the property to the Nack bit of an IO Server channel. Whenever the bit changes, the property "
           u"reflects the new state.";
}

ObjectRef<Object> ChannelAlarmNotAckBinding::Clone() const { return MakeObject<ChannelAlarmNotAckBinding>(*this); }

// The collector compares changed properties with this descriptor by address, so it must be the
// very object listed in kPropertyDescriptors.
const PropertyDescriptor* ChannelAlarmNotAckBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelAlarmNotAckBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    // Until the server's first record has come there is nothing to show; channel 0 is skipped even
    // if a record exists.
    if (record == nullptr || _channelNumber == 0)
        return;
    // A record still to be acknowledged gives true with the flag false, and false with the flag
    // true.
    Write((IsNotAcknowledged(*record)) != _flag);
}

void ChannelAlarmNotAckBinding::AppendDisplaySuffix(StringBuffer& text) const
{
    AppendInvertibleSuffix(text, u" %sNack");
}

} // namespace Drawing::Windows
