/*
 * Declares a check box action with one variable and two setters, all three offered as object
 * properties. The variable leads: a different one that is not null renews both setters, while a
 * setter can be exchanged alone without touching the variable. The action overrides the data
 * provider calls because its setters have to be attached and detached along with it.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"
#include "Mimics/DrawingLib/Variables/IVariableSetter.h"

namespace Drawing::Windows {

// A check box's write of a page variable, one setter per state; a new
// variable brings two new setters of its kind.
class SetVariableValueCheckBoxAction : public UserAction, public ICheckBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<IVariable> VariablePD;                      // "Variable"
    static TypedObjectPropertyDescriptor<IVariableSetter> CheckedVariableSetterPD;   // "CheckedVariableSetter"
    static TypedObjectPropertyDescriptor<IVariableSetter> UnCheckedVariableSetterPD; // "UnCheckedVariableSetter"

    SetVariableValueCheckBoxAction() = default;
    SetVariableValueCheckBoxAction(const SetVariableValueCheckBoxAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    // Lends the pointer without ownership, and it is null while no variable is set; the two setter
    // getters below work alike.
    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    void SetVariable(IVariable* variable);
    IVariableSetter* GetCheckedVariableSetter() const noexcept { return _checked.Get(); }
    void SetCheckedVariableSetter(IVariableSetter* setter);
    IVariableSetter* GetUnCheckedVariableSetter() const noexcept { return _unchecked.Get(); }
    void SetUnCheckedVariableSetter(IVariableSetter* setter);

private:
    ObjectRef<IVariable> _variable;
    // Each state has a holder of its own, so replacing one setter leaves the other as it is. Both
    // outlast a variable that is set to null.
    HeldSetter _checked;
    HeldSetter _unchecked;
};

} // namespace Drawing::Windows
