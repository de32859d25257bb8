/*
 * Keeps one object per variable key for the bindings that show it, with a usage count, and moves
 * values between the server and those objects. ReadCycle fetches records and texts into the
 * entries, and GuiPass puts them into the variable objects; a changed Value is announced as an
 * event, which bindings answer by updating their targets. Lookups and writes by key go through
 * FindVariable, which asks the server when the key has no entry. _lock guards the entries and must
 * let one thread take it again, since GuiPass holds it while handlers may add or release
 * variables.
 */
#include "Mimics/DrawingD2D/WindowsBindings/VariableManager.h"

#include "Mimics/DrawingD2D/WindowsBindings/IVariableBinding.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "Mimics/DrawingLib/Variables/MimicVariable.h"
#include "connection/VariableRecords.h"
#include "platform/FatalErrorReporter.h"
#include "platform/RunOnThreadPoolAndWait.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Drawing::Windows {

namespace {

// Flags are compared with exactly this value, so a record flag of 2 reads as false.
constexpr int32_t kFlagTrue = 1;

// Stops at the first NUL or at the capacity, so a field filled to its last character without a
// terminator is still read within bounds. With a capacity of 4, "ab" plus a NUL gives length 2 and
// "abcd" gives 4.
StringBuffer RecordText(const char16_t* text, std::size_t capacity)
{
    std::size_t length = 0;
    while (length < capacity && text[length] != u'\0')
        ++length;
    return StringBuffer(text, static_cast<uint32_t>(length));
}

// The parts of a record that a lookup needs, copied out inside the accessor's callback so that the
// record pointer is not used after it.
struct RecordFields {
    VariableValueType valueType = VariableValueType::Bool;
    bool isLocal = false;
    bool isRetain = false;
    uint32_t groupNumber = 0;
};

RecordFields FieldsOf(const _MIMICVARIABLE& record)
{
    return {static_cast<VariableValueType>(record.kind), record.flag1 == kFlagTrue, record.flag2 == kFlagTrue,
            record.byte212};
}

} // namespace

VariableManager::VariableManager(IVariableAccessor* accessor, CollectorWorker::Mode mode)
    : _accessor(accessor)
    , _worker([this] { return ReadCycle(); }, [this] { GuiPass(); }, mode)
{
    DRAWING_ASSERT(_accessor != nullptr);
}

VariableManager::~VariableManager()
{
    // The worker is stopped before the lock is taken and the maps are emptied, because its two
    // callbacks use the lock and the entries.
    _worker.Stop();
    std::lock_guard lock(_lock);
    _registrations.clear();
    _bindingVariables.clear();
    _lookedUp.clear();
}

// Finds the class for a value type by creating one instance of each candidate until one reports
// that type. The result is empty when none does, and callers have to test for it.
ObjectRef<MimicVariable> VariableManager::CreateVariable(VariableValueType valueType)
{
    for (const TypeDescriptor* type : TypeDescriptor::GetCreatableDerivedTypes(&MimicVariable::StaticType)) {
        ObjectRef<Object> created = type->CreateInstance();
        auto* variable = dynamic_cast<MimicVariable*>(created.Get());
        if (variable != nullptr && variable->GetValueType() == valueType)
            return ObjectRef<MimicVariable>(variable);
    }
    return {};
}

// Reads the variable through the binding's property descriptor, so the answer is whatever the
// property holds at this moment. That is why the callers' timing around a property change matters.
// The pointer is borrowed, and null when no variable is set.
IVariable* VariableManager::ReadVariable(Object* bindingObject, IVariableBinding& binding)
{
    PropertyDescriptor* pd = binding.GetVariablePD();
    ObjectPropertyDescriptor* objectPD = pd != nullptr ? pd->AsObjectPropertyDescriptor() : nullptr;
    if (objectPD == nullptr || bindingObject == nullptr) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return nullptr;
    }
    return dynamic_cast<IVariable*>(objectPD->GetChild(bindingObject));
}

