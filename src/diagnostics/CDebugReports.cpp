// The console's read-only commands: channel dumps, server reports, versions.

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "app/ShellLifecycle.h"
#include "app/station/ComponentVersionCheck.h"
#include "connection/AlarmRecords.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelLineRules.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"
#include "connection/ServerRecords.h"
#include "connection/TextRecords.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/IDebugConsoleServices.h"
#include "platform/ProgramInfo.h"

#include <array>
#include <ctime>
#include <filesystem>

#include <sys/stat.h>

namespace {

constexpr std::u16string_view kPlusLine = u"++++++++++++++++++++++++++++++++++++++++++++++++++++++";
constexpr int32_t kDelayUnitText = 10124;
constexpr int kVersionShortUnits = 33;
constexpr int kVersionLongUnits = 256;

// Copies a fixed-size record text up to its first zero, or all N units when there is none, so a
// text that fills its array is not read past the end.
template <std::size_t N>
std::u16string Field(const char16_t (&field)[N])
{
    std::size_t length = 0;
    while (length < N && field[length] != 0)
        ++length;
    return std::u16string(field, length);
}

// Returns an owned copy because the buffer behind the view is a temporary that dies with this
// statement. Callers may pass c_str() of temporaries such as Field(...), since those live until
// the whole calling expression is done.
template <class... Args>
std::u16string Formatted(const char16_t* format, const Args&... args)
{
    return std::u16string(Drawing::StringBuffer::MakeFormatted(format, args...).View());
}

// Every slot other than main and backup gets the local name, so an out-of-range slot would also be
// labelled Server_L.
const char16_t* SlotName(int32_t slot)
{
    switch (slot) {
    case CServerConnection::kMainSlot:
        return u"Server_1";
    case CServerConnection::kBackupSlot:
        return u"Server_2";
    default:
        return u"Server_L";
    }
}

// Bits are numbered from the lowest bit of the first word: bit 40 is bit 8 of words[1]. There is
// no bounds check, so the array must cover the requested bit.
bool BitSet(const uint32_t* words, int bit) { return ((words[bit / 32] >> (bit % 32)) & 1u) != 0; }

// Character i shows bit i. As the number header starts at 1, bit 0 stands under number 1 and bit
// 39 under number 40.
std::u16string Bitmap(const uint32_t* words, int bits)
{
    std::u16string text;
    for (int bit = 0; bit < bits; ++bit)
        text.push_back(BitSet(words, bit) ? u'1' : u'0');
    return text;
}

// The tens digits of 1..count, then their units digits.
std::u16string BuildNumberHeader(int count)
{
    std::u16string tens;
    std::u16string units;
    for (int n = 1; n <= count; ++n) {
        // Number 12 puts 1 in the upper row and 2 in the lower one. The outer % 10 keeps the upper
        // row at one digit per column even from 100 on, as 105 gives 10 and then 0.
        tens.push_back(static_cast<char16_t>(u'0' + n / 10 % 10));
        units.push_back(static_cast<char16_t>(u'0' + n % 10));
    }
    return tens + u"\r\n" + units;
}

// Splits the number into four 16-bit parts, highest first: 0x0001000200030004 becomes 1.2.3.4.
std::u16string VersionQuad(uint64_t version)
{
    return Formatted(u"%d.%d.%d.%d", static_cast<int32_t>(version >> 48 & 0xFFFF),
                     static_cast<int32_t>(version >> 32 & 0xFFFF), static_cast<int32_t>(version >> 16 & 0xFFFF),
                     static_cast<int32_t>(version & 0xFFFF));
}

// Widens byte by byte without decoding, so it suits 7-bit text only; a multi-byte character would
// come out as several wrong units.
std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// The offset counts in steps of four into the memory record's components; ReportMemory divides it
// by 4 to get the index, so 12 means component 3. New entries must keep to multiples of four
// within the array.
struct MemoryLine {
    const char16_t* label;
    int offset;
};

// The left column of the report first, then the right one.
constexpr MemoryLine kMemoryLines[] = {
    {u"Alarm Server\t\t", 0},        {u"Clustering Handler\t\t", 12},
    {u"Diagnostics System\t\t", 32}, {u"Group Server\t\t", 48},
    {u"HourCount\t\t\t", 52},        {u"Mimic Server\t\t", 72},
    {u"Data Server\t\t", 24},        {u"Link\t\t\t", 60},
    {u"Jyxunits\t\t", 100},          {u"Boards\t\t\t", 4},
    {u"BoardsVirtual\t\t", 8},       {u"Channels\t\t\t", 16},
    {u"ChannelsVirtual\t\t", 20},    {u"Diagnostic Channels\t\t", 28},
    {u"Virtual Channels\t\t", 96},   {u"Channel Pool\t\t", 76},
    {u"IOServer Global\t\t", 56},    {u"Printer Handler\t\t", 80},
    {u"Remote Data\t\t", 84},        {u"Replay Server\t\t", 104},
    {u"Tables\t\t\t", 92},           {u"Server Connection\t\t", 88},
    {u"EAS Server\t\t", 44},         {u"Lop Panels\t\t", 64},
    {u"Led Panels\t\t", 68},
};

} // namespace

