#pragma once

#include "MimicServer/IMimicInputHost.h"

#include <functional>
#include <memory>

class QWidget;

// An older page's input host over the application the client facade is
// attached to: its settings and tick count, the change-value selection, the
// pick templates loaded through its IO-server client and the standard
// choosers. A page or group must be in the main frame's tables; a page is
// then shown through the hook the page windows set, a group by the main
// frame's group command.
// GUI thread.
class AppMimicInputHost final : public IMimicInputHost {
public:
    AppMimicInputHost();
    ~AppMimicInputHost() override;

    // The frame's page display.
    std::function<void(int32_t page)> showPage;
    std::function<void(int32_t number)> reloadMimic;
    std::function<int32_t()> pagePosition;
    // Gives a message box the frame's colours before it shows.
    std::function<void(QWidget& box)> dressMessage;
    // The station's screen for the dialogs and messages; null: the primary
    // display. Must outlive this host.
    void SetDialogScreen(const IDlgMsgBoxScreen* screen);

    uint32_t GetTickCount() const override;
    MimicInputSettings GetInputSettings() const override;
    double GetApplicationNumber() const override;
    void SetChangeValueSelection(int32_t channel, bool active) override;
    bool HasChangeValueSelection() const override;
    PickTemplates* GetPickTemplates() override;
    IPickActionChoosers& GetPickActionChoosers() override;
    const IDlgMsgBoxScreen& GetDialogScreen() const override;
    void ShowOrReloadMimic(int32_t number) override;
    int32_t CurrentPagePosition() const override;
    void ShowMessage(const std::u16string& text) override;
    bool ShowPageFromTable(int32_t page) override;
    bool ShowGroupFromTable(int32_t group) override;

private:
    struct Parts;
    std::unique_ptr<Parts> _parts;
};
