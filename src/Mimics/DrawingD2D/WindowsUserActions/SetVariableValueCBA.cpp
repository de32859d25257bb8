/*
 * Writes a variable from a check box: Execute looks at the box that owns the action, picks one of
 * the two held setters and applies it to the held variable. The property descriptors reach the
 * object through the small accessor functions, which forward to the member functions, so a change
 * by property gets the same identity test and the same notifications as a direct call. Assigning a
 * variable also replaces both setters, so setters meant to last have to be assigned after it.
 * Attaching or detaching a data provider passes it on to both setters.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetVariableValueCBA.h"

#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

// The casts in these accessors are unchecked, so the descriptors must be used only with a
// SetVariableValueCheckBoxAction.
IVariable* GetSetVariableValueCheckBoxActionVariable(Object* object)
{
    return static_cast<SetVariableValueCheckBoxAction*>(object)->GetVariable();
}
void SetSetVariableValueCheckBoxActionVariable(Object* object, IVariable* variable)
{
    static_cast<SetVariableValueCheckBoxAction*>(object)->SetVariable(variable);
}
IVariableSetter* GetSetVariableValueCheckBoxActionCheckedVariableSetter(Object* object)
{
    return static_cast<SetVariableValueCheckBoxAction*>(object)->GetCheckedVariableSetter();
}
void SetSetVariableValueCheckBoxActionCheckedVariableSetter(Object* object, IVariableSetter* setter)
{
    static_cast<SetVariableValueCheckBoxAction*>(object)->SetCheckedVariableSetter(setter);
}
IVariableSetter* GetSetVariableValueCheckBoxActionUnCheckedVariableSetter(Object* object)
{
    return static_cast<SetVariableValueCheckBoxAction*>(object)->GetUnCheckedVariableSetter();
}
void SetSetVariableValueCheckBoxActionUnCheckedVariableSetter(Object* object, IVariableSetter* setter)
{
    static_cast<SetVariableValueCheckBoxAction*>(object)->SetUnCheckedVariableSetter(setter);
}

} // namespace

TypedObjectPropertyDescriptor<IVariable>
    SetVariableValueCheckBoxAction::VariablePD(PropertyInfo{.name = u"Variable"}, &PageVariableTypes,
                                               &GetSetVariableValueCheckBoxActionVariable,
                                               &SetSetVariableValueCheckBoxActionVariable);
TypedObjectPropertyDescriptor<IVariableSetter> SetVariableValueCheckBoxAction::CheckedVariableSetterPD(
    PropertyInfo{.name = u"CheckedVariableSetter", .description = u"The Setter is used when checkbox is checked"},
    &VariableSetterTypes, &GetSetVariableValueCheckBoxActionCheckedVariableSetter,
    &SetSetVariableValueCheckBoxActionCheckedVariableSetter);
TypedObjectPropertyDescriptor<IVariableSetter> SetVariableValueCheckBoxAction::UnCheckedVariableSetterPD(
    PropertyInfo{.name = u"UnCheckedVariableSetter", .description = u"The Setter is used when checkbox is unchecked"},
    &VariableSetterTypes, &GetSetVariableValueCheckBoxActionUnCheckedVariableSetter,
    &SetSetVariableValueCheckBoxActionUnCheckedVariableSetter);

namespace {
// StaticType gets its properties from this array, so a new property needs an entry here besides
// its descriptor. Variable stands before the setters: code that assigns in this order does not
// lose the setters it assigns afterwards.
PropertyDescriptor* const kSetVariableValueCheckBoxActionPDs[]
    = {&SetVariableValueCheckBoxAction::VariablePD, &SetVariableValueCheckBoxAction::CheckedVariableSetterPD,
       &SetVariableValueCheckBoxAction::UnCheckedVariableSetterPD};
} // namespace

const TypeDescriptor SetVariableValueCheckBoxAction::StaticType(u"SetVariableValueCheckBoxAction",
                                                                u"Set Variable Value", &UserAction::StaticType,
                                                                &CreateObject<SetVariableValueCheckBoxAction>,
                                                                kSetVariableValueCheckBoxActionPDs);

const TypeDescriptor* SetVariableValueCheckBoxAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetVariableValueCheckBoxAction::Clone() const
{
    return MakeObject<SetVariableValueCheckBoxAction>(*this);
}

StringBuffer SetVariableValueCheckBoxAction::GetDisplayName() const
{
    if (!_variable)
        return StringBuffer(u"No Target Variable");
    return StringBuffer::MakeFormatted(u"Set Variable: %s to value", _variable->GetName());
}

void SetVariableValueCheckBoxAction::GetDescription(StringBuffer& description) const
{
    // The pointer is null while no variable is set, so VariableDescription has to accept null.
    description = VariableDescription(_variable.Get());
}

void SetVariableValueCheckBoxAction::SetVariable(IVariable* variable)
{
    // Setting the variable already held must end here, or the two setters configured for it would
    // be replaced by new ones.
    if (variable == _variable.Get())
        return;
    OnPropertyChanging(&VariablePD, InvalidationMode::None);
    _variable = ObjectRef<IVariable>(variable);
    OnPropertyChanged(&VariablePD, InvalidationMode::None);
    // Clearing the variable leaves the old setters in place; they stay idle, since Execute returns
    // at once without a variable.
    if (variable != nullptr) {
        // CreateSetter is called once per state, so that each state's setter can be configured
        // apart from the other. The reference it returns lives to the end of the statement and
        // keeps the setter alive during the call.
        SetCheckedVariableSetter(variable->CreateSetter().Get());
        SetUnCheckedVariableSetter(variable->CreateSetter().Get());
    }
}

void SetVariableValueCheckBoxAction::SetCheckedVariableSetter(IVariableSetter* setter)
{
    if (setter == _checked.Get())
        return;
    OnPropertyChanging(&CheckedVariableSetterPD, InvalidationMode::None);
    // The swap sits between the two notifications: a handler of the first still reads the old
    // setter, a handler of the second the new one.
    _checked.Replace(setter, this);
    OnPropertyChanged(&CheckedVariableSetterPD, InvalidationMode::None);
}

void SetVariableValueCheckBoxAction::SetUnCheckedVariableSetter(IVariableSetter* setter)
{
    if (setter == _unchecked.Get())
        return;
    OnPropertyChanging(&UnCheckedVariableSetterPD, InvalidationMode::None);
    _unchecked.Replace(setter, this);
    OnPropertyChanged(&UnCheckedVariableSetterPD, InvalidationMode::None);
}

void SetVariableValueCheckBoxAction::AttachDataProvider(IDataProvider* provider)
{
    UserAction::AttachDataProvider(provider);
    AttachValueObject(_checked.Get(), provider);
    AttachValueObject(_unchecked.Get(), provider);
}

void SetVariableValueCheckBoxAction::DetachDataProvider(IDataProvider* provider)
{
    // Undoes AttachDataProvider in reverse order, with the base class last.
    DetachValueObject(_unchecked.Get(), provider);
    DetachValueObject(_checked.Get(), provider);
    UserAction::DetachDataProvider(provider);
}

void SetVariableValueCheckBoxAction::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    if (!_variable)
        return;
    // The state comes from the owning element at the moment of execution, so the action keeps no
    // copy of it. An owner that is not a CheckBox ends the call at the check, before a setter is
    // touched.
    const auto* checkBox = dynamic_cast<const CheckBox*>(GetOwner());
    DRAWING_CHECK_OR_RETURN(checkBox != nullptr);
    IVariableSetter* setter = checkBox->GetChecked() && _checked.Get() != nullptr ? _checked.Get() : _unchecked.Get();
    // With no setter held for either state, the variable stays untouched.
    if (setter != nullptr)
        setter->Apply(_variable.Get());
}

} // namespace Drawing::Windows
