/*
 * Raises the triggered event and gives derived events shared rules for rounding and comparing
 * floats.
 */
#include "Mimics/DrawingLib/TypedAppEvent.h"

#include "Mimics/DrawingLib/EventBus.h"

#include <cmath>

namespace Drawing {

void TypedAppEvent::RaiseTriggeredEvent()
{
    TypedAppEvent* sender = this;
    RaiseEvent<TriggeredEvent>(sender, sender);
}

float TypedAppEvent::RoundIfAsked(float value, bool roundToInteger)
{
    return roundToInteger && !std::isnan(value) ? std::round(value) : value;
}

bool TypedAppEvent::SameValue(float a, float b)
{
    // Positive and negative zero also count as the same value.
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace Drawing
