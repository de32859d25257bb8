#pragma once

#include <string>

// How a shell part tells the operator of a problem and logs an error. GUI
// thread.
class IWarnings {
public:
    virtual ~IWarnings() = default;
    // A warning message box.
    virtual void ShowWarning(const std::u16string& text) = 0;
    // An error in the diagnostic log.
    virtual void LogError(const std::string& text) = 0;
};
