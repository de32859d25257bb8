#pragma once

namespace Drawing {

// A binding fed by an IO-server channel; the data providers hand it to the
// channel collector. The collector's own operations come with the channel
// bindings.
class IBindingToIoServerChannel {
public:
    virtual ~IBindingToIoServerChannel() = default;
};

} // namespace Drawing
