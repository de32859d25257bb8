/*
 * Writes the value of a symbol, looked up by name through the host's collector, to the bound
 * property. AttachDataProvider registers the binding and connects it to the collector's events,
 * Activate writes the present value once, and OnAfterWrite writes later ones. Detaching and
 * destruction both end in Disconnect. No symbol pointer is kept: GetSymbol asks the collector on
 * every call, so a new name counts from the next lookup.
 */
#include "Mimics/DrawingD2D/WindowsBindings/SymbolValueBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "Mimics/DrawingLib/Bindings/Symbol.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

constexpr char16_t kUnknownSourceType[] = u"Unknow";

// Null when the application is not such a host. The binding then has no symbol and
// AttachDataProvider doesn't register it.
ISymbolCollector* HostSymbolCollector()
{
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    return host != nullptr ? host->GetSymbolCollector() : nullptr;
}

ISymbol* GetSymbolChild(Object* object) { return static_cast<SymbolValueBinding*>(object)->GetSymbol(); }

// The symbol only shows whether the name is known; nothing sets it.
void SetSymbolChild(Object* /*object*/, ISymbol* /*symbol*/) {}

PropertyDescriptor* const kPropertyDescriptors[] = {
    &SymbolValueBinding::SymbolPD,
    &SymbolValueBinding::NamePD,
};

} // namespace

TypedObjectPropertyDescriptor<ISymbol> SymbolValueBinding::SymbolPD(
    PropertyInfo{u"Symbol", u"This property is only used to confirm the validity of symbol", nullptr, true, false},
    nullptr, GetSymbolChild, SetSymbolChild);

StaticValuePropertyDescriptor<StringPDTraits> SymbolValueBinding::NamePD(
    PropertyInfo{u"Name", u"The name of symbol, that must be unique"}, StringBuffer(u"SymbolName"),
    MemberAccessors<StringPDTraits, &SymbolValueBinding::GetName, &SymbolValueBinding::SetName>());

const TypeDescriptor SymbolValueBinding::StaticType(u"SymbolValueBinding", u"Symbol Value Binding",
                                                    &Binding::StaticType, &CreateObject<SymbolValueBinding>,
                                                    kPropertyDescriptors);

// The collector is fetched once, so Application has to be set before the binding is made.
SymbolValueBinding::SymbolValueBinding()
    : _collector(HostSymbolCollector())
    , _name(NamePD.GetDefaultValue())
{}

// Registration and event connections are not copied; a clone has to be attached itself before it
// receives values.
SymbolValueBinding::SymbolValueBinding(const SymbolValueBinding& other)
    : NonFrameBinding(other)
    , ISymbolBinding()
    , IFormulaBinding()
    , _collector(other._collector)
    , _name(other._name)
{}

// Disconnects while the object is still whole, since the collector reads the name through it when
// unregistering.
SymbolValueBinding::~SymbolValueBinding() { Disconnect(); }

const TypeDescriptor* SymbolValueBinding::GetType() const { return &StaticType; }

StringBuffer SymbolValueBinding::GetDisplayName() const { return StringBuffer(u"Symbol Value"); }

const char16_t* SymbolValueBinding::GetDescription() const { return u"Binds the property to the symbol"; }

const char16_t* SymbolValueBinding::GetSourceTypeName() const
{
    const ISymbol* symbol = GetSymbol();
    return symbol != nullptr ? symbol->GetValueTypeName() : kUnknownSourceType;
}

ObjectRef<Object> SymbolValueBinding::Clone() const { return MakeObject<SymbolValueBinding>(*this); }

// Without a symbol the check falls back to one that needs no particular value type, so a binding
// whose name isn't resolved can still be asked.
bool SymbolValueBinding::IsCompatibleConvertParams(ConvertParams* cp)
{
    const ISymbol* symbol = GetSymbol();
    return symbol != nullptr ? symbol->AcceptsConvertParams(cp) : Symbol::AnyTypeAcceptsConvertParams(cp);
}

bool SymbolValueBinding::CanWriteDirectly(PropertyDescriptor* targetPD)
{
    const ISymbol* symbol = GetSymbol();
    return symbol != nullptr ? symbol->CanBindTo(targetPD) : Symbol::AnyTypeCanBindTo(targetPD);
}

ISymbol* SymbolValueBinding::GetSymbol() const
{
    return _collector != nullptr ? _collector->GetSymbol(_name) : nullptr;
}

void SymbolValueBinding::SetName(const StringBuffer& name)
{
    // Passing NamePD with the change lets the collector move its usage count from the old name to
    // the new one while the binding is registered.
    SetNotified(_name, name, &NamePD, InvalidationMode::None);
}

void SymbolValueBinding::AttachDataProvider(IDataProvider* provider)
{
    Binding::AttachDataProvider(provider);
    // A second attach must not register again, because Disconnect unregisters only once.
    if (_collector == nullptr || _registered)
        return;
    _collector->RegisterBinding(this, this);
    _registered = true;
    const void* source = static_cast<ISymbolCollector*>(_collector);
    _beforeWrite = ConnectEventHandler<ISymbolCollector::BeforeWriteToSymbolEvent>(
        source, [](void*, ISymbol*) {}, this);
    _afterWrite = ConnectEventHandler<ISymbolCollector::AfterWriteToSymbolEvent>(
        source, &SymbolValueBinding::OnAfterWrite, this);
}

void SymbolValueBinding::DetachDataProvider(IDataProvider* provider)
{
    Binding::DetachDataProvider(provider);
    Disconnect();
}

void SymbolValueBinding::Disconnect()
{
    // The connections go first: unregistering the last user of a name sets its symbol to the
    // invalid text and announces it, and this binding would otherwise write that to its target.
    _beforeWrite = EventConnection();
    _afterWrite = EventConnection();
    if (_registered) {
        _registered = false;
        _collector->UnregisterBinding(this, this);
    }
}

void SymbolValueBinding::Activate()
{
    // With no symbol yet, nothing is written and the target waits for the first announcement.
    if (ISymbol* symbol = GetSymbol())
        symbol->WriteValueToBinding(*this);
}

void SymbolValueBinding::OnAfterWrite(void* context, ISymbol* symbol)
{
    auto* binding = static_cast<SymbolValueBinding*>(context);
    if (symbol == nullptr)
        return;
    // The event reports any symbol of the collector, so the names are compared and other symbols
    // are passed over.
    const ISymbol* held = binding->GetSymbol();
    if (held != nullptr && held->GetName().Equals(symbol->GetName()))
        symbol->WriteValueToBinding(*binding);
}

} // namespace Drawing::Windows
