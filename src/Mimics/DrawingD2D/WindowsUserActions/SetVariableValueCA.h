/*
 * Declares a button action that holds a variable and a setter and offers both as object
 * properties. Two static property descriptors give the property system its way to them, while the
 * plain getters and setters serve direct callers. The getters lend raw pointers without passing
 * ownership, so a caller that needs the object beyond the next change has to hold a reference of
 * its own.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"
#include "Mimics/DrawingLib/Variables/IVariableSetter.h"

namespace Drawing::Windows {

// A button's write of a page variable through its setter (value and
// operation). A copy shares the variable and the setter.
class SetVariableValueClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<IVariable> VariablePD;             // "Variable"
    static TypedObjectPropertyDescriptor<IVariableSetter> VariableSetterPD; // "VariableSetter"

    SetVariableValueClickAction() = default;
    SetVariableValueClickAction(const SetVariableValueClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    void SetVariable(IVariable* variable);
    IVariableSetter* GetVariableSetter() const noexcept { return _setter.Get(); }
    void SetVariableSetter(IVariableSetter* setter);

private:
    // Empty in a default-made action, so callers of GetVariable must expect null until a variable
    // is set.
    ObjectRef<IVariable> _variable;
    HeldSetter _setter;
};

} // namespace Drawing::Windows