std::u16string CDebug::FormatRecordTime(uint64_t timeStampMs) const
{
    const std::time_t seconds = static_cast<std::time_t>(timeStampMs / 1000);
    std::tm local{};
    char text[64] = {};
    // If the conversion fails, the text stays empty from its initialiser and only the millisecond
    // part is printed.
    if (localtime_r(&seconds, &local) != nullptr)
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &local);
    return Formatted(u"GMT: %s.%d", Ascii(text).c_str(), static_cast<int32_t>(timeStampMs % 1000));
}

std::u16string CDebug::ValueText(const _CHANUPDATERECORD& update, const _CHANTEXTRECORD& config) const
{
    return FormatChannelValue(update, config, true, u".");
}

// A channel whose delayUnit is 0 gets no suffix. Otherwise the suffix is the first character of
// the translated caption, so a caption "sec" gives "s", with "m" standing in when the caption is
// empty.
std::u16string CDebug::DelayUnit(const _CHANTEXTRECORD& config) const
{
    if (config.delayUnit == 0)
        return {};
    const std::u16string caption = _services.CaptionText(kDelayUnitText);
    return caption.empty() ? std::u16string(u"m") : caption.substr(0, 1);
}

// Needs three reads to succeed before it prints any channel data: the update and the status share
// one error message, the configuration has its own. ReadInt gives 0 for a word without digits, so
// such input asks for channel 0 and the connection decides whether that exists.
void CDebug::GetChannel(Arguments& args)
{
    const int32_t channel = ReadInt(args.Next());
    CServerConnection* connection = Connection();
    _CHANUPDATERECORD update{};
    ChannelStatusAnswer status{};
    // The null test must come first, as the || chain then skips the calls; the configuration read
    // further down relies on this return and does not test again.
    if (connection == nullptr || !connection->UpdateChannelData(channel, update)
        || !connection->GetChannelDataTest(channel, status)) {
        Print(u"Unknown or unavailable channelnumber.\r\n\r\n");
        return;
    }
    _CHANTEXTRECORD config{};
    if (!connection->GetChannelData(_services.UseAltLanguage(), channel, config)) {
        Print(u"Error retrieving Channel data.\r\n\r\n");
        return;
    }
    // The label is built together with the value, so a channel without an average shows no empty
    // "Average Value" at the end of its line.
    const std::u16string average = Field(update.averageValueText);
    const std::u16string averagePart = average.empty() ? std::u16string() : u"\tAverage Value: " + average;
    Print(Formatted(u"Channel:\t\t%d\r\nTime:\t\t%s\r\nTagName:\t%s\r\nDescription:\t%s\r\nValue:\t\t%s%s\r\n", channel,
                    FormatRecordTime(update.timeStamp).c_str(), Field(config.tagName).c_str(),
                    Field(config.description).c_str(), ValueText(update, config).c_str(), averagePart.c_str()));
    Print(Formatted(u"Eng.Units:\t%s\r\nLimits:\t\t%s  %s\r\nDelay:\t\t%3.1f%s\r\n", Field(config.units).c_str(),
                    Field(config.limitText1).c_str(), Field(config.limitText2).c_str(), update.delay,
                    DelayUnit(config).c_str()));
    Print(Formatted(u"Status texts:\t%s\t%s\t%s\t%s\r\n", Field(config.stateText1).c_str(),
                    Field(config.stateText2).c_str(), Field(config.stateText3).c_str(),
                    Field(config.stateText4).c_str()));
    // Four hex digits are a minimum width: 0x1F prints as 0x001F, while a larger value is printed
    // in full.
    Print(Formatted(u"Alarm status:\t0x%04X\r\nAcknowledge:\t0x%04X\r\n\r\n", static_cast<uint32_t>(status.alarmStatus),
                    static_cast<uint32_t>(status.acknowledge)));
}

