#pragma once

#include "app/station/ITextItems.h"
#include "frame/pages/IPageFileSource.h"
#include "frame/pages/IPageSettings.h"
#include "frame/pages/PageDisplay.h"
#include "main/wiring/AppStationSettings.h"
#include "main/wiring/AppWarnings.h"

class CServerConnection;
class CZentavialApp;
class IPageCyclePositions;
class IPageDisplayFrame;
class IPageOpener;

namespace platform {
class IMessageBox;
}

// The page display's page files from the application's IO-server client,
// its station page settings and its warnings. app and messageBox must
// outlive it and the display given its services.
class AppPageDisplayServices : public IPageFileSource, public IPageSettings, public ITextItems {
public:
    AppPageDisplayServices(CZentavialApp& app, platform::IMessageBox& messageBox);
    AppPageDisplayServices(const AppPageDisplayServices&) = delete;
    AppPageDisplayServices& operator=(const AppPageDisplayServices&) = delete;

    // With the frame's page cycle, the page windows and what the frame does
    // around a page change.
    PageDisplayServices Services(IPageCyclePositions& cycle, IPageOpener& opener, IPageDisplayFrame& frame);

    int32_t GetFileName(bool useAltLanguage, int32_t page, std::u16string& fileName, int32_t& kind) override;
    bool HasActiveServer() const override;
    bool UseAltLanguage() const override;
    std::u16string TextItem(int32_t textId) const override;
    int32_t StartItem() const override;
    std::string StartPage() const override;
    std::u16string EasFileName() const override;
    AlarmPageSettings AlarmPages() const override;
    bool EasFunctionAvailable() const override;

private:
    CServerConnection* Connection() const;
    const StationSettings& Settings() const;

    CZentavialApp& _app;
    AppStationSettings _settings;
    AppWarnings _warnings;
};
