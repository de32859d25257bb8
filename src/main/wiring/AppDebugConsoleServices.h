#pragma once

#include "diagnostics/IDebugConsoleServices.h"

class CZentavialApp;

// What the service console reads of the application, looked up at each
// call. app must outlive it. GUI thread.
class AppDebugConsoleServices final : public IDebugConsoleServices {
public:
    explicit AppDebugConsoleServices(CZentavialApp& app);

    CServerConnection* Connection() override;
    bool IsServerConfigured(int32_t slot) const override;
    int32_t UseAltLanguage() const override;
    bool IsSkipChannelAllowed() const override;
    int32_t RequiredLevel(int32_t action) const override;
    std::u16string CaptionText(int32_t textId) const override;
    std::filesystem::path BinFolder() const override;
    std::string ModuleName() const override;

private:
    CZentavialApp& _app;
};
