#pragma once

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "platform/FatalErrorReporter.h"

#include <type_traits>

namespace Drawing::Windows {

// The frame of the bindings that ask the host for their value: evaluated
// when the data provider starts them, then on every tick of Event, each
// time writing the host's answer (also an unchanged one) to the target.
template <class T, class Event = FormulaBindingEvent>
class HostBinding : public TypedBinding<T>, public IFormulaBinding {
public:
    using Value = typename T::ValueType;

    HostBinding() noexcept = default;
    // A clone is not started, whatever the original is.
    HostBinding(const HostBinding& other)
        : TypedBinding<T>(other)
    {}

    void Activate() override
    {
        Evaluate();
        DRAWING_ASSERT(!_addedHandler);
        const void* source = TickSource();
        DRAWING_CHECK_OR_RETURN(source != nullptr);
        _tick = ConnectEventHandler<Event>(
            source, [](void* context, auto) { static_cast<HostBinding*>(context)->Evaluate(); }, this);
        _addedHandler = true;
    }

    void Deactivate() override
    {
        DRAWING_ASSERT(_addedHandler);
        _tick = EventConnection();
        _addedHandler = false;
    }

    bool IsActive() const noexcept { return _addedHandler; }

protected:
    // The host's answer for the current settings.
    virtual Value Compute(IEditorZentavialApplication& host) = 0;
    // False leaves the target as it is, for bindings whose host may have no answer.
    virtual bool TryCompute(IEditorZentavialApplication& host, Value& value)
    {
        value = Compute(host);
        return true;
    }

private:
    void Evaluate()
    {
        auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
        DRAWING_CHECK_OR_RETURN(host != nullptr);
        Value value{};
        if (TryCompute(*host, value))
            WriteValueToBinding<T>(*this, value);
    }

    static const void* TickSource()
    {
        if (Application == nullptr)
            return nullptr;
        if constexpr (std::is_same_v<Event, OneSecondTickEvent>)
            return Application->GetOneSecondTickEventSource();
        else if constexpr (std::is_same_v<Event, AnimationTickEvent>)
            return Application->GetAnimationTickEventSource();
        else
            return Application->GetFormulaBindingEventSource();
    }

    bool _addedHandler = false;
    // Removes the tick handler when the binding goes while still started.
    EventConnection _tick;
};

} // namespace Drawing::Windows
