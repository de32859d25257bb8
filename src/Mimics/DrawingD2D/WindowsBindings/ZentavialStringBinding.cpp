/*
 * Binds a property to a host text picked by the StringType property. The chosen kind starts at the
 * descriptor's default, changes through SetStringType and is handed to the host in Compute, which
 * turns the answer into a StringBuffer. Clone copies the kind with the rest of the object, so the
 * copy asks for the same text.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ZentavialStringBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

// The table takes addresses only, so it can stand before StringTypePD is defined below.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &ZentavialStringBinding::StringTypePD,
};

} // namespace

StaticValuePropertyDescriptor<ZentavialStringPDTraits> ZentavialStringBinding::StringTypePD(
    PropertyInfo{u"StringType"}, ZentavialStringActiveLanguage,
    MemberAccessors<ZentavialStringPDTraits, &ZentavialStringBinding::GetStringType,
                    &ZentavialStringBinding::SetStringType>());

const TypeDescriptor ZentavialStringBinding::StaticType(u"ZentavialStringBinding", u"Zentavial String Binding",
                                                        &Binding::StaticType, &CreateObject<ZentavialStringBinding>,
                                                        kPropertyDescriptors);

// The start value comes from StringTypePD, so the member and the property's default cannot drift
// apart; the descriptor must be constructed before a binding is made.
ZentavialStringBinding::ZentavialStringBinding() noexcept
    : _stringType(StringTypePD.GetDefaultValue())
{}

const TypeDescriptor* ZentavialStringBinding::GetType() const { return &StaticType; }

StringBuffer ZentavialStringBinding::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"String Type: %s", EnumNameOrNull(kZentavialStringNames, _stringType));
}

const char16_t* ZentavialStringBinding::GetDescription() const
{
    return u"Binds the property to the Zentavial String Type";
}

ObjectRef<Object> ZentavialStringBinding::Clone() const { return MakeObject<ZentavialStringBinding>(*this); }

void ZentavialStringBinding::SetStringType(_ENUM_ZENTAVIALSTRING value)
{
    SetNotified(_stringType, value, &StringTypePD, InvalidationMode::None);
}

StringBuffer ZentavialStringBinding::Compute(IEditorZentavialApplication& host)
{
    const char16_t* name = host.GetLanguageName(_stringType);
    // A null name ends the call here with an empty text, so the buffer below is built from a real
    // pointer.
    DRAWING_CHECK_OR_RETURN(name != nullptr, StringBuffer());
    return StringBuffer(name);
}

} // namespace Drawing::Windows
