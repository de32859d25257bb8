#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class Binding;
class IDataProvider;
class TypeDescriptor;

// An object whose properties can follow bindings. While attached to a data
// provider each of its bindings is registered there. GUI thread only.
class BindableObject : public Object {
public:
    static const TypeDescriptor StaticType;
    // "Bindings": the binding list as the page reader and writer see it.
    static ObjectCollectionPropertyDescriptor BindingsPD;

    BindableObject() noexcept;
    // Clones every binding for the copy, without notifications or
    // registration; the copy is not attached.
    BindableObject(const BindableObject& other);
    // Must be detached first.
    ~BindableObject() override;

    const TypeDescriptor* GetType() const override;

    // Attach stores the provider, attaches every binding, then registers
    // them; detach unregisters them all, then detaches them. Derived classes
    // extend both to their children.
    virtual void AttachDataProvider(IDataProvider* provider);
    virtual void DetachDataProvider(IDataProvider* provider);
    // Setting handled takes the binding over and stops the insertion.
    virtual void OnBindingInserting(uint32_t index, Binding* binding, bool& handled);
    virtual void OnBindingInserted(uint32_t index, Binding* binding);
    virtual void OnBindingRemoving(uint32_t index, Binding* binding);
    virtual void OnBindingRemoved(uint32_t index, Binding* binding);

    // A binding waiting for a descriptor of its name is registered when the
    // descriptor appears and unregistered before it goes.
    void RaisePDInsertedEvent(PropertyDescriptor* pd) override;
    void RaisePDRemovingEvent(PropertyDescriptor* pd) override;

    // Throws ContentError for what a page file can get wrong: an empty
    // target name, a second binding for one property, a property this object
    // does not have (the page reader adds a kept descriptor first).
    void InsertBinding(uint32_t index, Binding* binding);
    void AppendBinding(Binding* binding);
    void RemoveBindingAt(uint32_t index);
    // The binding whose target name equals pd's name exactly, or null.
    Binding* FindBindingForProperty(const PropertyDescriptor* pd, uint32_t* index = nullptr) const;
    uint32_t GetBindingCount() const noexcept { return static_cast<uint32_t>(_bindings.size()); }
    // No reference is added.
    Binding* GetBindingAt(uint32_t index) const;
    IDataProvider* GetDataProvider() const noexcept { return _dp; }

private:
    void RegisterBinding(Binding* binding);
    void UnregisterBinding(Binding* binding);

    IDataProvider* _dp;
    std::vector<ObjectRef<Binding>> _bindings;
};

} // namespace Drawing