// Looks among the bindings' entries first, then asks the server and builds a fresh object from the
// record. The pointer returned is not owned by the caller: it lives as long as the entry, or, for
// a looked-up object, until the next server lookup of the same key replaces or erases it.
IVariable* VariableManager::FindVariable(const StringBuffer& key)
{
    {
        std::lock_guard lock(_lock);
        const auto it = _bindingVariables.find(key);
        if (it != _bindingVariables.end())
            return it->second.variable.Get();
    }
    std::optional<RecordFields> fields;
    // The lock is already released, so the wait for the server does not hold up the entries.
    // Capturing locals by reference works because the call returns only after the work is done.
    platform::RunOnThreadPoolAndWait([&] {
        IVariableAccessor::NameSet keys{key};
        // This flag stays true for the whole call, so a single lookup is not cut short the way a
        // polling cycle can be.
        const std::atomic<bool> keepGoing{true};
        _accessor->GetVariablesByName(keys, &keepGoing,
                                      [&](HRESULT result, const StringBuffer&, const _MIMICVARIABLE* record) {
                                          if (result == S_OK && record != nullptr)
                                              fields = FieldsOf(*record);
                                      });
    });
    ObjectRef<MimicVariable> variable = fields ? CreateVariable(fields->valueType) : ObjectRef<MimicVariable>();
    if (!variable) {
        _lookedUp.erase(key);
        return nullptr;
    }
    variable->SetName(key);
    variable->SetIsLocal(fields->isLocal);
    variable->SetIsRetain(fields->isRetain);
    variable->SetGroupNumber(fields->groupNumber);
    // Only System variables have their text fetched here, by a second query. The optional tells a
    // failed query from an empty text: on failure the object keeps the value it was created with.
    if (fields->valueType == VariableValueType::System) {
        std::optional<StringBuffer> value;
        platform::RunOnThreadPoolAndWait([&] {
            _accessor->GetVariableValues(key, VariableValueType::System,
                                         [&](HRESULT result, const StringBuffer&, StringBuffer&& text) {
                                             if (result == S_OK)
                                                 value = std::move(text);
                                         });
        });
        if (value)
            variable->SetValueFromText(*value);
    }
    IVariable* result = variable.Get();
    // _lookedUp is not searched by later lookups; it holds the reference that keeps the returned
    // object alive.
    _lookedUp[key] = std::move(variable);
    return result;
}

IVariable* VariableManager::GetOrAddVariable(const StringBuffer& name, VariableValueType valueType, bool flag1,
                                             bool flag2)
{
    if (IVariable* variable = FindVariable(name))
        return variable;
    // The outcome of the add is judged by the second lookup: if the variable still cannot be
    // found, the caller gets null.
    _accessor->AddVariable(name, valueType, flag1, flag2);
    return FindVariable(name);
}

bool VariableManager::WriteValue(IVariable* variable, const StringBuffer& text)
{
    DRAWING_CHECK_OR_RETURN(variable != nullptr, false);
    StringBuffer key;
    variable->GetKey(key);
    return Write(key, variable->GetDisplayName(), text);
}

bool VariableManager::WriteValueByName(const StringBuffer& name, const StringBuffer& text)
{
    return Write(name, name, text);
}

bool VariableManager::WriteValueByKey(const StringBuffer& key, const StringBuffer& text)
{
    return WriteValueByName(key, text);
}

// All the write methods end here. The checks come before anything is sent, so an unknown key, an
// unparsable text or an overlong one throws and leaves both server and object unchanged.
// displayName serves only the first message.
bool VariableManager::Write(const StringBuffer& key, const StringBuffer& displayName, const StringBuffer& text)
{
    IVariable* found = FindVariable(key);
    if (found == nullptr)
        throw Exception(StringBuffer::MakeFormatted(u"(%s) variable is not existed.", displayName));
    if (!found->CanParse(text)) {
        throw Exception(
            StringBuffer::MakeFormatted(u"Could not write (%s) to %s variable.", text, found->GetValueTypeName()));
    }
    const VariableValueType valueType = found->GetValueType();
    // The limit itself is already too long: the longest text accepted has kMaxValueLength - 1
    // characters. System variables are exempt.
    if (valueType != VariableValueType::System && text.GetStrLen() >= kMaxValueLength) {
        throw Exception(StringBuffer::MakeFormatted(u"Could not write to (%s) variable. The value length exceeded !",
                                                    found->GetName()));
    }
    // Held for the call: a pass may not drop the entry meanwhile.
    ObjectRef<IVariable> held(found);
    // A variable that is not local goes to the server only, a retained local one to the server and
    // the object, and a plain local one to the object only.
    if (found->IsRetain() || !found->IsLocal()) {
        // The server's answer is not used: its value shows with the next poll.
        platform::RunOnThreadPoolAndWait([&] { _accessor->SetVariableValue(key, valueType, text); });
    }
    if (found->IsLocal())
        return found->SetValueFromText(text);
    // False here says only that no local object was set; the text has been sent to the server.
    return false;
}

