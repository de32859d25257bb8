#pragma once

#include <cstdint>

// What the Show page does to the running program. GUI thread.
class IShowPageActions {
public:
    virtual ~IShowPageActions() = default;
    // The main frame lays its bottom alarm lines out again for the count.
    virtual void SetLastAlarmLines(int32_t lineCount) = 0;
    // Mimic enhancement switched off: its state is cleared.
    virtual void ResetMimicEnhancement() = 0;
    // The screen saver switched on: the saved screen-saver program becomes
    // the current one again, when one was saved.
    virtual void RestoreScreenSaver() = 0;
};
