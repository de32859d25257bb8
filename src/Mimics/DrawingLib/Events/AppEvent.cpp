#include "Mimics/DrawingLib/Events/AppEvent.h"

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

const TypeDescriptor AppEvent::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr, nullptr, 0);

AppEvent::AppEvent() noexcept
    : _owner(nullptr)
{
}

AppEvent::AppEvent(const AppEvent& other)
    : BindableObject(other)
    , _owner(nullptr)
{
}

const TypeDescriptor* AppEvent::GetType() const
{
    return &StaticType;
}

void AppEvent::AttachToOwner(BindableObject* owner)
{
    DRAWING_ASSERT(owner != nullptr);
    DRAWING_ASSERT(_owner == nullptr);
    if (owner == nullptr || _owner != nullptr)
        return;
    _owner = owner;
    if (IDataProvider* provider = owner->GetDataProvider())
        AttachDataProvider(provider);
}

void AppEvent::DetachFromOwner(BindableObject* owner)
{
    DRAWING_ASSERT(owner != nullptr);
    DRAWING_ASSERT(_owner == owner);
    if (owner == nullptr || _owner != owner)
        return;
    if (IDataProvider* provider = owner->GetDataProvider())
        DetachDataProvider(provider);
    _owner = nullptr;
}

void AppEvent::OnBeforeWriteToBindings()
{
}

void AppEvent::OnAfterWriteToBindings()
{
}

void AppEvent::AttachToBatches(IDataProvider* provider)
{
    BindableObject::AttachDataProvider(provider);
    if (provider == nullptr || GetDataProvider() != provider)
        return;
    AddEventHandler<IDataProvider::BeforeWriteToBindingsEvent>(provider->GetBeforeWriteToBindingsEventSource(),
                                                              HandleBeforeWriteToBindings, this);
    AddEventHandler<IDataProvider::AfterWriteToBindingsEvent>(provider->GetAfterWriteToBindingsEventSource(),
                                                             HandleAfterWriteToBindings, this);
}

void AppEvent::DetachFromBatches(IDataProvider* provider)
{
    if (provider != nullptr && GetDataProvider() == provider) {
        RemoveEventHandler<IDataProvider::BeforeWriteToBindingsEvent>(
            provider->GetBeforeWriteToBindingsEventSource(), HandleBeforeWriteToBindings, this);
        RemoveEventHandler<IDataProvider::AfterWriteToBindingsEvent>(provider->GetAfterWriteToBindingsEventSource(),
                                                                    HandleAfterWriteToBindings, this);
    }
    BindableObject::DetachDataProvider(provider);
}

void AppEvent::HandleBeforeWriteToBindings(void* context)
{
    static_cast<AppEvent*>(context)->OnBeforeWriteToBindings();
}

void AppEvent::HandleAfterWriteToBindings(void* context)
{
    static_cast<AppEvent*>(context)->OnAfterWriteToBindings();
}

} // namespace Drawing
