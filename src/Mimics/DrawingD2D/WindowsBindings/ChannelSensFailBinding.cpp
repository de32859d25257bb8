/*
 * Supplies a property with a yes/no value telling whether an IO Server channel has a sensor
 * failure, optionally reversed. Update needs two records of the same channel, the update record
 * and the text record, because IsSensorFailure judges them together. InvertCondition is kept in
 * _flag and applied to the outcome just before it is written. The static objects describe both
 * properties and the type to the object model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelSensFailBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelSensFailBinding::ChannelNumberPD,
    &ChannelSensFailBinding::InvertConditionPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelSensFailBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelSensFailBinding::_channelNumber>());
StaticValuePropertyDescriptor<BoolPDTraits>
    ChannelSensFailBinding::InvertConditionPD(PropertyInfo{u"InvertCondition"}, false,
                                              MemberAccessors<BoolPDTraits, &ChannelSensFailBinding::GetInvertCondition,
                                                              &ChannelSensFailBinding::SetInvertCondition>());

const TypeDescriptor ChannelSensFailBinding::StaticType(u"ChannelSensFailBinding", u"Channel SensFail",
                                                        &Binding::StaticType, &CreateObject<ChannelSensFailBinding>,
                                                        kPropertyDescriptors);

const TypeDescriptor* ChannelSensFailBinding::GetType() const { return &StaticType; }

const char16_t* ChannelSensFailBinding::GetDescription() const
{
    return u"Binds the property to the SensFail of an IO Server channel. Whenever the channel's SensFail "
           u"changes, the property reflects the new condition.";
}

ObjectRef<Object> ChannelSensFailBinding::Clone() const { return MakeObject<ChannelSensFailBinding>(*this); }

const PropertyDescriptor* ChannelSensFailBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelSensFailBinding::Update(const ICollectedChannelCollection& collection)
{
    const _CHANUPDATERECORD* record = collection.GetUpdateRecord(ChannelKey());
    const _CHANTEXTRECORD* configuration = collection.GetTextRecord(ChannelKey());
    // With just one of the records present the condition can't be judged, so nothing is written.
    // Both pointers are dereferenced below, which makes this test a precondition.
    if (record == nullptr || configuration == nullptr)
        return;
    // A failure with _flag set writes false, and a working sensor with _flag set writes true; with
    // _flag clear the outcome passes unchanged.
    Write(IsSensorFailure(*record, *configuration) != _flag);
}

void ChannelSensFailBinding::SetInvertCondition(bool value)
{
    SetNotified(_flag, value, &InvertConditionPD, InvalidationMode::None);
}

void ChannelSensFailBinding::AppendDisplaySuffix(StringBuffer& text) const
{
    // The %s is a slot for AppendInvertibleSuffix to fill, so it has to stay in the text when the
    // wording changes.
    AppendInvertibleSuffix(text, u" %sSensFail");
}

} // namespace Drawing::Windows
