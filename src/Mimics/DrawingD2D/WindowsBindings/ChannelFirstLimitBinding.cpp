/*
 * Passes a channel's first limit on as a float. Update needs the value record alone, since limit1
 * is stored there, and writes NaN when the collection has none. The type is registered under its
 * own name and one alias.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelFirstLimitBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <limits>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelFirstLimitBinding::ChannelNumberPD,
};

// The null pointer ends the list, so a further alias goes before it.
const char16_t* const kAliasNames[] = {u"ChannelLowerLimitBinding", nullptr};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelFirstLimitBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelFirstLimitBinding::_channelNumber>());

// The nullptr fills the parameter between the property table and the aliases; kAliasNames must
// stay in last place.
const TypeDescriptor ChannelFirstLimitBinding::StaticType(u"ChannelFirstLimitBinding", u"Channel 1st Limit",
                                                          &Binding::StaticType, &CreateObject<ChannelFirstLimitBinding>,
                                                          kPropertyDescriptors, nullptr, kAliasNames);

const TypeDescriptor* ChannelFirstLimitBinding::GetType() const { return &StaticType; }

const char16_t* ChannelFirstLimitBinding::GetDescription() const
{
    return u"Binds the property to lower of the two limits of an IO Server channel. Whenever the limit changes, "
           u"the property reflects the new limit.";
}

ObjectRef<Object> ChannelFirstLimitBinding::Clone() const { return MakeObject<ChannelFirstLimitBinding>(*this); }

const PropertyDescriptor* ChannelFirstLimitBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelFirstLimitBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    // NaN marks a missing limit, since 0 could be a real one. It compares unequal even to itself,
    // so a reader has to test for it with isnan rather than with ==. The conversion to float
    // rounds a limit that has more than about seven significant digits.
    Write(record != nullptr ? static_cast<float>(record->limit1) : std::numeric_limits<float>::quiet_NaN());
}

void ChannelFirstLimitBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" 1st Lim"); }

} // namespace Drawing::Windows
