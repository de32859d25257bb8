/*
 * Holds one older stored property of a pop-up: a name, a value as text and an optional binding.
 * The descriptors fill these three fields through the setters, and
 * OpenFrameUserAction::ApplySavedProperty then reads them and applies them to its frame.
 */
#include "Mimics/DrawingLib/UserActions/SavedProperty.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

StaticValuePropertyDescriptor<StringPDTraits>
    SavedProperty::NamePD(PropertyInfo{u"Name", nullptr, nullptr, false, true},
                          MemberAccessors<StringPDTraits, &SavedProperty::GetName, &SavedProperty::SetName>());
StaticValuePropertyDescriptor<StringPDTraits>
    SavedProperty::ValuePD(PropertyInfo{u"Value", nullptr, nullptr, false, true},
                           MemberAccessors<StringPDTraits, &SavedProperty::GetValue, &SavedProperty::SetValue>());
// An item without a stored binding returns null here, which the reader must test for. The casts
// rely on the descriptor being used with SavedProperty objects, as its place in the table below
// ensures.
TypedObjectPropertyDescriptor<Binding> SavedProperty::BindingPD(
    PropertyInfo{u"Binding", nullptr, nullptr, false, true}, nullptr,
    [](Object* object) { return static_cast<SavedProperty*>(object)->GetBinding(); },
    [](Object* object, Binding* binding) { static_cast<SavedProperty*>(object)->SetBinding(binding); });

namespace {
PropertyDescriptor* const kSavedPropertyPDs[]
    = {&SavedProperty::NamePD, &SavedProperty::ValuePD, &SavedProperty::BindingPD};
} // namespace

const TypeDescriptor SavedProperty::StaticType(u"SavedProperty", nullptr, &Object::StaticType, &SavedProperty::Create,
                                               kSavedPropertyPDs);

Object* SavedProperty::Create() { return CreateObject<SavedProperty>(); }

const TypeDescriptor* SavedProperty::GetType() const { return &StaticType; }

} // namespace Drawing
