#pragma once

#include "Mimics/DrawingLib/Events/AppEvent.h"

namespace Drawing {

// An application event that tells its subscribers when its condition held
// after a batch.
class TypedAppEvent : public AppEvent {
public:
    // Raised on the event object, with the event as sender.
    struct TriggeredEvent {
        using Handler = void (*)(void* context, TypedAppEvent* sender);
    };

    using AppEvent::AppEvent;

protected:
    void RaiseTriggeredEvent();
    // Stores a value rounded half away from zero when asked, with the change
    // notifications; not-a-number stays, and writing it again changes nothing.
    void SetRounded(float& member, float value, bool roundToInteger, PropertyDescriptor* pd);
};

} // namespace Drawing
