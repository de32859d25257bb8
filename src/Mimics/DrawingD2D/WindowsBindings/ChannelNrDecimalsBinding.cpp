/*
 * Supplies a property with the number of decimals configured for an IO Server channel. Update
 * takes the figure from the channel's text record, which holds configuration, and not from the
 * update record, so no measured value is involved. The static objects describe the channel number
 * property and the type to the object model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelNrDecimalsBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelNrDecimalsBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNrDecimalsBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelNrDecimalsBinding::_channelNumber>());

// The parent given here is Binding, although the C++ base class is ChannelBinding<UInt32PDTraits>.
const TypeDescriptor ChannelNrDecimalsBinding::StaticType(u"ChannelNrDecimalsBinding", u"Channel NrDecimals",
                                                          &Binding::StaticType, &CreateObject<ChannelNrDecimalsBinding>,
                                                          kPropertyDescriptors);

const TypeDescriptor* ChannelNrDecimalsBinding::GetType() const { return &StaticType; }

const char16_t* ChannelNrDecimalsBinding::GetDescription() const
{
    return u"Binds the property to the NrDecimals of an IO Server channel. Whenever the channel's NrOfDecimals "
           u"changes this will update the Display (Auto Decimals for Frames)";
}

ObjectRef<Object> ChannelNrDecimalsBinding::Clone() const { return MakeObject<ChannelNrDecimalsBinding>(*this); }

const PropertyDescriptor* ChannelNrDecimalsBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelNrDecimalsBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // This value type has no spare "unknown" number, so a channel without a text record writes 0,
    // the same as a channel configured with 0 decimals. A configured 2 is written as 2u.
    Write(configuration != nullptr ? static_cast<uint32_t>(configuration->decimals) : 0u);
}

void ChannelNrDecimalsBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" NrDecimals"); }

} // namespace Drawing::Windows
