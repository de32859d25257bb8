/*
 * Writes the current value of a slider to the retain store under a key. Unlike an action with a
 * preset value, it holds no value object: key and type are plain fields, and the entry is fetched
 * from the store on each run. FindSliderValue supplies the number for both the description and the
 * write, and fails when the owner is not a slider. A Bool entry is set from the sign of the
 * number, and other kinds take it as text.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetRetainValueSDA.h"

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<StringPDTraits> SetRetainValueSDA::RetainKeyPD(
    PropertyInfo{.name = u"RetainKey", .description = u"The key of the retain value.", .browsable = false},
    StringBuffer(u"VAR"),
    MemberAccessors<StringPDTraits, &SetRetainValueSDA::GetRetainKey, &SetRetainValueSDA::SetRetainKey>());
StaticValuePropertyDescriptor<RetainValueTypePDTraits> SetRetainValueSDA::RetainValueTypePD(
    PropertyInfo{.name = u"RetainValueType", .description = u"The type of retain value", .browsable = false},
    RetainValueType::Float,
    MemberAccessors<RetainValueTypePDTraits, &SetRetainValueSDA::GetRetainValueType,
                    &SetRetainValueSDA::SetRetainValueType>());

namespace {
PropertyDescriptor* const kSetRetainValueSDAPDs[]
    = {&SetRetainValueSDA::RetainKeyPD, &SetRetainValueSDA::RetainValueTypePD};
} // namespace

// Not registered as a user action, so new pages are not offered it; pages
// that name it still load it, with its bindings.
const TypeDescriptor SetRetainValueSDA::StaticType(u"SetRetainValueSDA", u"Set Retain Value From Slider",
                                                   &BindableObject::StaticType, &CreateObject<SetRetainValueSDA>,
                                                   kSetRetainValueSDAPDs);

// Takes both defaults from the descriptors, so these have to be constructed before the first
// action is.
SetRetainValueSDA::SetRetainValueSDA()
    : _retainKey(RetainKeyPD.GetDefaultValue())
    , _retainValueType(RetainValueTypePD.GetDefaultValue())
{}

const TypeDescriptor* SetRetainValueSDA::GetType() const { return &StaticType; }

ObjectRef<Object> SetRetainValueSDA::Clone() const { return MakeObject<SetRetainValueSDA>(*this); }

StringBuffer SetRetainValueSDA::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"Set Retain: %s (obsolete)", _retainKey);
}

void SetRetainValueSDA::SetRetainKey(const StringBuffer& key)
{
    SetNotified(_retainKey, key, &RetainKeyPD, InvalidationMode::None);
}

// Only stores the type; it comes into play at the next Execute, when the entry is requested from
// the store.
void SetRetainValueSDA::SetRetainValueType(RetainValueType type)
{
    SetNotified(_retainValueType, type, &RetainValueTypePD, InvalidationMode::None);
}

namespace {

// Leaves value untouched when it returns false, so callers have to test the result before using
// the number.
bool FindSliderValue(const UserAction& action, float& value)
{
    const auto* slider = dynamic_cast<const Slider*>(action.GetOwner());
    DRAWING_CHECK_OR_RETURN(slider != nullptr, false);
    value = slider->GetValue();
    return true;
}

} // namespace

// Without a slider the caller's buffer keeps whatever text it had.
void SetRetainValueSDA::GetDescription(StringBuffer& description) const
{
    float value = 0.0f;
    if (!FindSliderValue(*this, value))
        return;
    description = StringBuffer::MakeFormatted(u"Set Retain: %s Value: %s", _retainKey, FloatText(value));
}

// Gives up without a write if the owner is not a slider or the store returns no entry. The slider
// is checked first, so without one no entry is requested.
void SetRetainValueSDA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    float value = 0.0f;
    if (!FindSliderValue(*this, value))
        return;
    RetainValue* item = RetainStoreOf(application).GetOrCreate(_retainKey, _retainValueType);
    if (item == nullptr)
        return;
    // The entry's real class decides here, not _retainValueType. Anything above zero is true: 0.5
    // gives true, while 0 and -3 give false.
    if (auto* flag = dynamic_cast<BoolRetainValue*>(item)) {
        flag->SetValue(value > 0.0f);
        return;
    }
    // Through the text form: a Float keeps the six digits the text shows.
    item->SetValueFromText(FloatText(value));
}

} // namespace Drawing::Windows
