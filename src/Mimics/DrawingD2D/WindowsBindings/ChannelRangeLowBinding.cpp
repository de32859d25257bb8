/*
 * Supplies a property with the lower end of an IO Server channel's engineering range. Update reads
 * it from the channel's text record on each call and writes it as a float, without comparing it
 * with the upper end. The static objects describe the channel number property and the type to the
 * object model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelRangeLowBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <limits>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelRangeLowBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelRangeLowBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelRangeLowBinding::_channelNumber>());

const TypeDescriptor ChannelRangeLowBinding::StaticType(u"ChannelRangeLowBinding", u"Channel Range Low",
                                                        &Binding::StaticType, &CreateObject<ChannelRangeLowBinding>,
                                                        kPropertyDescriptors);

const TypeDescriptor* ChannelRangeLowBinding::GetType() const { return &StaticType; }

const char16_t* ChannelRangeLowBinding::GetDescription() const
{
    return u"Binds the property to the \"Eng Unit Low\" value of an IO Server channel. Whenever the value of "
           u"\"Eng Unit Low\" changes, the property reflects the new value.";
}

// The clone is made by the copy constructor from this object and handed back as a new object of
// the same type.
ObjectRef<Object> ChannelRangeLowBinding::Clone() const { return MakeObject<ChannelRangeLowBinding>(*this); }

const PropertyDescriptor* ChannelRangeLowBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelRangeLowBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // NaN stands for a missing text record because 0 is an ordinary lower end: a range from 0 to
    // 100 writes 0, and only a channel without configuration writes NaN.
    Write(configuration != nullptr ? static_cast<float>(configuration->rangeLow)
                                   : std::numeric_limits<float>::quiet_NaN());
}

void ChannelRangeLowBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" RangeLow"); }

} // namespace Drawing::Windows
