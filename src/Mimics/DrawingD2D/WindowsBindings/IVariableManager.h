#pragma once

#include "Mimics/DrawingLib/Variables/IVariableManager.h"
#include "Mimics/DrawingLib/Variables/VariableValueType.h"

namespace Drawing {
class IVariable;
class Object;
class StringBuffer;
} // namespace Drawing

namespace Drawing::Windows {

class IVariableBinding;

// The host's variable manager as the bindings and operator actions use it,
// beyond what the page engine asks of it. GUI thread.
class IVariableManager : public Drawing::IVariableManager {
public:
    // Raised with the manager (as this interface) as source. Bindings
    // subscribe to the first; nothing raises it.
    struct BeforeWriteToVariableEvent {
        using Handler = void (*)(void* context, IVariable* variable);
    };
    // A held variable's value changed.
    struct AfterWriteToVariableEvent {
        using Handler = void (*)(void* context, IVariable* variable);
    };

    virtual ~IVariableManager() = default;

    // A value typed by the operator for the variable's key; throws
    // Drawing::Exception with the reason when it is refused. True only when
    // a local variable took the value at once; a server's value arrives
    // with the next poll.
    virtual bool WriteValue(IVariable* variable, const StringBuffer& text) = 0;
    virtual bool WriteValueByName(const StringBuffer& name, const StringBuffer& text) = 0;
    // The variable of the name, registering a system variable with the
    // servers when they do not know it. Borrowed.
    virtual IVariable* GetOrAddVariable(const StringBuffer& name, VariableValueType valueType, bool flag1, bool flag2)
        = 0;
    virtual void RegisterBinding(Object* bindingObject, IVariableBinding* binding) = 0;
    virtual void UnregisterBinding(Object* bindingObject, IVariableBinding* binding) = 0;
};

} // namespace Drawing::Windows