void VariableManager::RegisterBinding(Object* bindingObject, IVariableBinding* binding)
{
    DRAWING_CHECK_OR_RETURN(binding != nullptr);
    // The variable is counted on each call, even for a binding already registered, while the
    // events below are hooked once. Calls therefore have to be paired with UnregisterBinding.
    AddVariable(ReadVariable(bindingObject, *binding));
    if (bindingObject == nullptr || _registrations.count(bindingObject) != 0)
        return;
    Registration& registration = _registrations[bindingObject];
    const Object* source = bindingObject;
    registration.changing
        = ConnectEventHandler<PropertyChangingEvent>(source, &VariableManager::OnBindingPropertyChanging, this);
    registration.changed
        = ConnectEventHandler<PropertyChangedEvent>(source, &VariableManager::OnBindingPropertyChanged, this);
}

void VariableManager::UnregisterBinding(Object* bindingObject, IVariableBinding* binding)
{
    DRAWING_CHECK_OR_RETURN(binding != nullptr);
    // The event connections go first, then the variable the binding holds now is released, so the
    // binding must not have dropped it yet.
    if (bindingObject != nullptr)
        _registrations.erase(bindingObject);
    ReleaseVariable(ReadVariable(bindingObject, *binding));
}

void VariableManager::OnBindingPropertyChanging(void* context, Object* source, const PropertyChange& change)
{
    auto* binding = dynamic_cast<IVariableBinding*>(source);
    if (binding == nullptr) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    // The binding still holds its old variable at this point, so this is the last chance to
    // release it. For a change from A to B, A loses one use here and B gains one in
    // OnBindingPropertyChanged.
    if (change.pd == binding->GetVariablePD())
        static_cast<VariableManager*>(context)->ReleaseVariable(ReadVariable(source, *binding));
}

void VariableManager::OnBindingPropertyChanged(void* context, Object* source, const PropertyChange& change)
{
    auto* binding = dynamic_cast<IVariableBinding*>(source);
    if (binding == nullptr) {
        DRAWING_ASSERT_TEXT("Not implemented.");
        return;
    }
    if (change.pd == binding->GetVariablePD())
        static_cast<VariableManager*>(context)->AddVariable(ReadVariable(source, *binding));
}

void VariableManager::AddVariable(IVariable* variable)
{
    if (variable == nullptr)
        return;
    StringBuffer key;
    variable->GetKey(key);
    std::lock_guard lock(_lock);
    const auto it = _bindingVariables.find(key);
    if (it != _bindingVariables.end()) {
        // A second binding with the same key shares the entry and its object; its own flags and
        // group are not looked at.
        ++it->second.usageCount;
        return;
    }
    // The manager's own object, never the binding's.
    ObjectRef<MimicVariable> own = CreateVariable(variable->GetValueType());
    if (!own)
        return;
    own->SetName(variable->GetName());
    own->SetIsLocal(variable->IsLocal());
    own->SetIsRetain(variable->IsRetain());
    own->SetGroupNumber(variable->GetGroupNumber());
    own->SetGroupName(variable->GetGroupName());
    VariableEntry& entry = _bindingVariables[key];
    entry.usageCount = 1;
    entry.variable = std::move(own);
    // This connection turns a new value in the manager's object into the event that bindings
    // listen to. Objects in _lookedUp have none, so setting those announces nothing.
    entry.valueChanged = ConnectEventHandler<PropertyChangedEvent>(static_cast<const Object*>(entry.variable.Get()),
                                                                   &VariableManager::OnVariablePropertyChanged, this);
}

void VariableManager::ReleaseVariable(IVariable* variable)
{
    if (variable == nullptr)
        return;
    StringBuffer key;
    variable->GetKey(key);
    std::lock_guard lock(_lock);
    const auto it = _bindingVariables.find(key);
    DRAWING_CHECK_OR_RETURN(it != _bindingVariables.end());
    VariableEntry& entry = it->second;
    // A plain local entry stays in the map at 0, so another release could reach it; without the
    // test the count would go below zero. Two bindings on one key go 2, 1, 0, and only the last
    // step gets past the return below.
    if (entry.usageCount > 0)
        --entry.usageCount;
    if (entry.usageCount != 0)
        return;
    // A local variable that is not retained lives only here: it keeps its
    // value for the rest of the run.
    const MimicVariable& held = *entry.variable;
    if (!held.IsLocal() || held.IsRetain())
        _bindingVariables.erase(it);
}

// Returns a copy taken under the lock. Local entries kept after their last release appear with a
// count of 0.
std::map<std::u16string, uint32_t> VariableManager::GetUsageCounts() const
{
    std::lock_guard lock(_lock);
    std::map<std::u16string, uint32_t> counts;
    for (const auto& [key, entry] : _bindingVariables)
        counts.emplace(std::u16string(key.View()), entry.usageCount);
    return counts;
}

