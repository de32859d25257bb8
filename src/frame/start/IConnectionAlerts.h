#pragma once

#include <string>

// How a lost connection reaches the operator. GUI thread.
class IConnectionAlerts {
public:
    virtual ~IConnectionAlerts() = default;
    // The Panel-PC device's horn on and its dimming raised to the EAS
    // panel's level, when both are in use.
    virtual void RaisePanelPcAlarm() = 0;
    // A Yes/No question with the stop icon; true for Yes.
    virtual bool AskYesNo(const std::u16string& text) = 0;
};
