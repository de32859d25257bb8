#pragma once

#include "Mimics/DrawingLib/AppEvent.h"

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
    // Halves away from zero; not-a-number stays.
    static float RoundIfAsked(float value, bool roundToInteger);
    // Not-a-number equals itself here: writing it again changes nothing.
    static bool SameValue(float a, float b);
};

} // namespace Drawing
