/*
 * Names an IO channel for a property of timestamped values and describes that choice to the
 * editor. The channel number is the one piece of state it adds; it shows in the display name and
 * travels with a clone through the copy constructor. No method here reads a channel or writes to
 * the bound property.
 */
#include "Mimics/DrawingD2D/WindowsBindings/TimestampedChannelValueBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kTimestampedBindingPDs[] = {
    &TimestampedChannelValueBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> TimestampedChannelValueBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &TimestampedChannelValueBinding::_channelNumber>());

const TypeDescriptor TimestampedChannelValueBinding::StaticType(u"TimestampedChannelValueBinding", u"Channel Value",
                                                                &Binding::StaticType,
                                                                &CreateObject<TimestampedChannelValueBinding>,
                                                                kTimestampedBindingPDs);

const TypeDescriptor* TimestampedChannelValueBinding::GetType() const { return &StaticType; }

StringBuffer TimestampedChannelValueBinding::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Ch %u Value", _channelNumber);
}

const char16_t* TimestampedChannelValueBinding::GetDescription() const
{
    return u"Binds the property to the value of an IO Server channel. Whenever the channel value changes, the property "
           u"reflects the new value.";
}

ObjectRef<Object> TimestampedChannelValueBinding::Clone() const
{
    return MakeObject<TimestampedChannelValueBinding>(*this);
}

void TimestampedChannelValueBinding::SetChannelNumber(uint32_t channel)
{
    // The two notices bracket the assignment: listeners to the first still read the old channel,
    // listeners to the second the new one. There is no test for equality, so setting the same
    // number again raises both.
    OnPropertyChanging(&ChannelNumberPD, InvalidationMode::None);
    _channelNumber = channel;
    OnPropertyChanged(&ChannelNumberPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
