/*
 * Supplies a property with the text the host gives for one numbered top button. The number is
 * exposed as an editable property that goes through the getter and setter, so the setter's upper
 * limit holds for edits made through the descriptor too. Compute hands the stored number to the
 * host and returns its answer unchanged.
 */
#include "Mimics/DrawingD2D/WindowsBindings/TOPButtonDescriptionBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &TOPButtonDescriptionBinding::TOPButtonNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<UInt32PDTraits> TOPButtonDescriptionBinding::TOPButtonNumberPD(
    PropertyInfo{u"TOPButtonNumber"}, 1u,
    MemberAccessors<UInt32PDTraits, &TOPButtonDescriptionBinding::GetTOPButtonNumber,
                    &TOPButtonDescriptionBinding::SetTOPButtonNumber>());

const TypeDescriptor TOPButtonDescriptionBinding::StaticType(u"TOPButtonDescriptionBinding", u"TOP Button Description",
                                                             &Binding::StaticType,
                                                             &CreateObject<TOPButtonDescriptionBinding>,
                                                             kPropertyDescriptors);

TOPButtonDescriptionBinding::TOPButtonDescriptionBinding() noexcept
    : _number(TOPButtonNumberPD.GetDefaultValue())
{}

const TypeDescriptor* TOPButtonDescriptionBinding::GetType() const { return &StaticType; }

StringBuffer TOPButtonDescriptionBinding::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"TOP Button %u", _number);
}

const char16_t* TOPButtonDescriptionBinding::GetDescription() const
{
    return u"Binds the property to the description of the TOP Button number";
}

ObjectRef<Object> TOPButtonDescriptionBinding::Clone() const { return MakeObject<TOPButtonDescriptionBinding>(*this); }

void TOPButtonDescriptionBinding::SetTOPButtonNumber(uint32_t value)
{
    // With the limit at 14, a call with 14 is stored, while 15 is dropped without an error and the
    // earlier number stays, so a caller that must know has to read the number back.
    if (value <= kMaximumButtonNumber)
        _number = value;
}

StringBuffer TOPButtonDescriptionBinding::Compute(IEditorZentavialApplication& host)
{
    return host.GetTopButtonDescription(static_cast<int32_t>(_number));
}

} // namespace Drawing::Windows
