#pragma once

namespace Drawing {
class ISymbol;
class Object;
class StringBuffer;
} // namespace Drawing

namespace Drawing::Windows {

class ISymbolBinding;

// The host's collector of named symbol values. GUI thread.
class ISymbolCollector {
public:
    // Raised with the collector as source. Bindings subscribe to the first;
    // nothing raises it.
    struct BeforeWriteToSymbolEvent {
        using Handler = void (*)(void* context, ISymbol* symbol);
    };
    // A held symbol's value changed.
    struct AfterWriteToSymbolEvent {
        using Handler = void (*)(void* context, ISymbol* symbol);
    };

    virtual ~ISymbolCollector() = default;

    // The held symbol of the name (null before its first read), or, for a
    // name nobody collects, a fresh symbol of the server's type read once
    // (null when there is none). Borrowed: the caller keeps no reference.
    virtual ISymbol* GetSymbol(const StringBuffer& name) = 0;
    virtual void RegisterBinding(Object* bindingObject, ISymbolBinding* binding) = 0;
    virtual void UnregisterBinding(Object* bindingObject, ISymbolBinding* binding) = 0;
};

} // namespace Drawing::Windows
