/*
 * Supplies a property with a yes/no value telling whether an IO Server channel is configured with
 * a special value. Update decides this from the text record alone, so the answer concerns the
 * configuration and not whether the channel currently delivers data. The static objects describe
 * the channel number property and the type to the object model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelSpecialHasValueBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelSpecialHasValueBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelSpecialHasValueBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelSpecialHasValueBinding::_channelNumber>());

const TypeDescriptor ChannelSpecialHasValueBinding::StaticType(u"ChannelSpecialHasValueBinding",
                                                               u"Channel Has \"Special\" Value", &Binding::StaticType,
                                                               &CreateObject<ChannelSpecialHasValueBinding>,
                                                               kPropertyDescriptors);

const TypeDescriptor* ChannelSpecialHasValueBinding::GetType() const { return &StaticType; }

const char16_t* ChannelSpecialHasValueBinding::GetDescription() const
{
    return u"Checks if the channel Number has a Special Value";
}

ObjectRef<Object> ChannelSpecialHasValueBinding::Clone() const
{
    return MakeObject<ChannelSpecialHasValueBinding>(*this);
}

// Gives callers that know only the base class access to this class's own static descriptor.
const PropertyDescriptor* ChannelSpecialHasValueBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelSpecialHasValueBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // The null test comes first and short-circuits, so the record is read only when there is one.
    // A specialValue of 3 writes true; 0 and a missing record both write false.
    Write(configuration != nullptr && configuration->specialValue != 0);
}

void ChannelSpecialHasValueBinding::AppendDisplaySuffix(StringBuffer& text) const
{
    text.Append(u" Has \"Special\" Value");
}

} // namespace Drawing::Windows
