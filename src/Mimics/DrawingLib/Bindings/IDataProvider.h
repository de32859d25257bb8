#pragma once

namespace Drawing {

class Binding;

// Where the bindings of an attached object get their values from: the page's
// project, a frame or the background provider. GUI thread only.
class IDataProvider {
public:
    // Raised, without argument, on the provider's event sources around each
    // batch of values it writes into its bindings.
    struct BeforeWriteToBindingsEvent {
        using Handler = void (*)(void* context);
    };
    struct AfterWriteToBindingsEvent {
        using Handler = void (*)(void* context);
    };

    virtual ~IDataProvider() = default;

    // Starts and stops delivering values to the binding.
    virtual void RegisterBinding(Binding* binding) = 0;
    virtual void UnregisterBinding(Binding* binding) = 0;
    // Whether any binding is registered or still waiting for resolution.
    virtual bool AnyBindingRegistered() const = 0;
    // The sources on which the two batch events are raised.
    virtual const void* GetBeforeWriteToBindingsEventSource() const = 0;
    virtual const void* GetAfterWriteToBindingsEventSource() const = 0;
};

} // namespace Drawing
