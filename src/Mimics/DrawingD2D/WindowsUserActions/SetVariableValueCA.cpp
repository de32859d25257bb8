/*
 * Lets a button change a page variable by means of a setter object. The action joins two parts
 * that are set separately: the variable is the target, and the setter holds the change and applies
 * it to that target in Execute. Either part may be missing, in which case a click does nothing.
 * Only the setter follows the action on and off its data provider.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetVariableValueCA.h"

#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

// This and the accessors below cast without a check, so the object has to be a
// SetVariableValueClickAction, the type whose table lists both descriptors.
IVariable* GetSetVariableValueClickActionVariable(Object* object)
{
    return static_cast<SetVariableValueClickAction*>(object)->GetVariable();
}
void SetSetVariableValueClickActionVariable(Object* object, IVariable* variable)
{
    static_cast<SetVariableValueClickAction*>(object)->SetVariable(variable);
}
IVariableSetter* GetSetVariableValueClickActionVariableSetter(Object* object)
{
    return static_cast<SetVariableValueClickAction*>(object)->GetVariableSetter();
}
void SetSetVariableValueClickActionVariableSetter(Object* object, IVariableSetter* setter)
{
    static_cast<SetVariableValueClickAction*>(object)->SetVariableSetter(setter);
}

} // namespace

TypedObjectPropertyDescriptor<IVariable>
    SetVariableValueClickAction::VariablePD(PropertyInfo{.name = u"Variable"}, &PageVariableTypes,
                                            &GetSetVariableValueClickActionVariable,
                                            &SetSetVariableValueClickActionVariable);
TypedObjectPropertyDescriptor<IVariableSetter> SetVariableValueClickAction::VariableSetterPD(
    PropertyInfo{.name = u"VariableSetter", .description = u"Variable Setter"}, &VariableSetterTypes,
    &GetSetVariableValueClickActionVariableSetter, &SetSetVariableValueClickActionVariableSetter);

namespace {
PropertyDescriptor* const kSetVariableValueClickActionPDs[]
    = {&SetVariableValueClickAction::VariablePD, &SetVariableValueClickAction::VariableSetterPD};
} // namespace

// Has UserAction as its parent type, so it counts as a user action in the type system.
const TypeDescriptor SetVariableValueClickAction::StaticType(u"SetVariableValueClickAction", u"Set Variable Value",
                                                             &UserAction::StaticType,
                                                             &CreateObject<SetVariableValueClickAction>,
                                                             kSetVariableValueClickActionPDs);

const TypeDescriptor* SetVariableValueClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetVariableValueClickAction::Clone() const { return MakeObject<SetVariableValueClickAction>(*this); }

// Names the target alone, as the setter has no part in the text. A variable called Speed gives
// "Set Variable: Speed to value".
StringBuffer SetVariableValueClickAction::GetDisplayName() const
{
    if (!_variable)
        return StringBuffer(u"No Target Variable");
    return StringBuffer::MakeFormatted(u"Set Variable: %s to value", _variable->GetName());
}

void SetVariableValueClickAction::GetDescription(StringBuffer& description) const
{
    description = VariableDescription(_variable.Get());
}

// The variable is held by a counted reference, and null clears it. No provider calls are needed
// around the swap, since this action does not attach the variable to one.
void SetVariableValueClickAction::SetVariable(IVariable* variable)
{
    if (variable == _variable.Get())
        return;
    OnPropertyChanging(&VariablePD, InvalidationMode::None);
    _variable = ObjectRef<IVariable>(variable);
    OnPropertyChanged(&VariablePD, InvalidationMode::None);
}

void SetVariableValueClickAction::SetVariableSetter(IVariableSetter* setter)
{
    if (setter == _setter.Get())
        return;
    OnPropertyChanging(&VariableSetterPD, InvalidationMode::None);
    // Unlike the variable, the setter is handed over together with this action, so change _setter
    // through Replace and not by plain assignment.
    _setter.Replace(setter, this);
    OnPropertyChanged(&VariableSetterPD, InvalidationMode::None);
}

// The base class gets the provider first and the setter second; DetachDataProvider goes the other
// way round. The setter may be null in both.
void SetVariableValueClickAction::AttachDataProvider(IDataProvider* provider)
{
    UserAction::AttachDataProvider(provider);
    AttachValueObject(_setter.Get(), provider);
}

void SetVariableValueClickAction::DetachDataProvider(IDataProvider* provider)
{
    DetachValueObject(_setter.Get(), provider);
    UserAction::DetachDataProvider(provider);
}

// Needs both parts. The application is not used, because the setter works directly on the
// variable.
void SetVariableValueClickAction::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    if (_variable && _setter.Get() != nullptr)
        _setter.Get()->Apply(_variable.Get());
}

} // namespace Drawing::Windows
