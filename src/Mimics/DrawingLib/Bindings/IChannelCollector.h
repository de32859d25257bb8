#pragma once

namespace Drawing {

class Binding;
class IBindingToIoServerChannel;

// The host's channel collector as the data providers see it: registered
// channel bindings receive their channel's values in batches on the GUI thread.
class IChannelCollector {
public:
    virtual ~IChannelCollector() = default;
    virtual void RegisterBinding(Binding* binding, IBindingToIoServerChannel* channelBinding) = 0;
    virtual void UnregisterBinding(Binding* binding, IBindingToIoServerChannel* channelBinding) = 0;
};

} // namespace Drawing
