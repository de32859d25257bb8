/*
 * Implements a binding that holds a channel name as its one property and computes nothing. The
 * name is reached through NamePD, whose accessors are GetName and SetName, and a copy made by
 * Clone carries it along. The setter notifies the change under that descriptor.
 */
#include "Mimics/DrawingD2D/WindowsBindings/NameLookupBinding.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &NameLookupBinding::NamePD,
};

} // namespace

// No default: the name is always written to the page.
StaticValuePropertyDescriptor<StringPDTraits> NameLookupBinding::NamePD(
    PropertyInfo{u"Name"}, MemberAccessors<StringPDTraits, &NameLookupBinding::GetName, &NameLookupBinding::SetName>());

const TypeDescriptor NameLookupBinding::StaticType(u"NameLookupBinding", u"Name Lookup", &Binding::StaticType,
                                                   &CreateObject<NameLookupBinding>, kPropertyDescriptors);

const TypeDescriptor* NameLookupBinding::GetType() const { return &StaticType; }

// The quotes set the name apart as text: Pump1 is shown as "Pump1", and an empty name as a bare
// pair of quotes.
StringBuffer NameLookupBinding::GetDisplayName() const { return StringBuffer::MakeFormatted(u"\"%s\"", _name.View()); }

const char16_t* NameLookupBinding::GetDescription() const
{
    return u"Binds the property to a channel name that will be looked up in the database when Zentavial loads the "
           u"mimic or when KIVO plays it.";
}

ObjectRef<Object> NameLookupBinding::Clone() const { return MakeObject<NameLookupBinding>(*this); }

void NameLookupBinding::SetName(const StringBuffer& value)
{
    SetNotified(_name, value, &NamePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
