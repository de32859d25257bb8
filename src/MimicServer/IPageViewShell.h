#pragma once

#include "MimicServer/ChannelUtilMenu.h"

#include <filesystem>

// What a page view's right click needs of the shell: the operator's rights
// and the channel page's selection, the full-screen bar flags, and the three
// commands of the "Channel Util" menu with the page they leave to be read again. GUI thread.
class IPageViewShell {
public:
    virtual ~IPageViewShell() = default;
    virtual ChannelUtilMenu::Rights GetMenuRights() const = 0;
    virtual ChannelUtilMenu::Bars GetBars() const = 0;
    // Stores the bar flags and lays the main window out again.
    virtual void WriteBarSettings(bool bottom, bool top) = 0;
    // The main window's client height in pixels.
    virtual int GetMainClientHeight() const = 0;
    virtual void LaunchConfigTool(int32_t channelNumber) = 0;
    // The page handed to the configuration tool, to be read again after it.
    virtual void RememberEditedPage(const std::filesystem::path& page) = 0;
    // Acknowledges the channel page's selected channel when acknowledging is
    // possible now.
    virtual void AcknowledgeSelectedChannel() = 0;
    virtual void LaunchMimicEditor(const std::filesystem::path& page) = 0;
};
