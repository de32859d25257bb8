#pragma once

// Stand-ins for the host's variable binding and a set-variable action: the
// binding writes the value of the variable the host's manager holds under its
// variable's key, the action applies its setter to its variable.

#include "Mimics/DrawingLib/Bindings/NonFrameBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "Mimics/DrawingLib/Variables/IVariableSetter.h"
#include "Mimics/DrawingLib/Variables/MimicVariable.h"

namespace DrawingTests {

class TestVariableBinding : public Drawing::NonFrameBinding {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::TypedObjectPropertyDescriptor<Drawing::MimicVariable> VariablePD;

    TestVariableBinding() = default;
    TestVariableBinding(const TestVariableBinding& other);

    const Drawing::TypeDescriptor* GetType() const override;
    const char16_t* GetSourceTypeName() const override;
    const char16_t* GetDescription() const override { return u"test variable binding"; }
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    bool IsCompatibleConvertParams(Drawing::ConvertParams* cp) override;
    bool CanWriteDirectly(Drawing::PropertyDescriptor* targetPD) override;
    // Declares the variable with the host's manager, writes its value and
    // follows it until detached.
    void AttachDataProvider(Drawing::IDataProvider* provider) override;
    void DetachDataProvider(Drawing::IDataProvider* provider) override;

    Drawing::MimicVariable* GetVariable() const { return _variable.Get(); }
    void SetVariable(Drawing::MimicVariable* variable) { _variable.Reset(variable); }

private:
    static void OnVariableChanged(void* context, Drawing::Object* sender, const Drawing::PropertyChange& change);

    Drawing::ObjectRef<Drawing::MimicVariable> _variable;
    Drawing::IVariable* _held = nullptr;
    Drawing::EventConnection _connection;
};

class TestSetVariableAction : public Drawing::UserAction {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::TypedObjectPropertyDescriptor<Drawing::MimicVariable> VariablePD;
    static Drawing::TypedObjectPropertyDescriptor<Drawing::IVariableSetter> VariableSetterPD;

    TestSetVariableAction() = default;
    ~TestSetVariableAction() override;
    const Drawing::TypeDescriptor* GetType() const override;
    // The same variable, no setter.
    Drawing::ObjectRef<Drawing::Object> Clone() const override;
    void GetDescription(Drawing::StringBuffer& description) const override;
    void Execute(Drawing::IDrawingApplication*, Drawing::IPlayWindow*, Drawing::IProjectOrFrame*) override { Run(); }
    // The setter's bindings follow the action's provider.
    void AttachDataProvider(Drawing::IDataProvider* provider) override;
    void DetachDataProvider(Drawing::IDataProvider* provider) override;

    void Run() { _setter->Apply(_variable.Get()); }

    Drawing::MimicVariable* GetVariable() const { return _variable.Get(); }
    void SetVariable(Drawing::MimicVariable* variable) { _variable.Reset(variable); }
    Drawing::IVariableSetter* GetSetter() const { return _setter.Get(); }
    // The action owns its setter.
    void SetSetter(Drawing::IVariableSetter* setter);

private:
    Drawing::ObjectRef<Drawing::MimicVariable> _variable;
    Drawing::ObjectRef<Drawing::IVariableSetter> _setter;
};

} // namespace DrawingTests
