/*
 * Declares a button action whose direction and speed are kept as properties and read only when the
 * inherited Execute calls Send.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CameraActionBase.h"

namespace Drawing::Windows {

// Starts a camera's continuous pan, tilt or zoom in one direction.
class CamContPTZClickAction : public CameraActionBase {
public:
    static const TypeDescriptor StaticType;
    // The default given to this descriptor in the source file, 1, must match the initializer of
    // _moveSpeed, because the defaulted constructor does not read it.
    static StaticValuePropertyDescriptor<UInt32PDTraits> MoveSpeedPD;     // "MoveSpeed"
    static StaticValuePropertyDescriptor<PTZActionPDTraits> PTZActionsPD; // "PTZActions"

    CamContPTZClickAction() = default;
    CamContPTZClickAction(const CamContPTZClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;

    uint32_t GetMoveSpeed() const noexcept { return _moveSpeed; }
    void SetMoveSpeed(uint32_t speed);
    PTZAction GetPTZAction() const noexcept { return _action; }
    void SetPTZAction(PTZAction action);

protected:
    void Send(ICameraService& service) override;

private:
    uint32_t _moveSpeed = 1;
    // Same rule as for the speed: the initializer repeats the descriptor's default.
    PTZAction _action = PTZAction::TiltUp;
};

} // namespace Drawing::Windows