// Reads the same channel from the main and the backup server and prints the pairs next to each
// other for comparison. Both sides must be read completely before any data appears; a failure on
// the main side returns before the backup is asked.
void CDebug::GetChannelRedundant(Arguments& args)
{
    const int32_t channel = ReadInt(args.Next());
    CServerConnection* connection = Connection();
    struct Side {
        _CHANUPDATERECORD update{};
        ChannelStatusAnswer status{};
        _CHANTEXTRECORD config{};
    };
    // The chain stops at the first failing read and may leave the side partly filled, so a side
    // may be used only after true. A missing connection also gives false and is therefore reported
    // as a failure on Server_1.
    const auto read = [&](int32_t selector, Side& side) {
        return connection != nullptr && connection->UpdateChannelData(channel, side.update, selector)
            && connection->GetChannelDataTest(channel, side.status, selector)
            && connection->GetChannelData(_services.UseAltLanguage(), channel, side.config, selector);
    };
    Side main;
    Side back;
    if (!read(kSelectMain, main)) {
        Print(u"Unknown or unavailable channelnumber on Server_1.\r\n\r\n");
        return;
    }
    if (!read(kSelectBackup, back)) {
        Print(u"Unknown or unavailable channelnumber on Server_2.\r\n\r\n");
        return;
    }
    // The main side decides whether averages are printed at all; the backup's text follows after a
    // tab and may be empty.
    const std::u16string mainAverage = Field(main.update.averageValueText);
    const std::u16string averagePart = mainAverage.empty()
        ? std::u16string()
        : Formatted(u"\tAverage Value: %s\t%s", mainAverage.c_str(), Field(back.update.averageValueText).c_str());
    Print(Formatted(u"Channel:\t\t%d\r\nTimeMain:\t%s\t\tTimeBack:\t%s\r\nTagNameMain:\t%s\tTagnameBack:\t%s\r\n"
                    u"DescriptionMain:\t%s\r\nDescriptionBack:\t%s\r\nValueMain:\t%s\tValueBack:\t%s%s\r\n",
                    channel, FormatRecordTime(main.update.timeStamp).c_str(),
                    FormatRecordTime(back.update.timeStamp).c_str(), Field(main.config.tagName).c_str(),
                    Field(back.config.tagName).c_str(), Field(main.config.description).c_str(),
                    Field(back.config.description).c_str(), ValueText(main.update, main.config).c_str(),
                    ValueText(back.update, back.config).c_str(), averagePart.c_str()));
    // Pads the lower text on the right and the upper one on the left to nine characters each, so
    // both servers' limits take the same width unless a text is longer.
    const auto limits = [](const _CHANTEXTRECORD& config) {
        return Formatted(u"%-9s  %9s", Field(config.limitText1).c_str(), Field(config.limitText2).c_str());
    };
    Print(Formatted(u"Eng.UnitsMain:\t%s\tEng.UnitsBack:\t%s\r\nLimitsMain:\t%s\tLimitsBack:\t%s\r\n"
                    u"DelayMain:\t\t%3.1f%s\tDelayBack:\t%3.1f%s\r\n",
                    Field(main.config.units).c_str(), Field(back.config.units).c_str(), limits(main.config).c_str(),
                    limits(back.config).c_str(), main.update.delay, DelayUnit(main.config).c_str(), back.update.delay,
                    DelayUnit(back.config).c_str()));
    Print(Formatted(u"Status textsMain:\t%s\t%s\t%s\t%s\r\n", Field(main.config.stateText1).c_str(),
                    Field(main.config.stateText2).c_str(), Field(main.config.stateText3).c_str(),
                    Field(main.config.stateText4).c_str()));
    Print(Formatted(u"Status textsBack:\t%s\t%s\t%s\t%s\r\n", Field(back.config.stateText1).c_str(),
                    Field(back.config.stateText2).c_str(), Field(back.config.stateText3).c_str(),
                    Field(back.config.stateText4).c_str()));
    Print(Formatted(u"Alarm statusMain:\t0x%04X\tAlarm statusBack:\t0x%04X\r\n"
                    u"AcknowledgeMain:\t0x%04X\tAcknowledgeBack:\t0x%04X\r\n\r\n",
                    static_cast<uint32_t>(main.status.alarmStatus), static_cast<uint32_t>(back.status.alarmStatus),
                    static_cast<uint32_t>(main.status.acknowledge), static_cast<uint32_t>(back.status.acknowledge)));
}