bool VariableManager::ReadCycle()
{
    // Held for the whole cycle, server reads included, so adding, releasing and finding variables
    // wait for it. The two store methods take no lock themselves and rely on this one.
    std::lock_guard lock(_lock);
    _keepGoing = true;
    IVariableAccessor::NameSet newKeys;
    IVariableAccessor::NameSet knownKeys;
    for (const auto& [key, entry] : _bindingVariables) {
        // A new entry needs its full record, a known one only its text, and a local one is not
        // polled. The sets are built before any answer comes in, so an entry that turns known in
        // this cycle has its text read from the next one on.
        if (entry.state == EntryState::New)
            newKeys.insert(key);
        else if (entry.state == EntryState::Known)
            knownKeys.insert(key);
    }
    if (!newKeys.empty()) {
        _accessor->GetVariablesByName(newKeys, &_keepGoing,
                                      [this](HRESULT result, const StringBuffer& key, const _MIMICVARIABLE* record) {
                                          StoreVariableRecord(result, key, record);
                                      });
    }
    if (!knownKeys.empty()) {
        _accessor->GetVariablesById(knownKeys, &_keepGoing,
                                    [this](HRESULT result, const StringBuffer& key, StringBuffer&& text) {
                                        StoreVariableText(result, key, std::move(text));
                                    });
    }
    return _keepGoing;
}

void VariableManager::StoreVariableRecord(HRESULT result, const StringBuffer& key, const _MIMICVARIABLE* record)
{
    // A failed or missing record leaves the entry new, so the next cycle asks for it again.
    if (result != S_OK || record == nullptr)
        return;
    const auto it = _bindingVariables.find(key);
    if (it == _bindingVariables.end())
        return;
    VariableEntry& entry = it->second;
    entry.valueText = RecordText(record->valueText, std::size(record->valueText));
    // The object's flags change on the GUI thread, in the next pass.
    entry.recordReceived = true;
    entry.recordIsLocal = record->flag1 == kFlagTrue;
    entry.recordIsRetain = record->flag2 == kFlagTrue;
    entry.state = EntryState::Known;
}

void VariableManager::StoreVariableText(HRESULT result, const StringBuffer& key, StringBuffer&& text)
{
    // On failure the last good text stays and is what the next pass shows.
    if (result != S_OK)
        return;
    // An entry without its variable object could never be shown.
    const auto it = _bindingVariables.find(key);
    if (it == _bindingVariables.end())
        return;
    it->second.valueText = std::move(text);
}

void VariableManager::GuiPass()
{
    std::lock_guard lock(_lock);
    // A handler may add or release keys: walk a snapshot of the keys.
    std::vector<StringBuffer> keys;
    keys.reserve(_bindingVariables.size());
    for (const auto& [key, entry] : _bindingVariables)
        keys.push_back(key);
    for (const StringBuffer& key : keys) {
        // Each key is looked up afresh, as a handler run for an earlier key may have erased this
        // entry.
        const auto it = _bindingVariables.find(key);
        if (it == _bindingVariables.end() || it->second.state != EntryState::Known)
            continue;
        VariableEntry& entry = it->second;
        // This reference keeps the object alive if a handler releases the entry while the value is
        // being set.
        ObjectRef<MimicVariable> variable = entry.variable;
        if (entry.recordReceived) {
            // Cleared so that the flags are applied once per record, not on every pass.
            entry.recordReceived = false;
            variable->SetIsLocal(entry.recordIsLocal);
            variable->SetIsRetain(entry.recordIsRetain);
        }
        // A copy, because setting the value can run handlers that erase the entry and its text
        // with it.
        const StringBuffer text = entry.valueText;
        variable->SetValueFromText(text);
        // The iterator and the entry reference may be stale by now, hence the new search. Marking
        // the entry local ends its polling, so later server texts do not overwrite what is written
        // locally.
        const auto again = _bindingVariables.find(key);
        if (again != _bindingVariables.end() && variable->IsLocal())
            again->second.state = EntryState::Local;
    }
}

void VariableManager::OnVariablePropertyChanged(void* context, Object* source, const PropertyChange& change)
{
    // Changes of name, flags or group also arrive here; only a change of the value is passed on as
    // a write.
    if (change.pd == nullptr || change.pd->GetName() != std::u16string_view(u"Value"))
        return;
    auto* manager = static_cast<VariableManager*>(context);
    // The cast gives the same source address that VariableBinding connects with; a plain manager
    // pointer could differ from it.
    RaiseEvent<AfterWriteToVariableEvent>(static_cast<IVariableManager*>(manager), dynamic_cast<IVariable*>(source));
}

} // namespace Drawing::Windows
