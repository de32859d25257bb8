#pragma once

namespace Drawing {

// Marker of a user action that may stand in a channel-list input box's text-entered action list.
class IChannelListInputBoxUserAction {
public:
    virtual ~IChannelListInputBoxUserAction() = default;
};

} // namespace Drawing
