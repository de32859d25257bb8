/*
 * Lets an object act around each batch of binding writes of its owner's data provider. Taking an
 * owner passes that owner's current provider to AttachDataProvider. AttachToBatches connects two
 * static handlers to the provider, and these forward to virtual hooks that do nothing here.
 */
#include "Mimics/DrawingLib/Events/AppEvent.h"

#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

const TypeDescriptor AppEvent::StaticType(nullptr, nullptr, &BindableObject::StaticType, nullptr, nullptr, 0);

AppEvent::AppEvent() noexcept
    : _owner(nullptr)
{}

// The batch connections are not copied either, so the copy gets no batch calls until
// AttachToBatches runs for it.
AppEvent::AppEvent(const AppEvent& other)
    : BindableObject(other)
    , _owner(nullptr)
{}

const TypeDescriptor* AppEvent::GetType() const { return &StaticType; }

void AppEvent::AttachToOwner(BindableObject* owner)
{
    DRAWING_CHECK_OR_RETURN(owner != nullptr);
    // Even the same owner is refused a second time; DetachFromOwner has to come first.
    DRAWING_CHECK_OR_RETURN(_owner == nullptr);
    _owner = owner;
    if (IDataProvider* provider = owner->GetDataProvider())
        AttachDataProvider(provider);
}

void AppEvent::DetachFromOwner(BindableObject* owner)
{
    DRAWING_CHECK_OR_RETURN(owner != nullptr);
    DRAWING_CHECK_OR_RETURN(_owner == owner);
    if (IDataProvider* provider = owner->GetDataProvider())
        DetachDataProvider(provider);
    _owner = nullptr;
}

void AppEvent::OnBeforeWriteToBindings() {}

void AppEvent::OnAfterWriteToBindings() {}

void AppEvent::AttachToBatches(IDataProvider* provider)
{
    BindableObject::AttachDataProvider(provider);
    // Tested after the base call: the handlers are connected only if the provider is now the
    // current one.
    if (provider == nullptr || GetDataProvider() != provider)
        return;
    _beforeWriteConnection = ConnectEventHandler<IDataProvider::BeforeWriteToBindingsEvent>(
        provider->GetBeforeWriteToBindingsEventSource(), HandleBeforeWriteToBindings, this);
    _afterWriteConnection = ConnectEventHandler<IDataProvider::AfterWriteToBindingsEvent>(
        provider->GetAfterWriteToBindingsEventSource(), HandleAfterWriteToBindings, this);
}

void AppEvent::DetachFromBatches(IDataProvider* provider)
{
    // Tested before the base detach, which may change the current provider. Another provider
    // leaves the connections in place.
    if (provider != nullptr && GetDataProvider() == provider) {
        _beforeWriteConnection.Reset();
        _afterWriteConnection.Reset();
    }
    BindableObject::DetachDataProvider(provider);
}

void AppEvent::HandleBeforeWriteToBindings(void* context)
{
    // The context is the this pointer given when connecting.
    static_cast<AppEvent*>(context)->OnBeforeWriteToBindings();
}

void AppEvent::HandleAfterWriteToBindings(void* context) { static_cast<AppEvent*>(context)->OnAfterWriteToBindings(); }

} // namespace Drawing
