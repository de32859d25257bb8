#pragma once

class IChannelValues;
class IColorSchemes;
class IConfigToolLink;
class IConfigurationReloads;
class IFrameLog;
class ILanguageChoice;
class ILanguageTexts;
class ILocalTimeDisplay;
class IMouseMoveState;
class IServerCommands;
class IServerPreference;
class IStationSettingsSource;

namespace platform {
class IMessageBox;
}

// What the start and settings work takes of the application; each outlives it.
struct StartCommandServices {
    IStationSettingsSource& settings;
    ILanguageTexts& texts;
    ILanguageChoice& language;
    IChannelValues& channels;
    ILocalTimeDisplay& localTime;
    IServerCommands& server;
    IServerPreference& servers;
    IConfigurationReloads& reloads;
    IColorSchemes& schemes;
    IConfigToolLink& configTool;
    IMouseMoveState& mouse;
    // The connection-lost question.
    platform::IMessageBox& messageBox;
    IFrameLog& log;
};
