/*
 * Answers whether the host allows one chosen channel operation, as a boolean binding value.
 * AllowWhatPD links the setting to its getter and setter, and StaticType lists it for the object
 * model. Compute asks the host with the operation currently stored.
 */
#include "Mimics/DrawingD2D/WindowsBindings/AllowanceCheckBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &AllowanceCheckBinding::AllowWhatPD,
};

} // namespace

StaticValuePropertyDescriptor<AllowWhatPDTraits> AllowanceCheckBinding::AllowWhatPD(
    PropertyInfo{u"AllowWhat", u"Define What should be allowed."}, AllowChannelConfigChange,
    MemberAccessors<AllowWhatPDTraits, &AllowanceCheckBinding::GetAllowWhat, &AllowanceCheckBinding::SetAllowWhat>());

const TypeDescriptor AllowanceCheckBinding::StaticType(u"AllowanceCheckBinding", u"Allowance Check Binding",
                                                       &Binding::StaticType, &CreateObject<AllowanceCheckBinding>,
                                                       kPropertyDescriptors);

// The descriptor's default, AllowChannelConfigChange, is also the starting value of a new object.
AllowanceCheckBinding::AllowanceCheckBinding() noexcept
    : _allowWhat(AllowWhatPD.GetDefaultValue())
{}

const TypeDescriptor* AllowanceCheckBinding::GetType() const { return &StaticType; }

StringBuffer AllowanceCheckBinding::GetDisplayName() const
{
    // AllowAcknowledgeChannel, for example, shows as "Allowance Check: Acknowledge Channel".
    return StringBuffer::MakeFormatted(u"Allowance Check: %s", EnumNameOrNull(kAllowWhatNames, _allowWhat));
}

const char16_t* AllowanceCheckBinding::GetDescription() const { return u"Binds the property to Allowance Check"; }

// The copy constructor carries the chosen operation over to the clone.
ObjectRef<Object> AllowanceCheckBinding::Clone() const { return MakeObject<AllowanceCheckBinding>(*this); }

void AllowanceCheckBinding::SetAllowWhat(ENUM_ALLOW_WHAT value)
{
    // Passes the descriptor along so that the notification names the changed property.
    SetNotified(_allowWhat, value, &AllowWhatPD, InvalidationMode::None);
}

bool AllowanceCheckBinding::Compute(IEditorZentavialApplication& host)
{
    return host.IsChannelOperationAllowed(_allowWhat);
}

} // namespace Drawing::Windows
