#pragma once

namespace platform {

// The dynamic property of a window beside the main one (the replay's player
// bar) whose function keys go to the main frame as its own do: the operator
// keeps F1..F12 while such a bar has the focus. GUI thread.
inline constexpr char kFrameFunctionKeysProperty[] = "frameFunctionKeys";

} // namespace platform
