/*
 * Declares a text box action with the target variable as its one property. The text is not stored
 * in the action but taken from its owner at execution, so a copy needs nothing beyond the variable
 * reference.
 */
#pragma once

#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"

namespace Drawing::Windows {

// A text box's write of a page variable: the text to the manager, which
// decides whether the variable takes it.
class SetVariableValueTextEditAction : public UserAction, public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<IVariable> VariablePD; // "Variable"

    SetVariableValueTextEditAction() = default;
    SetVariableValueTextEditAction(const SetVariableValueTextEditAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    void SetVariable(IVariable* variable);

private:
    // Null until a target is set and again after SetVariable(nullptr); Execute then writes
    // nothing.
    ObjectRef<IVariable> _variable;
};

} // namespace Drawing::Windows
