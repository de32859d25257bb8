#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What the start page, the command channel, the connection messages and
// the settings commands ask of the application. Every member may be empty.
struct StartCommandServices {
    // --- servers ---
    // 0 main, 1 back-up, 2 local.
    std::function<int32_t()> preferredServer;
    std::function<void(int32_t server)> setPreferredServer;
    std::function<bool()> hasLocalServer;
    // The address text of a server slot (1..3).
    std::function<std::u16string(int32_t slot)> serverAddress;
    std::function<void(int32_t server)> readDeskKeyboardSection;
    std::function<bool(int32_t channel, double value)> setChannelData;
    // The Panel-PC device's horn on and its dimming raised to the EAS
    // panel's level, when both are in use.
    std::function<void()> raisePanelPcAlarm;
    // A Yes/No message box with the stop icon; true for Yes.
    std::function<bool(const std::u16string& text)> askYesNo;

    // --- the configuration tool ---
    std::function<int64_t()> configToolProcessId;
    std::function<void()> forgetConfigTool;
    std::function<void()> lockConfig;
    std::function<void()> unlockConfig;

    // --- the mouse-move channel ---
    std::function<bool()> mouseMoving;
    std::function<void(bool moving)> setMouseMoving;
    std::function<void()> markMouseMoveChange;

    // --- language ---
    std::function<bool()> offersAltLanguage;
    std::function<void(int32_t value)> writeUseAltLanguage;
    std::function<void()> reloadGroups;
    std::function<bool(int32_t page, int32_t& answer)> queryPageLanguage;
    std::function<void(int32_t useAltLanguage)> tellPageLanguage;
    std::function<void(int32_t useAltLanguage)> setEngineLanguage;

    // --- time ---
    std::function<void()> requestTimeZoneCheck;
    std::function<bool()> isServerMachine;

    // --- colour scheme ---
    // Current in the scheme store, then the configuration tables reloaded.
    std::function<void(int32_t index)> selectColorScheme;
    // DIMMING into this INI and the running screen instances' INIs.
    std::function<void(int32_t value)> writeDimming;
    std::function<void()> reapplySystemColors;
};
