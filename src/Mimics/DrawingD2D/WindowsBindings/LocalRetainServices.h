#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <unordered_map>

namespace Drawing {
class Object;
struct PropertyChange;
} // namespace Drawing

namespace Drawing::Windows {

// The values that page actions retain on this workstation while the program
// runs, by key and kind; nothing goes to disk. Every change of a stored
// value is announced with AfterWriteToRetainValueBindingEvent. GUI thread.
class LocalRetainServices final : public ILocalRetainService {
public:
    LocalRetainServices() = default;
    ~LocalRetainServices() override;
    LocalRetainServices(const LocalRetainServices&) = delete;
    LocalRetainServices& operator=(const LocalRetainServices&) = delete;

    RetainValue* Find(const StringBuffer& key, RetainValueType valueType) override;
    RetainValue* GetOrCreate(const StringBuffer& key, RetainValueType valueType) override;

private:
    struct StoredValue {
        ObjectRef<RetainValue> value;
        EventConnection changed;
    };

    static void OnRetainValuePropertyChanged(void* context, Object* source, const PropertyChange& change);

    std::unordered_map<StringBuffer, std::unordered_map<RetainValueType, StoredValue>, StringBufferHash> _values;
};

} // namespace Drawing::Windows
