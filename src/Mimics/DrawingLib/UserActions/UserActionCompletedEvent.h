#pragma once

namespace Drawing {

class UserAction;

// Raised on an action whose effect ends later than its Execute, when it ends.
struct UserActionCompletedEvent {
    using Handler = void (*)(void* context, UserAction* sender);
};

} // namespace Drawing
