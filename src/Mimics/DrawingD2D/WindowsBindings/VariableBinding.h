#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/IVariableBinding.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/NonFrameBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"

namespace Drawing {
class TypeDescriptor;
}

namespace Drawing::Windows {

class IVariableManager;

// Shows a page variable: registered with the host's variable manager while
// attached, written when the page starts it and whenever the manager
// announces a new value of a variable with the same name. GUI thread.
class VariableBinding : public NonFrameBinding, public IVariableBinding, public IFormulaBinding {
public:
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<IVariable> VariablePD; // "Variable"

    VariableBinding();
    // The clone shares the variable object.
    VariableBinding(const VariableBinding& other);
    ~VariableBinding() override;

    const TypeDescriptor* GetType() const override;
    StringBuffer GetDisplayName() const override;
    const char16_t* GetDescription() const override;
    const char16_t* GetSourceTypeName() const override;
    ObjectRef<Object> Clone() const override;
    bool IsCompatibleConvertParams(ConvertParams* cp) override;
    bool CanWriteDirectly(PropertyDescriptor* targetPD) override;

    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    PropertyDescriptor* GetVariablePD() override { return &VariablePD; }
    void Activate() override;
    void Deactivate() override {}

    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    void SetVariable(IVariable* variable);

private:
    static void OnAfterWrite(void* context, IVariable* variable);
    void Disconnect();

    ObjectRef<IVariable> _variable;
    IVariableManager* _manager;
    bool _registered = false;
    EventConnection _beforeWrite;
    EventConnection _afterWrite;
};

} // namespace Drawing::Windows
