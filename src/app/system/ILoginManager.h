#pragma once

#include <string>

// The session manager's power calls (logind's Manager on the system bus),
// as the machine power needs them; tests use fakes.
class ILoginManager {
public:
    virtual ~ILoginManager() = default;
    // "yes", "no", "challenge" or "na"; empty when the manager cannot be asked.
    virtual std::string CanPowerOff() = 0;
    // Powers off without asking anyone; false with the manager's reason when
    // it refused or could not be reached.
    virtual bool PowerOff(std::string& error) = 0;
};
