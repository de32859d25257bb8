/*
 * Supplies a property with the upper end of an IO Server channel's engineering range. Update reads
 * it from the channel's text record, which carries configuration, so neither the current value nor
 * a sensor failure has an influence. The static objects describe the channel number property and
 * the type to the object model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelRangeHighBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <limits>

namespace Drawing::Windows {

namespace {

// Holds addresses only, so the table may stand before the descriptor it points to is constructed.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelRangeHighBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelRangeHighBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelRangeHighBinding::_channelNumber>());

const TypeDescriptor ChannelRangeHighBinding::StaticType(u"ChannelRangeHighBinding", u"Channel Range High",
                                                         &Binding::StaticType, &CreateObject<ChannelRangeHighBinding>,
                                                         kPropertyDescriptors);

const TypeDescriptor* ChannelRangeHighBinding::GetType() const { return &StaticType; }

const char16_t* ChannelRangeHighBinding::GetDescription() const
{
    return u"Binds the property to the \"Eng Unit High\" value of an IO Server channel. Whenever the value of "
           u"\"Eng Unit High\" changes, the property reflects the new value.";
}

ObjectRef<Object> ChannelRangeHighBinding::Clone() const { return MakeObject<ChannelRangeHighBinding>(*this); }

const PropertyDescriptor* ChannelRangeHighBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelRangeHighBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // A missing text record is written as NaN, which compares unequal even to itself and so must
    // be detected with an isnan test. The cast limits the figure to single precision: a range end
    // of 16777217 would arrive as 16777216.
    Write(configuration != nullptr ? static_cast<float>(configuration->rangeHigh)
                                   : std::numeric_limits<float>::quiet_NaN());
}

void ChannelRangeHighBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" RangeHigh"); }

} // namespace Drawing::Windows
