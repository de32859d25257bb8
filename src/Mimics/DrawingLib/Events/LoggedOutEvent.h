#pragma once

namespace Drawing {

// Raised by the login session (the ILoginSession as the source) each time a
// logged-in operator leaves, by a logout action, the idle logout or another
// login: what a page holds for that operator is let go.
struct LoggedOutEvent {
    using Handler = void (*)(void* context);
};

} // namespace Drawing
