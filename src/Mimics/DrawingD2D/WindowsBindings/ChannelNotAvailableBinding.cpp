/*
 * Supplies a property with a yes/no value telling whether an IO Server channel is not available,
 * optionally reversed. Update fetches the channel's update record by ChannelKey, tests it with
 * IsNotAvailable and writes the outcome. The InvertCondition property is kept in _flag, which
 * Update applies as the last step before writing. The static objects at the top describe the two
 * properties and the type to the object model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelNotAvailableBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelNotAvailableBinding::ChannelNumberPD,
    &ChannelNotAvailableBinding::InvertConditionPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNotAvailableBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelNotAvailableBinding::_channelNumber>());
StaticValuePropertyDescriptor<BoolPDTraits> ChannelNotAvailableBinding::InvertConditionPD(
    PropertyInfo{u"InvertCondition"}, false,
    MemberAccessors<BoolPDTraits, &ChannelNotAvailableBinding::GetInvertCondition,
                    &ChannelNotAvailableBinding::SetInvertCondition>());

const TypeDescriptor ChannelNotAvailableBinding::StaticType(u"ChannelNotAvailableBinding", u"Channel NotAvail",
                                                            &Binding::StaticType,
                                                            &CreateObject<ChannelNotAvailableBinding>,
                                                            kPropertyDescriptors);

const TypeDescriptor* ChannelNotAvailableBinding::GetType() const { return &StaticType; }

const char16_t* ChannelNotAvailableBinding::GetDescription() const
{
    return u"Binds the property to the NotAvailable condition of an IO Server channel. Whenever the IO Server "
           u"changes the condition, the property reflects it.";
}

ObjectRef<Object> ChannelNotAvailableBinding::Clone() const { return MakeObject<ChannelNotAvailableBinding>(*this); }

const PropertyDescriptor* ChannelNotAvailableBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelNotAvailableBinding::Update(const ICollectedChannelCollection& collection)
{
    // Without a record nothing is written, not even the reversed answer, so a missing record is
    // never reported as one of the two states.
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    if (record == nullptr)
        return;
    // The inequality works as an exclusive or: a not-available channel gives true while _flag is
    // false and false while it is true.
    Write(IsNotAvailable(*record) != _flag);
}

void ChannelNotAvailableBinding::SetInvertCondition(bool value)
{
    // Update reads _flag afresh on each call, so a changed setting counts from the next Update
    // that finds a record.
    SetNotified(_flag, value, &InvertConditionPD, InvalidationMode::None);
}

void ChannelNotAvailableBinding::AppendDisplaySuffix(StringBuffer& text) const
{
    AppendInvertibleSuffix(text, u" %sNotAvail");
}

} // namespace Drawing::Windows
