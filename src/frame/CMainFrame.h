#pragma once

#include "app/IMainFrame.h"
#include "frame/PageDisplay.h"

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

class QMdiArea;

// The main window: the MDI area that holds the pages' child frames, and
// what the shell's services ask of the main frame. The bars, the page
// handling and the periodic work come with the full main frame; until then
// those requests are kept or answered empty. GUI thread.
class CMainFrame : public QMainWindow, public IMainFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    QMdiArea* MdiArea() const { return _mdiArea; }
    // The last status message of the IO-server monitors (wParam, lParam).
    std::pair<uint32_t, int32_t> LastServerStatus() const { return _lastServerStatus; }

    void RefreshBarsAndView() override;
    void ApplyLanguageToActiveView(int32_t useAltLanguage) override;
    int32_t LoadTexts() override;
    std::u16string GetCaption(int32_t textId) const override;
    void SetJobTexts(const std::u16string& jobName,
                     const std::array<std::u16string, kCabinTextCount>& cabinTexts) override;
    std::u16string GetCabinText(int32_t index) const override;
    std::u16string GetDateTimeFormat() const override;
    bool IsChannelPageShown() const override;
    int32_t GetSelectedChannel() const override;
    bool IsLocalHornSounding() const override;
    void StopLocalHorn() override;
    void OnServerDetailsChanged(const IoServerDetails& details) override;
    void ExecutePageCommand(int32_t command) override;
    void OnBarButton(int32_t commandId) override;
    void HandleAckButton() override;
    int32_t GetCurrentGroupNumber() const override;
    void SetCurrentGroupNumber(int32_t group) override;
    void PostCommand(int32_t commandId) override;
    bool GetTopButtonPageRecord(int32_t index, TopButtonFlags& flags) const override;
    void OnSelectColorScheme(int32_t commandId) override;
    void SetSelectedChannel(int32_t channelNumber) override;
    void OnUseAlternativeLanguage() override;
    void OnDisplayLocalTime() override;
    void SelectServer(int32_t server) override;
    void StopClusterTimer() override;
    void ShowMaximized() override;
    bool OpenSplashPage() override;
    void CloseMainWindow() override;
    void BringToFront() override;
    void PlaceCursorAtBottomRight() override;
    void OnServerStatusMessage(uint32_t wParam, int32_t lParam) override;
    void OnDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown) override;
    void EndReplayOnExit() override;
    void SetSaveChangesNumber(int32_t byteOffset, int32_t changeNumber) override;

    // Pages by number, through the page display the program wires in.
    void SetPageDisplay(std::unique_ptr<PageDisplay> pageDisplay);
    PageDisplay* GetPageDisplay() const { return _pageDisplay.get(); }
    bool DisplayPage(int32_t pageNumber, bool startFlag);
    void ShowAlarmPage();
    void ShowStartPage();

private:
    QMdiArea* _mdiArea;
    std::u16string _jobName;
    std::array<std::u16string, kCabinTextCount> _cabinTexts{};
    int32_t _currentGroup = 0;
    int32_t _selectedChannel = 0;
    std::pair<uint32_t, int32_t> _lastServerStatus{0, 0};
    std::map<int32_t, int32_t> _saveChangesNumbers;
    std::unique_ptr<PageDisplay> _pageDisplay;
};
