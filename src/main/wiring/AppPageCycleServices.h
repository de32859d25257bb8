#pragma once

#include "frame/pages/IChooserAccess.h"
#include "frame/pages/IChooserDatabase.h"
#include "frame/pages/IChooserLists.h"
#include "frame/pages/PageChooser.h"
#include "frame/services/IAltLanguage.h"
#include "main/wiring/AppTexts.h"
#include "main/wiring/AppWarnings.h"

class CMainFrame;
class CZentavialApp;

namespace platform {
class IMessageBox;
}

// The page and group choosers' services over the application's lifecycle:
// the configuration database, the password check, the server's lists and
// the application's texts. app and messageBox must outlive it and the
// choosers given its services.
class AppPageCycleServices : public IChooserAccess, public IChooserLists, public IChooserDatabase, public IAltLanguage {
public:
    AppPageCycleServices(CZentavialApp& app, platform::IMessageBox& messageBox);
    AppPageCycleServices(const AppPageCycleServices&) = delete;
    AppPageCycleServices& operator=(const AppPageCycleServices&) = delete;

    PageChooser::Services ChooserServices();

    bool CheckConfigDatabase() override;
    PasswordAnswer AskPassword(int32_t action) override;
    void ShowNotAllowed() override;
    bool EnumMimics(std::vector<CChooseItemDlg::Item>& items) override;
    bool EnumGroups(std::vector<CChooseItemDlg::Item>& items) override;
    std::filesystem::path DatabasePath() const override;
    int32_t ClientId() const override;
    int32_t ScreenNumber() const override;
    void ClearPendingConfiguration() override;
    bool UsesServerDatabase() const override;
    bool AddChangeMarker() override;
    bool AskRemove(const std::u16string& question) override;
    bool ReloadGroupTables(const std::filesystem::path& database) override;
    int32_t UseAltLanguage() const override;
    std::u16string AltFontFace() const override;

private:
    CZentavialApp& _app;
    platform::IMessageBox& _messageBox;
    AppTexts _texts;
    AppWarnings _warnings;
};

// Hands the application's page and group positions to the main frame's
// page cycle, with the choosers' services.
void WireAppPageCycle(CZentavialApp& app, CMainFrame& frame, AppPageCycleServices& services);
