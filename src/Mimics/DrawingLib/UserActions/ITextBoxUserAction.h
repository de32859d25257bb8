#pragma once

namespace Drawing {

// Marker of a user action that may stand in a text box's text-entered action list.
class ITextBoxUserAction {
public:
    virtual ~ITextBoxUserAction() = default;
};

} // namespace Drawing
