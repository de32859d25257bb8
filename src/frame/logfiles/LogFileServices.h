#pragma once

#include "frame/logfiles/IGroupLogServer.h"

class IAltLanguage;
class IGroupLogFolders;
class IPrintedPageLines;
class IScreenFormat;
class IStationSettingsSource;
class ITextSource;
class IWarnings;

// What the log file chooser and the log file page read of the application
// and the IO server. Every service outlives the windows given it.
struct LogFileServices {
    static constexpr std::size_t kEventRecordCount = IGroupLogServer::kEventRecordCount;
    using EventRecords = IGroupLogServer::EventRecords;

    // The tag and number mode and the printing of new alarms.
    const IStationSettingsSource& settings;
    const IGroupLogFolders& folders;
    IGroupLogServer& server;
    const ITextSource& texts;
    const IAltLanguage& language;
    const IScreenFormat& screen;
    const IPrintedPageLines& printing;
    IWarnings& warnings;
};
