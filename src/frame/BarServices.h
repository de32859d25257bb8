#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ChannelLineRules.h"
#include "connection/ChannelRecords.h"
#include "connection/TextRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
};
