/*
 * Turns the alarm and not-acknowledged conditions of one channel's current record into a single
 * boolean for the bound property. The collector's write pass calls Update, which fetches the
 * record, combines the two conditions, applies the inversion flag and passes the result to the
 * base class's Write. The channel number and the flag live in the base class and are reached
 * through the two static descriptors.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelAlarmBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

// Holds only addresses, so it can stand before the definitions of the descriptors it points to.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelAlarmBinding::ChannelNumberPD,
    &ChannelAlarmBinding::InvertConditionPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    ChannelAlarmBinding::ChannelNumberPD(PropertyInfo{u"ChannelNumber"}, 0u,
                                         FieldAccessors<ChannelNumberPDTraits, &ChannelAlarmBinding::_channelNumber>());
StaticValuePropertyDescriptor<BoolPDTraits>
    ChannelAlarmBinding::InvertConditionPD(PropertyInfo{u"InvertCondition"}, false,
                                           FieldAccessors<BoolPDTraits, &ChannelAlarmBinding::_flag>());

const TypeDescriptor ChannelAlarmBinding::StaticType(u"ChannelAlarmBinding", u"Channel Alarm Or Nack",
                                                     &Binding::StaticType, &CreateObject<ChannelAlarmBinding>,
                                                     kPropertyDescriptors);

const TypeDescriptor* ChannelAlarmBinding::GetType() const { return &StaticType; }

const char16_t* ChannelAlarmBinding::GetDescription() const
{
    return u"Binds the property to the logical OR between the Alarm and Nack bits of an IO Server channel. "
           u"Whenever these bits change, the property reflects the new state.";
}

ObjectRef<Object> ChannelAlarmBinding::Clone() const { return MakeObject<ChannelAlarmBinding>(*this); }

const PropertyDescriptor* ChannelAlarmBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelAlarmBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    // Without a record, or on channel 0, nothing is written and the property keeps its present
    // value.
    if (record == nullptr || _channelNumber == 0)
        return;
    // Comparing with the flag inverts on request: alarm set and flag false gives true, alarm set
    // and flag true gives false.
    Write((IsAlarm(*record) || IsNotAcknowledged(*record)) != _flag);
}

void ChannelAlarmBinding::AppendDisplaySuffix(StringBuffer& text) const
{
    // For channel 5 with the flag set, the whole display name reads "Ch 5 !AlarmOrNack".
    AppendInvertibleSuffix(text, u" %sAlarmOrNack");
}

} // namespace Drawing::Windows
