#pragma once

#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Variables/IVariableSetter.h"

#include <vector>

namespace Drawing {
class BindableObject;
class IDataProvider;
class IDrawingApplication;
class IVariable;
class TypeDescriptor;
class UserAction;
} // namespace Drawing

namespace Drawing::Windows {

class ILocalRetainService;
class IVariableManager;

// What the retain, variable and date actions share: the stores they write
// and the value objects they carry.

// A value object shared by copies of an action is attached once: only when
// it has no provider yet, and detached only from the provider it has.
void AttachValueObject(BindableObject* object, IDataProvider* provider);
void DetachValueObject(BindableObject* object, IDataProvider* provider);

// The host's retained values; reports and throws when the host has none.
ILocalRetainService& RetainStoreOf(IDrawingApplication* application);

// The host's variable manager; reports and throws when the host has none.
IVariableManager& VariableManagerOf(IDrawingApplication* application);

// The owner's Text; an empty text when the owner has none.
StringBuffer OwnerText(const UserAction& action);

// "Set Variable: <display name> Value: <value>": the value the manager
// holds for the variable's key, or the variable's own when the manager has
// no entry yet; "No Target Variable" without a variable.
StringBuffer VariableDescription(const IVariable* variable);

// The page variables a Variable property may name.
std::vector<const TypeDescriptor*> PageVariableTypes(Object* object);
// The setters a setter property may hold.
std::vector<const TypeDescriptor*> VariableSetterTypes(Object* object);

// A setter an action holds. The action that set it is its owner; a copy of
// the action shares it without becoming its owner, so only the owner
// detaches it, when it is replaced or the owner goes.
class HeldSetter {
public:
    HeldSetter() = default;
    HeldSetter(const HeldSetter& other)
        : _setter(other._setter)
    {}
    HeldSetter& operator=(const HeldSetter&) = delete;
    ~HeldSetter();

    IVariableSetter* Get() const noexcept { return _setter.Get(); }
    void Replace(IVariableSetter* setter, UserAction* owner);

private:
    ObjectRef<IVariableSetter> _setter;
    UserAction* _owner = nullptr;
};

// A number in the engine's own "%g" form, "----" for NaN.
StringBuffer FloatText(float value);

} // namespace Drawing::Windows
