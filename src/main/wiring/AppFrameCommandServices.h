#pragma once

#include "frame/commands/IEasFunctions.h"
#include "frame/commands/IOperatorActions.h"
#include "frame/commands/IOperatorButtons.h"

class CZentavialApp;

// What the main frame's command table starts and reads in the application,
// over the application object and its lifecycle; each looks them up when
// called. app must outlive it. GUI thread.
class AppFrameCommandServices : public IOperatorActions, public IEasFunctions, public IOperatorButtons {
public:
    explicit AppFrameCommandServices(CZentavialApp& app);

    void RequestStopHorn() override;
    bool PrintPages(int32_t kind) override;
    void LaunchConfigTool() override;
    void ExitApplication() override;
    bool CheckConfigDatabase() override;
    void EndConfigurationEdit() override;
    bool FunctionKeyAssign() override;
    void ToggleKeyboardFilter() override;
    std::filesystem::path SnapshotFolder() const override;
    std::string FindProgram(const std::string& program) const override;

    bool EasFunctionAvailable() const override;
    bool LastPagesAvailable() const override;
    std::array<uint8_t, 2> EasStatusBytes() const override;
    bool ResetKubAllowed() const override;
    void AcknowledgeDeadMan(int32_t channel) override;
    bool AttendedResetPending() const override;
    void ClearAttendedReset() override;
    bool EasCabinPanelInUse() const override;
    void SwitchOnEasCommandChannel() override;

    ButtonFunctions* Buttons() const override;
    KeyAssignment* Keys() const override;

private:
    CZentavialApp& _app;
};
