#pragma once

#include <memory>

class IAcknowledgeAll;
class IAlarmPopupHost;
class IBarActivity;
class IBarCommands;
class IBarDisplay;
class IChannelAcknowledger;
class IChannelRecordSource;
class IEasDisplay;
class IFullScreenBars;
class IServerState;
class IStationInformation;
class IStationSettingsSource;

// What the main window's bars are given of the application, by concern. A
// service left null reads nothing and does nothing; commands and fullScreen
// left null are the frame's own.
struct BarServices {
    IStationSettingsSource* settings = nullptr;
    IChannelRecordSource* channels = nullptr;
    IChannelAcknowledger* acknowledge = nullptr;
    IAcknowledgeAll* acknowledgeAll = nullptr;
    IServerState* server = nullptr;
    IBarDisplay* display = nullptr;
    IBarActivity* activity = nullptr;
    IAlarmPopupHost* popup = nullptr;
    IStationInformation* station = nullptr;
    IEasDisplay* eas = nullptr;
    IFullScreenBars* fullScreen = nullptr;
    IBarCommands* commands = nullptr;
    // Keeps the services above alive; empty when their maker keeps them.
    std::shared_ptr<void> owner;
};
