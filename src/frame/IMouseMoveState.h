#pragma once

#include <cstdint>

// The mouse-move state another program switches, mirrored into its channel.
// GUI thread.
class IMouseMoveState {
public:
    virtual ~IMouseMoveState() = default;
    // CHECKMOUSEMOVECHANNEL; 0 for none.
    virtual int32_t CheckMouseMoveChannel() const = 0;
    virtual bool MouseMoving() const = 0;
    virtual void SetMouseMoving(bool moving) = 0;
    virtual void MarkMouseMoveChange() = 0;
};
