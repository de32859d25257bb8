/*
 * Supplies a property with a yes or no answer about one top button, chosen by a button number and
 * a status kind. Both choices are editable properties whose descriptors also hold the starting
 * values, which the constructor reads so that the two cannot drift apart. Compute passes both to
 * the host on each call and keeps no result of its own.
 */
#include "Mimics/DrawingD2D/WindowsBindings/TOPButtonStatusBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &TOPButtonStatusBinding::TOPButtonNumberPD,
    &TOPButtonStatusBinding::ButtonTypePD,
};

} // namespace

// The setter behind this one has no upper limit, unlike its namesake in the description binding,
// so 99 is stored and reaches the host as it is.
StaticValuePropertyDescriptor<UInt32PDTraits> TOPButtonStatusBinding::TOPButtonNumberPD(
    PropertyInfo{u"TOPButtonNumber"}, 1u,
    MemberAccessors<UInt32PDTraits, &TOPButtonStatusBinding::GetTOPButtonNumber,
                    &TOPButtonStatusBinding::SetTOPButtonNumber>());

StaticValuePropertyDescriptor<TopButtonStatusPDTraits> TOPButtonStatusBinding::ButtonTypePD(
    PropertyInfo{u"ButtonType"}, TopButtonAlarmStatus,
    MemberAccessors<TopButtonStatusPDTraits, &TOPButtonStatusBinding::GetButtonType,
                    &TOPButtonStatusBinding::SetButtonType>());

const TypeDescriptor TOPButtonStatusBinding::StaticType(u"TOPButtonStatusBinding", u"TOP Button Status",
                                                        &Binding::StaticType, &CreateObject<TOPButtonStatusBinding>,
                                                        kPropertyDescriptors);

TOPButtonStatusBinding::TOPButtonStatusBinding() noexcept
    : _number(TOPButtonNumberPD.GetDefaultValue())
    , _buttonType(ButtonTypePD.GetDefaultValue())
{}

const TypeDescriptor* TOPButtonStatusBinding::GetType() const { return &StaticType; }

StringBuffer TOPButtonStatusBinding::GetDisplayName() const
{
    // The name is built from the current number and kind on each call, so it follows edits to
    // either.
    return StringBuffer::MakeFormatted(u"TOP Button %u Type %s", _number,
                                       EnumNameOrNull(kTopButtonStatusNames, _buttonType));
}

const char16_t* TOPButtonStatusBinding::GetDescription() const
{
    return u"Binds the property to the status of the selected TOP button";
}

ObjectRef<Object> TOPButtonStatusBinding::Clone() const { return MakeObject<TOPButtonStatusBinding>(*this); }

bool TOPButtonStatusBinding::Compute(IEditorZentavialApplication& host)
{
    return host.GetTopButtonState(static_cast<int32_t>(_number), _buttonType);
}

} // namespace Drawing::Windows
