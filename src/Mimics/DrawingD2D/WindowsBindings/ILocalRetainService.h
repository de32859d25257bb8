#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/RetainValueType.h"

namespace Drawing {
class StringBuffer;
}

namespace Drawing::Windows {

class RetainValue;

// The host's store of locally retained values. GUI thread.
class ILocalRetainService {
public:
    // Raised with the service (as this interface) as source. Bindings
    // subscribe to the first; nothing raises it.
    struct BeforeWriteToRetainValueBindingEvent {
        using Handler = void (*)(void* context, const StringBuffer* key, RetainValueType valueType);
    };
    // A stored value changed.
    struct AfterWriteToRetainValueBindingEvent {
        using Handler = void (*)(void* context, const StringBuffer* key, RetainValueType valueType);
    };

    virtual ~ILocalRetainService() = default;

    // Null when the key holds no value of the kind. Borrowed.
    virtual RetainValue* Find(const StringBuffer& key, RetainValueType valueType) = 0;
    // The stored value, made with its kind's default on first use; null for
    // a kind no value type takes. Borrowed.
    virtual RetainValue* GetOrCreate(const StringBuffer& key, RetainValueType valueType) = 0;
};

} // namespace Drawing::Windows
