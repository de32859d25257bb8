#pragma once

#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "app/desktop/IShellFonts.h"
#include "app/servers/IServerDetails.h"
#include "app/station/IAcknowledgePassword.h"
#include "app/station/IServerAddresses.h"
#include "app/station/LanguageSettings.h"
#include "app/station/StationIni.h"
#include "connection/CServerConnection.h"
#include "connection/LocalDevices/IEasPanel.h"
#include "connection/LocalDevices/IPanelPcDevice.h"
#include "connection/ServerRecords.h"
#include "platform/IClock.h"

#include "FakeMainFrame.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Doubles of the main frame, the EAS panel, the Panel-PC device, the
// acknowledge password test and the font maker for the tests of the server-call, acknowledge and printing services.
namespace servercalls_test {

using FakeMainFrame = ::FakeMainFrame;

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

// Answers the acknowledge password test as told; counts the tests.
class FakeAcknowledgePassword : public IAcknowledgePassword {
public:
    bool CheckAcknowledgePassword() override
    {
        ++checks;
        return passes;
    }

    bool passes = true;
    int checks = 0;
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

// A machine that makes no font.
class NoShellFonts : public IShellFonts {
public:
    bool CreatePointFont(int32_t, std::u16string_view, platform::LogFont&) override { return false; }
    bool CreateFontIndirect(const platform::LogFont&) override { return false; }
};

// No server answers.
class NoServerDetails : public IServerDetails {
public:
    bool RefreshServerDetails(IoServerDetails&) override { return false; }
};

// A wall clock that stands at nowMs.
class FixedClock : public platform::IClock {
public:
    explicit FixedClock(int64_t ms = 0)
        : nowMs(ms)
    {}
    std::chrono::system_clock::time_point WallNow() const override
    {
        return std::chrono::system_clock::time_point{std::chrono::milliseconds{nowMs}};
    }
    std::chrono::steady_clock::time_point SteadyNow() const override { return std::chrono::steady_clock::now(); }

    int64_t nowMs;
};

// The slots' addresses as a case sets them; none set by default.
class FakeServerAddresses : public IServerAddresses {
public:
    std::string ConfiguredAddress(int32_t slotNumber) const override
    {
        const auto found = addresses.find(slotNumber);
        return found != addresses.end() ? found->second : std::string();
    }

    std::map<int32_t, std::string> addresses;
};

// A language for the cases that only read or set its state: no server
// answers, no window or font is there, and the dictionary and the INI
// (in a folder nobody makes) are its own.
struct QuietLanguage {
    CServerConnection connection{0, 0, CServerConnection::Services{}};
    FakeMainFrame mainFrame;
    NoShellFonts fonts;
    Drawing::Dictionary dictionary;
    StationIni ini{std::filesystem::path("quiet-language-ini-folder"), "PC1", 1};
    LanguageSettings language{LanguageSettings::Services{ini, connection, mainFrame, fonts, dictionary}};
};

// The window, the station's devices, fonts, language and server addresses,
// and the password test for the cases that do not look at them: the EAS
// panel is not running, no font is made, no server answers, no server
// address is set and the password passes.
struct UnwatchedServices {
    UnwatchedServices() { easPanel.running = false; }

    FakeMainFrame mainFrame;
    QuietLanguage quietLanguage;
    LanguageSettings& language = quietLanguage.language;
    NoShellFonts fonts;
    NoServerDetails serverDetails;
    FakeServerAddresses serverAddresses;
    FakeEasPanel easPanel;
    FakePanelPc panelPc;
    FakeAcknowledgePassword password;
};

} // namespace servercalls_test