// Picks the report from the first argument, given as the full word or its letter in either case.
// Only the alarm group report reads a further argument; for the others the rest of the line is
// ignored. An empty or unknown topic ends in the syntax error.
void CDebug::Report(Arguments& args)
{
    const std::u16string topic = args.Next();
    const auto is = [&](std::u16string_view longWord, std::u16string_view letter) {
        return SameWord(topic, longWord) || SameWord(topic, letter);
    };
    if (is(u"Alarmgroups", u"A"))
        ReportAlarmGroups(args);
    else if (is(u"Boards", u"B"))
        ReportBoards();
    else if (is(u"Client", u"C"))
        ReportClients(false);
    else if (is(u"DCOM", u"D"))
        ReportClients(true);
    else if (is(u"Lock", u"L"))
        ReportLocking();
    else if (is(u"Memory", u"M"))
        ReportMemory();
    else if (is(u"RemoteData", u"R"))
        ReportRemoteData();
    else if (is(u"Server", u"S")) {
        // Two views of the same servers: first the state each one returns, then whether this
        // client's link to it is up.
        ReportServerStatus();
        ReportLink();
    } else
        Print(u"Syntax Error\r\n\r\n");
}

void CDebug::ReportServerName(int32_t slot) { Print(SlotName(slot)); }

// Fetches the whole group table in one call, even when an argument asks for a single group, and
// then prints either that group or all of them.
void CDebug::ReportAlarmGroups(Arguments& args)
{
    CServerConnection* connection = Connection();
    AlarmGroupTable table{};
    if (connection == nullptr || !connection->GetAlarmGroups(table)) {
        Print(u"Unexpected return.\r\n\r\n");
        return;
    }
    constexpr int32_t kGroups = 256;
    Print(Formatted(u"Number of alarmgroups: %d \r\n\r\n", kGroups));
    const auto counts = [&](int32_t group) { return table.groups[group]; };
    const std::u16string argument = args.Next();
    if (!argument.empty()) {
        // A word without digits reads as 0 and shows group 0; -1 and 256 are both rejected, which
        // keeps the index within the table.
        const int32_t group = ReadInt(argument);
        if (group < 0 || group >= kGroups) {
            Print(u"Error: Index out of bounds.\r\n\r\n");
            return;
        }
        Print(u"Grp.\tNack\tAck\r\n\r\n");
        Print(Formatted(u"%03d:\t%d\t- %d\r\n", group, counts(group).unacknowledged, counts(group).acknowledgedActive));
        Print(u"\r\n\r\n");
        return;
    }
    Print(u"Grp.\tNack\tAck\tGrp.\tNack\tAck\tGrp.\tNack\tAck\tGrp.\tNack\tAck\r\n\r\n");
    std::u16string lines;
    // Four groups share a row, giving 64 rows, the last holding 252 to 255. The access to group +
    // 3 stays in range only because kGroups is a multiple of four.
    for (int32_t group = 0; group < kGroups; group += 4) {
        lines += Formatted(u"%03d:\t%d\t- %d\t%03d:\t%d\t- %d\t%03d:\t%d\t- %d\t%03d:\t%d\t- %d\r\n", group,
                           counts(group).unacknowledged, counts(group).acknowledgedActive, group + 1,
                           counts(group + 1).unacknowledged, counts(group + 1).acknowledgedActive, group + 2,
                           counts(group + 2).unacknowledged, counts(group + 2).acknowledgedActive, group + 3,
                           counts(group + 3).unacknowledged, counts(group + 3).acknowledgedActive);
    }
    Print(lines + u"\r\n\r\n");
}

