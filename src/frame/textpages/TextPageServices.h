#pragma once

#include "frame/textpages/IAlarmListSource.h"

class IChannelAcknowledger;
class IChannelRecordSource;
class IChannelUtilActions;
class IPasswordPrompt;
class IPrintedPageLines;
class IStationSettingsSource;
class ITextPageOptions;
class ITextSource;
namespace platform {
class IClock;
} // namespace platform

// What the alarm text pages read of the application and the IO servers.
// Every service outlives the pages that are given it.
struct TextPageServices {
    const IStationSettingsSource& settings;
    IAlarmListSource& lists;
    IChannelRecordSource& channels;
    IChannelAcknowledger& acknowledge;
    IChannelUtilActions& channelActions;
    // The client caption of a text id (empty: the built-in text).
    const ITextSource& texts;
    const IPrintedPageLines& printing;
    const ITextPageOptions& options;
    const platform::IClock& clock;
    // The password dialog for a protected action; null: no protected
    // request is confirmed.
    IPasswordPrompt* passwordPrompt = nullptr;
};
