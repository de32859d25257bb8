/*
 * Declares a button action that keeps a relay number and a target state as properties and sends
 * them when the inherited Execute calls Send.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CameraActionBase.h"

namespace Drawing::Windows {

// Switches one relay output of a camera.
class SetCameraRelayCA : public CameraActionBase {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> RelayNumberPD;    // "RelayNumber"
    static StaticValuePropertyDescriptor<RelayStatePDTraits> RelayStatePD; // "RelayState"

    SetCameraRelayCA() = default;
    SetCameraRelayCA(const SetCameraRelayCA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;

    uint32_t GetRelayNumber() const noexcept { return _relayNumber; }
    void SetRelayNumber(uint32_t number);
    RelayLogicalState GetRelayState() const noexcept { return _relayState; }
    // Stores the state for the next Execute; the relay itself is not switched by this call.
    void SetRelayState(RelayLogicalState state);

protected:
    void Send(ICameraService& service) override;

private:
    // This and the state below repeat their descriptors' defaults, 0 and Active, and must be
    // changed together with them.
    uint32_t _relayNumber = 0;
    RelayLogicalState _relayState = RelayLogicalState::Active;
};

} // namespace Drawing::Windows
