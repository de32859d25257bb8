/*
 * Writes the text of the owning text box to the retain store under a key. The action keeps only
 * the key and the value type; the text is read from the owner through OwnerText whenever it is
 * needed, and the entry is fetched from the store on each run. Turning text into a value is left
 * to the entry, so this code does no parsing of its own. With no value object to look after, it
 * leaves the data provider calls to the base class.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetRetainValueTEA.h"

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// VAR is the key a new action starts with, as the constructor reads it from here.
StaticValuePropertyDescriptor<StringPDTraits> SetRetainValueTextEditAction::RetainKeyPD(
    PropertyInfo{.name = u"RetainKey", .description = u"The key of the retain value.", .browsable = false},
    StringBuffer(u"VAR"),
    MemberAccessors<StringPDTraits, &SetRetainValueTextEditAction::GetRetainKey,
                    &SetRetainValueTextEditAction::SetRetainKey>());
StaticValuePropertyDescriptor<RetainValueTypePDTraits> SetRetainValueTextEditAction::RetainValueTypePD(
    PropertyInfo{.name = u"RetainValueType", .description = u"The type of retain value", .browsable = false},
    RetainValueType::Float,
    MemberAccessors<RetainValueTypePDTraits, &SetRetainValueTextEditAction::GetRetainValueType,
                    &SetRetainValueTextEditAction::SetRetainValueType>());

namespace {
PropertyDescriptor* const kSetRetainValueTextEditActionPDs[]
    = {&SetRetainValueTextEditAction::RetainKeyPD, &SetRetainValueTextEditAction::RetainValueTypePD};
} // namespace

// Not registered as a user action, so new pages are not offered it; pages
// that name it still load it, with its bindings.
const TypeDescriptor SetRetainValueTextEditAction::StaticType(u"SetRetainValueTextEditAction", u"Set Retain Value",
                                                              &BindableObject::StaticType,
                                                              &CreateObject<SetRetainValueTextEditAction>,
                                                              kSetRetainValueTextEditActionPDs);

// Reads both defaults from the descriptors above, which must be constructed first. The type field
// has no initializer in the class, so it has to be set here.
SetRetainValueTextEditAction::SetRetainValueTextEditAction()
    : _retainKey(RetainKeyPD.GetDefaultValue())
    , _retainValueType(RetainValueTypePD.GetDefaultValue())
{}

const TypeDescriptor* SetRetainValueTextEditAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetRetainValueTextEditAction::Clone() const
{
    return MakeObject<SetRetainValueTextEditAction>(*this);
}

StringBuffer SetRetainValueTextEditAction::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Set Retain: %s (obsolete)", _retainKey);
}

// Affects later runs only: nothing is renamed in the store, and the next Execute asks for the
// entry under the new key.
void SetRetainValueTextEditAction::SetRetainKey(const StringBuffer& key)
{
    SetNotified(_retainKey, key, &RetainKeyPD, InvalidationMode::None);
}

// Converts nothing already stored; the type is only passed along when Execute next requests the
// entry.
void SetRetainValueTextEditAction::SetRetainValueType(RetainValueType type)
{
    SetNotified(_retainValueType, type, &RetainValueTypePD, InvalidationMode::None);
}

// Shows the raw text of the box, which is not checked against the type. With key VAR and text 12
// it reads "Set Retain: VAR Value: 12".
void SetRetainValueTextEditAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Set Retain: %s Value: %s", _retainKey, OwnerText(*this));
}

void SetRetainValueTextEditAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // The entry is requested before the text is tried, so a text that is then refused does not
    // prevent this call. Null means there is no entry to write to.
    RetainValue* item = RetainStoreOf(application).GetOrCreate(_retainKey, _retainValueType);
    // A text the kind does not take changes nothing and is no error.
    if (item != nullptr)
        item->SetValueFromText(OwnerText(*this));
}

} // namespace Drawing::Windows