// Walks the slots from main to local, which relies on their numbers being consecutive, and skips
// those not configured. The callback runs only after a successful read, so reports can use the
// record without checking it. A failing server does not stop the loop.
void CDebug::ReportEachServerHealth(const std::function<void(const SystemHealthRecord&)>& report)
{
    Print(u"\r\n");
    CServerConnection* connection = Connection();
    for (int32_t slot = CServerConnection::kMainSlot; slot <= CServerConnection::kLocalSlot; ++slot) {
        if (!IsConfigured(slot))
            continue;
        // Printed without a line end; either the failure text or the colon below completes the
        // line.
        ReportServerName(slot);
        // Declared inside the loop so that each server starts from a zeroed record and cannot show
        // the previous one's figures.
        SystemHealthRecord health{};
        if (connection == nullptr || !connection->GetSystemHealthStatus(health, slot)) {
            Print(u": Retreival failed.\r\n\r\n");
            continue;
        }
        Print(u":\r\n");
        report(health);
    }
}

// Prints the missing counts as seen by the local and the remote side, then a digit map of the
// units. Fieldbus kind 4 adds the panel counts and two panel rows; the other kinds print neither.
void CDebug::ReportBoards()
{
    ReportEachServerHealth([this](const SystemHealthRecord& health) {
        const bool panels = health.fieldbusKind == 4;
        if (panels) {
            Print(Formatted(u"Loc. report: Jyxunits not present: %d IOBoards not present: %d LOPs not present: %d\r\n",
                            health.local.missingProcessorCount, health.local.missingBoardCount,
                            health.local.missingPanelCount));
            Print(Formatted(u"Rem. report: Jyxunits not present: %d IOBoards not present:  %d LOPs not present: %d\r\n",
                            health.remote.missingProcessorCount, health.remote.missingBoardCount,
                            health.remote.missingPanelCount));
        } else {
            Print(Formatted(u"Loc. report: Jyxunits not present: %d IOBoards not present:  %d\r\n",
                            health.local.missingProcessorCount, health.local.missingBoardCount));
            Print(Formatted(u"Rem. report: Jyxunits not present: %d IOBoards not present:  %d\r\n",
                            health.remote.missingProcessorCount, health.remote.missingBoardCount));
        }
        // The two header rows number the columns 1 to 99; below them come the local and then the
        // remote map, where a 1 marks a missing unit. The 99 bits reach into a fourth word, as bit
        // 98 lies in words[3].
        std::u16string text = Formatted(u"%s JyxunitNr.\r\n", BuildNumberHeader(99).c_str());
        text += Bitmap(health.local.missingProcessors, 99) + u"\r\n" + Bitmap(health.remote.missingProcessors, 99)
            + u" not present\r\n";
        // These 24-digit rows have no header of their own; they line up with the first 24 columns
        // of the one above.
        if (panels) {
            text += Bitmap(health.local.missingPanels, 24) + u"\r\n" + Bitmap(health.remote.missingPanels, 24)
                + u" not present\r\n";
        }
        Print(text);
    });
}

// Serves two topics from one record: the flag selects the time-out count, otherwise the numbers of
// clients and servers are shown. A server that cannot be read gets a "no connection" line and the
// loop goes on.
void CDebug::ReportClients(bool timeouts)
{
    CServerConnection* connection = Connection();
    for (int32_t slot = CServerConnection::kMainSlot; slot <= CServerConnection::kLocalSlot; ++slot) {
        if (!IsConfigured(slot))
            continue;
        ReportServerName(slot);
        JobMessage reports{};
        if (connection == nullptr || !connection->GetJobMessage(reports, slot)) {
            Print(u" status: no connection.\r\n");
            continue;
        }
        if (timeouts) {
            // The fourth count of the record is the DCOM time-outs.
            Print(Formatted(u" Reports: %lu DCOM Timeouts detected.\r\n", static_cast<uint32_t>(reports.carried)));
        } else {
            Print(Formatted(u" Reports: %d Client(s) connected and Server(s): %d SetUpped %d connected.\r\n",
                            reports.clientsConnected, reports.serversSetUp, reports.serversConnected));
        }
    }
    Print(u"\r\n");
}

