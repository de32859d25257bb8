/*
 * Declares a slider action whose one property is the target variable. It holds no value of its
 * own, as the slider supplies that at execution, and therefore needs no setter and no data
 * provider overrides, unlike the check box action.
 */
#pragma once

#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ISliderUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"

namespace Drawing::Windows {

// A slider's write of a page variable: its value as text to the manager.
class SetVariableValueSliderAction : public UserAction, public ISliderUserAction {
public:
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<IVariable> VariablePD; // "Variable"

    SetVariableValueSliderAction() = default;
    SetVariableValueSliderAction(const SetVariableValueSliderAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    void SetVariable(IVariable* variable);

private:
    // Null means no target: GetDisplayName then returns a fixed text and Execute does nothing.
    // Copies of the action refer to the same variable.
    ObjectRef<IVariable> _variable;
};

} // namespace Drawing::Windows
