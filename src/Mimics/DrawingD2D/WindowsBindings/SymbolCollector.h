#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/CollectorWorker.h"
#include "Mimics/DrawingD2D/WindowsBindings/ISymbolCollector.h"
#include "Mimics/DrawingLib/Host/ISymbolAccessor.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Drawing {
class Symbol;
struct PropertyChange;
} // namespace Drawing

namespace Drawing::Windows {

// Keeps the symbols that playing pages show: a worker reads every name in
// use through the host's accessor every 250 ms and hands each cycle to the
// GUI thread, which sets the symbols' values; a changed value is announced
// with AfterWriteToSymbolEvent. _lock guards _bindingSymbols; the worker
// holds it for a whole read cycle, the GUI pass for a whole pass.
// Made and used on the GUI thread.
class SymbolCollector final : public ISymbolCollector {
public:
    static constexpr char16_t kInvalidValueText[] = u"----";

    struct SymbolEntry {
        uint32_t usageCount = 0;
        StringBuffer valueText;
        bool valueValid = false;
        // The type code of the last record, while the entry has no symbol.
        int32_t typeCode = 0;
        bool symbolWanted = false;
        ObjectRef<Symbol> symbol;
        EventConnection valueChanged;
    };

    explicit SymbolCollector(ISymbolAccessor* accessor, CollectorWorker::Mode mode = CollectorWorker::Mode::Thread);
    ~SymbolCollector() override;
    SymbolCollector(const SymbolCollector&) = delete;
    SymbolCollector& operator=(const SymbolCollector&) = delete;

    ISymbol* GetSymbol(const StringBuffer& name) override;
    void RegisterBinding(Object* bindingObject, ISymbolBinding* binding) override;
    void UnregisterBinding(Object* bindingObject, ISymbolBinding* binding) override;

    void AddSymbol(const StringBuffer& name);
    void ReleaseSymbol(const StringBuffer& name);

    // For a collector made with Mode::None.
    void RunCycle() { _worker.RunCycle(); }
    // Names with an entry, with their usage counts.
    std::map<std::u16string, uint32_t> GetUsageCounts() const;

private:
    struct Registration {
        EventConnection changing;
        EventConnection changed;
    };

    static void OnBindingPropertyChanging(void* context, Object* source, const PropertyChange& change);
    static void OnBindingPropertyChanged(void* context, Object* source, const PropertyChange& change);
    static void OnSymbolPropertyChanged(void* context, Object* source, const PropertyChange& change);
    static StringBuffer ReadName(Object* bindingObject, ISymbolBinding& binding);

    bool ReadCycle();
    void GuiPass();
    void StoreSymbolValue(HRESULT result, const StringBuffer& name, const _SYMBOLVALUE* record);
    void Subscribe(SymbolEntry& entry);

    ISymbolAccessor* _accessor;
    mutable std::recursive_mutex _lock; // guards _bindingSymbols
    std::unordered_map<StringBuffer, SymbolEntry, StringBufferHash> _bindingSymbols;
    std::atomic<bool> _keepGoing{true};
    // GUI thread only.
    std::unordered_map<Object*, Registration> _registrations;
    // Symbols read once for names nobody collects; kept so the borrowed
    // pointers handed out stay valid.
    std::unordered_map<StringBuffer, ObjectRef<Symbol>, StringBufferHash> _lookedUp;
    // Last: stopped before the members above go.
    CollectorWorker _worker;
};

} // namespace Drawing::Windows
