#pragma once

#include "dialogs/ISystemInformationServices.h"
#include "main/wiring/AppMessageTexts.h"
#include "main/wiring/AppRightsDialogServices.h"

class CZentavialApp;

namespace platform {
class IMessageBox;
}

// The system information dialog's services over the application object,
// each looked up when asked, so it may be made before app is. app and the
// message box outlive it, and it the main frame. GUI thread.
class AppSystemInformationServices final : public ISystemInformationServices {
public:
    AppSystemInformationServices(CZentavialApp& app, platform::IMessageBox& messageBox);
    AppSystemInformationServices(const AppSystemInformationServices&) = delete;
    AppSystemInformationServices& operator=(const AppSystemInformationServices&) = delete;

    const SystemInformationServices& Services() const { return _services; }

    CServerConnection* Connection() override;
    CComputer* Computer(int32_t slot) override;
    bool IndependentServers() const override;
    uint32_t DimColor(uint32_t color) const override;
    void SelectServer(int32_t server) override;

private:
    CZentavialApp& _app;
    AppRightsDialogServices _station;
    AppMessageTexts _texts;
    SystemInformationServices _services;
};