// Asks once, without a slot, unlike the reports that go through all servers. Remote and local
// locks are counted separately, so both lines appear when both counts are above zero, and "NOT
// Locked" needs both to be zero. A failed read has its own message and is never shown as unlocked.
void CDebug::ReportLocking()
{
    Print(u"\t\tCheck Server Locking status\r\n");
    CServerConnection* connection = Connection();
    LockingStatusRecord status{};
    if (connection == nullptr || !connection->GetLockingStatus(status)) {
        Print(u"\t\t\tOOPs Request not Handled!\r\n");
    } else if (status.remoteLocks == 0 && status.localLocks == 0) {
        Print(u"\t\tServer is NOT Locked!\r\n");
    } else {
        if (status.remoteLocks != 0) {
            Print(Formatted(u"\t\tServer is Remote Locked: %d Times By: '%s'\r\n", status.remoteLocks,
                            Field(status.remoteHolder).c_str()));
        }
        if (status.localLocks != 0) {
            Print(Formatted(u"\t\tServer is Local Locked: %d Times By: '%s'\r\n", status.localLocks,
                            Field(status.localHolder).c_str()));
        }
    }
    Print(u"\r\n\r\n");
}

// Lists the components in table order and then their total. Without a connection or a record it
// returns without printing.
void CDebug::ReportMemory()
{
    CServerConnection* connection = Connection();
    MemoryConsumptionRecord record{};
    if (connection == nullptr || !connection->GetMemoryConsumption(record))
        return;
    // Turns the table's offset into an index, so 104 reads component 26. The cast to unsigned
    // keeps a large component from being taken as negative.
    const auto count = [&](int offset) { return static_cast<uint32_t>(record.components[offset / 4]); };
    const auto line = [&](const char16_t* label, uint64_t bytes) {
        // Components that use nothing are left out. A kb is 1000 bytes here, so 2500 prints as
        // 2.500.
        if (bytes != 0)
            Print(Formatted(u"%s: %9.3f kb \r\n", label, static_cast<double>(bytes) / 1000.0));
    };
    // Summed in 64 bits because several 32-bit components together can exceed what 32 bits hold.
    uint64_t total = 0;
    // Adds every component, also those without a table line, such as offsets 36 and 40, so the
    // total can be higher than the sum of the printed lines.
    for (uint32_t i = 0; i < std::size(record.components); ++i)
        total += static_cast<uint32_t>(record.components[i]);
    for (const MemoryLine& memory : kMemoryLines)
        line(memory.label, count(memory.offset));
    // The separator is part of the label, so it passes through the same zero test: when the total
    // is 0, both the rule and the total are left out.
    line(u"\t\t\t-------------------------\r\nTotal commited\t\t", total);
    Print(u"\r\n\r\n");
}

// Same layout as the board report for 64 units, which fill exactly two words: a 1 under number 33
// is bit 0 of words[1]. The local map comes first, then the remote one.
void CDebug::ReportRemoteData()
{
    ReportEachServerHealth([this](const SystemHealthRecord& health) {
        Print(Formatted(u"Loc. report: RD's Not Healthy: %d Rem. report: RD's Not Healthy: %d\r\n",
                        health.unhealthyLocalRdCount, health.unhealthyRemoteRdCount));
        Print(Formatted(u"%s RD Nr.\r\n", BuildNumberHeader(64).c_str()) + Bitmap(health.unhealthyLocalRdUnits, 64)
              + u"\r\n" + Bitmap(health.unhealthyRemoteRdUnits, 64) + u"\r\n\r\n");
    });
}

// Prints one line for each configured server. States 1 to 4 have their own texts; any other value,
// including the initial 0, reads as pending initialisation.
void CDebug::ReportServerStatus()
{
    CServerConnection* connection = Connection();
    for (int32_t slot = CServerConnection::kMainSlot; slot <= CServerConnection::kLocalSlot; ++slot) {
        if (!IsConfigured(slot))
            continue;
        ReportServerName(slot);
        int32_t state = 0;
        if (connection == nullptr || !connection->GetActiveServer(slot, state, nullptr, nullptr)) {
            Print(u" status: no connection.\r\n");
            continue;
        }
        switch (state) {
        case 1:
            Print(u" status: standby.\r\n");
            break;
        case 2:
            Print(u" status: synchronizing Alarms\r\n");
            break;
        case 3:
            Print(u" status: active.\r\n");
            break;
        case 4:
            Print(u" status: Error Reading Config.mdb\r\n");
            break;
        default:
            Print(u" status: Initialization Pending.\r\n");
            break;
        }
    }
}

