#pragma once

#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"

namespace Drawing {

class IVariable;
class UserAction;

// One change of a page variable (set, increment, toggle, append ...), handed
// to the host's variable manager as text. Owned by the action that applies it.
class IVariableSetter : public BindableObject {
public:
    // Raises Drawing::Exception when the manager does not know the variable
    // or refuses the value.
    virtual void Apply(IVariable* variable) = 0;
    // The owner is not counted; while it has a data provider the setter's
    // bindings are attached to it.
    virtual void AttachToOwner(UserAction* owner) = 0;
    virtual void DetachFromOwner(UserAction* owner) = 0;
};

} // namespace Drawing
