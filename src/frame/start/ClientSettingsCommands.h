#pragma once

#include "frame/start/IClientSettingsTarget.h"

#include <cstdint>

class IChannelValues;
class IColorSchemes;
class IConfigurationReloads;
class IFrameLog;
class ILanguageChoice;
class ILanguageTexts;
class ILocalTimeDisplay;
class IServerCommands;
class IStationSettingsSource;

// The operator's settings commands: the alternative language, the time
// display (local time or GMT) and the colour scheme with its dimming
// value, and what each applies to the bars and the page shown. GUI thread.
class ClientSettingsCommands {
public:
    static constexpr int32_t kColorSchemeCommandBase = 35000;
    static constexpr int32_t kDisplayLocalTimeCommand = 21;
    static constexpr int32_t kServerTimeChangedCommand = 7;

    using ActiveView = IClientSettingsTarget::ActiveView;

    struct Services {
        IStationSettingsSource& settings;
        ILanguageTexts& texts;
        ILanguageChoice& language;
        // The groups enumerated again and the group tables reloaded.
        IConfigurationReloads& reloads;
        ILocalTimeDisplay& localTime;
        IServerCommands& server;
        IColorSchemes& schemes;
        IChannelValues& channels;
        IFrameLog& log;
    };

    ClientSettingsCommands(IClientSettingsTarget& frame, Services services);

    void OnUseAlternativeLanguage();
    void ApplyLanguageToActiveView(int32_t useAltLanguage);
    void OnDisplayLocalTime();
    void OnTimeChange();
    void OnSelectColorScheme(int32_t commandId);
    void ApplyDimming(int32_t dimming);

private:
    void ForceCommand(int32_t command, int32_t argument);

    IClientSettingsTarget& _frame;
    Services _services;
};
