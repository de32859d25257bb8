#pragma once

#include "SystemUtilities/IniValue.h"
#include "app/system/SharedLibrary.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

class StationIni;
struct StationSettings;
namespace platform {
class IMessageBox;
}

// The desk keyboard panel's plug-in library: loaded from the plug-in folder
// only, its five entry points looked up by name (each may be missing), the
// panel's connection state, the calibration from the station INI and the
// channel set the main frame's desk-keyboard timer mirrors. GUI thread.
class DpKeyboardPlugin {
public:
    static constexpr std::string_view kLibraryFileName = "DPKeyboard.so";
    static constexpr std::string_view kLoadErrorMessage = "Error while loading DPKeyboard.dll";
    static constexpr int32_t kDimmingOutput = 16;
    // Output calls for the dimming index while disconnected before start is
    // tried again (about 15 s at the timer's 200 ms).
    static constexpr int32_t kReconnectAfterOutputs = 75;
    static constexpr int32_t kChannelSetCount = 3;

    // Channel numbers of one set; 0 is none.
    struct ChannelSet {
        int32_t xAxis = 0;
        int32_t yAxis = 0;
        int32_t zAxis = 0;
        int32_t diagnostic = 0;
        int32_t dimming = 0;
        int32_t buzzer = 0;
        int32_t lifeCheck = 0;
        std::array<int32_t, 3> hwInputs{};
        std::array<int32_t, 2> hwOutputs{};
        std::array<int32_t, 17> buttons{};
        std::array<int32_t, 17> buttonSetValues{};
        std::array<int32_t, 10> buttonLeds{};
    };

    struct Services {
        // Channel sets are read from it; may be null (no set is read).
        StationIni* ini = nullptr;
        // Load failures are shown here; may be null.
        platform::IMessageBox* messageBox = nullptr;
        // The library's full path in the plug-in folder.
        std::filesystem::path libraryPath;
        // The main frame's desk-keyboard timer restart; may be empty.
        std::function<void()> restartKeyboardTimer;
    };

    // USEDPKEYBOARD and the calibration are read from the settings at each
    // load, so a changed setting counts from the next load.
    DpKeyboardPlugin(const StationSettings& settings, Services services);
    ~DpKeyboardPlugin();
    DpKeyboardPlugin(const DpKeyboardPlugin&) = delete;
    DpKeyboardPlugin& operator=(const DpKeyboardPlugin&) = delete;

    // Loads the library anew (a loaded one is unloaded first) and starts the
    // panel; nothing when USEDPKEYBOARD is 0.
    void LoadDpKeyboardPlugin(bool restartTimer);
    // Stops the panel, frees the library and forgets the entry points.
    void Unload();
    // Calls the stop entry when present.
    void Stop();
    void DpKeyboardSetOutput(int32_t index, int32_t value);
    // value is left as it was while the panel is not connected.
    void DpKeyboardGetInput(int32_t index, int32_t& value);
    void DpKeyboardPushCalibration();
    // Set 0, 1 or 2: sections DPKeyboard, DPKeyboard2, DPKeyboard3; missing
    // keys are written back with 0. A section that cannot be read whole
    // leaves the set as it was.
    void ReadDpKeyboardSection(int32_t setIndex);

    bool IsLoaded() const { return _library.IsLoaded(); }
    bool IsConnected() const { return _connected; }
    int32_t ReconnectCount() const { return _reconnectCount; }
    // The set the mirrors follow: all 0 (no channel) until one was read.
    const ChannelSet& Channels() const { return _channels; }
    // The same, unreadable while no set has been read or saved: what is
    // written back must have been read.
    IniValue<ChannelSet> ChannelsRead() const
    {
        return _channelsRead ? IniValue<ChannelSet>(_channels) : IniValue<ChannelSet>::Unreadable();
    }
    // The desk-keyboard property page's saved set.
    void SetChannels(const ChannelSet& channels)
    {
        _channels = channels;
        _channelsRead = true;
    }

private:
    using StartFunction = int (*)();
    using StopFunction = void (*)();
    using SetOutputFunction = int (*)(int, int);
    using GetInputFunction = int (*)(int, int*);
    using SetCalibrateFunction = void (*)(int, int, int);

    void ForgetEntries();

    const StationSettings& _settings;
    Services _services;
    SharedLibrary _library;
    StartFunction _start = nullptr;
    StopFunction _stop = nullptr;
    SetOutputFunction _setOutput = nullptr;
    GetInputFunction _getInput = nullptr;
    SetCalibrateFunction _setCalibrate = nullptr;
    bool _connected = false;
    int32_t _reconnectCount = 0;
    ChannelSet _channels;
    bool _channelsRead = false;
};
