/*
 * Keeps retained values in a two-level map, first by key and then by kind, and turns their
 * property changes into one service-wide event. GetOrCreate stores a value together with the
 * connection that watches it. The static handler then finds its way back to the service through
 * the context pointer.
 */
#include "Mimics/DrawingD2D/WindowsBindings/LocalRetainServices.h"

#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"

namespace Drawing::Windows {

LocalRetainServices::~LocalRetainServices()
{
    // The handlers go before the values they watch.
    for (auto& [key, kinds] : _values) {
        for (auto& [kind, stored] : kinds)
            stored.changed = EventConnection();
    }
    _values.clear();
}

RetainValue* LocalRetainServices::Find(const StringBuffer& key, RetainValueType valueType)
{
    // Looks up with find, not operator[], so that a miss adds no empty entry.
    const auto it = _values.find(key);
    if (it == _values.end())
        return nullptr;
    const auto kind = it->second.find(valueType);
    return kind != it->second.end() ? kind->second.value.Get() : nullptr;
}

RetainValue* LocalRetainServices::GetOrCreate(const StringBuffer& key, RetainValueType valueType)
{
    if (RetainValue* found = Find(key, valueType))
        return found;
    // Made before the map is touched: a kind without a value type leaves no entry behind.
    ObjectRef<RetainValue> value = RetainValue::CreateForValueType(valueType);
    if (!value)
        return nullptr;
    // Named before the handler is connected, so naming raises no write event, and the handler can
    // read the key back.
    value->SetName(key);
    StoredValue& stored = _values[key][valueType];
    stored.value = std::move(value);
    stored.changed = ConnectEventHandler<PropertyChangedEvent>(
        static_cast<const Object*>(stored.value.Get()), &LocalRetainServices::OnRetainValuePropertyChanged, this);
    return stored.value.Get();
}

void LocalRetainServices::OnRetainValuePropertyChanged(void* context, Object* source, const PropertyChange& /*change*/)
{
    auto* value = dynamic_cast<RetainValue*>(source);
    if (value == nullptr)
        return;
    // Copied: a handler may create values and move the stored key.
    const StringBuffer key = value->GetName();
    auto* service = static_cast<LocalRetainServices*>(context);
    RaiseEvent<AfterWriteToRetainValueBindingEvent>(static_cast<ILocalRetainService*>(service), &key,
                                                    value->GetValueType());
}

} // namespace Drawing::Windows
