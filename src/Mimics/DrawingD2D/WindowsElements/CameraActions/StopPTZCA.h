/*
 * Declares the button action that stops a camera; it adds no state to its base class, so copying
 * it copies just the address and credentials.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CameraActionBase.h"

namespace Drawing::Windows {

// Ends a camera's pan, tilt or zoom movement.
class StopPTZClickAction : public CameraActionBase {
public:
    static const TypeDescriptor StaticType;

    StopPTZClickAction() = default;
    StopPTZClickAction(const StopPTZClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;

protected:
    void Send(ICameraService& service) override;
};

} // namespace Drawing::Windows
