#pragma once

// Whether the operator's mouse moves, as the mouse-move channel reports it.
// GUI thread.
class IMouseMoveState {
public:
    virtual ~IMouseMoveState() = default;
    virtual bool MouseMoving() const = 0;
    virtual void SetMouseMoving(bool moving) = 0;
    virtual void MarkMouseMoveChange() = 0;
};