// Shows the link as this client sees it, independent of the state the server reports.
void CDebug::ReportLink()
{
    Print(u"Connection of this Client to Server.\r\n");
    Print(u"====================================\r\n");
    CServerConnection* connection = Connection();
    for (int32_t slot = CServerConnection::kMainSlot; slot <= CServerConnection::kLocalSlot; ++slot) {
        if (!IsConfigured(slot))
            continue;
        ReportServerName(slot);
        if (connection != nullptr && connection->IsSlotConnected(slot)) {
            Print(u":\tEthernetlink Ok.\r\n");
            continue;
        }
        Print(u":\tEthernetlink Failure.\r\n");
        // The error text is fetched only for a slot that is down. Without a connection object
        // every configured slot counts as failed and, having no text to show, prints a dash.
        const std::u16string error = connection != nullptr ? connection->GetServerErrorText(slot) : std::u16string();
        Print(error.empty() ? std::u16string(u"Last Error: -\r\n") : u"Last Error: " + error + u"\r\n");
    }
    Print(u"\r\n");
}

// Gathers the block in one string and prints it in a single call. The Spec.Info line is left out
// when there is no special text, which is how the file versions use it.
void CDebug::PrintVersionBlock(std::u16string_view name, std::u16string_view revision, std::u16string_view date,
                               std::u16string_view special)
{
    std::u16string text = u"+ " + std::u16string(name) + u"\r\n";
    text += u"+ Revision : " + std::u16string(revision) + u"\r\n";
    text += u"+ Rev. Date: " + std::u16string(date) + u"\r\n";
    if (!special.empty())
        text += u"+ Spec.Info: " + std::u16string(special) + u"\r\n";
    text += u"+ \r\n";
    Print(text);
}

// Our own program and the IO-server interface built into it carry the
// build's version; a file that is not there has none to show.
void CDebug::PrintFileVersion(const std::string& fileName)
{
    const std::filesystem::path path = _services.BinFolder() / fileName;
    struct stat info {};
    std::u16string date;
    uint64_t version = 0;
    // When the file is not found the block is still printed, with an empty date and version
    // 0.0.0.0.
    if (::stat(path.c_str(), &info) == 0) {
        const std::time_t seconds = info.st_mtime;
        std::tm local{};
        char text[32] = {};
        if (localtime_r(&seconds, &local) != nullptr)
            std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M", &local);
        date = Ascii(text);
        // Only these two names take the build's version; another existing file would show its date
        // with 0.0.0.0.
        if (fileName == _services.ModuleName() || fileName == ShellLifecycle::kProxyStubLibrary)
            version = ComponentVersionCheck::OwnProductVersion();
    }
    // The same four-part number stands twice on the revision line, separated by two blanks.
    const std::u16string quad = VersionQuad(version);
    PrintVersionBlock(Ascii(fileName), quad + u"  " + quad, date, {});
}

// Prints, between two plus lines, the blocks of the program and the interface library from the
// file system, followed by one block for each configured server as answered over the connection.
void CDebug::ShowVersion()
{
    Print(std::u16string(kPlusLine) + u"\r\n");
    Print(u"+ Halvex\r\n");
    Print(u"+ Alarm and monitoring systems\r\n");
    Print(u"+ \r\n");
    Print(u"+ Zentavial operator workstation\r\n");
    PrintFileVersion(_services.ModuleName());
    PrintFileVersion(std::string(ShellLifecycle::kProxyStubLibrary));
    CServerConnection* connection = Connection();
    for (int32_t slot = CServerConnection::kMainSlot; slot <= CServerConnection::kLocalSlot; ++slot) {
        if (!IsConfigured(slot))
            continue;
        // Zero-filled, so a shorter answer ends at a zero, which the conversion to a view below
        // depends on. The short buffers hold 32 characters and the terminator.
        std::array<char16_t, kVersionShortUnits> revision{};
        std::array<char16_t, kVersionShortUnits> date{};
        std::array<char16_t, kVersionLongUnits> special{};
        // A server that does not answer still gets its block, filled with hash signs. As the
        // special text is then not empty, its Spec.Info line appears too.
        if (connection != nullptr && connection->GetVersion(revision.data(), date.data(), special.data(), slot))
            PrintVersionBlock(SlotName(slot), revision.data(), date.data(), special.data());
        else
            PrintVersionBlock(SlotName(slot), u"#####", u"#####", u"#####");
    }
    Print(u"+ " + Ascii(platform::ProgramInfo::LegalCopyright()) + u"\r\n");
    Print(std::u16string(kPlusLine) + u"\r\n\r\n");
}
