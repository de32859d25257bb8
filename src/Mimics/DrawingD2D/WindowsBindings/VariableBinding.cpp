/*
 * Connects a property to a named variable kept by the host's variable manager. Attaching registers
 * the binding and subscribes to the manager's write events; detaching or destruction undoes both.
 * The values shown come from the object the manager finds or announces, while the binding's own
 * variable serves to say which one is meant and what type it has. Without a manager the binding
 * can still be edited and cloned, but it receives no values.
 */
#include "Mimics/DrawingD2D/WindowsBindings/VariableBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"
#include "Mimics/DrawingLib/Variables/MimicVariable.h"

namespace Drawing::Windows {

namespace {

constexpr char16_t kUnknownSourceType[] = u"Unknow";

// The result is null when the application has no manager or one without this interface, so
// _manager has to be tested before use.
IVariableManager* HostVariableManager()
{
    return dynamic_cast<IVariableManager*>(IVariableManagerHost::FindApplicationVariableManager());
}

IVariable* GetVariableChild(Object* object) { return static_cast<VariableBinding*>(object)->GetVariable(); }

void SetVariableChild(Object* object, IVariable* variable)
{
    static_cast<VariableBinding*>(object)->SetVariable(variable);
}

std::vector<const TypeDescriptor*> VariableTypes(Object* /*object*/)
{
    return TypeDescriptor::GetCreatableDerivedTypes(&MimicVariable::StaticType);
}

PropertyDescriptor* const kPropertyDescriptors[] = {
    &VariableBinding::VariablePD,
};

} // namespace

TypedObjectPropertyDescriptor<IVariable> VariableBinding::VariablePD(PropertyInfo{u"Variable"}, VariableTypes,
                                                                     GetVariableChild, SetVariableChild);

const TypeDescriptor VariableBinding::StaticType(u"VariableBinding", u"Variable Binding", &Binding::StaticType,
                                                 &CreateObject<VariableBinding>, kPropertyDescriptors);

VariableBinding::VariableBinding()
    : _manager(HostVariableManager())
{}

// _registered and the two connections stay at their defaults: the clone is unknown to the manager
// until it is attached itself.
VariableBinding::VariableBinding(const VariableBinding& other)
    : NonFrameBinding(other)
    , IVariableBinding()
    , IFormulaBinding()
    , _variable(other._variable)
    , _manager(other._manager)
{}

VariableBinding::~VariableBinding() { Disconnect(); }

const TypeDescriptor* VariableBinding::GetType() const { return &StaticType; }

StringBuffer VariableBinding::GetDisplayName() const
{
    if (!_variable)
        return StringBuffer(u"No Variable");
    return StringBuffer::MakeFormatted(u"Variable: %s", _variable->GetName());
}

const char16_t* VariableBinding::GetDescription() const { return u"Binds the property to the variable"; }

const char16_t* VariableBinding::GetSourceTypeName() const
{
    return _variable ? _variable->GetValueTypeName() : kUnknownSourceType;
}

ObjectRef<Object> VariableBinding::Clone() const { return MakeObject<VariableBinding>(*this); }

bool VariableBinding::IsCompatibleConvertParams(ConvertParams* cp)
{
    return _variable ? _variable->AcceptsConvertParams(cp) : MimicVariable::AnyTypeAcceptsConvertParams(cp);
}

bool VariableBinding::CanWriteDirectly(PropertyDescriptor* targetPD)
{
    return _variable ? _variable->CanBindTo(targetPD) : MimicVariable::AnyTypeCanBindTo(targetPD);
}

void VariableBinding::SetVariable(IVariable* variable)
{
    if (variable == _variable.Get())
        return;
    // The manager releases the variable it reads from the binding at the first event and adds the
    // one it reads at the second. Assigning before the first event would release the new variable
    // and leave the old one counted.
    const PropertyChange change = PropertyChange::ValueChange(&VariablePD);
    RaisePropertyChangingEvent(change);
    _variable = ObjectRef<IVariable>(variable);
    RaisePropertyChangedEvent(change);
}

void VariableBinding::AttachDataProvider(IDataProvider* provider)
{
    Binding::AttachDataProvider(provider);
    if (_manager == nullptr || _registered)
        return;
    _manager->RegisterBinding(this, this);
    _registered = true;
    // The manager raises its events from its IVariableManager pointer; connecting with that same
    // pointer makes the source addresses agree.
    const void* source = static_cast<IVariableManager*>(_manager);
    _beforeWrite = ConnectEventHandler<IVariableManager::BeforeWriteToVariableEvent>(
        source, [](void*, IVariable*) {}, this);
    _afterWrite = ConnectEventHandler<IVariableManager::AfterWriteToVariableEvent>(
        source, &VariableBinding::OnAfterWrite, this);
}

void VariableBinding::DetachDataProvider(IDataProvider* provider)
{
    Binding::DetachDataProvider(provider);
    Disconnect();
}

void VariableBinding::Disconnect()
{
    _beforeWrite = EventConnection();
    _afterWrite = EventConnection();
    // The flag makes a second call, such as the destructor's after a detach, skip the manager.
    // _variable must still be set here, since the manager reads it from the binding to know what
    // to release.
    if (_registered) {
        _registered = false;
        _manager->UnregisterBinding(this, this);
    }
}

void VariableBinding::Activate()
{
    if (!_variable || _manager == nullptr)
        return;
    StringBuffer key;
    _variable->GetKey(key);
    // A key the manager cannot find writes nothing, so the target keeps what it had.
    if (IVariable* held = _manager->FindVariable(key))
        held->WriteValueToBinding(*this);
}

void VariableBinding::OnAfterWrite(void* context, IVariable* variable)
{
    auto* binding = static_cast<VariableBinding*>(context);
    if (variable == nullptr || !binding->_variable)
        return;
    // Writes to other variables arrive here too, so the name picks out those meant for this
    // binding; the announced object supplies the value.
    if (variable->GetName().Equals(binding->_variable->GetName()))
        variable->WriteValueToBinding(*binding);
}

} // namespace Drawing::Windows
