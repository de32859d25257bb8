/*
 * Shows a channel's configured description as text. Update asks the collection for both the value
 * record and the configuration record, takes the text from the latter and writes the no-data text
 * if either is absent. Nothing is kept between calls, so a changed description appears with the
 * next Update.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelDescriptionBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <string_view>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelDescriptionBinding::ChannelNumberPD,
};

} // namespace

// The default channel number is 0; the accessors reach _channelNumber directly, with no setter in
// between.
StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelDescriptionBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelDescriptionBinding::_channelNumber>());

const TypeDescriptor ChannelDescriptionBinding::StaticType(u"ChannelDescriptionBinding", u"Channel Description",
                                                           &Binding::StaticType,
                                                           &CreateObject<ChannelDescriptionBinding>,
                                                           kPropertyDescriptors);

const TypeDescriptor* ChannelDescriptionBinding::GetType() const { return &StaticType; }

const char16_t* ChannelDescriptionBinding::GetDescription() const
{
    return u"Binds the property to the Description of an IO Server channel. Whenever the channel description "
           u"changes, the property reflects the new value.";
}

ObjectRef<Object> ChannelDescriptionBinding::Clone() const { return MakeObject<ChannelDescriptionBinding>(*this); }

const PropertyDescriptor* ChannelDescriptionBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelDescriptionBinding::Update(const ICollectedChannelCollection& collection)
{
    // The value record is tested for presence only; none of its fields is read.
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // RecordText returns a view into the configuration record, not a copy, so it is good only as
    // long as that record is. The explicit string_view gives both branches one type and leaves out
    // the terminator of the no-data text.
    WriteText(record != nullptr && configuration != nullptr ? RecordText(configuration->description)
                                                            : std::u16string_view(kNoDataText));
}

void ChannelDescriptionBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" Description"); }

} // namespace Drawing::Windows
