/*
 * Writes a slider's current value into a variable when the action executes. The value is read from
 * the owning slider, turned into text and given to the variable manager found through the
 * application, so no setter object is involved. The only state is the variable reference, which
 * the property descriptor changes through SetVariable, just as a direct caller does.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetVariableValueSDA.h"

#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

// Both accessors cast without a test and rely on the descriptor being used with a slider action
// only.
IVariable* GetSetVariableValueSliderActionVariable(Object* object)
{
    return static_cast<SetVariableValueSliderAction*>(object)->GetVariable();
}
void SetSetVariableValueSliderActionVariable(Object* object, IVariable* variable)
{
    static_cast<SetVariableValueSliderAction*>(object)->SetVariable(variable);
}

} // namespace

TypedObjectPropertyDescriptor<IVariable>
    SetVariableValueSliderAction::VariablePD(PropertyInfo{.name = u"Variable"}, &PageVariableTypes,
                                             &GetSetVariableValueSliderActionVariable,
                                             &SetSetVariableValueSliderActionVariable);

namespace {
PropertyDescriptor* const kSetVariableValueSliderActionPDs[] = {&SetVariableValueSliderAction::VariablePD};
} // namespace

const TypeDescriptor SetVariableValueSliderAction::StaticType(u"SetVariableValueSliderAction", u"Set Variable Value",
                                                              &UserAction::StaticType,
                                                              &CreateObject<SetVariableValueSliderAction>,
                                                              kSetVariableValueSliderActionPDs);

const TypeDescriptor* SetVariableValueSliderAction::GetType() const { return &StaticType; }

ObjectRef<Object> SetVariableValueSliderAction::Clone() const
{
    return MakeObject<SetVariableValueSliderAction>(*this);
}

StringBuffer SetVariableValueSliderAction::GetDisplayName() const
{
    if (!_variable)
        return StringBuffer(u"No Target Variable");
    return StringBuffer::MakeFormatted(u"Set Variable: %s to value", _variable->GetName());
}

void SetVariableValueSliderAction::GetDescription(StringBuffer& description) const
{
    description = VariableDescription(_variable.Get());
}

void SetVariableValueSliderAction::SetVariable(IVariable* variable)
{
    // Setting the same variable again raises no notifications.
    if (variable == _variable.Get())
        return;
    OnPropertyChanging(&VariablePD, InvalidationMode::None);
    // Stored between the two calls, so that the first notification still finds the old variable
    // and the second finds the new one. Null is accepted and clears the target.
    _variable = ObjectRef<IVariable>(variable);
    OnPropertyChanged(&VariablePD, InvalidationMode::None);
}

void SetVariableValueSliderAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // An action without a target is a valid state that does nothing, so this test comes before the
    // check on the owner.
    if (!_variable)
        return;
    // A wrong owner ends the call with nothing written; the cast has to be dynamic, because
    // GetOwner does not promise a Slider.
    const auto* slider = dynamic_cast<const Slider*>(GetOwner());
    DRAWING_CHECK_OR_RETURN(slider != nullptr);
    VariableManagerOf(application).WriteValue(_variable.Get(), FloatText(slider->GetValue()));
}

} // namespace Drawing::Windows
