/*
 * Counts the uses of symbol names and feeds one symbol per collected name from the host's
 * accessor. Registering a binding adds its name, ReadCycle stores the text and validity it reads
 * in the entries, and GuiPass makes missing symbols and sets their values. A changed value comes
 * back through OnSymbolPropertyChanged and is passed on to the listeners. Those handlers run while
 * _lock is held and may call back in on the same thread, which is why the lock is recursive and
 * why entries are looked up again after a value is set.
 */
#include "Mimics/DrawingD2D/WindowsBindings/SymbolCollector.h"

#include "Mimics/DrawingD2D/WindowsBindings/ISymbolBinding.h"
#include "Mimics/DrawingLib/Bindings/Symbol.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "connection/VariableRecords.h"
#include "platform/FatalErrorReporter.h"
#include "platform/RunOnThreadPoolAndWait.h"

#include <cstring>
#include <optional>
#include <string_view>

namespace Drawing::Windows {

namespace {

constexpr int32_t kValidState = 1;

// The array may be filled to its end without a terminator, so the scan also stops at its capacity.
StringBuffer RecordText(const _SYMBOLVALUE& record)
{
    const std::size_t capacity = std::size(record.valueText);
    std::size_t length = 0;
    while (length < capacity && record.valueText[length] != u'\0')
        ++length;
    return StringBuffer(record.valueText, static_cast<uint32_t>(length));
}

ObjectRef<Symbol> MakeSymbol(int32_t typeCode, const StringBuffer& name)
{
    ObjectRef<Symbol> symbol = Symbol::CreateForValueType(Symbol::ValueTypeForHostType(typeCode), name);
    if (symbol)
        symbol->SetName(name);
    return symbol;
}

} // namespace

// _worker is declared last, so the lock and the maps that its two callbacks use exist before it is
// built.
SymbolCollector::SymbolCollector(ISymbolAccessor* accessor, CollectorWorker::Mode mode)
    : _accessor(accessor)
    , _worker([this] { return ReadCycle(); }, [this] { GuiPass(); }, mode)
{
    DRAWING_ASSERT(_accessor != nullptr);
}

SymbolCollector::~SymbolCollector()
{
    // Stopped before _lock is taken, because a read cycle needs that lock to run.
    _worker.Stop();
    std::lock_guard lock(_lock);
    _registrations.clear();
    _bindingSymbols.clear();
    _lookedUp.clear();
}

// Reads the name as it is at the moment of the call. If it can't be read the result is empty,
// which AddSymbol and ReleaseSymbol skip as blank.
StringBuffer SymbolCollector::ReadName(Object* bindingObject, ISymbolBinding& binding)
{
    const auto* typed
        = dynamic_cast<const TypedValuePropertyDescriptorBase<StringPDTraits>*>(binding.GetSymbolNamePD());
    if (typed == nullptr || bindingObject == nullptr) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return {};
    }
    return typed->GetValue(bindingObject);
}

ISymbol* SymbolCollector::GetSymbol(const StringBuffer& name)
{
    {
        std::lock_guard lock(_lock);
        const auto it = _bindingSymbols.find(name);
        // Null until a GUI pass has made the symbol; a collected name is not read from the host
        // here.
        if (it != _bindingSymbols.end())
            return it->second.symbol.Get();
    }
    std::optional<int32_t> typeCode;
    // The lambda may capture locals by reference because the call waits for it. typeCode stays
    // empty unless a record arrives with S_OK, and the lookup then ends in null.
    platform::RunOnThreadPoolAndWait([&] {
        ISymbolAccessor::NameSet names{name};
        const std::atomic<bool> keepGoing{true};
        _accessor->GetSymbolValues(names, &keepGoing,
                                   [&](HRESULT result, const StringBuffer&, const _SYMBOLVALUE* record) {
                                       if (result == S_OK && record != nullptr)
                                           typeCode = record->type;
                                   });
    });
    ObjectRef<Symbol> symbol = typeCode ? MakeSymbol(*typeCode, name) : ObjectRef<Symbol>();
    if (!symbol) {
        _lookedUp.erase(name);
        return nullptr;
    }
    Symbol* result = symbol.Get();
    _lookedUp[name] = std::move(symbol);
    return result;
}

void SymbolCollector::RegisterBinding(Object* bindingObject, ISymbolBinding* binding)
{
    DRAWING_CHECK_OR_RETURN(binding != nullptr);
    // The name is counted on every call, but the handlers are connected once per object, so each
    // registration needs its own UnregisterBinding.
    AddSymbol(ReadName(bindingObject, *binding));
    if (bindingObject == nullptr || _registrations.count(bindingObject) != 0)
        return;
    Registration& registration = _registrations[bindingObject];
    const Object* source = bindingObject;
    registration.changing
        = ConnectEventHandler<PropertyChangingEvent>(source, &SymbolCollector::OnBindingPropertyChanging, this);
    registration.changed
        = ConnectEventHandler<PropertyChangedEvent>(source, &SymbolCollector::OnBindingPropertyChanged, this);
}

void SymbolCollector::UnregisterBinding(Object* bindingObject, ISymbolBinding* binding)
{
    DRAWING_CHECK_OR_RETURN(binding != nullptr);
    if (bindingObject != nullptr)
        _registrations.erase(bindingObject);
    // Releases the current name, not the one at registration. A binding registered as A and
    // renamed to B has already had A released and B added by the two handlers below.
    ReleaseSymbol(ReadName(bindingObject, *binding));
}

void SymbolCollector::OnBindingPropertyChanging(void* context, Object* source, const PropertyChange& change)
{
    auto* binding = dynamic_cast<ISymbolBinding*>(source);
    if (binding == nullptr) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    // The old name can still be read here, as the new one is stored only after this event.
    if (change.pd == binding->GetSymbolNamePD())
        static_cast<SymbolCollector*>(context)->ReleaseSymbol(ReadName(source, *binding));
}

