#pragma once

#include "MimicServer/IPageViewShell.h"

class CZentavialApp;

// The page views' shell over the application object and its services.
// GUI thread.
class AppPageViewShell final : public IPageViewShell {
public:
    // The acknowledge mask of the menu's acknowledge command.
    static constexpr uint16_t kMenuAcknowledgeMask = 115;

    explicit AppPageViewShell(CZentavialApp& app)
        : _app(app)
    {}

    ChannelUtilMenu::Rights GetMenuRights() const override;
    ChannelUtilMenu::Bars GetBars() const override;
    void WriteBarSettings(bool bottom, bool top) override;
    int GetMainClientHeight() const override;
    void LaunchConfigTool(int32_t channelNumber) override;
    void RememberEditedPage(const std::filesystem::path& page) override;
    void AcknowledgeSelectedChannel() override;
    void LaunchMimicEditor(const std::filesystem::path& page) override;

private:
    CZentavialApp& _app;
};
