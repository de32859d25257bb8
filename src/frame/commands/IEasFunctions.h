#pragma once

#include <array>
#include <cstdint>

// The EAS function of the server's job message: the EAS panel, its
// dead-man alarms and the attended reset. GUI thread.
class IEasFunctions {
public:
    virtual ~IEasFunctions() = default;
    virtual bool EasFunctionAvailable() const = 0;
    virtual bool LastPagesAvailable() const = 0;
    // The first and second dead-man alarm (bit 0 each).
    virtual std::array<uint8_t, 2> EasStatusBytes() const = 0;
    virtual bool ResetKubAllowed() const = 0;
    virtual void AcknowledgeDeadMan(int32_t channel) = 0;
    virtual bool AttendedResetPending() const = 0;
    virtual void ClearAttendedReset() = 0;
    virtual bool EasCabinPanelInUse() const = 0;
    virtual void SwitchOnEasCommandChannel() = 0;
};
