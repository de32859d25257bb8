#pragma once

#include <cstdint>
#include <string>

// What the server initialisation shows while it runs, and its waits: the
// start-up dialog's status line and progress bar, and a wait the operator's
// quit ends at once. Called from the sequence's thread.
class IInitProgress {
public:
    virtual ~IInitProgress() = default;
    virtual void ShowStatus(const std::string& text) = 0;
    // The progress bar: set to a value, or advanced by one step.
    virtual void SetProgress(int32_t value) = 0;
    virtual void StepProgress() = 0;
    virtual void Sleep(int32_t milliseconds) = 0;
};
