#pragma once

#include "frame/logfiles/IGroupLogFolders.h"
#include "frame/logfiles/IGroupLogServer.h"
#include "frame/logfiles/LogFileServices.h"
#include "frame/services/IAltLanguage.h"
#include "frame/services/IScreenFormat.h"
#include "main/wiring/AppPrintedPageLines.h"
#include "main/wiring/AppStationSettings.h"
#include "main/wiring/AppTexts.h"
#include "main/wiring/AppWarnings.h"

class CZentavialApp;

namespace platform {
class IMessageBox;
}

// The log file chooser's and page's services over the application object
// and its IO-server client. app must outlive it and the windows given its
// services; messageBox may be null (a warning is then only logged).
class AppLogFileServices : public IGroupLogFolders, public IGroupLogServer, public IAltLanguage, public IScreenFormat {
public:
    AppLogFileServices(CZentavialApp& app, platform::IMessageBox* messageBox);
    AppLogFileServices(const AppLogFileServices&) = delete;
    AppLogFileServices& operator=(const AppLogFileServices&) = delete;

    LogFileServices Services();

    bool ServerGroupLogFolder(std::filesystem::path& folder) const override;
    std::filesystem::path LocalGroupLogFolder() const override;
    bool EnumGroups(int32_t useAltLanguage, std::vector<GroupListEntry>& groups) override;
    bool FillSummaryRecords(int32_t useAltLanguage, const SummaryTextLines& lines, EventRecords& records) override;
    int32_t UseAltLanguage() const override;
    std::u16string AltFontFace() const override;
    int32_t LogPixels() const override;
    std::u16string DecimalSeparator() const override;

private:
    CZentavialApp& _app;
    AppStationSettings _settings;
    AppTexts _texts;
    AppPrintedPageLines _printing;
    AppWarnings _warnings;
};
