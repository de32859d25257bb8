/*
 * Feeds a bound property with whether a channel counts as inhibited, inverted on request. Update
 * reads the value record and leaves the decision to IsInhibited, which asks for more than the
 * inhibit bit. Both the channel number and the inversion flag are plain fields reached through the
 * property descriptors.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelInhibitedBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelInhibitedBinding::ChannelNumberPD,
    &ChannelInhibitedBinding::InvertConditionPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelInhibitedBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelInhibitedBinding::_channelNumber>());
// Changing InvertCondition sets _flag alone; the written state follows at the next Update.
StaticValuePropertyDescriptor<BoolPDTraits>
    ChannelInhibitedBinding::InvertConditionPD(PropertyInfo{u"InvertCondition"}, false,
                                               FieldAccessors<BoolPDTraits, &ChannelInhibitedBinding::_flag>());

const TypeDescriptor ChannelInhibitedBinding::StaticType(u"ChannelInhibitedBinding", u"Channel Inhibited",
                                                         &Binding::StaticType, &CreateObject<ChannelInhibitedBinding>,
                                                         kPropertyDescriptors);

const TypeDescriptor* ChannelInhibitedBinding::GetType() const { return &StaticType; }

const char16_t* ChannelInhibitedBinding::GetDescription() const
{
    return u"Binds the property to the Inhibited bit of an IO Server channel. Whenever the bit changes, the "
           u"property reflects the new state.";
}

// The copy takes over the channel number and the inversion flag.
ObjectRef<Object> ChannelInhibitedBinding::Clone() const { return MakeObject<ChannelInhibitedBinding>(*this); }

const PropertyDescriptor* ChannelInhibitedBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelInhibitedBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    // Channel 0 is the default number, so a binding with no channel chosen writes nothing, even if
    // the collection has a record for key 0.
    if (record == nullptr || _channelNumber == 0)
        return;
    // A channel with the inhibit bit set but alarmBit 6 is not inhibited, so this writes false, or
    // true when _flag is set.
    Write((IsInhibited(*record)) != _flag);
}

void ChannelInhibitedBinding::AppendDisplaySuffix(StringBuffer& text) const
{
    AppendInvertibleSuffix(text, u" %sInhibited");
}

} // namespace Drawing::Windows
