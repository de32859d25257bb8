#pragma once

class IAcknowledgeAll;
class IAlarmPopupHost;
class IBarActivity;
class IBarCommands;
class IBarDisplay;
class IChannelAcknowledger;
class IChannelRecordSource;
class IEasDisplay;
class IFullScreenBars;
class IListFonts;
class IServerState;
class IStationInformation;
class IStationSettingsSource;

// What the main window's bars are given of the application, by concern; all
// outlive the frame. commands and fullScreen left null are the frame's own.
struct BarServices {
    IStationSettingsSource& settings;
    IChannelRecordSource& channels;
    IChannelAcknowledger& acknowledge;
    IAcknowledgeAll& acknowledgeAll;
    IServerState& server;
    IBarDisplay& display;
    IBarActivity& activity;
    IAlarmPopupHost& popup;
    IStationInformation& station;
    IEasDisplay& eas;
    IFullScreenBars* fullScreen = nullptr;
    IBarCommands* commands = nullptr;
    // The channel lines' fonts, which the text pages take over; null: a
    // fixed face.
    IListFonts* listFonts = nullptr;
};
