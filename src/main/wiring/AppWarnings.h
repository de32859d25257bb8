#pragma once

#include "frame/services/IWarnings.h"

#include <string>

namespace platform {
class IMessageBox;
}

// Warnings in a message box, errors in the diagnostic log under the shell
// part's name. messageBox may be null (a warning is then only logged, when
// warningSource names where); it must outlive this.
class AppWarnings : public IWarnings {
public:
    AppWarnings(platform::IMessageBox* messageBox, std::string errorSource, std::string warningSource = {});

    void ShowWarning(const std::u16string& text) override;
    void LogError(const std::string& text) override;

private:
    platform::IMessageBox* _messageBox;
    std::string _errorSource;
    std::string _warningSource;
};
