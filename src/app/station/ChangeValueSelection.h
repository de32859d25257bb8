#pragma once

#include <cstdint>

// The channel an older page's focus area selected for the change-value
// function, and whether that selection counts now. GUI thread.
struct ChangeValueSelection {
    int32_t channel = 0;
    bool active = false;
};
