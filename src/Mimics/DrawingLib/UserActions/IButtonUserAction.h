#pragma once

namespace Drawing {

// Marker of a user action that may stand in a button's click and mouse-down action lists.
class IButtonUserAction {
public:
    virtual ~IButtonUserAction() = default;
};

} // namespace Drawing
