#pragma once

#include "Mimics/DrawingLib/Bindings/ChannelNameResolution.h"
#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/ObjectModel/IRefCounted.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Drawing {

class IChannelCollector;

// The data provider of containers that keep running outside any page. One
// per process, owned by the host. It raises no batch events, so application
// events below it never fire.
class BackgroundDataProvider : public IDataProvider, public IRefCounted {
public:
    // The collector must outlive the provider.
    static ObjectRef<BackgroundDataProvider> Create(IChannelCollector* channelCollector);

    void AddRef() override;
    void Release() override;

    void RegisterBinding(Binding* binding) override;
    void UnregisterBinding(Binding* binding) override;
    bool AnyBindingRegistered() const override;
    const void* GetBeforeWriteToBindingsEventSource() const override { return this; }
    const void* GetAfterWriteToBindingsEventSource() const override { return this; }

    // Channel numbers by tag name, for the name-lookup bindings registered
    // from now on; a name may stand for several channels.
    using ChannelNameTable = Drawing::ChannelNameTable;
    void SetChannelNameTable(ChannelNameTable names);

    // Name-lookup bindings whose name no channel or several channels have:
    // (binding, ambiguous).
    const std::vector<std::pair<Binding*, bool>>& GetUnresolvedBindings() const noexcept { return _unresolved; }

private:
    explicit BackgroundDataProvider(IChannelCollector* channelCollector);
    // Every binding must be unregistered first.
    ~BackgroundDataProvider() override;

    int32_t _refCount;
    IChannelCollector* _channelCollector;
    std::unordered_set<Binding*> _registeredBindings;
    std::vector<std::pair<Binding*, bool>> _unresolved;
    ChannelNameTable _channelNames;
};

} // namespace Drawing
