/*
 * Supplies a property with the tag name of an IO Server channel. Update reads the name from the
 * channel's text record, so it is shown even while the channel has no valid value. The static
 * objects describe the channel number property and the type to the object model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelTagNameBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <string_view>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelTagNameBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelTagNameBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelTagNameBinding::_channelNumber>());

// The function pointer lets an instance be created from this descriptor without naming the C++
// class.
const TypeDescriptor ChannelTagNameBinding::StaticType(u"ChannelTagNameBinding", u"Channel TagName",
                                                       &Binding::StaticType, &CreateObject<ChannelTagNameBinding>,
                                                       kPropertyDescriptors);

const TypeDescriptor* ChannelTagNameBinding::GetType() const { return &StaticType; }

const char16_t* ChannelTagNameBinding::GetDescription() const
{
    return u"Binds the property to the TagName of an IO Server channel. Whenever the channel TagName changes, "
           u"the property reflects the new value.";
}

ObjectRef<Object> ChannelTagNameBinding::Clone() const { return MakeObject<ChannelTagNameBinding>(*this); }

const PropertyDescriptor* ChannelTagNameBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelTagNameBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // A channel without a text record gets kNoDataText, so after a switch to an unknown channel
    // number the former tag name doesn't linger. A record with an empty tag name isn't treated as
    // missing; its text goes through RecordText like any other.
    WriteText(configuration != nullptr ? RecordText(configuration->tagName) : std::u16string_view(kNoDataText));
}

void ChannelTagNameBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" TagName"); }

} // namespace Drawing::Windows
