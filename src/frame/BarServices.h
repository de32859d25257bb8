#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ServerRecords.h"
#include "connection/ChannelLineRules.h"
#include "connection/ChannelRecords.h"
#include "connection/TextRecords.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class IAlarmPopupBox;
struct StationSettings;

// What the main window's bars read of the application and the IO servers.
// Every member may be empty: the bar then shows nothing or does nothing.
struct BarServices {
    // The active server as the status bar shows it.
    struct ActiveServer {
        bool active = false;
        // 1 main, 2 back-up, 3 local.
        int32_t index = 1;
        std::u16string name = u"X";
        int32_t state = 0;
        bool inverseMode = false;
    };

    std::function<const StationSettings*()> settings;
    // Configuration records in the user's language and current-value records,
    // one per channel.
    std::function<bool(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records)> readConfigurations;
    std::function<bool(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records)> readValues;
    std::function<bool()> canAcknowledge;
    std::function<bool(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks)> acknowledgeChannels;
    std::function<void()> acknowledgeAll;
    std::function<bool(std::array<BottomButtonDescription, kBottomButtonCount>& buttons)> readBottomButtons;
    // The caption of configurable button 1..14.
    std::function<std::u16string(int32_t button)> buttonCaption;
    std::function<ActiveServer()> activeServer;
    std::function<void()> clearInverseMode;
    std::function<bool()> displayLocalTime;
    // The client caption of a text id (empty: the built-in text).
    std::function<std::u16string(int32_t textId)> text;
    // The colour scheme's dimming of a colour.
    std::function<uint32_t(uint32_t)> dimColor;
    // The frame's flash phase (1 on).
    std::function<int32_t()> flashState;
    // A bar button's command id.
    std::function<void(int32_t commandId)> runCommand;

    // The scheme in use is beyond the default one (its icons are dimmed).
    std::function<bool()> dimmingBeyondDefault;
    // An operator action on the bars (the full-screen bars' time-out
    // starts again).
    std::function<void()> markUserActivity;
    // A page is shown full screen, and the bars shown on such pages
    // (bottom, top) as they are now.
    std::function<bool()> pageFullScreen;
    std::function<std::pair<bool, bool>()> fullScreenBars;
    // Keeps the bars of full-screen pages, and writes them to the settings
    // unless their time-out runs.
    std::function<void(bool bottom, bool top)> writeBarSettings;
    // Ends a running screen saver or restarts its idle time.
    std::function<void()> wakeScreenSaver;
    // True while another program's window has the foreground.
    std::function<bool()> otherProgramInForeground;
    // The alarm pop-up's message box; null shows none.
    IAlarmPopupBox* alarmPopupBox = nullptr;
    // The logo: the logo folder, the program's folder, this screen (1..3).
    std::function<std::filesystem::path()> logoFolder;
    std::function<std::filesystem::path()> programFolder;
    std::function<int32_t()> screenNumber;
    // This station is a server machine (the date and time are its hot spot).
    std::function<bool()> isServerMachine;
    std::function<void()> openDateTimeSettings;
    std::function<void()> showSystemInformation;
    // What the system information dialog shows.
    struct SystemInformation {
        std::u16string version;
        std::u16string station;
        struct Server {
            std::u16string name;
            std::u16string address;
            std::u16string state;
        };
        std::vector<Server> servers;
    };
    std::function<SystemInformation()> systemInformation;
    // The EAS function: whether the server offers it, the EAS global record
    // fetched and kept by the application (false when the fetch failed),
    // the remaining-time text when the server asks for it shown, the
    // dead-man resets (1 the first, 2 the second, 0 none; only while they
    // may be reset) and the EAS captions of buttons 7 and 14 (index 6, 13)
    // with their state byte.
    std::function<bool()> easFunctionAvailable;
    std::function<bool()> fetchEasGlobalData;
    std::function<bool(std::u16string& text)> easRemainingTime;
    std::function<int32_t()> easDeadManReset;
    std::function<bool(int32_t index, std::u16string& caption, int32_t& stateByte)> easButtonCaption;
};

// A right click on a bar while a page is shown full screen hides that bar
// (the top bar or the bottom bar) through the bar settings; false when the
// settings do not allow it, and the click goes its usual way.
bool HideBarOnFullScreen(const BarServices& services, bool topBar);
