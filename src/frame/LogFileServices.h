#pragma once

#include "connection/AlarmRecords.h"
#include "connection/ConfigurationRecords.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct StationSettings;

// What the log file chooser and the log file page read of the application
// and the IO server. Every member may be empty: the chooser and the page
// then do without (no folder, no texts, no conversion, no printing).
struct LogFileServices {
    static constexpr std::size_t kEventRecordCount = 32;
    using EventRecords = std::array<AlarmSummaryRecord, kEventRecordCount>;

    // The station settings (tag and number mode, the printing of new
    // alarms); null takes the defaults.
    std::function<const StationSettings*()> settings;
    // The IO server's group-log folder as this machine reaches it; false
    // when no server named one.
    std::function<bool(std::filesystem::path& folder)> serverGroupLogFolder;
    // The station's own group-log folder.
    std::function<std::filesystem::path()> localGroupLogFolder;
    // An application text by its id; empty when the table has none.
    std::function<std::u16string(int32_t textId)> text;
    std::function<int32_t()> useAltLanguage;
    // The alternative language's font face; empty when there is none.
    std::function<std::u16string()> altFontFace;
    // The screen's logical pixels per inch.
    std::function<int32_t()> logPixels;
    // The system decimal separator.
    std::function<std::u16string()> decimalSeparator;
    // The IO server's group list in a language; false when no server answered.
    std::function<bool(int32_t useAltLanguage, std::vector<GroupListEntry>& groups)> enumGroups;
    // The IO server turns 32 logged event lines into event records in a
    // language; false when no server answered.
    std::function<bool(int32_t useAltLanguage, const SummaryTextLines& lines, EventRecords& records)>
        fillSummaryRecords;
    // The three header or footer lines of a printed page, width characters
    // wide.
    using PrintedLines = std::function<std::vector<std::u16string>(std::u16string_view title, int32_t page,
                                                                   int32_t pages, int32_t width)>;
    PrintedLines printHeader;
    PrintedLines printFooter;
    // A warning message box.
    std::function<void(const std::u16string& text)> showWarning;
    std::function<void(const std::string& text)> logError;
};
