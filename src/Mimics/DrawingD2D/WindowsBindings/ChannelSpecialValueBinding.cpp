/*
 * Supplies a property with the special value text of an IO Server channel. Update fetches both
 * records of the channel: the text shown comes from the update record, while the text record
 * serves only to judge validity. Whenever the value can't be shown, the no-data text is written in
 * its place. The static objects describe the channel number property and the type to the object
 * model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelSpecialValueBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <string_view>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelSpecialValueBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelSpecialValueBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelSpecialValueBinding::_channelNumber>());

const TypeDescriptor ChannelSpecialValueBinding::StaticType(u"ChannelSpecialValueBinding", u"Channel \"Special\" Value",
                                                            &Binding::StaticType,
                                                            &CreateObject<ChannelSpecialValueBinding>,
                                                            kPropertyDescriptors);

const TypeDescriptor* ChannelSpecialValueBinding::GetType() const { return &StaticType; }

const char16_t* ChannelSpecialValueBinding::GetDescription() const
{
    return u"Binds the property to the \"Special Value\" of an IO Server channel. Whenever the channel's Special "
           u"Value changes, the property reflects the new value.(\"Special Value\" is the value configured in "
           u"YOQ, in a channel's page, under \"Special Value Display Format, like NMEA Latitude\"). ";
}

ObjectRef<Object> ChannelSpecialValueBinding::Clone() const { return MakeObject<ChannelSpecialValueBinding>(*this); }

const PropertyDescriptor* ChannelSpecialValueBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelSpecialValueBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // The order matters: IsInvalidValue receives both records by dereferencing, so the two null
    // tests must stand before it.
    const bool valid = record != nullptr && configuration != nullptr && !IsInvalidValue(*record, *configuration);
    // The record is touched only when valid is true, which implies that it isn't null. A missing
    // record and an invalid value look the same in the property, as both write kNoDataText and
    // replace an earlier text.
    WriteText(valid ? RecordText(record->specialValueText) : std::u16string_view(kNoDataText));
}

void ChannelSpecialValueBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" \"Special\" Value"); }

} // namespace Drawing::Windows
