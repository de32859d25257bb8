/*
 * Feeds a bound property with a channel's alarm state, inverted on request. Update fetches the
 * channel's value record from the collection, lets IsAlarm judge it and writes the outcome; the
 * configuration record plays no part. The property descriptors expose the channel number and the
 * inversion flag, and StaticType ties them to the type's name and factory.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelCurrentAlarmBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

// Holds addresses only, so it can stand before the descriptors' definitions and does not depend on
// their constructors having run.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelCurrentAlarmBinding::ChannelNumberPD,
    &ChannelCurrentAlarmBinding::InvertConditionPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelCurrentAlarmBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelCurrentAlarmBinding::_channelNumber>());
// InvertCondition lives in _flag, which Update reads directly.
StaticValuePropertyDescriptor<BoolPDTraits>
    ChannelCurrentAlarmBinding::InvertConditionPD(PropertyInfo{u"InvertCondition"}, false,
                                                  FieldAccessors<BoolPDTraits, &ChannelCurrentAlarmBinding::_flag>());

const TypeDescriptor ChannelCurrentAlarmBinding::StaticType(u"ChannelCurrentAlarmBinding", u"Channel Alarm Bit",
                                                            &Binding::StaticType,
                                                            &CreateObject<ChannelCurrentAlarmBinding>,
                                                            kPropertyDescriptors);

const TypeDescriptor* ChannelCurrentAlarmBinding::GetType() const { return &StaticType; }

const char16_t* ChannelCurrentAlarmBinding::GetDescription() const
{
    return u"Binds the property to the Alarm bit of an IO Server channel. Whenever the channel's Alarm bit "
           u"changes, the property reflects the new state. (Note that the Nack bit is not read by this binding.)";
}

ObjectRef<Object> ChannelCurrentAlarmBinding::Clone() const { return MakeObject<ChannelCurrentAlarmBinding>(*this); }

const PropertyDescriptor* ChannelCurrentAlarmBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelCurrentAlarmBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    // With no record nothing is written, so an inverted binding does not turn missing data into
    // true.
    if (record == nullptr)
        return;
    // Comparing two bools for inequality flips the first when the second is set: an alarm with
    // _flag true writes false, no alarm with _flag true writes true.
    Write((IsAlarm(*record)) != _flag);
}

void ChannelCurrentAlarmBinding::AppendDisplaySuffix(StringBuffer& text) const
{
    AppendInvertibleSuffix(text, u" %sAlarm Bit");
}

} // namespace Drawing::Windows
