/*
 * Translates the limit type in a channel's configuration into the LimitType enumeration. Update
 * needs only the configuration record, so it can write before any value record has come. With no
 * configuration it writes nothing, while a code out of range gives LimitType::None.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelLimitTypeBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

// Only properties listed here reach the type descriptor; a new one needs its entry as well as its
// definition.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelLimitTypeBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelLimitTypeBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelLimitTypeBinding::_channelNumber>());

const TypeDescriptor ChannelLimitTypeBinding::StaticType(u"ChannelLimitTypeBinding", u"Channel Limit Type",
                                                         &Binding::StaticType, &CreateObject<ChannelLimitTypeBinding>,
                                                         kPropertyDescriptors);

const TypeDescriptor* ChannelLimitTypeBinding::GetType() const { return &StaticType; }

const char16_t* ChannelLimitTypeBinding::GetDescription() const
{
    return u"Binds the property to a channel's limits (L/H, VL/L etc.). Whenever the channel's limit type "
           u"changes, the property reflects the new limit.";
}

ObjectRef<Object> ChannelLimitTypeBinding::Clone() const { return MakeObject<ChannelLimitTypeBinding>(*this); }

// Lets code that holds only the base class reach this type's own channel number descriptor.
const PropertyDescriptor* ChannelLimitTypeBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelLimitTypeBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    if (configuration == nullptr)
        return;
    const int8_t limitType = configuration->limitType;
    // The range is checked before the cast because the record can hold any int8_t: 3 becomes the
    // LimitType with value 3, while 0, 6 and -1 become None. The enumeration must keep its values
    // 1 to 5 in step with the record's codes.
    Write(limitType >= 1 && limitType <= 5 ? static_cast<LimitType>(limitType) : LimitType::None);
}

void ChannelLimitTypeBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" LowerLim"); }

} // namespace Drawing::Windows
