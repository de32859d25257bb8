#pragma once

// The mouse-move state another program switches, mirrored into its channel.
// GUI thread.
class IMouseMoveState {
public:
    virtual ~IMouseMoveState() = default;
    virtual bool MouseMoving() const = 0;
    virtual void SetMouseMoving(bool moving) = 0;
    virtual void MarkMouseMoveChange() = 0;
};
