#pragma once

class ButtonFunctions;
class KeyAssignment;

// The configurable buttons' function lists and the function-key assignment;
// null until start-up made them. GUI thread.
class IOperatorButtons {
public:
    virtual ~IOperatorButtons() = default;
    virtual ButtonFunctions* Buttons() const = 0;
    virtual KeyAssignment* Keys() const = 0;
};
