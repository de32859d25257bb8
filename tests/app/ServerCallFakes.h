#pragma once

#include "app/IMainFrame.h"
#include "app/IShellFonts.h"
#include "connection/LocalDevices/IEasPanel.h"
#include "connection/LocalDevices/IPanelPcDevice.h"
#include "connection/ServerRecords.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

// Doubles of the main frame, the EAS panel, the Panel-PC device and the font
// maker for the tests of the server-call, acknowledge and printing services.
namespace servercalls_test {

class FakeMainFrame : public IMainFrame {
public:
    void RefreshBarsAndView() override {}
    void ApplyLanguageToActiveView(int32_t) override {}
    int32_t LoadTexts() override { return 1; }
    std::u16string GetCaption(int32_t textId) const override
    {
        const auto found = captions.find(textId);
        return found != captions.end() ? found->second : std::u16string();
    }
    void SetJobTexts(const std::u16string&, const std::array<std::u16string, kCabinTextCount>& texts) override
    {
        cabinTexts = texts;
    }
    std::u16string GetCabinText(int32_t index) const override
    {
        return cabinTexts[static_cast<std::size_t>(index)];
    }
    std::u16string GetDateTimeFormat() const override { return dateTimeFormat; }
    bool IsChannelPageShown() const override { return channelPageShown; }
    int32_t GetSelectedChannel() const override { return selectedChannel; }
    bool IsLocalHornSounding() const override { return false; }
    void StopLocalHorn() override { ++localHornStops; }
    void OnServerDetailsChanged(const IoServerDetails& details) override { detailsChanges.push_back(details); }
    void ExecutePageCommand(int32_t) override {}
    void OnBarButton(int32_t) override {}
    void HandleAckButton() override {}
    int32_t GetCurrentGroupNumber() const override { return 0; }
    void SetCurrentGroupNumber(int32_t) override {}
    void PostCommand(int32_t) override {}
    bool GetTopButtonPageRecord(int32_t, TopButtonFlags&) const override { return false; }
    void OnSelectColorScheme(int32_t) override {}
    void SetSelectedChannel(int32_t channelNumber) override { selectedChannel = channelNumber; }
    void OnUseAlternativeLanguage() override {}
    void OnDisplayLocalTime() override {}
    void SelectServer(int32_t) override {}
    void StopClusterTimer() override {}

    // The built-in English captions the services use.
    std::map<int32_t, std::u16string> captions{{10201, u"Reset KUB"}, {10202, u"Reset D.man"},
                                               {10203, u"PATROL TIMER"}, {10205, u"OFF"},
                                               {10601, u"UT"},           {10602, u"LT"}};
    std::array<std::u16string, kCabinTextCount> cabinTexts{};
    std::u16string dateTimeFormat = u"%d.%m.%Y %H:%M";
    bool channelPageShown = false;
    int32_t selectedChannel = 0;
    int localHornStops = 0;
    std::vector<IoServerDetails> detailsChanges;
};

class FakeEasPanel : public IEasPanel {
public:
    bool IsRunning() const override { return running; }
    bool IsLinkedToPanelPc() const override { return false; }
    int32_t GetPanelPcDimming() const override { return 0; }
    bool SwitchOnCommandChannel() override
    {
        ++commandSwitches;
        return switchResult;
    }
    bool SwitchOnStopHornChannel() override
    {
        ++stopHornSwitches;
        return switchResult;
    }
    void Start() override { running = true; }
    void Stop() override { running = false; }
    GroupTable GetCabinStateTable() const override { return cabinStates; }

    bool running = true;
    bool switchResult = true;
    int commandSwitches = 0;
    int stopHornSwitches = 0;
    GroupTable cabinStates{};
};

class FakePanelPc : public IPanelPcDevice {
public:
    void SetHornOutput(int32_t value) override { hornOutputs.push_back(value); }
    void SetDimming(int32_t) override {}
    int32_t GetHornOutput() const override { return 0; }
    int32_t GetDimming() const override { return 0; }
    int32_t GetDigitalInput1() const override { return 0; }
    int32_t GetDigitalInput2() const override { return 0; }
    void Start() override {}
    bool Stop() override { return true; }

    std::vector<int32_t> hornOutputs;
};

// Makes every font except the faces listed as missing; records each request.
class FakeShellFonts : public IShellFonts {
public:
    bool CreatePointFont(int32_t pointSizeTenths, std::u16string_view faceName, platform::LogFont& font) override
    {
        pointRequests.push_back({pointSizeTenths, std::u16string(faceName)});
        if (missingFaces.count(std::u16string(faceName)) != 0)
            return false;
        font = platform::LogFont{};
        font.height = -pointSizeTenths / 10;
        font.weight = platform::kFontWeightNormal;
        font.italic = 1; // so that a rebuild shows it sets italic itself
        const std::size_t length = std::min<std::size_t>(faceName.size(), 31);
        std::copy_n(faceName.begin(), length, font.faceName);
        return true;
    }
    bool CreateFontIndirect(const platform::LogFont& font) override
    {
        indirect.push_back(font);
        return true;
    }

    struct PointRequest {
        int32_t tenths;
        std::u16string face;
    };
    std::vector<PointRequest> pointRequests;
    std::vector<platform::LogFont> indirect;
    std::map<std::u16string, bool> missingFaces;
};

} // namespace servercalls_test
