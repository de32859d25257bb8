#pragma once

namespace Drawing {

class ICollectedChannelCollection;
class PropertyDescriptor;

// A binding fed by an IO-server channel; the data providers hand it to the
// channel collector, which follows its channel number and writes each
// collected cycle into it on the GUI thread.
class IBindingToIoServerChannel {
public:
    virtual ~IBindingToIoServerChannel() = default;
    // The descriptor of the binding's channel number property; the collector
    // reads the number through it and watches it for changes.
    virtual const PropertyDescriptor* GetChannelNumberPD() const = 0;
    // Reads the binding's channel from the collection and writes its target.
    virtual void Update(const ICollectedChannelCollection& collection) = 0;
};

} // namespace Drawing
