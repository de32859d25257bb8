/*
 * Implements a binding that copies a manager's variable to its target property, and an action that
 * applies a setter to a variable. Static descriptors give both a class name and named properties,
 * so they can be created and filled from a page file. On attach the binding declares its variable,
 * subscribes to the object the manager holds and writes its value; each later change of the value
 * is written again until detach. The action keeps its setter's owner and data provider in step
 * with its own.
 */
#include "Mimics/DrawingLib/Variables/VariableTestObjects.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Variables/IVariableManager.h"
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"
#include "TestSupport/FakeVariableManager.h"

#include <string_view>

namespace DrawingTests {

using namespace Drawing;

namespace {

// These free functions give the property descriptors access to the members. The casts are not
// checked, so a descriptor may be used only with objects of its own class.
MimicVariable* GetBindingVariable(Object* object) { return static_cast<TestVariableBinding*>(object)->GetVariable(); }

void SetBindingVariable(Object* object, MimicVariable* variable)
{
    static_cast<TestVariableBinding*>(object)->SetVariable(variable);
}

MimicVariable* GetActionVariable(Object* object) { return static_cast<TestSetVariableAction*>(object)->GetVariable(); }

void SetActionVariable(Object* object, MimicVariable* variable)
{
    static_cast<TestSetVariableAction*>(object)->SetVariable(variable);
}

IVariableSetter* GetActionSetter(Object* object) { return static_cast<TestSetVariableAction*>(object)->GetSetter(); }

// Goes through SetSetter, so a setter assigned through the property gets its owner too.
void SetActionSetter(Object* object, IVariableSetter* setter)
{
    static_cast<TestSetVariableAction*>(object)->SetSetter(setter);
}

// The arrays only take addresses, so they can stand before the definitions of the descriptors.
PropertyDescriptor* const kBindingPDs[] = {&TestVariableBinding::VariablePD};
PropertyDescriptor* const kActionPDs[] = {&TestSetVariableAction::VariablePD, &TestSetVariableAction::VariableSetterPD};

} // namespace

TypedObjectPropertyDescriptor<MimicVariable> TestVariableBinding::VariablePD(PropertyInfo{u"Variable"}, nullptr,
                                                                             GetBindingVariable, SetBindingVariable);
const TypeDescriptor TestVariableBinding::StaticType(u"TestVariableBinding", nullptr, &Binding::StaticType,
                                                     &CreateObject<TestVariableBinding>, kBindingPDs);

TypedObjectPropertyDescriptor<MimicVariable> TestSetVariableAction::VariablePD(PropertyInfo{u"Variable"}, nullptr,
                                                                               GetActionVariable, SetActionVariable);
TypedObjectPropertyDescriptor<IVariableSetter>
    TestSetVariableAction::VariableSetterPD(PropertyInfo{u"VariableSetter"}, nullptr, GetActionSetter, SetActionSetter);
const TypeDescriptor TestSetVariableAction::StaticType(u"TestSetVariableAction", nullptr, &UserAction::StaticType,
                                                       &CreateObject<TestSetVariableAction>, kActionPDs);

// The copy shares the variable but starts without a held object or connection, so it follows
// nothing until it is attached itself.
TestVariableBinding::TestVariableBinding(const TestVariableBinding& other)
    : NonFrameBinding(other)
    , _variable(other._variable)
{}

const TypeDescriptor* TestVariableBinding::GetType() const { return &StaticType; }

// Without a variable the name is empty, not null.
const char16_t* TestVariableBinding::GetSourceTypeName() const
{
    return _variable ? _variable->GetValueTypeName() : u"";
}

ObjectRef<Object> TestVariableBinding::Clone() const { return MakeObject<TestVariableBinding>(*this); }

bool TestVariableBinding::IsCompatibleConvertParams(ConvertParams* cp)
{
    return _variable && _variable->AcceptsConvertParams(cp);
}

bool TestVariableBinding::CanWriteDirectly(PropertyDescriptor* targetPD)
{
    return _variable && _variable->CanBindTo(targetPD);
}

// Declare may return another object than this binding's variable if the key is already taken; that
// one is followed, which is how several pages share a value. Without a fake manager or a variable,
// the binding is attached but stays idle.
void TestVariableBinding::AttachDataProvider(IDataProvider* provider)
{
    NonFrameBinding::AttachDataProvider(provider);
    auto* manager
        = dynamic_cast<TestSupport::FakeVariableManager*>(IVariableManagerHost::FindApplicationVariableManager());
    if (manager == nullptr || !_variable)
        return;
    _held = manager->Declare(_variable.Get());
    _connection = ConnectEventHandler<PropertyChangedEvent>(_held, &OnVariableChanged, this);
    // Events report only later changes, so the current value is written once here.
    _held->WriteValueToBinding(*this);
}

void TestVariableBinding::DetachDataProvider(IDataProvider* provider)
{
    // The connection ends before the held pointer is cleared, because the handler uses that
    // pointer.
    _connection = EventConnection();
    _held = nullptr;
    NonFrameBinding::DetachDataProvider(provider);
}

void TestVariableBinding::OnVariableChanged(void* context, Object*, const PropertyChange& change)
{
    auto* self = static_cast<TestVariableBinding*>(context);
    // Changes of other properties, such as the name, or without a descriptor do not touch the
    // target.
    if (change.pd == nullptr || std::u16string_view(change.pd->GetName()) != u"Value")
        return;
    self->_held->WriteValueToBinding(*self);
}

// Others may still hold the setter, so it must not keep a pointer to the destroyed action.
TestSetVariableAction::~TestSetVariableAction()
{
    if (_setter)
        _setter->DetachFromOwner(this);
}

const TypeDescriptor* TestSetVariableAction::GetType() const { return &StaticType; }

// The setter is left out because it can have only one owner at a time.
ObjectRef<Object> TestSetVariableAction::Clone() const
{
    auto copy = MakeObject<TestSetVariableAction>();
    copy->SetVariable(_variable.Get());
    return copy;
}

void TestSetVariableAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"set variable");
}

void TestSetVariableAction::AttachDataProvider(IDataProvider* provider)
{
    UserAction::AttachDataProvider(provider);
    // A setter that already has a provider is skipped, so it is not attached twice.
    if (_setter && _setter->GetDataProvider() == nullptr)
        _setter->AttachDataProvider(provider);
}

void TestSetVariableAction::DetachDataProvider(IDataProvider* provider)
{
    // The setter goes first, and only if it uses this same provider.
    if (_setter && _setter->GetDataProvider() == provider)
        _setter->DetachDataProvider(provider);
    UserAction::DetachDataProvider(provider);
}

// The old setter is detached while the reference still keeps it alive; the new one is attached
// once it is held. Passing null just removes the setter.
void TestSetVariableAction::SetSetter(IVariableSetter* setter)
{
    if (_setter)
        _setter->DetachFromOwner(this);
    _setter.Reset(setter);
    if (_setter)
        _setter->AttachToOwner(this);
}

} // namespace DrawingTests
