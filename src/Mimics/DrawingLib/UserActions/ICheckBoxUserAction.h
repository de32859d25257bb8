#pragma once

namespace Drawing {

// Marker of a user action that may stand in a check box's click action list.
class ICheckBoxUserAction {
public:
    virtual ~ICheckBoxUserAction() = default;
};

} // namespace Drawing
