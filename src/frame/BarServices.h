#pragma once

#include <memory>

class IAcknowledgeAll;
class IAlarmPopupHost;
class IBarActivity;
class IBarDisplay;
class IChannelAcknowledger;
class IChannelRecordSource;
class IEasDisplay;
class IFullScreenBars;
class IServerState;
class IStationInformation;
class IStationSettingsSource;

// What the main window's bars are given of the application, by concern. A
// service left null reads nothing and does nothing; fullScreen left null is
// the frame's own.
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
    // Keeps the services above alive; empty when their maker keeps them.
    std::shared_ptr<void> owner;
};
