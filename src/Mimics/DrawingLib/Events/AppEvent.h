#pragma once

#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"

namespace Drawing {

// A bindable object that watches the values its bindings deliver and acts
// after each batch of binding writes. It belongs to one owner at a time and
// follows that owner's data provider.
class AppEvent : public BindableObject {
public:
    static const TypeDescriptor StaticType; // registered without a class name

    AppEvent() noexcept;
    // The copy has no owner.
    AppEvent(const AppEvent& other);

    const TypeDescriptor* GetType() const override;

    // Attaches to the owner's provider, if any, after setting the owner.
    void AttachToOwner(BindableObject* owner);
    // Detaches from the owner's provider, if any, before clearing the owner.
    void DetachFromOwner(BindableObject* owner);
    BindableObject* GetOwner() const noexcept { return _owner; }

    // Called before and after each batch the provider writes.
    virtual void OnBeforeWriteToBindings();
    virtual void OnAfterWriteToBindings();

protected:
    // Own bindings first, then the batch notifications of the provider;
    // detaching undoes them in the reverse order.
    void AttachToBatches(IDataProvider* provider);
    void DetachFromBatches(IDataProvider* provider);

private:
    static void HandleBeforeWriteToBindings(void* context);
    static void HandleAfterWriteToBindings(void* context);

    BindableObject* _owner;
    EventConnection _beforeWriteConnection;
    EventConnection _afterWriteConnection;
};

} // namespace Drawing
