#pragma once

namespace Drawing {

// Marker of a user action that may stand in a slider's dragging and release action lists.
class ISliderUserAction {
public:
    virtual ~ISliderUserAction() = default;
};

} // namespace Drawing