void SymbolCollector::OnBindingPropertyChanged(void* context, Object* source, const PropertyChange& change)
{
    auto* binding = dynamic_cast<ISymbolBinding*>(source);
    if (binding == nullptr) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    if (change.pd == binding->GetSymbolNamePD())
        static_cast<SymbolCollector*>(context)->AddSymbol(ReadName(source, *binding));
}

void SymbolCollector::AddSymbol(const StringBuffer& name)
{
    std::lock_guard lock(_lock);
    if (name.IsBlank())
        return;
    // A new name starts from a zero count and becomes 1. Its symbol follows later, after a read
    // cycle and a GUI pass.
    ++_bindingSymbols[name].usageCount;
}

void SymbolCollector::ReleaseSymbol(const StringBuffer& name)
{
    std::lock_guard lock(_lock);
    if (name.IsBlank())
        return;
    const auto it = _bindingSymbols.find(name);
    DRAWING_CHECK_OR_RETURN(it != _bindingSymbols.end());
    if (--it->second.usageCount != 0)
        return;
    // The local reference keeps the symbol alive while handlers run. The entry is still
    // subscribed, so the change to the invalid text is announced.
    if (ObjectRef<Symbol> symbol = it->second.symbol) {
        // Pages that still show the value see it go invalid; their handlers
        // may add or release names meanwhile.
        symbol->SetValueFromText(StringBuffer(kInvalidValueText));
        // The iterator may be stale after the handlers. If one of them added the name again, its
        // count went from 0 back to 1 and the entry has to stay.
        const auto again = _bindingSymbols.find(name);
        if (again == _bindingSymbols.end() || again->second.usageCount != 0)
            return;
        _bindingSymbols.erase(again);
        return;
    }
    _bindingSymbols.erase(it);
}

std::map<std::u16string, uint32_t> SymbolCollector::GetUsageCounts() const
{
    std::lock_guard lock(_lock);
    std::map<std::u16string, uint32_t> counts;
    for (const auto& [name, entry] : _bindingSymbols)
        counts.emplace(std::u16string(name.View()), entry.usageCount);
    return counts;
}

bool SymbolCollector::ReadCycle()
{
    std::lock_guard lock(_lock);
    _keepGoing = true;
    ISymbolAccessor::NameSet names;
    for (const auto& [name, entry] : _bindingSymbols)
        names.insert(name);
    _accessor->GetSymbolValues(names, &_keepGoing,
                               [this](HRESULT result, const StringBuffer& name, const _SYMBOLVALUE* record) {
                                   StoreSymbolValue(result, name, record);
                               });
    return _keepGoing;
}

// Relies on ReadCycle holding _lock. A failed read leaves the last text and validity as they were,
// and a name without an entry is ignored rather than added.
void SymbolCollector::StoreSymbolValue(HRESULT result, const StringBuffer& name, const _SYMBOLVALUE* record)
{
    if (result != S_OK || record == nullptr)
        return;
    const auto it = _bindingSymbols.find(name);
    if (it == _bindingSymbols.end())
        return;
    SymbolEntry& entry = it->second;
    entry.valueText = RecordText(*record);
    // The text is stored whatever the state; GuiPass shows the invalid text instead when this is
    // false.
    entry.valueValid = record->state == kValidState;
    if (!entry.symbol) {
        // Engine objects are made on the GUI thread, in the next pass.
        entry.typeCode = record->type;
        entry.symbolWanted = true;
    }
}

// The connection is kept in the entry and so ends when the entry is erased.
void SymbolCollector::Subscribe(SymbolEntry& entry)
{
    entry.valueChanged = ConnectEventHandler<PropertyChangedEvent>(static_cast<const Object*>(entry.symbol.Get()),
                                                                   &SymbolCollector::OnSymbolPropertyChanged, this);
}

void SymbolCollector::GuiPass()
{
    std::lock_guard lock(_lock);
    // A handler may add or release names: walk a snapshot of the names.
    std::vector<StringBuffer> names;
    names.reserve(_bindingSymbols.size());
    for (const auto& [name, entry] : _bindingSymbols)
        names.push_back(name);
    for (const StringBuffer& name : names) {
        const auto it = _bindingSymbols.find(name);
        if (it == _bindingSymbols.end())
            continue;
        SymbolEntry& entry = it->second;
        if (!entry.symbol && entry.symbolWanted) {
            // Cleared before the attempt: if no symbol can be made for the type code, the next
            // good record asks for it again.
            entry.symbolWanted = false;
            entry.symbol = MakeSymbol(entry.typeCode, name);
            if (entry.symbol)
                Subscribe(entry);
        }
        if (!entry.symbol)
            continue;
        // Setting the value may lead a handler to release this name and erase the entry, so the
        // symbol is held here and entry is not used after the call.
        ObjectRef<Symbol> symbol = entry.symbol;
        symbol->SetValueFromText(entry.valueValid ? entry.valueText : StringBuffer(kInvalidValueText));
    }
}

void SymbolCollector::OnSymbolPropertyChanged(void* context, Object* source, const PropertyChange& change)
{
    if (change.pd == nullptr || change.pd->GetName() != std::u16string_view(u"Value"))
        return;
    auto* collector = static_cast<SymbolCollector*>(context);
    // The cast fixes the address that identifies the event source; SymbolValueBinding connects
    // with the same base pointer.
    RaiseEvent<AfterWriteToSymbolEvent>(static_cast<ISymbolCollector*>(collector), dynamic_cast<ISymbol*>(source));
}

} // namespace Drawing::Windows
