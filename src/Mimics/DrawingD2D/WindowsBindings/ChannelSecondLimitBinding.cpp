/*
 * Supplies a property with the second limit of an IO Server channel. Unlike a range end, the limit
 * comes from the update record, so Update needs no text record. The static objects describe the
 * channel number property and the type to the object model, the type under an additional alias
 * name.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelSecondLimitBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <limits>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelSecondLimitBinding::ChannelNumberPD,
};

// The list closes with nullptr, which has to stay last when a name is added.
const char16_t* const kAliasNames[] = {u"ChannelHigherLimitBinding", nullptr};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelSecondLimitBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelSecondLimitBinding::_channelNumber>());

// The nullptr before kAliasNames fills an optional argument so that the aliases land in the right
// position.
const TypeDescriptor ChannelSecondLimitBinding::StaticType(u"ChannelSecondLimitBinding", u"Channel 2nd Limit",
                                                           &Binding::StaticType,
                                                           &CreateObject<ChannelSecondLimitBinding>,
                                                           kPropertyDescriptors, nullptr, kAliasNames);

const TypeDescriptor* ChannelSecondLimitBinding::GetType() const { return &StaticType; }

const char16_t* ChannelSecondLimitBinding::GetDescription() const
{
    return u"Binds the property to higher of the two limits of an IO Server channel. Whenever the limit changes, "
           u"the property reflects the new limit.";
}

ObjectRef<Object> ChannelSecondLimitBinding::Clone() const { return MakeObject<ChannelSecondLimitBinding>(*this); }

const PropertyDescriptor* ChannelSecondLimitBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelSecondLimitBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    // limit2 is passed on as it is, with no comparison against another limit here: a limit2 of 40
    // writes 40. Without an update record NaN is written, so an old limit does not stay in the
    // property.
    Write(record != nullptr ? static_cast<float>(record->limit2) : std::numeric_limits<float>::quiet_NaN());
}

void ChannelSecondLimitBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" 2nd Lim"); }

} // namespace Drawing::Windows
