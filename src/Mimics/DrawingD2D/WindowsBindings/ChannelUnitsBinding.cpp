/*
 * Shows the units text of one channel in a bound property. Update looks up the channel's text
 * record in the collection it is handed and passes the text, or a placeholder, on to WriteText.
 * The channel number is an ordinary property, so it can be edited and stored through its
 * descriptor, and Clone copies the whole binding.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelUnitsBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <string_view>

namespace Drawing::Windows {

namespace {

// The table holds addresses, so it can name the descriptor before the definition below has
// constructed it.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelUnitsBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    ChannelUnitsBinding::ChannelNumberPD(PropertyInfo{u"ChannelNumber"}, 0u,
                                         FieldAccessors<ChannelNumberPDTraits, &ChannelUnitsBinding::_channelNumber>());

const TypeDescriptor ChannelUnitsBinding::StaticType(u"ChannelUnitsBinding", u"Channel Units", &Binding::StaticType,
                                                     &CreateObject<ChannelUnitsBinding>, kPropertyDescriptors);

const TypeDescriptor* ChannelUnitsBinding::GetType() const { return &StaticType; }

const char16_t* ChannelUnitsBinding::GetDescription() const
{
    return u"Binds the property to the Units string of an IO Server channel. Whenever the units change, the "
           u"property reflects the new value.";
}

ObjectRef<Object> ChannelUnitsBinding::Clone() const { return MakeObject<ChannelUnitsBinding>(*this); }

const PropertyDescriptor* ChannelUnitsBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelUnitsBinding::Update(const ICollectedChannelCollection& collection)
{
    // A null record means the collection has no configuration for this channel; the no-data text
    // then replaces the units, so the property does not keep showing old ones.
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    WriteText(configuration != nullptr ? RecordText(configuration->units) : std::u16string_view(kNoDataText));
}

void ChannelUnitsBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" Units"); }

} // namespace Drawing::Windows
