/*
 * Writes the text of the owning element into a variable when the action executes. The text goes to
 * the variable manager reached through the application, without being parsed or converted here.
 * SetVariable is the one place that changes the target, for direct callers and the property
 * descriptor alike.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetVariableValueTEA.h"

#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

// The descriptor calls these with a plain Object; the unchecked casts need it to be a text edit
// action.
IVariable* GetSetVariableValueTextEditActionVariable(Object* object)
{
    return static_cast<SetVariableValueTextEditAction*>(object)->GetVariable();
}
void SetSetVariableValueTextEditActionVariable(Object* object, IVariable* variable)
{
    static_cast<SetVariableValueTextEditAction*>(object)->SetVariable(variable);
}

} // namespace

TypedObjectPropertyDescriptor<IVariable>
    SetVariableValueTextEditAction::VariablePD(PropertyInfo{.name = u"Variable"}, &PageVariableTypes,
                                               &GetSetVariableValueTextEditActionVariable,
                                               &SetSetVariableValueTextEditActionVariable);

namespace {
PropertyDescriptor* const kSetVariableValueTextEditActionPDs[] = {&SetVariableValueTextEditAction::VariablePD};
} // namespace

const TypeDescriptor SetVariableValueTextEditAction::StaticType(u"SetVariableValueTextEditAction",
                                                                u"Set Variable Value", &UserAction::StaticType,
                                                                &CreateObject<SetVariableValueTextEditAction>,
                                                                kSetVariableValueTextEditActionPDs);

const TypeDescriptor* SetVariableValueTextEditAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetVariableValueTextEditAction::Clone() const
{
    return MakeObject<SetVariableValueTextEditAction>(*this);
}

StringBuffer SetVariableValueTextEditAction::GetDisplayName() const
{
    // GetName is called through the pointer below, so the empty case has to leave first.
    if (!_variable)
        return StringBuffer(u"No Target Variable");
    return StringBuffer::MakeFormatted(u"Set Variable Value: %s ", _variable->GetName());
}

void SetVariableValueTextEditAction::GetDescription(StringBuffer& description) const
{
    description = VariableDescription(_variable.Get());
}

void SetVariableValueTextEditAction::SetVariable(IVariable* variable)
{
    // Compares identity, not content: another variable object with the same name still counts as a
    // change and is notified.
    if (variable == _variable.Get())
        return;
    OnPropertyChanging(&VariablePD, InvalidationMode::None);
    // The old target is visible up to this line, which is why the changing notification comes
    // before it and the changed one after it.
    _variable = ObjectRef<IVariable>(variable);
    OnPropertyChanged(&VariablePD, InvalidationMode::None);
}

void SetVariableValueTextEditAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // The text is fetched only when there is a target, and at this moment, so it is what the owner
    // holds now. OwnerText is given the whole action and finds the element from it, so no cast to
    // a text box is needed here.
    if (_variable)
        VariableManagerOf(application).WriteValue(_variable.Get(), OwnerText(*this));
}

} // namespace Drawing::Windows
