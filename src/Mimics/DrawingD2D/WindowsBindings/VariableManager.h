#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/CollectorWorker.h"
#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingLib/Host/IVariableAccessor.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Drawing {
class MimicVariable;
struct PropertyChange;
} // namespace Drawing

namespace Drawing::Windows {

// Keeps the page variables that playing pages use, by key ("03.Speed"): a
// worker reads them through the host's accessor every 250 ms (a new key's
// whole record, then the value text; a local variable only once) and hands
// each cycle to the GUI thread, which sets the values; a changed value is
// announced with AfterWriteToVariableEvent. Writes go to the servers on a
// pool thread. _lock guards _bindingVariables; the worker holds it for a
// whole read cycle, the GUI pass for a whole pass, a write only while it
// looks the key up. Made and used on the GUI thread.
class VariableManager final : public IVariableManager {
public:
    // Longest value text of a Bool, Float or String variable, exclusive.
    static constexpr uint32_t kMaxValueLength = 50;

    enum class EntryState : int32_t {
        Known = 0, // its value is read every cycle
        New = 1,   // its whole record is read next
        Local = 2, // read once, changed only here
    };

    struct VariableEntry {
        uint32_t usageCount = 0;
        EntryState state = EntryState::New;
        StringBuffer valueText;
        ObjectRef<MimicVariable> variable;
        EventConnection valueChanged;
        // The flags of the last record, applied by the next GUI pass.
        bool recordReceived = false;
        bool recordIsLocal = false;
        bool recordIsRetain = false;
    };

    explicit VariableManager(IVariableAccessor* accessor, CollectorWorker::Mode mode = CollectorWorker::Mode::Thread);
    ~VariableManager() override;
    VariableManager(const VariableManager&) = delete;
    VariableManager& operator=(const VariableManager&) = delete;

    IVariable* FindVariable(const StringBuffer& key) override;
    bool WriteValueByKey(const StringBuffer& key, const StringBuffer& text) override;
    bool WriteValue(IVariable* variable, const StringBuffer& text) override;
    bool WriteValueByName(const StringBuffer& name, const StringBuffer& text) override;
    IVariable* GetOrAddVariable(const StringBuffer& name, VariableValueType valueType, bool flag1, bool flag2) override;
    void RegisterBinding(Object* bindingObject, IVariableBinding* binding) override;
    void UnregisterBinding(Object* bindingObject, IVariableBinding* binding) override;

    void AddVariable(IVariable* variable);
    void ReleaseVariable(IVariable* variable);

    // For a manager made with Mode::None.
    void RunCycle() { _worker.RunCycle(); }
    // Keys with an entry, with their usage counts.
    std::map<std::u16string, uint32_t> GetUsageCounts() const;

private:
    struct Registration {
        EventConnection changing;
        EventConnection changed;
    };

    static void OnBindingPropertyChanging(void* context, Object* source, const PropertyChange& change);
    static void OnBindingPropertyChanged(void* context, Object* source, const PropertyChange& change);
    static void OnVariablePropertyChanged(void* context, Object* source, const PropertyChange& change);
    static IVariable* ReadVariable(Object* bindingObject, IVariableBinding& binding);
    static ObjectRef<MimicVariable> CreateVariable(VariableValueType valueType);

    bool ReadCycle();
    void GuiPass();
    void StoreVariableRecord(HRESULT result, const StringBuffer& key, const _MIMICVARIABLE* record);
    void StoreVariableText(HRESULT result, const StringBuffer& key, StringBuffer&& text);
    // displayName names the variable in the not-existed message.
    bool Write(const StringBuffer& key, const StringBuffer& displayName, const StringBuffer& text);

    IVariableAccessor* _accessor;
    mutable std::recursive_mutex _lock; // guards _bindingVariables
    std::unordered_map<StringBuffer, VariableEntry, StringBufferHash> _bindingVariables;
    std::atomic<bool> _keepGoing{true};
    // GUI thread only.
    std::unordered_map<Object*, Registration> _registrations;
    // Variables read once for keys nobody collects; kept so the borrowed
    // pointers handed out stay valid.
    std::unordered_map<StringBuffer, ObjectRef<MimicVariable>, StringBufferHash> _lookedUp;
    // Last: stopped before the members above go.
    CollectorWorker _worker;
};

} // namespace Drawing::Windows
