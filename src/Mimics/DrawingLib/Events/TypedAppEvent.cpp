/*
 * Raises the trigger with the event as both source and sender, and stores a float property with
 * optional rounding.
 */
#include "Mimics/DrawingLib/Events/TypedAppEvent.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"

#include <cmath>

namespace Drawing {

void TypedAppEvent::RaiseTriggeredEvent()
{
    TypedAppEvent* sender = this;
    RaiseEvent<TriggeredEvent>(sender, sender);
}

void TypedAppEvent::SetRounded(float& member, float value, bool roundToInteger, PropertyDescriptor* pd)
{
    if (roundToInteger && !std::isnan(value))
        value = std::round(value);
    // NaN compares unequal even to itself, so this pair has to be caught before SetNotified.
    if (std::isnan(value) && std::isnan(member))
        return;
    SetNotified(member, value, pd, InvalidationMode::None);
}

} // namespace Drawing
