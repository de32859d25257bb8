/*
 * Plays the IO server in memory. HandleCall takes a call, applies the delay, forced status or
 * scripted reply set for its position, and otherwise lets Answer pick the handler, which reads or
 * changes the model the Load methods filled. The public methods take _mutex for that model, and
 * the handlers behind Answer expect it held. Time is a simulated clock: MoveClockTo advances the
 * channels, then samples the trend memory, the log storage and the group log. Delays wait on a
 * mutex of their own, so a waiting call does not hold up the others.
 */
#include "ioserver-sim/IoServerSimulator.h"

#include "SystemUtilities/CivilCalendar.h"
#include "SystemUtilities/LinuxTimeZoneSystem.h"
#include "SystemUtilities/TimeZoneRecord.h"
#include "connection/ChannelLineRules.h"
#include "connection/ChannelState.h"
#include "connection/IoStatus.h"
#include "connection/IoWireFormat.h"
#include "connection/PasswordCheck.h"
#include "connection/PasswordScrambler.h"
#include "ioserver-sim/ChannelFile.h"
#include "ioserver-sim/SimulatorText.h"
#include "platform/TimeBases.h"
#include "platform/Utf.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// Command codes, the first value of a ForceCommand call. EasCommand looks at the code before
// ForceCommandOf does, so a code may be handled in one of the two only. A code neither knows is
// answered with OK and changes nothing.
constexpr int32_t kCommandForcedDownload = 4;
constexpr int32_t kCommandAcknowledgeAll = 15;
constexpr int32_t kCommandSetChannel = 18;
constexpr int32_t kCommandGroupLogging = 20;
constexpr int32_t kCommandDisplayLocalTime = 21;
constexpr int32_t kCommandLogging = 27;
constexpr int32_t kCommandReplayRun = 28; // the replay clock runs (1) or stands (0)
constexpr int32_t kCommandReplayMode = 29;
constexpr int32_t kCommandSingleFile = 30;
constexpr int32_t kCommandReplayPause = 31;
// The EAS panel commands: call a cabin (24: all), a cabin on duty or on
// standby, alongside (1) or sailing (0), attended (1) or not (0).
constexpr int32_t kCommandCabinCall = 1;
constexpr int32_t kCommandCabinOnDuty = 13;
constexpr int32_t kCommandCabinStandby = 14;
constexpr int32_t kCommandAcceptUnattended = 16;
constexpr int32_t kCommandSetAttended = 17;
// Cabins are numbered 0 to 23 and have a bit each. The value 24 itself stands for all cabins in a
// cabin call. The standby mask keeps its cabin bits from bit 8 on, so 24 is also the most that
// fits into its 32 bits.
constexpr int32_t kCabinCount = 24;
// Record bytes 169, 171 and 174 as offsets into its flags (from byte 167).
constexpr std::size_t kAttendedFlag = 2;
constexpr std::size_t kHarbourModeFlag = 4;
constexpr std::size_t kAlongsideFlag = 7;
// Server states that ServerAction sets. SetServerActive and SetServerState store whatever number
// they are given, so the state is not limited to these two.
constexpr int32_t kRoleActive = 3;
constexpr int32_t kRoleStandby = 1;
// _AuthenticateUser: the user and password are right but the account has run out.
constexpr int32_t kExpiredAccount = 2;
// The status bits that make an alarm for the lists, the counts and the print requests. A sensor
// failure is not among them; it has its own list page and its own test.
constexpr uint16_t kAlarmBits = kChannelStatusLimit1 | kChannelStatusLimit2 | kChannelStatusAlarm20;
// First kinds of the four list pages. A page covers four kinds in a row, so 13 to 16 are last
// alarms, 17 to 20 sensor failures, 21 to 24 the channels without alarms and 25 to 28 those
// without sensor failures. AlarmItems folds a kind to the first of its page.
constexpr int32_t kListLastAlarms = 13;
constexpr int32_t kListSensorFails = 17;
constexpr int32_t kListWithoutAlarms = 21;
constexpr int32_t kListWithoutSensorFails = 25;
constexpr int32_t kListKindsPerPage = 4;
// The alarm pages of the channels the server holds back.
constexpr int32_t kListInhibited = 8;
constexpr int32_t kListActiveInhibited = 9;
constexpr int32_t kListSkipped = 10;
constexpr int32_t kListUnavailable = 11;
// The status of lookups that find nothing, such as a page, path, button, pick template or EAS
// panel that the configuration does not have.
constexpr int32_t kUnknownStatus = 2;
constexpr int32_t kLogChartSource = 0;
// Channel values in a log chart answer go out in thousandths: a logged 12.5 is sent as 12500.
// Symbol values are sent without the factor.
constexpr double kLogChartChannelScale = 1000.0;
// Values the log storage keeps over all channels and symbols.
constexpr std::size_t kLogStorageValueBudget = 2'000'000;
// Channels of a group that get a column in the group log. Members after the twelfth are left out,
// both when days are filled in and while logging goes on.
constexpr int32_t kGroupLogColumns = 12;
constexpr int64_t kMsPerDay = 86400000;

// Milliseconds since 1970 of the fields as they stand, with no time zone applied. A year of 0 or a
// month outside 1 to 12 gives 0, the mark for no date. Hours, minutes and seconds are just added
// up: day 1 after the epoch at 00:00:01.500 gives 86401500.
int64_t MsOf(const IoSystemTime& time)
{
    if (time.year == 0 || time.month < 1 || time.month > 12)
        return 0;
    return (DaysFromCivil(time.year, time.month, time.day) * 86400 + time.hour * 3600 + time.minute * 60 + time.second)
        * 1000
        + time.milliseconds;
}

// An inhibited channel is not in alarm whatever its limit bits say. It shows on the inhibit pages
// instead, which OnHeldBackPage decides.
bool InAlarm(uint16_t status) { return (status & kAlarmBits) != 0 && (status & kChannelStatusInhibited) == 0; }

// Whether a channel of this status belongs on the inhibit, active inhibit,
// skip or unavailable page; nothing for the other list kinds.
std::optional<bool> OnHeldBackPage(int32_t listKind, uint16_t status)
{
    // Wider than the bits InAlarm tests: on the active inhibit page kChannelStatusAlarm10 counts
    // as raised as well.
    constexpr uint16_t kRaisedBits = kAlarmBits | kChannelStatusAlarm10;
    switch (listKind) {
    case kListInhibited:
        return (status & kChannelStatusInhibited) != 0;
    case kListActiveInhibited:
        return (status & kChannelStatusInhibited) != 0 && (status & kRaisedBits) != 0;
    case kListSkipped:
        return (status & kChannelStatusSkipped) != 0;
    case kListUnavailable:
        return (status & kChannelStatusNotAvailable) != 0;
    default:
        // No value differs from false here. It sends AlarmItems on to its other pages, while false
        // drops the channel from the list.
        return std::nullopt;
    }
}

// Six significant digits in the general form, so 12.5 stays "12.5" and 1234567 becomes
// "1.23457e+06". std::to_chars does not follow the process locale, which keeps the decimal point a
// point. The result is plain ASCII and can be widened character by character.
std::u16string NumberText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    return std::u16string(buffer, result.ptr);
}

// Rounds down, also before 1970, where integer division rounds towards zero: -1500 ms gives -1
// from the division and -2 after the correction.
int64_t FloorSecondsOfMs(int64_t ms) { return ms / 1000 - (ms % 1000 < 0 ? 1 : 0); }

// The server's wall clock: the reading of a moment in its own zone (the
// process's), milliseconds kept. Its trend logs and rows carry such readings.
int64_t LocalReadingMs(int64_t ms)
{
    const int64_t seconds = FloorSecondsOfMs(ms);
    const std::chrono::local_seconds reading
        = platform::LocalReading(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
    // The milliseconds added back lie between 0 and 999 because the seconds were rounded down: for
    // -1500 ms the seconds are -2 and the rest is 500.
    return reading.time_since_epoch().count() * 1000 + (ms - seconds * 1000);
}

IoSystemTime IoSystemTimeOf(const SystemTime& civil)
{
    return IoSystemTime{civil.year, civil.month,  civil.dayOfWeek, civil.day,
                        civil.hour, civil.minute, civil.second,    civil.milliseconds};
}

// Splits the number into calendar fields without a zone of its own. Given the clock it yields UTC
// fields; given a result of LocalReadingMs it yields those of the wall clock.
IoSystemTime SystemTimeOf(int64_t ms) { return IoSystemTimeOf(CivilFromMs(ms)); }

// "YYYYMMDD" of the server's wall clock, by which the group log's files are
// named.
std::string GroupLogDateText(int64_t ms)
{
    const SystemTime date = CivilFromMs(LocalReadingMs(ms));
    char text[16];
    // The zero padding gives texts of one length whose alphabetical order is the order of the
    // dates. DropGroupLogDaysAhead relies on this when it compares them as strings.
    std::snprintf(text, sizeof text, "%04u%02u%02u", date.year, date.month, date.day);
    return text;
}

// A SYSTEMTIME of the server's wall clock.
IoSystemTime LocalSystemTimeOf(int64_t ms) { return SystemTimeOf(LocalReadingMs(ms)); }

// The calendar fields the server writes its texts in: those of its display,
// its own zone's while it shows local time, else UTC's.
SystemTime ShownFieldsOf(int64_t ms, bool localDisplay) { return CivilFromMs(localDisplay ? LocalReadingMs(ms) : ms); }

// The moments a SYSTEMTIME of the server's wall clock names, earliest first:
// two in the hour the clock shows twice. A time that is no date names 0; one
// the clock skipped, the moment after the change.
std::vector<int64_t> MomentsOfLocal(const IoSystemTime& time)
{
    const int64_t reading = MsOf(time);
    // LogStorage reads an end of 0 as no upper bound, so a request with an empty end time gets the
    // rows up to the newest.
    if (reading == 0)
        return {0};
    const int64_t seconds = FloorSecondsOfMs(reading);
    const std::chrono::local_seconds local{std::chrono::seconds{seconds}};
    std::vector<std::chrono::sys_seconds> moments = platform::LocalMoments(local);
    // A reading inside the hour a clock change skips names no moment at all. Filling one in keeps
    // the result from being empty, which the callers need, as they take front and back without
    // asking.
    if (moments.empty())
        moments.push_back(platform::LocalMomentAfter(local, std::nullopt));
    std::vector<int64_t> ms;
    // The zone lookup works in whole seconds, so the milliseconds of the reading are put back onto
    // each moment found.
    for (const std::chrono::sys_seconds moment : moments)
        ms.push_back(moment.time_since_epoch().count() * 1000 + (reading - seconds * 1000));
    return ms;
}

// Gives each call a defined answer before its handler runs. Many handlers return early or skip an
// entry they cannot fill, and what they leave alone then reads as zero, not as what the caller's
// memory held before. Parameters of another direction are passed over, since the handler still has
// to read them.
void ZeroOutputs(const IoCallArgs& args)
{
    for (int32_t i = 0; i < args.Method().paramCount; ++i) {
        if (args.Param(i).direction != IoParamDirection::Out || args.Pointer(i) == nullptr)
            continue;
        const int64_t size = IoWireFormat::ParamSize(args, i);
        if (size > 0)
            std::memset(args.Pointer(i), 0, static_cast<size_t>(size));
    }
}

// Writes an answer if the client gave a place for it; a null pointer means the value is not
// wanted. The type of the value decides how many bytes are written, which is why callers spell out
// int32_t{0} or uint8_t{1} where a bare literal might have another size.
template <class T>
void Store(const IoCallArgs& args, int32_t index, const T& value)
{
    if (args.Pointer(index) != nullptr)
        std::memcpy(args.Pointer(index), &value, sizeof(T));
}

// A list call's entries, one a map item in key order, at most capacity of
// them; the count filled.
template <class Entry, class Map, class FillEntry>
int32_t ListEntries(const Map& items, Entry* entries, int32_t capacity, const FillEntry& fill)
{
    int32_t count = 0;
    for (const auto& [key, item] : items) {
        // A null block gives a count of 0. Items past the capacity are dropped, and the count
        // returned is that of the entries written, not of the items there are.
        if (count >= capacity || entries == nullptr)
            break;
        fill(key, item, entries[count++]);
    }
    return count;
}

// The printer list: an alarm printer, an office printer not offered for
// pages or buffer clearing, and a flagged printer without a name.
PrintersBlock SimulatedPrinters()
{
    struct Printer {
        std::u16string_view name;
        uint32_t number;
        uint32_t flag;
    };
    constexpr Printer kPrinters[] = {{u"Alarm Printer", 1, 1}, {u"Office Printer", 2, 0}, {u"", 3, 1}};
    constexpr std::size_t kRecordBytes = 520;
    constexpr std::size_t kNumberOffset = 512;
    constexpr std::size_t kFlagOffset = 516;
    PrintersBlock block{};
    std::size_t record = 0;
    for (const Printer& printer : kPrinters) {
        // Records follow each other without a gap: the third printer starts at byte 1040, with its
        // number at 1552 and its flag at 1556.
        uint8_t* at = block.data + record++ * kRecordBytes;
        // The name is copied without a terminator. The block was zeroed when it was made, so the
        // units after the name are zero already, and the printer with no name keeps an empty
        // field.
        std::memcpy(at, printer.name.data(), printer.name.size() * sizeof(char16_t));
        std::memcpy(at + kNumberOffset, &printer.number, sizeof printer.number);
        std::memcpy(at + kFlagOffset, &printer.flag, sizeof printer.flag);
    }
    return block;
}

} // namespace

IoServerSimulator::IoServerSimulator() = default;

// Wakes calls that still sit out a delay, so that they need not use up their time. It does not
// wait for them to return; whoever owns the simulator has to end the calls first.
IoServerSimulator::~IoServerSimulator() { ReleaseDelays(); }

bool IoServerSimulator::LoadChannelFile(const std::filesystem::path& path, std::string& error)
{
    // The file is read into a setup of its own and without the lock. A file with an error
    // therefore leaves the running model as it was, and calls are answered while the reading goes
    // on.
    SimulatorSetup setup;
    if (!ChannelFile::Load(path, setup, error))
        return false;
    LoadSetup(std::move(setup));
    return true;
}

bool IoServerSimulator::LoadChannelText(std::string_view text, std::string& error)
{
    SimulatorSetup setup;
    if (!ChannelFile::Parse(text, setup, error))
        return false;
    LoadSetup(std::move(setup));
    return true;
}

// Replaces the channel model and starts its history anew. The channels begin at the present clock,
// not at zero. Both logs must go together with _logTimesMs, since their values are matched to the
// times by position. Clients, symbols, variables and locks are not touched.
void IoServerSimulator::LoadSetup(SimulatorSetup setup)
{
    std::lock_guard lock(_mutex);
    _setup = std::move(setup);
    _channels.clear();
    for (const auto& [number, config] : _setup.channels)
        _channels.emplace(number, SimulatedChannel(config, _clockMs));
    _trends.clear();
    _logTimesMs.clear();
    _channelLog.clear();
    _symbolLog.clear();
    _lastTrendMs = 0;
    // Takes the first sample at once, so that a trend read right after loading finds a row for
    // each group. The emptied _trends lets it pass the step check.
    RecordTrends();
}

bool IoServerSimulator::LoadConfigurationFile(const std::filesystem::path& path, std::string& error)
{
    SimulatedConfiguration configuration;
    if (!ConfigurationFile::Load(path, configuration, error))
        return false;
    // The configuration and the state derived from it change under one lock. No call can see the
    // new pages together with the replay state of the old configuration.
    std::lock_guard lock(_mutex);
    _configuration = std::move(configuration);
    ApplyConfiguration();
    return true;
}

bool IoServerSimulator::LoadConfigurationText(std::string_view text, std::string& error)
{
    SimulatedConfiguration configuration;
    if (!ConfigurationFile::Parse(text, configuration, error))
        return false;
    std::lock_guard lock(_mutex);
    _configuration = std::move(configuration);
    ApplyConfiguration();
    return true;
}

// Overrides one folder of the loaded configuration; the next configuration loaded replaces it
// again. Changing path 8 also decides whether a replay file counts as loaded, because
// LoadedReplayFile compares its folder with that path.
void IoServerSimulator::SetServerPath(int32_t pathNumber, std::u16string folder)
{
    std::lock_guard lock(_mutex);
    _configuration.paths[pathNumber] = std::move(folder);
}

void IoServerSimulator::SetSaveChangesStatus(const SaveChangesStatus& status)
{
    std::lock_guard lock(_mutex);
    _saveChanges = status;
}

// Raises or clears the two flags that LastAlarms reports. A client clears one by acknowledging the
// channel that belongs to it, kFirstDeadManChannel or kSecondDeadManChannel.
void IoServerSimulator::SetKubDeadManFlags(bool first, bool second)
{
    std::lock_guard lock(_mutex);
    _firstDeadMan = first;
    _secondDeadMan = second;
}

std::pair<bool, bool> IoServerSimulator::KubDeadManFlags() const
{
    std::lock_guard lock(_mutex);
    return {_firstDeadMan, _secondDeadMan};
}

std::vector<std::array<int32_t, 11>> IoServerSimulator::PrintRequests() const
{
    std::lock_guard lock(_mutex);
    return _printRequests;
}

// Returns the entries as the clients sent them, oldest first. The time kept beside each entry is
// left out; it shows only in the answer of ReadOperatorLog.
std::vector<OperatorLogEntry> IoServerSimulator::OperatorLog() const
{
    std::lock_guard lock(_mutex);
    std::vector<OperatorLogEntry> entries;
    for (const KeptLogEntry& kept : _operatorLog)
        entries.push_back(kept.entry);
    return entries;
}

int64_t IoServerSimulator::ClockMs() const
{
    std::lock_guard lock(_mutex);
    return _clockMs;
}

// Leaves the clock offset alone. If the clock also follows the PC, the next FollowPcClockMs puts
// it back to the PC's time plus that offset.
void IoServerSimulator::SetClockMs(int64_t nowMs)
{
    std::lock_guard lock(_mutex);
    MoveClockTo(nowMs);
}

void IoServerSimulator::AdvanceClockMs(int64_t deltaMs)
{
    std::lock_guard lock(_mutex);
    MoveClockTo(_clockMs + deltaMs);
}

void IoServerSimulator::FollowPcClockMs(int64_t pcMs)
{
    std::lock_guard lock(_mutex);
    MoveClockTo(pcMs + _clockOffsetMs);
}

// Moves the clock by the difference at once instead of waiting for the next FollowPcClockMs. Going
// from an offset of 1000 to 4000 steps the clock 3000 ms ahead, which is also where the PC's time
// plus the new offset will put it.
void IoServerSimulator::SetClockOffsetMs(int64_t offsetMs)
{
    std::lock_guard lock(_mutex);
    const int64_t stepMs = offsetMs - _clockOffsetMs;
    _clockOffsetMs = offsetMs;
    MoveClockTo(_clockMs + stepMs);
}

int64_t IoServerSimulator::ClockOffsetMs() const
{
    std::lock_guard lock(_mutex);
    return _clockOffsetMs;
}

// The one way the clock changes, with _mutex held by the caller. The channels are advanced even if
// no client asks for them, so that alarms rise and are dated in time. The clock may also go back;
// the two recording methods deal with that themselves.
void IoServerSimulator::MoveClockTo(int64_t nowMs)
{
    _clockMs = nowMs;
    for (auto& [number, channel] : _channels)
        channel.Advance(_clockMs);
    RecordTrends();
    RecordGroupLog();
}

// Clients write the same field through SetServerActive and ForceServerAction, so whichever comes
// last decides.
void IoServerSimulator::SetServerState(int32_t state)
{
    std::lock_guard lock(_mutex);
    _setup.serverState = state;
}

int32_t IoServerSimulator::ServerState() const
{
    std::lock_guard lock(_mutex);
    return _setup.serverState;
}

// Both words are handed to the client unread, as flag8 and flag16 of the health record.
void IoServerSimulator::SetHealthWords(int32_t word8, int32_t word16)
{
    std::lock_guard lock(_mutex);
    _setup.healthWord8 = word8;
    _setup.healthWord16 = word16;
}

void IoServerSimulator::SetServerIdentity(char16_t designation, int32_t number)
{
    std::lock_guard lock(_mutex);
    _setup.designation = designation;
    _setup.serverNumber = number;
}

void IoServerSimulator::SetConfigLastChange(std::u16string_view timeStamp, int32_t counter)
{
    std::lock_guard lock(_mutex);
    _setup.configLastChange = timeStamp;
    _setup.configCounter = counter;
}

std::vector<std::u16string> IoServerSimulator::RegisteredClients() const
{
    std::lock_guard lock(_mutex);
    return {_clients.begin(), _clients.end()};
}

bool IoServerSimulator::SetChannelStatusBits(int32_t channelNumber, uint16_t bits)
{
    std::lock_guard lock(_mutex);
    SimulatedChannel* channel = FindChannel(channelNumber);
    if (channel == nullptr)
        return false;
    // Passes the clock along so that the channel can date the change by simulated time instead of
    // the PC's.
    channel->SetForcedStatus(bits, _clockMs);
    return true;
}

bool IoServerSimulator::SetChannelValue(int32_t channelNumber, double value)
{
    std::lock_guard lock(_mutex);
    SimulatedChannel* channel = FindChannel(channelNumber);
    if (channel == nullptr)
        return false;
    channel->SetValue(value, _clockMs);
    return true;
}

// The channel's own live record. Unlike UpdateRecordOf it does not lay a replayed value over it,
// and an unknown channel gives no record instead of one marked as not available.
std::optional<_CHANUPDATERECORD> IoServerSimulator::ChannelRecord(int32_t channelNumber)
{
    std::lock_guard lock(_mutex);
    SimulatedChannel* channel = FindChannel(channelNumber);
    if (channel == nullptr)
        return std::nullopt;
    return channel->UpdateRecord();
}

// The delay holds for each later call of the position until another is set; 0 or less turns it
// off. A call that has already read its delay keeps the old one.
void IoServerSimulator::SetMethodDelayMs(int32_t position, int64_t delayMs)
{
    std::lock_guard lock(_mutex);
    _delaysMs[position] = delayMs;
}

// Counts a generation on instead of setting a flag. Calls that took an earlier number stop
// waiting, while calls that come later wait their full delay without anything having to be reset.
void IoServerSimulator::ReleaseDelays()
{
    {
        std::lock_guard lock(_delayMutex);
        ++_delayGeneration;
    }
    _delayReleased.notify_all();
}

void IoServerSimulator::SetForcedStatus(int32_t position, int32_t status, ForcedMode mode)
{
    std::lock_guard lock(_mutex);
    _forcedStatus[position] = {status, mode};
    // Drops a count left by SetForcedStatusAfter, so the status applies from the very next call.
    _callsBeforeForced.erase(position);
}

void IoServerSimulator::SetForcedStatusAfter(int32_t position, int32_t status, int32_t passingCalls, ForcedMode mode)
{
    std::lock_guard lock(_mutex);
    _forcedStatus[position] = {status, mode};
    // With 2 passing calls the first and second are answered normally, and the third and those
    // after it get the forced status until ClearForcedStatus. A negative number counts as 0.
    _callsBeforeForced[position] = std::max(0, passingCalls);
}

void IoServerSimulator::ClearForcedStatus(int32_t position)
{
    std::lock_guard lock(_mutex);
    _forcedStatus.erase(position);
    _callsBeforeForced.erase(position);
}

// The bytes take the place of the handler, so a scripted call does not change the model. They must
// fit the method's out parameters: if ApplyOutBlocks refuses them, HandleCall answers with a
// failure.
void IoServerSimulator::SetScriptedReply(int32_t position, std::vector<uint8_t> outBlocks)
{
    std::lock_guard lock(_mutex);
    _scriptedReplies[position] = std::move(outBlocks);
}

void IoServerSimulator::ClearScriptedReply(int32_t position)
{
    std::lock_guard lock(_mutex);
    _scriptedReplies.erase(position);
}

// Caps the number of entries in the answers that go through AnswerCount, to make a server that
// returns fewer than asked. No value lifts the cap.
void IoServerSimulator::SetAnswerLimit(std::optional<int32_t> limit)
{
    std::lock_guard lock(_mutex);
    _answerLimit = limit;
}

// Affects only the way back over the transport. HandleCall does not look at the set, so the server
// carries the call out in full.
void IoServerSimulator::SetCutShort(int32_t position, bool on)
{
    std::lock_guard lock(_mutex);
    if (on)
        _cutShort.insert(position);
    else
        _cutShort.erase(position);
}

bool IoServerSimulator::IsCutShort(int32_t position) const
{
    std::lock_guard lock(_mutex);
    return _cutShort.contains(position);
}

void IoServerSimulator::SetRefuseConnections(bool refuse)
{
    std::lock_guard lock(_mutex);
    _refuseConnections = refuse;
}

void IoServerSimulator::DropConnections()
{
    std::lock_guard lock(_mutex);
    // Ids are handed out in rising order, and those from _firstOpenConnectionId up to the next id
    // are open. Moving the lower end to the next id closes them together: with 4 as the next id, 1
    // to 3 are closed and 4 will be open.
    _firstOpenConnectionId = _nextConnectionId;
}

bool IoServerSimulator::OpenConnection(uint64_t& connectionId)
{
    std::lock_guard lock(_mutex);
    // Refusing concerns new connections alone; those already open go on until DropConnections.
    if (_refuseConnections)
        return false;
    connectionId = _nextConnectionId++;
    return true;
}

bool IoServerSimulator::IsConnectionOpen(uint64_t connectionId) const
{
    std::lock_guard lock(_mutex);
    return connectionId >= _firstOpenConnectionId && connectionId < _nextConnectionId;
}

std::vector<IoServerSimulator::LoggedCall> IoServerSimulator::CallLog() const
{
    std::lock_guard lock(_mutex);
    return std::vector<LoggedCall>(_log.begin(), _log.end());
}

void IoServerSimulator::ClearCallLog()
{
    std::lock_guard lock(_mutex);
    _log.clear();
}

// Trims the oldest calls when the limit shrinks. A limit of 0 empties the log and turns logging
// off, since HandleCall then skips it.
void IoServerSimulator::SetCallLogLimit(std::size_t maxCalls)
{
    std::lock_guard lock(_mutex);
    _callLogLimit = maxCalls;
    while (_log.size() > _callLogLimit)
        _log.pop_front();
}

uint64_t IoServerSimulator::DelayGeneration()
{
    std::lock_guard lock(_delayMutex);
    return _delayGeneration;
}

void IoServerSimulator::WaitDelay(int64_t delayMs, uint64_t generation)
{
    if (delayMs <= 0)
        return;
    std::unique_lock lock(_delayMutex);
    // The condition is tested before the wait starts and after each wake-up. A release between
    // taking the generation and getting here is therefore not missed, and a wake-up without a
    // release does not end the delay early.
    _delayReleased.wait_for(lock, std::chrono::milliseconds(delayMs), [&] { return _delayGeneration != generation; });
}

int32_t IoServerSimulator::HandleCall(const IoCallArgs& args)
{
    const int32_t position = args.Method().position;
    std::vector<uint8_t> request;
    // Done before anything is cleared, so the log holds the request just as the client sent it.
    const int32_t marshalled = IoWireFormat::MarshalRequest(args, request);
    // The password bytes are blanked in the copy kept for the log; the arguments the handler reads
    // stay as they are. The size check keeps the fill inside a request that is shorter than the
    // credentials.
    if (position == IoPosition::AuthenticateUser && request.size() >= sizeof(UserCredentials))
        std::fill_n(request.begin() + offsetof(UserCredentials, password), sizeof(UserCredentials::password), 0);
    // Taken before the call is logged: a release that follows the logging
    // must free the call even if it comes before the wait starts.
    const uint64_t generation = DelayGeneration();
    int64_t delayMs = 0;
    {
        // Held for logging and looking up the delay, then let go before the wait, so that other
        // calls and the test itself can go on while this one sleeps.
        std::lock_guard lock(_mutex);
        if (_callLogLimit > 0) {
            if (_log.size() >= _callLogLimit)
                _log.pop_front();
            _log.push_back({position, std::move(request)});
        }
        if (auto found = _delaysMs.find(position); found != _delaysMs.end())
            delayMs = found->second;
    }
    // Such a call is in the log but goes no further: no delay, no outputs cleared and no use of a
    // forced status.
    if (marshalled != kIoStatusOk)
        return marshalled;
    WaitDelay(delayMs, generation);
    ZeroOutputs(args);

    std::lock_guard lock(_mutex);
    std::optional<ForcedStatus> forced;
    // The count of passing calls is used up here, after the delay. It belongs to the position, not
    // to a client, so calls of different clients count together.
    if (auto found = _forcedStatus.find(position); found != _forcedStatus.end()) {
        auto passing = _callsBeforeForced.find(position);
        if (passing != _callsBeforeForced.end() && passing->second > 0)
            --passing->second;
        else
            forced = found->second;
    }
    // A refused call must leave the server as it was: a test that forces
    // a write to fail sees whether the client writes it again.
    if (forced && forced->mode == ForcedMode::Refused && forced->status != kIoStatusOk)
        return forced->status;
    // Reached as well with a forced status of another mode: the call is carried out, outputs and
    // changes included, and just its status is replaced at the end. A refusal with an OK status
    // also runs the call.
    int32_t status = kIoStatusOk;
    if (auto scripted = _scriptedReplies.find(position); scripted != _scriptedReplies.end())
        status = IoWireFormat::ApplyOutBlocks(args, scripted->second) ? kIoStatusOk : kIoStatusFail;
    else
        status = Answer(args);
    return forced ? forced->status : status;
}

// Brings the channel up to the clock before handing it out, so callers see its present state. Null
// for an unknown number. The pointer leads into _channels and is good until LoadSetup clears that.
SimulatedChannel* IoServerSimulator::FindChannel(int32_t channelNumber)
{
    auto found = _channels.find(channelNumber);
    if (found == _channels.end())
        return nullptr;
    found->second.Advance(_clockMs);
    return &found->second;
}

_CHANUPDATERECORD IoServerSimulator::UpdateRecordOf(int32_t channelNumber)
{
    if (SimulatedChannel* channel = FindChannel(channelNumber)) {
        _CHANUPDATERECORD record = channel->UpdateRecord();
        // Lays the value of a running replay over the record. The block, group and single updates,
        // the trends and the group log all read through here and so show the replay too.
        ReplayedValue(channelNumber, record);
        return record;
    }
    _CHANUPDATERECORD record{};
    // An unknown channel still gets a record, marked as not available and stamped with the clock.
    // The stamp is unsigned, so a clock before 1970 is taken as 0.
    record.status = kChannelStatusNotAvailable;
    record.timeStamp = static_cast<uint64_t>(std::max<int64_t>(0, _clockMs));
    return record;
}

_CHANTEXTRECORD IoServerSimulator::ConfigurationOf(int32_t channelNumber)
{
    SimulatedChannel* channel = FindChannel(channelNumber);
    if (channel == nullptr)
        return _CHANTEXTRECORD{};
    // A copy: the dynamic text below changes the answer and leaves the configuration in the setup
    // as it was loaded.
    _CHANTEXTRECORD record = channel->Config().configuration;
    // A dynamic text set from a page is the channel's description from then
    // on, which the pages' dynamic texts show.
    if (const auto dynamic = _dynamicTexts.find(channelNumber); dynamic != _dynamicTexts.end())
        SimulatorText::CopyToBlock(dynamic->second, record.description);
    return record;
}

// Turns a wanted count into the count to answer. 12 wanted under a limit of 5 gives 5; a negative
// number on either side counts as 0. Callers still have to keep the wanted count within the block
// and the list they read.
int32_t IoServerSimulator::AnswerCount(int64_t wanted) const
{
    int64_t count = std::max<int64_t>(0, wanted);
    if (_answerLimit)
        count = std::min<int64_t>(count, std::max(0, *_answerLimit));
    return static_cast<int32_t>(count);
}

void IoServerSimulator::Acknowledge(int32_t channelNumber, uint16_t mask)
{
    if (SimulatedChannel* channel = FindChannel(channelNumber))
        channel->Acknowledge(mask);
}

// Chooses the handler by the method's position. It runs with _mutex held and the outputs already
// zeroed, which the handlers build on: where they store nothing, the client reads 0 or an empty
// text.
int32_t IoServerSimulator::Answer(const IoCallArgs& args)
{
    switch (args.Method().position) {
    case IoPosition::AcknowledgeBlChnn: {
        const auto count = args.Value<int32_t>(0);
        const auto* channels = args.Block<const int32_t>(1);
        const auto* masks = args.Block<const uint16_t>(2);
        // Channels and masks pair up by index. An unknown channel is passed over and the rest are
        // still acknowledged.
        for (int32_t i = 0; i < count; ++i)
            Acknowledge(channels[i], masks[i]);
        return kIoStatusOk;
    }
    case IoPosition::AcknowledgeChannel:
        // The dead-man flags are kept apart from the channels, so they clear even when the channel
        // file has no channel of that number.
        if (args.Value<int32_t>(0) == kFirstDeadManChannel)
            _firstDeadMan = false;
        else if (args.Value<int32_t>(0) == kSecondDeadManChannel)
            _secondDeadMan = false;
        Acknowledge(args.Value<int32_t>(0), args.Value<uint16_t>(1));
        return kIoStatusOk;
    case IoPosition::PrintPages:
        return PrintRequest(args);
    case IoPosition::CheckServer:
        Store(args, 0, _setup.serverState);
        return kIoStatusOk;
    case IoPosition::RegisterClient:
        // Reads the name with the same limit of 40 units as the disconnection below; with
        // different limits a long name could not be found again.
        _clients.insert(std::u16string(SimulatorText::FromBlock(args.Block<const char16_t>(0), 40)));
        return kIoStatusOk;
    case IoPosition::DisconnectClient: {
        auto found = _clients.find(std::u16string(SimulatorText::FromBlock(args.Block<const char16_t>(0), 40)));
        // Erases the one entry found, and a client that was not registered is answered with OK as
        // well.
        if (found != _clients.end())
            _clients.erase(found);
        return kIoStatusOk;
    }
    case IoPosition::ForceCommand:
        return ForceCommandOf(args);
    case IoPosition::GetActiveServer:
        Store(args, 0, _setup.serverState);
        Store(args, 1, _setup.designation);
        Store(args, 2, _setup.serverNumber);
        return kIoStatusOk;
    case IoPosition::GetBlockChannelData:
        return ConfigurationBlock(args);
    case IoPosition::GetChannelTextValue:
        return ChannelTexts(args);
    case IoPosition::GetChannelByTagName:
        return ChannelsByTag(args);
    case IoPosition::GetChannelData:
        Store(args, 2, ConfigurationOf(args.Value<int32_t>(1)));
        return kIoStatusOk;
    case IoPosition::GetChannelDataTest: {
        // Takes the same record as UpdateChannelData and passes on three of its fields, so both
        // calls agree on a channel, replay included.
        const _CHANUPDATERECORD record = UpdateRecordOf(args.Value<int32_t>(0));
        ChannelStatusAnswer answer{};
        answer.value = record.value;
        answer.alarmStatus = record.status;
        answer.acknowledge = record.acknowledge;
        Store(args, 1, answer);
        return kIoStatusOk;
    }
    case IoPosition::GetConfigLastChange:
        if (auto* text = args.Block<char16_t>(0))
            SimulatorText::CopyToBlock(_setup.configLastChange, text, 30);
        Store(args, 1, _setup.configCounter);
        return kIoStatusOk;
    case IoPosition::GetGroupData:
        return GroupConfiguration(args);
    case IoPosition::GetGroupLayout:
        return GroupLayout(args);
    case IoPosition::GetPasswords:
        return Passwords(args);
    case IoPosition::GetSystemHealthStatus:
        return Health(args);
    case IoPosition::SetChannelData:
        return WriteChannel(args);
    case IoPosition::SetServerActive:
        _setup.serverState = args.Value<int32_t>(0);
        return kIoStatusOk;
    case IoPosition::TimeSync:
        return TimeSyncOf(args);
    case IoPosition::UpdateBlockChannelData:
        return UpdateBlock(args);
    case IoPosition::UpdateChannelData:
        Store(args, 1, UpdateRecordOf(args.Value<int32_t>(0)));
        return kIoStatusOk;
    case IoPosition::UpdateGroupData:
        return UpdateGroup(args);
    case IoPosition::AuthenticateUser:
        return Authenticate(args);
    case IoPosition::CountAlarms:
        return CountAlarmsOf(args);
    case IoPosition::GetAlarmGroups:
        return AlarmGroupsOf(args);
    case IoPosition::GetLastAlarms:
        return LastAlarms(args);
    case IoPosition::GetAlarmXXXList:
        return AlarmList(args, false);
    case IoPosition::GetAlarmXXXListCG:
        return AlarmList(args, true);
    case IoPosition::GetSummaryList:
        return SummaryList(args, false);
    case IoPosition::GetSummaryListDetails:
        return SummaryList(args, true);
    case IoPosition::FillSummaryRecords:
        return FillSummaries(args);
    case IoPosition::StopHorn: {
        const auto request = args.Value<HornRequest>(0);
        // Keeps the cluster's name; GetClusterStopHornOff answers 1 for a name found here. The
        // alarms themselves are not acknowledged by stopping the horn.
        _hornStoppedClusters.insert(
            std::u16string(SimulatorText::FromBlock(request.clusterName, std::size(request.clusterName))));
        for (auto& [number, channel] : _channels)
            channel.Advance(_clockMs);
        return kIoStatusOk;
    }
    case IoPosition::GetClusterStopHornOff: {
        const std::u16string name(SimulatorText::FromBlock(args.Block<const char16_t>(0), 30));
        Store(args, 1, int32_t{_hornStoppedClusters.count(name) != 0 ? 1 : 0});
        return kIoStatusOk;
    }
    case IoPosition::ForceServerAction:
        return ServerAction(args.Value<int32_t>(0));
    case IoPosition::SetChannelSkip:
        return SkipChannel(args);
    case IoPosition::SetDynamicText: {
        const auto record = args.Value<DynamicTextRecord>(0);
        // From here on the text stands in for the channel's description in ConfigurationOf and for
        // its text in ChannelTexts. It is kept even for a channel the setup does not have.
        _dynamicTexts[record.channelNumber] = SimulatorText::FromBlock(record.text, std::size(record.text));
        return kIoStatusOk;
    }
    case IoPosition::SetReplayServerSingleFile:
        // The full path is kept whether or not it names a known file. The replay position moves
        // only if LoadedReplayFile finds it, so a wrong path leaves the clock of the replay where
        // it was.
        _replayFile = SimulatorText::FromBlock(args.Block<const char16_t>(0), 260);
        // A file opens at its start.
        if (const auto* file = LoadedReplayFile()) {
            _replayPositionMs = file->startMs;
            _replayAnchorClockMs = _clockMs;
        }
        return kIoStatusOk;
    case IoPosition::SetReplayTime:
        SetReplay(args.Value<int32_t>(0), args.Value<int64_t>(1));
        return kIoStatusOk;
    case IoPosition::GetReplayTime:
        return ReplayTimeOf(args);
    case IoPosition::SetMimicLock:
        return MimicLock(args, true);
    case IoPosition::GetMimicLock:
        return MimicLock(args, false);
    case IoPosition::LockConfig:
        return ConfigLock(args, true);
    case IoPosition::UnlockConfig:
        return ConfigLock(args, false);
    case IoPosition::GetLockingStatus:
        return LockingStatus(args);
    case IoPosition::GetSymbolValues:
        return SymbolValues(args);
    case IoPosition::GetVariables:
        return Variables(args, false);
    case IoPosition::GetVariablesShort:
        return Variables(args, true);
    case IoPosition::SetVariableValue:
        return VariableValue(args);
    case IoPosition::AddVariable:
        return NewVariable(args);
    case IoPosition::GetSystemVariableValue: {
        const auto found = _systemVariables.find(args.Value<int32_t>(0));
        // A variable that was not set before leaves the block at zero, with OK as the status.
        if (found != _systemVariables.end() && args.Pointer(1) != nullptr)
            std::memcpy(args.Pointer(1), found->second.data(), found->second.size());
        return kIoStatusOk;
    }
    case IoPosition::SetSystemVariableValue: {
        const auto* block = args.Block<const uint8_t>(1);
        // Stored as raw bytes and returned the same way. The simulator does not look into the
        // block.
        _systemVariables[args.Value<int32_t>(0)].assign(block, block + sizeof(SystemVariableBlock));
        return kIoStatusOk;
    }
    case IoPosition::AddToOperatorLog:
        return AddOperatorLog(args);
    case IoPosition::GetOperatorLog:
        return ReadOperatorLog(args);
    case IoPosition::EnumGroups:
        return Groups(args);
    case IoPosition::GetGroupLogStatus:
        Store(args, 1, int32_t{0});
        Store(args, 2, int32_t{0});
        return kIoStatusOk;
    case IoPosition::GetGroupLogPath: {
        // Number 0 means the folder of the running group log. Without one, and for other numbers,
        // the configured paths are searched.
        if (args.Value<int32_t>(0) == 0 && _groupLog) {
            const std::string folder = _groupLog->folder.string();
            SimulatorText::CopyToBlock(std::u16string(folder.begin(), folder.end()), args.Block<char16_t>(1), 255);
            return kIoStatusOk;
        }
        const auto found = _configuration.paths.find(args.Value<int32_t>(0));
        if (found == _configuration.paths.end())
            return kUnknownStatus;
        SimulatorText::CopyToBlock(found->second, args.Block<char16_t>(1), 255);
        return kIoStatusOk;
    }
    case IoPosition::GetCurrentGroupLogging: {
        GroupLoggingStates states{};
        for (const auto& [group, state] : _groupLogging) {
            // Groups outside the table have no place in the answer and are skipped, which also
            // keeps the index within the block.
            if (group >= 0 && group < kAlarmGroupCount)
                states.states[group] = state;
        }
        Store(args, 0, states);
        return kIoStatusOk;
    }
    case IoPosition::GetTrendMemoryData:
        return TrendMemory(args);
    case IoPosition::GetLogStorageData:
        return LogStorage(args);
    case IoPosition::GetTableConfigData:
        return TableConfiguration(args);
    case IoPosition::EnumMimics:
        return Mimics(args);
    case IoPosition::GetMimicFilename:
        return MimicFilename(args);
    case IoPosition::GetSaveChangesStatus:
        Store(args, 0, _saveChanges);
        return kIoStatusOk;
    case IoPosition::QueryPrinters:
        Store(args, 0, SimulatedPrinters());
        return kIoStatusOk;
    case IoPosition::GetBlockChannelVRAXData:
        return BlockChannelValues(args);
    case IoPosition::GetPickTempDlg:
        return PickDialog(args);
    case IoPosition::GetPickTempCtrl:
        return PickControls(args);
    case IoPosition::GetLangTextStruct:
        return LanguageTexts(args);
    case IoPosition::GetAltFontData:
        return AltFont(args);
    case IoPosition::GetTopButtonDesc:
        return TopButton(args);
    case IoPosition::GetBotButtonsDesc:
        return BottomButtons(args);
    case IoPosition::GetJobMessage:
        return JobMessageOf(args);
    case IoPosition::GetJobMessageList:
        return JobMessageListOf(args);
    case IoPosition::DiagnosticsGetJYXC:
        return ProcessorDiagnostics(args);
    case IoPosition::DiagnosticsGetWO:
        return WorksOrderDiagnostics(args);
    case IoPosition::DiagnosticsGetJYXE:
        return ExtendedDiagnostics(args);
    case IoPosition::GetDownloadStatus:
        return DownloadStatus(args);
    case IoPosition::GetEASGlobalData:
        return EasGlobal(args);
    case IoPosition::GetPanelEASChannelConfig:
        return EasPanelConfig(args);
    case IoPosition::GetPanelEASPageData:
        return EasPages(args);
    case IoPosition::GetMemoryConsumption:
        return Memory(args);
    case IoPosition::GetIOServerDetails:
        return Details(args);
    case IoPosition::GetVersion:
        return Versions(args);
    case IoPosition::GetDisplayLocalTime:
        Store(args, 0, _displayLocalTime);
        return kIoStatusOk;
    // Positions without a case succeed with zeroed outputs, so a client can call them without
    // getting an error.
    default:
        return kIoStatusOk;
    }
}

template <class Record, class RecordOf>
int32_t IoServerSimulator::ChannelRecords(const IoCallArgs& args, int32_t countIndex, const RecordOf& recordOf)
{
    // The parameters lie in a row from countIndex on: the count, the channel numbers, the records
    // and the count answered. UpdateBlock starts at 0 and ConfigurationBlock at 1.
    const auto* channels = args.Block<const int32_t>(countIndex + 1);
    auto* records = args.Block<Record>(countIndex + 2);
    const int32_t asked = std::max(0, args.Value<int32_t>(countIndex));
    const int32_t limit = AnswerCount(asked);
    // The records carry no channel number: a channel the server does not
    // know is skipped, and the answer is short by one.
    int32_t count = 0;
    // Goes through all the channels asked, not just the first ones up to the limit, so an unknown
    // one does not use up a place. Five asked with one unknown gives four records; with a limit of
    // 3 it gives the first three known.
    for (int32_t i = 0; i < asked && count < limit && records != nullptr && channels != nullptr; ++i) {
        if (_channels.contains(channels[i]))
            records[count++] = recordOf(channels[i]);
    }
    Store(args, countIndex + 3, count);
    return kIoStatusOk;
}

template <class Record, class RecordOf>
int32_t IoServerSimulator::GroupRecords(int32_t groupNumber, int64_t first, int64_t capacity, Record* records,
                                        const RecordOf& recordOf)
{
    // An unknown group or a first row past its end gives 0. The caller passes a first row that is
    // not negative, as it is used as an index without a further check.
    const auto group = _setup.groups.find(groupNumber);
    if (group == _setup.groups.end() || first >= static_cast<int64_t>(group->second.size()))
        return 0;
    // Takes the smaller of the room and what is left: a group of 12 channels read from row 8 with
    // room for 10 gives 4. A group member missing from the channel file still gets its record, so
    // the rows keep the places of the group's list.
    const int32_t count = AnswerCount(std::min<int64_t>(capacity, static_cast<int64_t>(group->second.size()) - first));
    for (int32_t i = 0; i < count && records != nullptr; ++i)
        records[i] = recordOf(group->second[static_cast<size_t>(first + i)]);
    return count;
}

int32_t IoServerSimulator::UpdateBlock(const IoCallArgs& args)
{
    return ChannelRecords<_CHANUPDATERECORD>(args, 0, [this](int32_t channel) { return UpdateRecordOf(channel); });
}

int32_t IoServerSimulator::UpdateGroup(const IoCallArgs& args)
{
    // Reads from the start of the group and with a fixed room of 12 records, as this call carries
    // no first row or capacity.
    Store(args, 4,
          GroupRecords(args.Value<int32_t>(0), 0, 12, args.Block<_CHANUPDATERECORD>(3),
                       [this](int32_t channel) { return UpdateRecordOf(channel); }));
    return kIoStatusOk;
}

int32_t IoServerSimulator::ConfigurationBlock(const IoCallArgs& args)
{
    return ChannelRecords<_CHANTEXTRECORD>(args, 1, [this](int32_t channel) { return ConfigurationOf(channel); });
}

int32_t IoServerSimulator::GroupConfiguration(const IoCallArgs& args)
{
    // Pages through the group with the first row and room the client names. A negative first row
    // is read as 0.
    Store(args, 5,
          GroupRecords(args.Value<int32_t>(1), std::max(0, args.Value<int32_t>(2)), args.Value<int32_t>(3),
                       args.Block<_CHANTEXTRECORD>(4), [this](int32_t channel) { return ConfigurationOf(channel); }));
    return kIoStatusOk;
}

int32_t IoServerSimulator::GroupLayout(const IoCallArgs& args)
{
    const auto group = _setup.groups.find(args.Value<int32_t>(0));
    // The full size of the group goes out beside the count of this answer, so a client can tell
    // whether there are more rows to read. An unknown group leaves both at 0.
    if (group != _setup.groups.end())
        Store(args, 3, static_cast<int32_t>(group->second.size()));
    Store(args, 5,
          GroupRecords(args.Value<int32_t>(0), std::max(0, args.Value<int32_t>(1)), args.Value<int32_t>(2),
                       args.Block<int32_t>(4), [](int32_t channel) { return channel; }));
    return kIoStatusOk;
}

int32_t IoServerSimulator::ChannelTexts(const IoCallArgs& args)
{
    const auto* channels = args.Block<const int32_t>(1);
    auto* texts = args.Block<_CHANNELRDTEXT>(2);
    const int32_t count = AnswerCount(args.Value<int32_t>(0));
    // Texts keep the places of the channels asked. An unknown channel leaves its text empty
    // instead of moving the later ones up.
    for (int32_t i = 0; i < count && texts != nullptr; ++i) {
        if (SimulatedChannel* channel = FindChannel(channels[i])) {
            // A text set by SetDynamicText comes before the one from the channel file.
            const auto dynamic = _dynamicTexts.find(channels[i]);
            SimulatorText::CopyToBlock(dynamic != _dynamicTexts.end() ? dynamic->second : channel->Config().rdText,
                                       texts[i].text);
        }
    }
    return kIoStatusOk;
}

int32_t IoServerSimulator::ChannelsByTag(const IoCallArgs& args)
{
    const std::u16string_view tag = SimulatorText::FromBlock(args.Block<const char16_t>(1), 12);
    auto* numbers = args.Block<int32_t>(2);
    int32_t count = 0;
    const int32_t limit = AnswerCount(30);
    for (const auto& [number, channel] : _channels) {
        if (count >= limit)
            break;
        const auto& tagName = channel.Config().configuration.tagName;
        // The tag must match exactly, upper and lower case included, unlike the symbol lookups.
        // Several channels may share a tag, so up to 30 numbers are answered, fewer under an
        // answer limit.
        if (SimulatorText::FromBlock(tagName, std::size(tagName)) == tag && numbers != nullptr)
            numbers[count++] = number;
    }
    Store(args, 3, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::WriteChannel(const IoCallArgs& args)
{
    SimulatedChannel* channel = FindChannel(args.Value<int32_t>(0));
    // A write to an unknown channel fails, so that the client learns that its value went nowhere.
    if (channel == nullptr)
        return kIoStatusFail;
    channel->Write(args.Value<_CHANUPDATERECORD>(1), _clockMs);
    return kIoStatusOk;
}

int32_t IoServerSimulator::ForceCommandOf(const IoCallArgs& args)
{
    // The EAS commands are tried first. If EasCommand knows the code, the rest is not looked at,
    // whatever the value was.
    if (EasCommand(args))
        return kIoStatusOk;
    const auto command = args.Value<int32_t>(0);
    if (command == kCommandAcknowledgeAll) {
        for (auto& [number, channel] : _channels)
            channel.Acknowledge(kChannelAcknowledgeAll);
    } else if (command == kCommandSetChannel) {
        // The value comes as a whole number, so this command cannot set fractions. SetChannelData
        // can, as it carries a full record.
        if (SimulatedChannel* channel = FindChannel(args.Value<int32_t>(1)))
            channel->SetValue(args.Value<int32_t>(2), _clockMs);
        else
            return kIoStatusFail;
    } else if (command == kCommandReplayRun) {
        // Fixes the position reached so far while the old running state still holds. Changing
        // _replayActive first would make the time since the anchor count by the new state.
        RebaseReplay();
        // A replay that stood goes on from where it was. If it has no position yet, it begins at
        // the present clock. A second start command while it runs does not move it.
        if (args.Value<int32_t>(1) != 0 && !_replayActive)
            SetReplay(1, _replayPositionMs != 0 ? _replayPositionMs : _clockMs);
        _replayActive = args.Value<int32_t>(1) != 0;
    } else if (command == kCommandLogging) {
        _replayLogging = args.Value<int32_t>(1) != 0;
    } else if (command == kCommandReplayMode) {
        _replayMode = args.Value<int32_t>(1) != 0;
    } else if (command == kCommandSingleFile) {
        _replaySingleFile = args.Value<int32_t>(1) != 0;
    } else if (command == kCommandReplayPause) {
        // As for the run command, the position is fixed before the flag changes, because
        // ReplayNowMs reads the flag. So the replay stops where it is and later goes on from
        // there, without the pause added.
        RebaseReplay();
        _replayPaused = args.Value<int32_t>(1) != 0;
    } else if (command == kCommandDisplayLocalTime) {
        _displayLocalTime = args.Value<int32_t>(1) != 0 ? 1 : 0;
    } else if (command == kCommandForcedDownload) {
        // Between one and five processors take part: 12 configured give 5 and none gives 1. The
        // download then runs with the clock alone, and DownloadShare tells how far it is.
        _download.processors = std::clamp(_configuration.fieldbus.processors, 1, 5);
        _download.startMs = _clockMs;
        _download.endMs = _clockMs + kForcedDownloadMs;
    } else if (command == kCommandGroupLogging) {
        // Logging can be switched only for groups the channel file has; for another the command
        // fails and nothing is kept.
        if (_setup.groups.count(args.Value<int32_t>(1)) == 0)
            return kIoStatusFail;
        _groupLogging[args.Value<int32_t>(1)] = static_cast<uint16_t>(args.Value<int32_t>(2) != 0 ? 1 : 0);
    }
    return kIoStatusOk;
}

bool IoServerSimulator::EasCommand(const IoCallArgs& args)
{
    // The commands change the loaded configuration itself, so EasGlobal shows their effect at
    // once. Loading a configuration again puts back what its text says.
    auto& eas = _configuration.eas;
    const auto command = args.Value<int32_t>(0);
    const auto value = args.Value<int32_t>(1);
    // Guards the shifts below. A command with a cabin out of range is still reported as handled,
    // so the client gets OK.
    const bool cabin = value >= 0 && value < kCabinCount;
    switch (command) {
    case kCommandCabinCall: {
        // The third value picks the station. It is held within 0 to 7, the places of the array, so
        // 9 calls from station 7.
        const auto station = static_cast<std::size_t>(std::clamp(args.Value<int32_t>(2), 0, 7));
        // All cabins set the low 24 bits, 0xFFFFFF. A single cabin adds its bit to the calls that
        // are there: cabin 3 sets bit 3.
        if (value == kCabinCount)
            eas.callingStations[station].first = (1u << kCabinCount) - 1;
        else if (cabin)
            eas.callingStations[station].first |= 1u << value;
        eas.callingStations[station].second = 1;
        return true;
    }
    case kCommandCabinOnDuty:
        if (cabin) {
            // The cabin on duty takes the low byte and the upper bits stay. It can't be on standby
            // at the same time, so its standby bit goes: for cabin 3 that is bit 11.
            eas.cabin = (eas.cabin & ~0xFFu) | static_cast<uint32_t>(value);
            eas.standbyMask &= ~(1u << (value + 8));
        }
        return true;
    case kCommandCabinStandby:
        if (cabin)
            eas.standbyMask |= 1u << (value + 8);
        return true;
    case kCommandAcceptUnattended:
        // Both settings turn on the harbour mode flag; the value decides just the alongside flag.
        eas.flags[kHarbourModeFlag] = 1;
        eas.flags[kAlongsideFlag] = value != 0 ? 1 : 0;
        return true;
    case kCommandSetAttended:
        eas.flags[kAttendedFlag] = value != 0 ? 1 : 0;
        return true;
    default:
        return false;
    }
}

int32_t IoServerSimulator::Passwords(const IoCallArgs& args)
{
    if (auto* users = args.Block<UserPasswordEntry>(0)) {
        size_t count = 0;
        for (const SimulatedUser& user : _setup.users) {
            // An unlisted user is kept out of this table but can still log in, because
            // Authenticate goes through all the users of the setup.
            if (!user.listed)
                continue;
            // Stops when the client's table is full. The check comes after the one for listing, so
            // unlisted users take no place.
            if (count >= static_cast<size_t>(kUserTableSize))
                break;
            SimulatorText::CopyToBlock(user.password, users[count].password);
            SimulatorText::CopyToBlock(user.name, users[count].userName);
            users[count].level = user.level;
            ++count;
        }
    }
    Store(args, 1, _setup.requiredLevels);
    return kIoStatusOk;
}

int32_t IoServerSimulator::Authenticate(const IoCallArgs& args)
{
    const auto credentials = args.Value<UserCredentials>(0);
    const std::u16string_view name = SimulatorText::FromBlock(credentials.userName, std::size(credentials.userName));
    const std::u16string_view password
        = SimulatorText::FromBlock(credentials.password, std::size(credentials.password));
    // The server undoes the scrambling; a stored text that is no scrambled
    // form is compared as it stands.
    const std::optional<std::u16string> typed = PasswordScrambler::Unscramble(password);
    // Two scrambled texts are compared by what they stand for, since the same password may be
    // stored and sent in different forms. If either one can't be unscrambled, the texts have to be
    // equal as they are.
    const auto matches = [&](const std::u16string& stored) {
        const std::optional<std::u16string> storedPassword = PasswordScrambler::Unscramble(stored);
        return typed && storedPassword ? *typed == *storedPassword : stored == password;
    };
    for (const SimulatedUser& user : _setup.users) {
        if (!name.empty() && PasswordCheck::SameUserName(user.name, name) && matches(user.password)) {
            // An expired account is told only when the password was right, with its own result and
            // no rights.
            if (user.expired) {
                Store(args, 1, kExpiredAccount);
                Store(args, 3, int32_t{0});
                return kIoStatusOk;
            }
            Store(args, 1, int32_t{0});
            // Roles beyond the room of the rights block are left out, and the count tells how many
            // were copied.
            const size_t count = std::min<size_t>(user.roles.size(), kUserRightsCount);
            if (auto* rights = args.Block<int32_t>(2))
                std::copy_n(user.roles.begin(), count, rights);
            Store(args, 3, static_cast<int32_t>(count));
            return kIoStatusOk;
        }
    }
    // Without a match the result keeps the 0 it was cleared to, the same number as for a login
    // that worked. The refusal shows in the rights count of 0.
    Store(args, 3, int32_t{0});
    return kIoStatusOk;
}

int32_t IoServerSimulator::TimeSyncOf(const IoCallArgs& args)
{
    // The server PC's own zone, as its clock reads the year.
    TimeZoneRecord record;
    // The zone's rules are asked for at the simulated time, so the change dates fit the year the
    // clock shows and not the PC's year.
    LinuxTimeZoneSystem::ZoneAt(FloorSecondsOfMs(_clockMs), record);
    IoTimeZoneInformation zone{};
    zone.bias = record.bias;
    SimulatorText::CopyToBlock(SimulatorText::FromUtf8(record.standardName), zone.standardName);
    zone.standardDate = IoSystemTimeOf(record.standardDate);
    zone.standardBias = record.standardBias;
    SimulatorText::CopyToBlock(SimulatorText::FromUtf8(record.daylightName), zone.daylightName);
    zone.daylightDate = IoSystemTimeOf(record.daylightDate);
    zone.daylightBias = record.daylightBias;
    Store(args, 0, zone);
    // The time goes out in UTC. The zone beside it lets the client work out the server's local
    // time.
    Store(args, 1, SystemTimeOf(_clockMs));
    return kIoStatusOk;
}

// --- alarms ---

bool IoServerSimulator::InGroups(int32_t channelNumber, const GroupTable* groups) const
{
    // No table means no filter, as for the lists asked without groups.
    if (groups == nullptr)
        return true;
    // A channel belongs to the alarm groups whose lists name it, else to group 0.
    bool member = false;
    for (const auto& [group, channels] : _setup.groups) {
        if (std::find(channels.begin(), channels.end(), channelNumber) == channels.end())
            continue;
        member = true;
        // One chosen group is enough: a channel in groups 2 and 5 passes when only 5 is chosen.
        // Numbers outside the table are skipped, which keeps the index in range.
        if (group >= 0 && group < kAlarmGroupCount && groups->entries[group] != 0)
            return true;
    }
    // A channel listed just in a group outside the table is a member all the same, so it does not
    // fall back to group 0 and is left out.
    return !member && groups->entries[0] != 0;
}

// Builds the list behind the alarm pages, the summaries and the counts: the channels are filtered
// by group and range, then chosen and dated by the kind of page, then cut to the time window and
// sorted. Paging is left to the callers, who thereby know the length of the whole list.
std::vector<IoServerSimulator::AlarmItem> IoServerSimulator::AlarmItems(int32_t listKind, const ListFilter& filter)
{
    // Folds the kind to its page: 18 gives 13 + (18 - 13) / 4 * 4 = 17, the sensor failures. A
    // kind outside 13 to 28 counts as last alarms, unless it is one of the held-back pages tested
    // below.
    const int32_t page = listKind >= kListLastAlarms && listKind < kListWithoutSensorFails + kListKindsPerPage
        ? kListLastAlarms + (listKind - kListLastAlarms) / kListKindsPerPage * kListKindsPerPage
        : kListLastAlarms;
    std::vector<AlarmItem> items;
    for (auto& [number, channel] : _channels) {
        channel.Advance(_clockMs);
        if (!InGroups(number, filter.groups))
            continue;
        // No ranges means all channels; otherwise one range that holds the number is enough, both
        // its ends included.
        if (!filter.ranges.empty()
            && std::none_of(filter.ranges.begin(), filter.ranges.end(), [number = number](const ChannelRange& r) {
                   return number >= r.lower && number <= r.upper;
               }))
            continue;
        const uint16_t status = channel.Status();
        const bool alarm = InAlarm(status);
        const bool sensorFail = (status & kChannelStatusSensorFailure) != 0;
        AlarmItem item;
        item.channel = number;
        // The time the list sorts by and shows. Some of the pages below replace it.
        item.timeMs = channel.AlarmSinceMs();
        const _CHANUPDATERECORD record = channel.UpdateRecord();
        item.bit = record.alarmBit;
        // Tested ahead of the other pages, since an inhibited channel does not count as in alarm
        // and would drop out there.
        if (const std::optional<bool> heldBack = OnHeldBackPage(listKind, status)) {
            if (!*heldBack)
                continue;
            item.state = static_cast<uint16_t>(status & kChannelAcknowledgeAll);
        } else if (page == kListLastAlarms && alarm) {
            item.state = static_cast<uint16_t>(status & kChannelAcknowledgeAll);
            // The Last Alarms page's window ends when the page opened: the
            // alarm is dated by its newest rise inside it, so that rising
            // again later keeps its row.
            if (listKind >= kListLastAlarms && listKind < kListSensorFails && filter.toSeconds != 0) {
                // With rises at 100 s and 300 s and a window from 50 s to 200 s, the row is dated
                // 100 s. The last match is taken, which is the newest as long as the channel lists
                // its rises oldest first.
                int64_t newest = 0;
                for (const int64_t rise : channel.AlarmRises()) {
                    if (rise / 1000 >= filter.fromSeconds && rise / 1000 <= filter.toSeconds)
                        newest = rise;
                }
                // An alarm with no rise in the window is left out, even if it still stands.
                if (newest == 0)
                    continue;
                item.timeMs = newest;
            }
        } else if (page == kListSensorFails && sensorFail) {
            // The row stands for the failure alone: its state and bit are set to it, whatever
            // alarm bits the channel has besides.
            item.state = kChannelStatusSensorFailure;
            item.bit = kAlarmBitSensorFailure;
        } else if ((page == kListWithoutAlarms && !alarm) || (page == kListWithoutSensorFails && !sensorFail)) {
            // A channel without an alarm has no time of its own to show, so it carries the
            // clock's.
            item.timeMs = _clockMs;
        } else {
            continue;
        }
        const uint16_t raised = static_cast<uint16_t>(status & kChannelAcknowledgeAll);
        // Acknowledged means that all raised bits are. With 6 raised and 2 acknowledged the result
        // is 2, not 6, so the entry counts as unacknowledged. With nothing raised the test holds.
        item.acknowledged = (channel.AcknowledgeWord() & raised) == raised;
        // The text pages' reports: a channel whose last alarm rose inside the
        // time window is left out; its entry carries the answer's time.
        if (page == kListWithoutAlarms || page == kListWithoutSensorFails) {
            const int64_t lastAlarmSeconds = channel.AlarmSinceMs() / 1000;
            if (filter.toSeconds != 0 && channel.AlarmSinceMs() != 0 && lastAlarmSeconds >= filter.fromSeconds
                && lastAlarmSeconds <= filter.toSeconds)
                continue;
            items.push_back(item);
            continue;
        }
        // Compared in whole seconds with both ends included. An end of 0 switches the window off,
        // and then the start is not looked at either.
        if (filter.toSeconds != 0 && (item.timeMs / 1000 < filter.fromSeconds || item.timeMs / 1000 > filter.toSeconds))
            continue;
        items.push_back(item);
    }
    // Newest first. The stable sort leaves entries of the same time in the order of _channels, so
    // the rows of one moment do not change places between two reads.
    std::stable_sort(items.begin(), items.end(),
                     [](const AlarmItem& a, const AlarmItem& b) { return a.timeMs > b.timeMs; });
    return items;
}

// Counts through the same lists the pages show, so numbers and rows agree. Entry 0 holds the
// alarms and entry 1 the sensor failures; a channel with both counts in each.
AlarmCountRecord IoServerSimulator::CountsOf(const GroupTable* groups)
{
    AlarmCountRecord counts{};
    ListFilter filter;
    filter.groups = groups;
    for (const AlarmItem& item : AlarmItems(kListLastAlarms, filter))
        ++(item.acknowledged ? counts.entries[0].acknowledgedActive : counts.entries[0].unacknowledged);
    for (const AlarmItem& item : AlarmItems(kListSensorFails, filter))
        ++(item.acknowledged ? counts.entries[1].acknowledgedActive : counts.entries[1].unacknowledged);
    return counts;
}

int32_t IoServerSimulator::CountAlarmsOf(const IoCallArgs& args)
{
    const auto groups = args.Value<GroupTable>(0);
    Store(args, 1, CountsOf(&groups));
    return kIoStatusOk;
}

int32_t IoServerSimulator::AlarmGroupsOf(const IoCallArgs& args)
{
    AlarmGroupTable table{};
    for (int32_t group = 0; group < kAlarmGroupCount; ++group) {
        // A table with one group chosen makes the count that group's own. A channel in two groups
        // counts in both, and one in no group counts in group 0. The channels are walked once for
        // each list and group.
        GroupTable only{};
        only.entries[group] = 1;
        const AlarmCountRecord counts = CountsOf(&only);
        table.groups[group] = counts.entries[0];
    }
    Store(args, 0, table);
    return kIoStatusOk;
}

int32_t IoServerSimulator::LastAlarms(const IoCallArgs& args)
{
    const auto groups = args.Value<GroupTable>(0);
    const int32_t capacity = std::max(0, args.Value<int32_t>(1));
    auto* entries = args.Block<AlarmListEntry>(3);
    ListFilter filter;
    filter.groups = &groups;
    const std::vector<AlarmItem> items = AlarmItems(kListLastAlarms, filter);
    // The count is cut to the client's room. As the list is newest first, it is the oldest alarms
    // that fall away.
    const int32_t count = std::min(capacity, static_cast<int32_t>(items.size()));
    for (int32_t i = 0; i < count && entries != nullptr; ++i) {
        const AlarmItem& item = items[static_cast<size_t>(i)];
        // The record's time is unsigned, so an alarm dated before 1970 is sent as 0.
        entries[i] = AlarmListEntry{static_cast<uint64_t>(std::max<int64_t>(0, item.timeMs)), item.channel, item.state,
                                    item.bit, 0};
    }
    Store(args, 2, count);
    // The flags go along with each answer, whether there are alarms or not.
    Store(args, 4, uint8_t{_firstDeadMan ? uint8_t{1} : uint8_t{0}});
    Store(args, 5, uint8_t{_secondDeadMan ? uint8_t{1} : uint8_t{0}});
    return kIoStatusOk;
}

// The summary's first field counts the unacknowledged entries of the whole
// list, its second the acknowledged ones.
int32_t IoServerSimulator::AlarmList(const IoCallArgs& args, bool withGroups)
{
    const int32_t listKind = args.Value<int32_t>(0);
    const int32_t first = std::max(0, args.Value<int32_t>(1));
    const int32_t capacity = std::max(0, args.Value<int32_t>(2));
    GroupTable groups{};
    ListFilter filter;
    // Both forms of the call have their other values at the same places; the groups in parameter 3
    // are read for the form that carries them.
    if (withGroups) {
        groups = args.Value<GroupTable>(3);
        filter.groups = &groups;
    }
    filter.fromSeconds = args.Value<int64_t>(4);
    filter.toSeconds = args.Value<int64_t>(5);
    const int32_t rangeCount = args.Value<int32_t>(6);
    if (const auto* ranges = args.Block<const ChannelRange>(7); ranges != nullptr && rangeCount > 0)
        filter.ranges.assign(ranges, ranges + rangeCount);
    const std::vector<AlarmItem> items = AlarmItems(listKind, filter);

    AlarmListSummary summary{};
    // Counted over the whole filtered list, ahead of the paging, so the client gets the totals
    // even when it asks for a few rows.
    for (const AlarmItem& item : items)
        ++summary.carried[item.acknowledged ? 1 : 0];
    summary.totalEntries = static_cast<int32_t>(items.size());
    auto* entries = args.Block<AlarmListEntry>(9);
    int32_t count = 0;
    // Row 10 with room for 5 sends items 10 to 14. A first row past the end sends none, and the
    // summary is still filled.
    for (size_t i = static_cast<size_t>(first); i < items.size() && count < capacity && entries != nullptr; ++i) {
        const AlarmItem& item = items[i];
        entries[count++] = AlarmListEntry{static_cast<uint64_t>(std::max<int64_t>(0, item.timeMs)), item.channel,
                                          item.state, item.bit, 0};
    }
    summary.answerEntries = count;
    Store(args, 8, summary);
    Store(args, 10, count);
    return kIoStatusOk;
}

// A summary line, every field in its place: channel, tag name, the date
// ("yyyy-mm-dd") and time ("hh:mm:ss.t") of the alarm as the server shows
// it (local or GMT), the report type (the channel's short name), description, value,
// units, both limit texts, delay and status; the byte at 321 marks an
// unacknowledged alarm, the byte at 322 an acknowledged one.
AlarmSummaryRecord IoServerSimulator::SummaryOf(const AlarmItem& item)
{
    AlarmSummaryRecord record{};
    record.channelNumber = item.channel;
    // The date and time follow the display setting, so switching it by command changes the texts
    // of later answers but not the alarms themselves.
    const SystemTime shown = ShownFieldsOf(std::max<int64_t>(0, item.timeMs), _displayLocalTime != 0);
    char date[48];
    char time[48];
    // The fields are padded with zeros to a fixed width. The time has tenths, cut and not rounded:
    // 789 ms gives 7.
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", shown.year, shown.month, shown.day);
    std::snprintf(time, sizeof time, "%02u:%02u:%02u.%u", shown.hour, shown.minute, shown.second,
                  shown.milliseconds / 100u);
    SimulatorText::CopyToBlock(SimulatorText::FromUtf8(date), record.text26);
    SimulatorText::CopyToBlock(SimulatorText::FromUtf8(time), record.text48);
    // If the channel is not there, the texts taken from it stay empty, and the line still has its
    // number, date and time.
    if (SimulatedChannel* channel = FindChannel(item.channel)) {
        const _CHANTEXTRECORD& configuration = channel->Config().configuration;
        const auto text = [](const auto& field) { return SimulatorText::FromBlock(field, std::size(field)); };
        SimulatorText::CopyToBlock(text(configuration.tagName), record.tagName);
        SimulatorText::CopyToBlock(text(configuration.shortName), record.text70);
        SimulatorText::CopyToBlock(text(configuration.description), record.text94);
        // The value and delay texts are made by ChannelState from the record and the configuration
        // together, so they follow the channel's own format.
        const _CHANUPDATERECORD update = channel->UpdateRecord();
        const ChannelState state(update, &configuration);
        SimulatorText::CopyToBlock(state.ValueText(), record.text176);
        SimulatorText::CopyToBlock(text(configuration.units), record.text208);
        SimulatorText::CopyToBlock(text(configuration.limitText1), record.text220);
        SimulatorText::CopyToBlock(text(configuration.limitText2), record.text242);
        SimulatorText::CopyToBlock(state.DelayText(u""), record.text266);
        const char16_t* const stateTexts[]
            = {configuration.stateText1, configuration.stateText2, configuration.stateText3, configuration.stateText4};
        // Bits 0, 1 and 2 pick the second, third and fourth state text; a higher bit number picks
        // the fourth too. The index stays within the four texts.
        const std::size_t stateText = item.bit < 3 ? item.bit + 1u : 3u;
        SimulatorText::CopyToBlock(SimulatorText::FromBlock(stateTexts[stateText], std::size(configuration.stateText1)),
                                   record.text274);
    }
    // An empty short name becomes a dash, also for a channel that was not found.
    if (record.text70[0] == 0)
        SimulatorText::CopyToBlock(u"-", record.text70);
    // The two marks are opposites, so exactly one of them is set in a line.
    record.highlight = item.acknowledged ? 0 : 1;
    record.suppressHighlight = item.acknowledged ? 1 : 0;
    return record;
}

int32_t IoServerSimulator::SummaryList(const IoCallArgs& args, bool details)
{
    // The list is paged here: the records from the row asked, the count of all.
    const int32_t firstRow = std::max(0, args.Value<int32_t>(1));
    const int32_t capacity = std::max(0, args.Value<int32_t>(2));
    GroupTable groups{};
    ListFilter filter;
    // The detailed form has filters, which move its answers back: the total, records and count are
    // at 8, 9 and 10 instead of 3, 4 and 5. The plain form lists the alarms of all groups and
    // times.
    if (details) {
        groups = args.Value<GroupTable>(3);
        filter.groups = &groups;
        filter.fromSeconds = args.Value<int64_t>(4);
        filter.toSeconds = args.Value<int64_t>(5);
        const int32_t rangeCount = args.Value<int32_t>(6);
        if (const auto* ranges = args.Block<const ChannelRange>(7); ranges != nullptr && rangeCount > 0)
            filter.ranges.assign(ranges, ranges + rangeCount);
    }
    const std::vector<AlarmItem> items = AlarmItems(kListLastAlarms, filter);
    auto* records = args.Block<AlarmSummaryRecord>(details ? 9 : 4);
    const int32_t listed = static_cast<int32_t>(items.size());
    // Seven alarms read from row 5 with room for 10 give 2 records. A first row past the end makes
    // the difference negative, which is raised to 0.
    const int32_t count = std::clamp(listed - firstRow, 0, capacity);
    for (int32_t i = 0; i < count && records != nullptr; ++i)
        records[i] = SummaryOf(items[static_cast<size_t>(firstRow + i)]);
    Store(args, details ? 8 : 3, static_cast<int32_t>(items.size()));
    Store(args, details ? 10 : 5, count);
    return kIoStatusOk;
}

namespace {

// One logged event line: the record's fields in record order, separated by
// commas (channel, tag, date, time, second text, description, value, units,
// two limit texts, delay, status, marker, limit state, new-alarm flag,
// acknowledged flag).
AlarmSummaryRecord EventRecordOf(std::u16string_view line)
{
    std::vector<std::u16string_view> fields;
    for (std::size_t start = 0;;) {
        // The line is cut at each comma with no way of quoting, so a comma inside a text would
        // shift the fields after it.
        const std::size_t comma = line.find(u',', start);
        fields.push_back(line.substr(start, comma == std::u16string_view::npos ? comma : comma - start));
        if (comma == std::u16string_view::npos)
            break;
        start = comma + 1;
    }
    // Brings the list to 16 fields whatever the line had: missing ones become empty and extra ones
    // go. The fixed indices below depend on it.
    fields.resize(16);
    const auto number = [](std::u16string_view text) {
        int32_t value = 0;
        // Reads the leading digits and stops at the first other character: "12a" gives 12, and an
        // empty field or one with a minus sign gives 0.
        for (const char16_t c : text) {
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    AlarmSummaryRecord record{};
    record.channelNumber = number(fields[0]);
    SimulatorText::CopyToBlock(fields[1], record.tagName);
    SimulatorText::CopyToBlock(fields[2], record.text26);
    SimulatorText::CopyToBlock(fields[3], record.text48);
    SimulatorText::CopyToBlock(fields[4], record.text70);
    SimulatorText::CopyToBlock(fields[5], record.text94);
    SimulatorText::CopyToBlock(fields[6], record.text176);
    SimulatorText::CopyToBlock(fields[7], record.text208);
    SimulatorText::CopyToBlock(fields[8], record.text220);
    SimulatorText::CopyToBlock(fields[9], record.text242);
    SimulatorText::CopyToBlock(fields[10], record.text266);
    SimulatorText::CopyToBlock(fields[11], record.text274);
    SimulatorText::CopyToBlock(fields[12], record.text296);
    record.carried320 = static_cast<uint8_t>(number(fields[13]));
    record.highlight = static_cast<uint8_t>(number(fields[14]));
    record.suppressHighlight = static_cast<uint8_t>(number(fields[15]));
    return record;
}

} // namespace

// A logged event line with commas becomes the event it names; any other
// text line a record whose description is the line.
int32_t IoServerSimulator::FillSummaries(const IoCallArgs& args)
{
    const auto* lines = args.Block<const SummaryTextLines>(1);
    auto* records = args.Block<AlarmSummaryRecord>(2);
    // The call carries at most 32 lines, so a larger number from the client is cut to that.
    const int32_t capacity = std::min(32, std::max(0, args.Value<int32_t>(3)));
    for (int32_t i = 0; i < capacity && lines != nullptr && records != nullptr; ++i) {
        const std::u16string_view line = SimulatorText::FromBlock(lines->lines[i], 175);
        // Line and record share an index. An empty line leaves its record cleared and does not
        // move the later ones up.
        if (line.empty())
            continue;
        if (line.find(u',') != std::u16string_view::npos) {
            records[i] = EventRecordOf(line);
            continue;
        }
        // The word takes the place of the time, which a plain text line does not have.
        SimulatorText::CopyToBlock(u"LOG", records[i].text48);
        SimulatorText::CopyToBlock(line, records[i].text94);
    }
    return kIoStatusOk;
}

// --- roles, writes, locks ---

// Action n (1 or 2) makes the server numbered n active and the other one
// standby; action 0 makes every server active.
int32_t IoServerSimulator::ServerAction(int32_t action)
{
    if (action == 0) {
        _setup.serverState = kRoleActive;
    } else if (action == 1 || action == 2) {
        // With server number 2, action 1 gives standby and action 2 gives active. A server
        // numbered otherwise goes to standby for both.
        _setup.serverState = _setup.serverNumber == action ? kRoleActive : kRoleStandby;
    } else {
        // Any other action is refused and the state stays.
        return kIoStatusFail;
    }
    return kIoStatusOk;
}

// Skipping sets the skip bit only: an inhibit of the channel stays as it
// is. The skip of a channel the server does not have changes nothing.
int32_t IoServerSimulator::SkipChannel(const IoCallArgs& args)
{
    SimulatedChannel* channel = FindChannel(args.Value<int32_t>(0));
    if (channel == nullptr)
        return kIoStatusOk;
    channel->SetSkipped(args.Value<int32_t>(1) != 0, _clockMs);
    return kIoStatusOk;
}

// Nothing is printed: the request is kept, and its data flag tells whether
// the model holds anything of that kind (the demand log never has data).
int32_t IoServerSimulator::PrintRequest(const IoCallArgs& args)
{
    // Keeps the eleven values of the request in the order of the parameters. The first is the kind
    // and the third the group, which HasPrintData needs; the answer goes into the twelfth.
    std::array<int32_t, 11> request{};
    for (std::size_t i = 0; i < request.size(); ++i)
        request[i] = args.Value<int32_t>(static_cast<int32_t>(i));
    _printRequests.push_back(request);
    Store(args, 11, int32_t{HasPrintData(request[0], request[2]) ? 1 : 0});
    return kIoStatusOk;
}

bool IoServerSimulator::HasPrintData(int32_t kind, int32_t group)
{
    constexpr int32_t kAlarmPages = 4;
    constexpr int32_t kGroupAlarms = 5;
    constexpr int32_t kDiagnostics = 6;
    constexpr int32_t kActiveInhibits = 8;
    constexpr int32_t kSkips = 9;
    constexpr int32_t kGroupPage = 10;
    constexpr int32_t kAlarmSummary = 11;
    // A group of 0 or less stands for no restriction. An unknown group holds no channel.
    const auto inGroup = [&](int32_t channelNumber) {
        if (group <= 0)
            return true;
        const auto found = _setup.groups.find(group);
        return found != _setup.groups.end()
            && std::find(found->second.begin(), found->second.end(), channelNumber) != found->second.end();
    };
    // A group page needs channels but no alarm, so it is settled before the channels are walked.
    if (kind == kGroupPage)
        return group > 0 && _setup.groups.count(group) != 0 && !_setup.groups.at(group).empty();
    for (auto& [number, channel] : _channels) {
        channel.Advance(_clockMs);
        const uint16_t status = channel.Status();
        // The kinds up to 4 ask for any alarm and pay no heed to the group, unlike kind 5 below.
        if (kind <= kAlarmPages && InAlarm(status))
            return true;
        if (kind == kGroupAlarms && InAlarm(status) && inGroup(number))
            return true;
        if (kind == kDiagnostics && (status & kChannelStatusSensorFailure) != 0)
            return true;
        const bool inhibited = (status & kChannelStatusInhibited) != 0;
        // Covers kinds 7 and 8. Kind 7 is content with an inhibited channel; kind 8 also wants one
        // of its alarm bits raised.
        if (kind > kDiagnostics && kind < kSkips && inhibited
            && (kind != kActiveInhibits || (status & kAlarmBits) != 0))
            return true;
        if (kind == kSkips && (status & kChannelStatusSkipped) != 0)
            return true;
        // The summary looks back: a channel whose alarm has a time counts, whether or not it is
        // still in alarm.
        if (kind == kAlarmSummary && channel.AlarmSinceMs() != 0)
            return true;
    }
    return false;
}

// A page lock is held by one client; another client's lock or unlock is
// refused while it holds it.
int32_t IoServerSimulator::MimicLock(const IoCallArgs& args, bool set)
{
    const int32_t page = args.Value<int32_t>(0);
    const auto held = _pageLocks.find(page);
    // The two calls use their parameters differently. Asking has the holder's name at 1 and the
    // held flag at 2; setting has the wanted state at 1 and the client's name at 2.
    if (!set) {
        if (held != _pageLocks.end())
            SimulatorText::CopyToBlock(held->second, args.Block<char16_t>(1), 40);
        Store(args, 2, int32_t{held != _pageLocks.end() ? 1 : 0});
        return kIoStatusOk;
    }
    const std::u16string client(SimulatorText::FromBlock(args.Block<const char16_t>(2), 40));
    // Tested before anything changes, so a refused client leaves the lock with its holder. The
    // holder itself may lock again, and unlocking a page that is free succeeds.
    if (held != _pageLocks.end() && !SimulatorText::EqualsIgnoringCase(held->second, client))
        return kIoStatusFail;
    if (args.Value<int32_t>(1) != 0)
        _pageLocks[page] = client;
    else if (held != _pageLocks.end())
        _pageLocks.erase(held);
    return kIoStatusOk;
}

// The configuration lock counts the locks of its one holder; another
// station is refused and told who holds it.
int32_t IoServerSimulator::ConfigLock(const IoCallArgs& args, bool lock)
{
    const std::u16string station(SimulatorText::FromBlock(args.Block<const char16_t>(0), 40));
    // A count of 0 means the lock is free, whatever name was there last. Names are compared
    // without regard to case.
    const bool heldByOther = _configLocks > 0 && !SimulatorText::EqualsIgnoringCase(_configLockHolder, station);
    if (lock) {
        if (!heldByOther) {
            _configLockHolder = station;
            ++_configLocks;
        }
        // Filled in on success and on refusal alike: either the caller's own name or that of the
        // station in its way.
        SimulatorText::CopyToBlock(_configLockHolder, args.Block<char16_t>(1), 40);
        return heldByOther ? kIoStatusFail : kIoStatusOk;
    }
    // Unlocking without a lock fails, which also keeps the count from going below 0.
    if (_configLocks == 0 || heldByOther)
        return kIoStatusFail;
    // Two locks of a station need two unlocks; after the first it still holds the lock. The name
    // goes with the last one, so that LockingStatus shows no holder.
    if (--_configLocks == 0)
        _configLockHolder.clear();
    return kIoStatusOk;
}

// Remote: the configuration lock; local: the page locks.
int32_t IoServerSimulator::LockingStatus(const IoCallArgs& args)
{
    LockingStatusRecord status{};
    status.remoteLocks = _configLocks;
    SimulatorText::CopyToBlock(_configLockHolder, status.remoteHolder);
    // Locks of pages and of the service program are added up: two locked pages and one service
    // lock give 3.
    status.localLocks = static_cast<int32_t>(_pageLocks.size()) + _configuration.serviceLocks;
    // There is room for one name. A page lock comes before the service program, and of several
    // page locks the first in the map is shown.
    if (!_pageLocks.empty())
        SimulatorText::CopyToBlock(_pageLocks.begin()->second, status.localHolder);
    else if (_configuration.serviceLocks != 0)
        SimulatorText::CopyToBlock(_configuration.serviceLockHolder, status.localHolder);
    Store(args, 0, status);
    return kIoStatusOk;
}

// --- symbols and variables ---

// A symbol of the configuration, else a channel's tag name with state 1 and
// the value as text; an unknown name answers state 0.
int32_t IoServerSimulator::SymbolValues(const IoCallArgs& args)
{
    const int32_t count = AnswerCount(args.Value<int32_t>(0));
    const auto* names = args.Block<const SymbolNameEntry>(1);
    auto* values = args.Block<_SYMBOLVALUE>(2);
    for (int32_t i = 0; i < count && names != nullptr && values != nullptr; ++i) {
        const std::u16string_view name = SimulatorText::FromBlock(names[i].name, std::size(names[i].name));
        // The symbols are searched before the tag names, so a symbol hides a channel with the same
        // name.
        const auto symbol = std::find_if(_symbols.begin(), _symbols.end(), [&](const SimulatedSymbol& s) {
            return SimulatorText::EqualsIgnoringCase(s.name, name);
        });
        if (!name.empty() && symbol != _symbols.end()) {
            values[i].state = symbol->state;
            values[i].type = symbol->type;
            SimulatorText::CopyToBlock(symbol->value, values[i].valueText);
            continue;
        }
        for (auto& [number, channel] : _channels) {
            const auto& tag = channel.Config().configuration.tagName;
            const std::u16string_view tagText = SimulatorText::FromBlock(tag, std::size(tag));
            if (!name.empty() && SimulatorText::EqualsIgnoringCase(tagText, name)) {
                // Reached through the map and not through FindChannel, so the channel has to be
                // brought up to the clock here.
                channel.Advance(_clockMs);
                values[i].state = 1;
                // Digital channels answer type 16 and others type 1; the value goes out as text in
                // both cases.
                values[i].type = channel.Config().digital ? 16 : 1;
                SimulatorText::CopyToBlock(NumberText(channel.UpdateRecord().value), values[i].valueText);
                break;
            }
        }
    }
    // Tells how many names were looked at, not how many were found. The state in each value shows
    // that.
    Store(args, 3, count);
    return kIoStatusOk;
}

void IoServerSimulator::SetSymbol(std::u16string_view name, uint8_t type, std::u16string_view value, int32_t state)
{
    std::lock_guard lock(_mutex);
    // Changes the symbol of this name in any spelling of case, or adds one at the end. A symbol
    // added later has a shorter log than the channels, for which LoggedAt makes up.
    auto symbol = std::find_if(_symbols.begin(), _symbols.end(), [&](const SimulatedSymbol& s) {
        return SimulatorText::EqualsIgnoringCase(s.name, name);
    });
    if (symbol == _symbols.end())
        symbol = _symbols.insert(_symbols.end(), SimulatedSymbol{std::u16string(name), 1, 1, {}});
    symbol->type = type;
    symbol->state = state;
    symbol->value = std::u16string(value);
}

std::optional<std::u16string> IoServerSimulator::VariableValueOf(std::u16string_view key) const
{
    std::lock_guard lock(_mutex);
    for (const SimulatedVariable& variable : _variables) {
        if (SimulatorText::EqualsIgnoringCase(variable.name, key))
            return variable.value;
    }
    return std::nullopt;
}

void IoServerSimulator::SetVariableValueOf(std::u16string_view key, std::u16string_view value)
{
    std::lock_guard lock(_mutex);
    // A key that no variable has changes nothing and is not reported.
    for (SimulatedVariable& variable : _variables) {
        if (SimulatorText::EqualsIgnoringCase(variable.name, key))
            variable.value = std::u16string(value);
    }
}

namespace {

// The configuration knows types 0 to 3, so a client can tell this one from each of them.
constexpr uint8_t kUnknownVariableType = 0xFF;

// The number a client's write methods carry for the variable it read with
// this request.
int32_t VariableNumberOf(const VariableRequestEntry& request)
{
    // An FNV-1a hash over the bytes of the request entry. All its bytes count, also those after
    // the end of the name, so a client has to hash the same entry it sent. The result may be
    // negative when read as a signed number.
    uint8_t bytes[sizeof(VariableRequestEntry)];
    std::memcpy(bytes, &request, sizeof bytes);
    uint32_t hash = 2166136261u;
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// The group number of a key "<group>.<name>"; 1 when it has none.
uint8_t GroupOfKey(std::u16string_view key)
{
    // "12.Speed" gives 12. "300.Speed" is out of range for a byte, "A1.Speed" has no number and
    // ".Speed" has nothing ahead of the point; these give 1.
    const std::size_t point = key.find(u'.');
    uint32_t group = 0;
    if (point == 0 || point == std::u16string_view::npos)
        return 1;
    for (std::size_t k = 0; k < point; ++k) {
        if (key[k] < u'0' || key[k] > u'9')
            return 1;
        group = group * 10 + static_cast<uint32_t>(key[k] - u'0');
        if (group > 255)
            return 1;
    }
    return static_cast<uint8_t>(group);
}

} // namespace

int32_t IoServerSimulator::Variables(const IoCallArgs& args, bool shortForm)
{
    const int32_t count = AnswerCount(args.Value<int32_t>(0));
    const auto* requests = args.Block<const VariableRequestEntry>(1);
    for (int32_t i = 0; i < count && requests != nullptr; ++i) {
        const std::u16string_view name = SimulatorText::FromBlock(requests[i].name, std::size(requests[i].name));
        const auto found = std::find_if(_variables.begin(), _variables.end(), [&](const SimulatedVariable& v) {
            return SimulatorText::EqualsIgnoringCase(v.name, name);
        });
        // Remembers which variable this request entry meant, so that VariableValue can find it by
        // the number alone. The index stays right because variables are added at the end and
        // changed in place.
        if (found != _variables.end())
            _variableNumbers[VariableNumberOf(requests[i])] = static_cast<std::size_t>(found - _variables.begin());
        if (shortForm) {
            // The short form answers the value text alone.
            if (auto* answers = args.Block<MimicVariableShort>(2); answers != nullptr && found != _variables.end())
                SimulatorText::CopyToBlock(found->value, reinterpret_cast<char16_t*>(answers[i].data), 50);
            continue;
        }
        auto* answers = args.Block<_MIMICVARIABLE>(2);
        if (answers == nullptr)
            continue;
        // The name is echoed as it was asked, found or not, so that the client can match the
        // answer to its request.
        SimulatorText::CopyToBlock(name, answers[i].name);
        // An unknown variable answers a value type no variable has.
        answers[i].kind = kUnknownVariableType;
        if (found != _variables.end()) {
            answers[i].kind = found->type;
            answers[i].flag1 = found->flag1;
            answers[i].flag2 = found->flag2;
            SimulatorText::CopyToBlock(found->value, answers[i].valueText);
            answers[i].byte212 = GroupOfKey(found->name);
        }
    }
    // Unknown variables count too; their answers stay in place and are marked as unknown.
    Store(args, 3, count);
    return kIoStatusOk;
}

// The variable number is the one of a request the variable was read with,
// else its place in the order the variables were added; the value block
// carries the value as text[50].
int32_t IoServerSimulator::VariableValue(const IoCallArgs& args)
{
    const int32_t number = args.Value<int32_t>(0);
    std::size_t variable = 0;
    // A number known from a read comes first. A small number is taken as a place in the list only
    // if no read request has produced it.
    if (const auto read = _variableNumbers.find(number); read != _variableNumbers.end())
        variable = read->second;
    else if (number >= 0 && number < static_cast<int32_t>(_variables.size()))
        variable = static_cast<std::size_t>(number);
    else
        return kIoStatusFail;
    const auto block = args.Value<VariableValueBlock>(1);
    char16_t text[50];
    // The block is plain bytes, so the text is copied into an array of the right type before it is
    // read.
    std::memcpy(text, block.data, sizeof(text));
    // The value is stored as text whatever the variable's type, without a check against it.
    _variables[variable].value = SimulatorText::FromBlock(text, std::size(text));
    return kIoStatusOk;
}

int32_t IoServerSimulator::NewVariable(const IoCallArgs& args)
{
    const auto record = args.Value<AddVariableRecord>(0);
    const std::u16string name(SimulatorText::FromBlock(record.name, std::size(record.name)));
    if (name.empty())
        return kIoStatusFail;
    const auto found = std::find_if(_variables.begin(), _variables.end(), [&](const SimulatedVariable& v) {
        return SimulatorText::EqualsIgnoringCase(v.name, name);
    });
    // A name that exists already is changed in place: its type and flags are replaced and its
    // value stays. Adding a second one would leave a variable that the lookups by name do not
    // reach.
    SimulatedVariable& variable = found != _variables.end() ? *found : _variables.emplace_back();
    variable.name = name;
    variable.type = record.valueType;
    variable.flag1 = record.flag1;
    variable.flag2 = record.flag2;
    return kIoStatusOk;
}

// --- operator log ---

int32_t IoServerSimulator::AddOperatorLog(const IoCallArgs& args)
{
    // The entry has no time of its own that is used here; the simulated clock at its arrival is
    // what the reads filter by and show. The oldest entries go once the log is full.
    _operatorLog.push_back({args.Value<OperatorLogEntry>(0), _clockMs});
    while (_operatorLog.size() > kMaxOperatorLogEntries)
        _operatorLog.pop_front();
    return kIoStatusOk;
}

namespace {

// A filter list keeps every entry when it is empty or names 0.
bool LogFilterKeeps(int32_t count, const int32_t* slots, int32_t capacity, int32_t value)
{
    // The count comes from the client and is held within the slots the filter has, so no slot past
    // the array is read.
    const int32_t n = std::clamp(count, 0, capacity);
    return n == 0 || std::any_of(slots, slots + n, [value](int32_t slot) { return slot == 0 || slot == value; });
}

} // namespace

// The window's entries kept to the filter, oldest first: entries from
// firstRow on, at most the maximum, and the number kept as the total. A read
// entry has the record layout of the operator log: user name, level, date and
// time texts of the entry as the server shows it (local or GMT), the client
// id as its source and the description. Times from and to are seconds since
// 1970; to 0 lists every entry.
int32_t IoServerSimulator::ReadOperatorLog(const IoCallArgs& args)
{
    const int32_t firstRow = std::max(0, args.Value<int32_t>(0));
    const int32_t maximum = std::max(0, args.Value<int32_t>(1));
    const int64_t from = args.Value<int32_t>(2);
    const int64_t to = args.Value<int32_t>(3);
    const OperatorLogFilter filter = args.Value<OperatorLogFilter>(4);
    auto* entries = args.Block<OperatorLogReadEntry>(6);
    int32_t total = 0;
    int32_t count = 0;
    // Widens ASCII text unit by unit into the record. It writes no terminator and counts on the
    // record having been zeroed.
    const auto putText = [](uint8_t* record, std::size_t offset, const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t unit = static_cast<char16_t>(text[i]);
            std::memcpy(record + offset + 2 * i, &unit, sizeof(unit));
        }
    };
    for (const KeptLogEntry& kept : _operatorLog) {
        if (to != 0 && (kept.timeMs / 1000 < from || kept.timeMs / 1000 > to))
            continue;
        if (!LogFilterKeeps(filter.clientCount, filter.clientIds, static_cast<int32_t>(std::size(filter.clientIds)),
                            kept.entry.clientId)
            || !LogFilterKeeps(filter.levelCount, filter.levels, static_cast<int32_t>(std::size(filter.levels)),
                               kept.entry.value))
            continue;
        // The total goes on counting after the page is full. With 10 entries kept, a first row of
        // 4 and a maximum of 3, rows 4 to 6 are sent, the total is 10 and the count is 3.
        const int32_t row = total++;
        if (row < firstRow || count >= maximum || entries == nullptr)
            continue;
        uint8_t* record = entries[count].data;
        // Needed here although the outputs were cleared: the texts below are put in without
        // terminators and this record must not depend on its caller.
        std::memset(record, 0, sizeof(OperatorLogReadEntry));
        std::memcpy(record, kept.entry.userName, sizeof(kept.entry.userName));
        std::memcpy(record + 24, &kept.entry.value, sizeof(kept.entry.value));
        const SystemTime shown = ShownFieldsOf(kept.timeMs, _displayLocalTime != 0);
        char date[40] = {};
        char time[40] = {};
        std::snprintf(date, sizeof(date), "%04u-%02u-%02u", shown.year, shown.month, shown.day);
        std::snprintf(time, sizeof(time), "%02u:%02u:%02u", shown.hour, shown.minute, shown.second);
        putText(record, 28, date);
        // The date of ten units begins at byte 28 and takes 20 bytes, so it and its terminator end
        // right before the time at byte 50.
        putText(record, 50, time);
        std::memcpy(record + 72, &kept.entry.clientId, sizeof(kept.entry.clientId));
        std::memcpy(record + 76, kept.entry.description, sizeof(kept.entry.description) - sizeof(char16_t));
        ++count;
    }
    Store(args, 5, total);
    Store(args, 7, count);
    return kIoStatusOk;
}

// --- groups, trends, tables and pages ---

int32_t IoServerSimulator::Groups(const IoCallArgs& args)
{
    const auto fill = [this](int32_t group, const std::vector<int32_t>& channels, GroupListEntry& entry) {
        entry.groupNumber = group;
        entry.holdsGroup = 1;
        entry.carried = static_cast<int32_t>(channels.size());
        const auto name = _configuration.groupNames.find(group);
        // A group without a configured name is shown by its number, so group 7 reads "Group 7".
        const std::string fallback = "Group " + std::to_string(group);
        SimulatorText::CopyToBlock(
            name != _configuration.groupNames.end() ? name->second : std::u16string(fallback.begin(), fallback.end()),
            entry.name);
    };
    Store(args, 3, ListEntries(_setup.groups, args.Block<GroupListEntry>(2), kGroupListCapacity, fill));
    return kIoStatusOk;
}

void IoServerSimulator::RecordTrends()
{
    // A clock stepped back records from its new time on at once.
    const int64_t sinceLastMs = _clockMs - _lastTrendMs;
    // A sample is due when a full step has passed, when the clock went back, or when there are no
    // rows yet, as right after loading.
    if (!_trends.empty() && sinceLastMs >= 0 && sinceLastMs < kTrendStepMs)
        return;
    _lastTrendMs = _clockMs;
    for (const auto& [group, channels] : _setup.groups) {
        TrendMemoryRow kept{_clockMs, {}};
        // The row is stamped with the wall clock for the client, while recordedMs keeps the true
        // moment. The stamp alone would not do for sorting, as it repeats in the hour the clock
        // shows twice.
        kept.row.time = LocalSystemTimeOf(_clockMs);
        // Takes as many channels as a row has values. The values come through UpdateRecordOf, so a
        // running replay is what gets recorded.
        for (size_t i = 0; i < channels.size() && i < std::size(kept.row.values); ++i)
            kept.row.values[i] = UpdateRecordOf(channels[i]).value;
        std::deque<TrendMemoryRow>& rows = _trends[group];
        // Rows from ahead of a clock stepped back are written over: the
        // memory stays in time order, and a read up to now finds its rows.
        while (!rows.empty() && rows.back().recordedMs >= _clockMs)
            rows.pop_back();
        rows.push_back(kept);
        // Drops the oldest rows past the limit, so the memory of a group does not grow with the
        // running time.
        while (rows.size() > kTrendRows)
            rows.pop_front();
    }
    // Runs in the same step as the trend rows, but keeps channels and symbols by themselves and
    // not by group.
    RecordLogStorage();
}

void IoServerSimulator::RecordLogStorage()
{
    // A large channel file keeps fewer steps rather than more memory.
    const std::size_t keys = std::max<std::size_t>(1, _channels.size() + _symbols.size());
    // With 1000 channels and symbols together the budget leaves room for 2000 steps, and
    // kTrendRows is the most in any case. At least one step stays, however many there are.
    const std::size_t steps = std::clamp<std::size_t>(kLogStorageValueBudget / keys, 1, kTrendRows);
    const auto keep = [steps](std::deque<double>& values, double value) {
        values.push_back(value);
        while (values.size() > steps)
            values.pop_front();
    };
    // Steps from ahead of a clock stepped back are written over; the values
    // stay aligned with the times from the back.
    std::size_t over = 0;
    while (!_logTimesMs.empty() && _logTimesMs.back() >= _clockMs) {
        _logTimesMs.pop_back();
        ++over;
    }
    if (over > 0) {
        // The same number of steps leaves each log. A symbol added later may have fewer: if 3
        // steps go and it holds 2, both go and its log is empty.
        const auto dropNewest = [over](std::deque<double>& values) {
            values.erase(values.end() - static_cast<std::ptrdiff_t>(std::min(over, values.size())), values.end());
        };
        for (auto& [number, values] : _channelLog)
            dropNewest(values);
        for (auto& [name, values] : _symbolLog)
            dropNewest(values);
    }
    _logTimesMs.push_back(_clockMs);
    while (_logTimesMs.size() > steps)
        _logTimesMs.pop_front();
    // Each channel gets a value in each step, so a log is as long as the list of times. That is
    // what lets a step number serve as the index.
    for (const auto& [number, channel] : _channels)
        keep(_channelLog[number], UpdateRecordOf(number).value);
    for (const SimulatedSymbol& symbol : _symbols) {
        auto logged = std::find_if(_symbolLog.begin(), _symbolLog.end(), [&](const auto& entry) {
            return SimulatorText::EqualsIgnoringCase(entry.first, symbol.name);
        });
        // A symbol met for the first time starts with an empty log. Its first value belongs to the
        // newest step.
        if (logged == _symbolLog.end())
            logged = _symbolLog.insert(_symbolLog.end(), {symbol.name, {}});
        const std::string text(symbol.value.begin(), symbol.value.end());
        char* end = nullptr;
        // Reads the number a text starts with, so "12.5 bar" counts as 12.5. A text that starts
        // with none is logged as NaN, since leaving it out would shift the symbol's later values
        // against the times.
        const double value = std::strtod(text.c_str(), &end);
        keep(logged->second, end != text.c_str() ? value : std::numeric_limits<double>::quiet_NaN());
    }
}

namespace {

double LoggedAt(const std::deque<double>& values, std::size_t steps, std::size_t step)
{
    // Both end at the newest step.
    const std::size_t missing = steps - std::min(steps, values.size());
    return step >= missing ? values[step - missing] : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

double IoServerSimulator::LoggedChannelValue(int32_t channel, std::size_t step) const
{
    const auto found = _channelLog.find(channel);
    if (found == _channelLog.end())
        return std::numeric_limits<double>::quiet_NaN();
    return LoggedAt(found->second, _logTimesMs.size(), step);
}

double IoServerSimulator::LoggedSymbolValue(std::u16string_view name, std::size_t step) const
{
    // The symbols are asked first, in the order of precedence SymbolValues has too. A channel
    // found by its tag gives its plain value, without the factor of the log charts.
    for (const auto& [symbol, values] : _symbolLog) {
        if (SimulatorText::EqualsIgnoringCase(symbol, name))
            return LoggedAt(values, _logTimesMs.size(), step);
    }
    // A channel's tag name serves as a symbol too.
    for (const auto& [number, channel] : _channels) {
        const auto& tag = channel.Config().configuration.tagName;
        if (SimulatorText::EqualsIgnoringCase(SimulatorText::FromBlock(tag, std::size(tag)), name))
            return LoggedChannelValue(number, step);
    }
    // NaN marks a gap, which keeps an unknown name apart from a value of 0.
    return std::numeric_limits<double>::quiet_NaN();
}

// Rows newer than the time asked for, oldest first; valid 1 for a group.
// The time is a reading of the server's wall clock, the stamp of the last row
// a client took: of the moments it names, the latest of a row kept, so that
// a client reading on through the hour the clock shows twice gets the rows
// after its own.
int32_t IoServerSimulator::TrendMemory(const IoCallArgs& args)
{
    // The group is looked up first and its absence is no error: the valid flag and the count stay
    // at 0.
    const auto found = _trends.find(args.Value<int32_t>(0));
    const std::vector<int64_t> named = MomentsOfLocal(args.Value<IoSystemTime>(1));
    const int32_t capacity = std::max(0, args.Value<int32_t>(2));
    auto* rows = args.Block<TrendRowRecord>(4);
    int32_t count = 0;
    if (found != _trends.end()) {
        Store(args, 3, int32_t{1});
        const std::deque<TrendMemoryRow>& kept = found->second;
        // In the repeated hour a reading of 01:30 names two moments. If the newest row is as late
        // as the second, the second is taken and the rows of the hour before are not sent again.
        // If the memory has not got there yet, the first is taken.
        int64_t fromMs = named.front();
        for (const int64_t moment : named) {
            if (!kept.empty() && moment <= kept.back().recordedMs)
                fromMs = moment;
        }
        for (const TrendMemoryRow& row : kept) {
            if (count >= capacity || rows == nullptr)
                break;
            // Strictly later, because the time given is that of the last row the client has
            // already.
            if (row.recordedMs > fromMs)
                rows[count++] = row.row;
        }
    }
    Store(args, 5, count);
    return kIoStatusOk;
}

// Rows between the two times. Source 0, the log charts, answers the
// channels and symbols the request names (the first value index counts the
// channels, in thousandths, the value count the symbols after them, as they
// are); any other source a group's rows from the first value index on.
int32_t IoServerSimulator::LogStorage(const IoCallArgs& args)
{
    const int32_t source = args.Value<int32_t>(0);
    const int32_t first = std::clamp(args.Value<int32_t>(1), 0, 12);
    // Keeps both counts within the 12 values of a row: a first index of 10 with 5 values leaves 2.
    const int32_t values = std::clamp(args.Value<int32_t>(2), 0, 12 - first);
    // Readings of the server's wall clock: a bound in the hour the clock
    // shows twice takes in both of its moments.
    const int64_t fromMs = MomentsOfLocal(args.Value<IoSystemTime>(4)).front();
    const int64_t toMs = MomentsOfLocal(args.Value<IoSystemTime>(5)).back();
    const int32_t capacity = std::max(0, args.Value<int32_t>(7));
    auto* rows = args.Block<TrendRowRecord>(8);
    int32_t count = 0;
    // Both bounds belong to the window, and an end of 0 leaves it open towards the present.
    const auto inWindow = [&](int64_t timeMs) { return timeMs >= fromMs && (toMs == 0 || timeMs <= toMs); };
    if (source == kLogChartSource) {
        const auto* channels = args.Block<const int32_t>(10);
        const auto* symbols = args.Block<const SymbolNameEntry>(11);
        // The charts' source is there even with nothing logged in the window, so the flag is set
        // before the steps are walked.
        Store(args, 6, int32_t{1});
        for (std::size_t step = 0; step < _logTimesMs.size() && rows != nullptr && count < capacity; ++step) {
            const int64_t timeMs = _logTimesMs[step];
            if (!inWindow(timeMs))
                continue;
            TrendRowRecord& target = rows[count++];
            target.time = LocalSystemTimeOf(timeMs);
            for (int32_t k = 0; k < first; ++k) {
                const int32_t channel = channels != nullptr ? channels[k] : 0;
                // A channel without a log gives NaN, which the factor leaves as it is. The client
                // can still tell a gap from a zero.
                target.values[k] = LoggedChannelValue(channel, step) * kLogChartChannelScale;
            }
            for (int32_t k = 0; k < values; ++k) {
                const std::u16string_view name = symbols != nullptr
                    ? SimulatorText::FromBlock(symbols[k].name, std::size(symbols[k].name))
                    : std::u16string_view();
                // Symbols fill the columns after the channels: with 3 channels the first symbol
                // stands in column 3, counted from 0.
                target.values[first + k] = LoggedSymbolValue(name, step);
            }
        }
        Store(args, 9, count);
        return kIoStatusOk;
    }
    const auto found = _trends.find(source);
    if (found == _trends.end()) {
        Store(args, 9, count);
        return kIoStatusOk;
    }
    Store(args, 6, int32_t{1});
    for (const TrendMemoryRow& kept : found->second) {
        if (count >= capacity || rows == nullptr)
            break;
        if (!inWindow(kept.recordedMs))
            continue;
        TrendRowRecord& target = rows[count++];
        target.time = kept.row.time;
        // The columns asked are moved to the front of the row: a first index of 3 with 2 values
        // puts the kept values 3 and 4 at places 0 and 1.
        std::copy_n(kept.row.values + first, values, target.values);
    }
    Store(args, 9, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::TableConfiguration(const IoCallArgs& args)
{
    const auto& table = _configuration.tableEntries;
    const int64_t first = std::max(0, args.Value<int32_t>(3));
    const int32_t capacity = std::max(0, args.Value<int32_t>(4));
    auto* entries = args.Block<TableConfigEntry>(7);
    int32_t count = 0;
    // Copies the entries in the order of the configuration, from the row asked on. A first row
    // past the end gives none.
    for (size_t i = static_cast<size_t>(first); i < table.size() && count < capacity && entries != nullptr; ++i) {
        SimulatorText::CopyToBlock(table[i].first, entries[count].name);
        entries[count].value = table[i].second;
        ++count;
    }
    // The length of the whole table, next to the count of this answer, lets a client read it in
    // several calls.
    Store(args, 6, static_cast<int32_t>(table.size()));
    Store(args, 8, count);
    return kIoStatusOk;
}

// The carried part of a page entry holds the page's title as text[52].
int32_t IoServerSimulator::Mimics(const IoCallArgs& args)
{
    const auto fill = [](int32_t number, const auto& page, MimicListEntry& entry) {
        entry.pageNumber = number;
        // The title is put together in an array of the right type and copied over as bytes, since
        // the entry's part for it is an untyped block. Units the title does not use are zero.
        char16_t title[52] = {};
        SimulatorText::CopyToBlock(page.title, title);
        std::memcpy(entry.carried, title, sizeof(title));
    };
    Store(args, 2, ListEntries(_configuration.pages, args.Block<MimicListEntry>(1), kMimicListCapacity, fill));
    return kIoStatusOk;
}

int32_t IoServerSimulator::MimicFilename(const IoCallArgs& args)
{
    const auto found = _configuration.pages.find(args.Value<int32_t>(1));
    if (found == _configuration.pages.end())
        return kUnknownStatus;
    SimulatorText::CopyToBlock(found->second.file, args.Block<char16_t>(2), 255);
    // Returns the number of the page found beside its file, so the client can check that the
    // answer is for its question.
    Store(args, 3, found->first);
    return kIoStatusOk;
}

// --- channel values and pick templates ---

namespace {

// Items of the replay time calls. SetReplay moves the replay for the start and current items, and
// ReplayTimeOf answers those two from the position instead of the stored values.
constexpr int32_t kReplayStartItem = 0;
constexpr int32_t kReplayCurrentItem = 1;
constexpr int32_t kReplayPrepareItem = 3;
constexpr int32_t kReplayIntervalItem = 2;
// The interval at which a replay keeps the pace of the clock; ReplayNowMs measures the speed
// against it. It is also what is answered for a loaded file while no interval is set.
constexpr int64_t kRealTimeStepMs = 500;
constexpr int32_t kReplayFolderPath = 8;

bool SameTextNoCase(std::u16string_view a, std::u16string_view b)
{
    // Folds the letters a to z and nothing else, so other letters have to match exactly.
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; };
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [&](char16_t x, char16_t y) { return upper(x) == upper(y); });
}

// The layout of the diagnostic blocks, in bytes. The handlers compute addresses from these numbers
// and write without a further check, so a change here has to fit the size of the blocks.
constexpr std::size_t kProcessorEntryBytes = 537;
// The diagnostic blocks: node records by JYX number (record 0 unused) and
// LOP panels at 100 + n; works orders of nine texts, network records from
// 18000; ES records by JYX number.
constexpr int32_t kFieldbusProcessors = 99;
constexpr int32_t kFieldbusPanels = 24;
constexpr std::size_t kWorksOrderRecordBytes = 144;
constexpr std::size_t kWorksOrderTextBytes = 16;
constexpr std::size_t kNetworkRecordBase = 18000;
constexpr std::size_t kNetworkRecordBytes = 69;
constexpr std::size_t kExtendedRecordBytes = 600;
constexpr int32_t kBoardsPerProcessor = 9;

// Writes a value or a UTF-16 text at a byte offset of an opaque block.
template <class T>
void Put(uint8_t* block, std::size_t offset, const T& value)
{
    // Copied as bytes because the offsets follow the record and not the type's alignment, such as
    // four-byte counters at odd places. The caller has to keep the offset plus the size within the
    // block.
    std::memcpy(block + offset, &value, sizeof(T));
}

void PutText(uint8_t* block, std::size_t offset, std::u16string_view text, std::size_t units)
{
    // Writes the full width of the field, zeros included, so nothing of an earlier and longer text
    // stays behind it.
    std::vector<char16_t> buffer(units, 0);
    SimulatorText::CopyToBlock(text, buffer.data(), units);
    std::memcpy(block + offset, buffer.data(), units * sizeof(char16_t));
}

void SetBit(uint32_t* words, std::size_t wordCount, int64_t bit)
{
    // Bit 35 is bit 3 of the second word. Numbers below 0 or past the words are passed over, so a
    // processor 0 from the configuration, which comes here as -1, sets nothing.
    if (bit >= 0 && static_cast<std::size_t>(bit / 32) < wordCount)
        words[bit / 32] |= 1u << (bit % 32);
}

} // namespace

// Carries the loaded configuration over into the state that commands change while the server runs.
// The caller holds _mutex. The flags for pause, single file, replay mode and logging are not part
// of the configuration and stay.
void IoServerSimulator::ApplyConfiguration()
{
    _displayLocalTime = _configuration.displayLocalTime;
    _replayActive = _configuration.replay.active;
    _replayStartMs = _configuration.replay.startMs;
    _replayPositionMs = _configuration.replay.startMs;
    // The replay clock starts with the first question, so a clock that jumps
    // to the real time before that does not move it.
    _replayAnchorClockMs.reset();
    for (const SimulatedConfiguration::Symbol& symbol : _configuration.symbols)
        _symbols.push_back({symbol.name, symbol.type, 1, symbol.value});
    for (const SimulatedConfiguration::Variable& configured : _configuration.variables) {
        const auto found = std::find_if(_variables.begin(), _variables.end(), [&](const SimulatedVariable& v) {
            return SimulatorText::EqualsIgnoringCase(v.name, configured.key);
        });
        // A variable with this key is overwritten in place, value included. Its place in the list
        // stays the same, so numbers clients got from earlier reads still lead to it.
        SimulatedVariable& variable = found != _variables.end() ? *found : _variables.emplace_back();
        variable.name = configured.key;
        variable.type = configured.type;
        variable.flag1 = configured.local ? 1 : 0;
        variable.flag2 = configured.retain ? 1 : 0;
        variable.value = configured.value;
    }
}

int32_t IoServerSimulator::BlockChannelValues(const IoCallArgs& args)
{
    const auto* channels = args.Block<const int32_t>(1);
    auto* values = args.Block<int32_t>(2);
    const int32_t count = AnswerCount(args.Value<int32_t>(0));
    // The alarm-interface modules report the channel's status word; -1 for no channel.
    for (int32_t i = 0; i < count && values != nullptr; ++i) {
        // An unknown channel keeps its place in the answer, so the values line up with the
        // channels asked.
        SimulatedChannel* channel = FindChannel(channels[i]);
        values[i] = channel != nullptr ? static_cast<int32_t>(channel->UpdateRecord().status) : -1;
    }
    Store(args, 3, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::PickDialog(const IoCallArgs& args)
{
    const char* name = args.Block<const char>(0);
    const int32_t number = args.Value<int32_t>(1);
    std::u16string wanted;
    // The name comes in single bytes and may fill its field without a terminator, so the length
    // bounds the loop as well.
    for (std::size_t i = 0; name != nullptr && i < static_cast<std::size_t>(kIoTemplateNameBytes) && name[i] != 0; ++i)
        wanted += static_cast<char16_t>(static_cast<unsigned char>(name[i]));
    const auto& templates = _configuration.pickTemplates;
    auto found = templates.end();
    // A number that is not 0 decides alone and the name is not looked at, even if the number is
    // unknown.
    if (number != 0) {
        found = templates.find(number);
    } else {
        // With number 0 the first template of this name is taken, in the order of the template
        // numbers. An empty name finds none.
        found = std::find_if(templates.begin(), templates.end(), [&](const auto& entry) {
            return !wanted.empty() && SimulatorText::EqualsIgnoringCase(entry.second.name, wanted);
        });
    }
    if (found == templates.end())
        return kUnknownStatus;
    PickTemplateDialogRecord record{};
    record.templateNumber = found->first;
    // Derived from the number of the further template, so the flag and the number cannot disagree.
    record.refersFurther = found->second.further != 0 ? 1 : 0;
    record.furtherTemplate = found->second.further;
    SimulatorText::CopyToBlock(found->second.name, record.name);
    const auto& pick = found->second;
    record.type = pick.type;
    record.width = pick.width;
    record.height = pick.height;
    record.fontSize = static_cast<int16_t>(pick.fontSize);
    record.fontWeight = static_cast<int16_t>(pick.fontWeight);
    SimulatorText::CopyToBlock(pick.title, record.title);
    SimulatorText::CopyToBlock(pick.altTitle, record.altTitle);
    SimulatorText::CopyToBlock(pick.fontFace, record.fontFace);
    Store(args, 2, record);
    return kIoStatusOk;
}

int32_t IoServerSimulator::PickControls(const IoCallArgs& args)
{
    const auto found = _configuration.pickTemplates.find(args.Value<int32_t>(0));
    if (found == _configuration.pickTemplates.end())
        return kUnknownStatus;
    const auto& items = found->second.items;
    auto* records = args.Block<PickTemplateControlRecord>(4);
    // The call has no first row: it sends the first controls of the template, as many as fit. The
    // total at parameter 3 tells if there were more.
    const int32_t count
        = AnswerCount(std::min<int64_t>(std::max(0, args.Value<int32_t>(2)), static_cast<int64_t>(items.size())));
    for (int32_t i = 0; i < count && records != nullptr; ++i) {
        const auto& item = items[static_cast<std::size_t>(i)];
        records[i] = PickTemplateControlRecord{};
        records[i].dialogId = found->first;
        records[i].controlNumber = item.control;
        records[i].refersFurther = item.further != 0 ? 1 : 0;
        records[i].furtherTemplate = item.further;
        records[i].kind = item.kind;
        records[i].x = item.place[0];
        records[i].y = item.place[1];
        records[i].width = item.place[2];
        records[i].height = item.place[3];
        records[i].actionCode = item.action;
        records[i].option = item.option;
        records[i].tabOrder = item.tab;
        records[i].colourFlag = static_cast<int32_t>(item.colours[0]);
        records[i].backColour = static_cast<uint32_t>(item.colours[1]);
        records[i].textColour = static_cast<uint32_t>(item.colours[2]);
        records[i].activeBackColour = static_cast<uint32_t>(item.colours[3]);
        records[i].activeTextColour = static_cast<uint32_t>(item.colours[4]);
        records[i].gradient = static_cast<int32_t>(item.colours[5]);
        SimulatorText::CopyToBlock(item.caption, records[i].caption);
        SimulatorText::CopyToBlock(item.altCaption, records[i].altCaption);
        SimulatorText::CopyToBlock(item.value, records[i].valueText);
        SimulatorText::CopyToBlock(item.key, records[i].name);
    }
    Store(args, 3, static_cast<int32_t>(items.size()));
    Store(args, 5, count);
    return kIoStatusOk;
}

// --- texts and buttons ---

int32_t IoServerSimulator::LanguageTexts(const IoCallArgs& args)
{
    const auto& texts = _configuration.texts;
    const int64_t first = std::max(0, args.Value<int32_t>(0));
    auto* records = args.Block<LanguageTextRecord>(3);
    int32_t count = 0;
    // Only a first row inside the list is counted from. Past its end the count stays 0 and the
    // total is still told.
    if (first < static_cast<int64_t>(texts.size()))
        count = AnswerCount(std::min<int64_t>(args.Value<int32_t>(1), static_cast<int64_t>(texts.size()) - first));
    for (int32_t i = 0; i < count && records != nullptr; ++i) {
        const auto& text = texts[static_cast<std::size_t>(first + i)];
        records[i].textId = text.id;
        SimulatorText::CopyToBlock(text.main, records[i].mainText);
        SimulatorText::CopyToBlock(text.alternative, records[i].alternativeText);
    }
    Store(args, 2, static_cast<int32_t>(texts.size()));
    Store(args, 4, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::AltFont(const IoCallArgs& args)
{
    // The seven numbers go out as parameters 0 to 6 in the order of the configuration, and the
    // face follows as parameter 7.
    for (int32_t i = 0; i < 7; ++i)
        Store(args, i, _configuration.font.values[static_cast<std::size_t>(i)]);
    if (auto* face = args.Block<char16_t>(7))
        SimulatorText::CopyToBlock(_configuration.font.face, face, 255);
    return kIoStatusOk;
}

int32_t IoServerSimulator::TopButton(const IoCallArgs& args)
{
    const auto found = _configuration.topButtons.find(args.Value<int32_t>(0));
    if (found == _configuration.topButtons.end())
        return kUnknownStatus;
    // A button without an alternative text shows its main one, so that it isn't left blank in the
    // other language.
    const bool alternative = args.Value<int32_t>(1) != 0 && !found->second.second.empty();
    TopButtonDescription description{};
    SimulatorText::CopyToBlock(alternative ? found->second.second : found->second.first, description.text);
    Store(args, 3, description);
    return kIoStatusOk;
}

int32_t IoServerSimulator::BottomButtons(const IoCallArgs& args)
{
    auto found = _configuration.bottomButtons.find(args.Value<int32_t>(0));
    // A language without buttons of its own gets those of index 0. If that is missing too, the
    // answer is OK with empty buttons.
    if (found == _configuration.bottomButtons.end())
        found = _configuration.bottomButtons.find(0);
    auto* buttons = args.Block<BottomButtonDescription>(1);
    if (found == _configuration.bottomButtons.end() || buttons == nullptr)
        return kIoStatusOk;
    for (std::size_t i = 0; i < found->second.size(); ++i) {
        buttons[i].state = found->second[i].state;
        // Fifteen units, no room for a terminator when the text fills them.
        const std::u16string& text = found->second[i].text;
        std::copy_n(text.begin(), std::min<std::size_t>(text.size(), std::size(buttons[i].text)), buttons[i].text);
    }
    return kIoStatusOk;
}

int32_t IoServerSimulator::JobMessageOf(const IoCallArgs& args)
{
    JobMessage message{};
    // The count comes from the registrations, so it follows RegisterClient and DisconnectClient
    // and not the open connections.
    message.clientsConnected = static_cast<int32_t>(_clients.size());
    message.serversConnected = 1;
    message.serversSetUp = 1;
    message.carried = _configuration.dcomTimeouts;
    Store(args, 0, message);
    return kIoStatusOk;
}

int32_t IoServerSimulator::JobMessageListOf(const IoCallArgs& args)
{
    auto* list = args.Block<JobMessageList>(1);
    if (list == nullptr)
        return kIoStatusOk;
    const auto& job = _configuration.jobMessage;
    // Filled in place in the caller's block, as the list is already cleared.
    list->colour = job.colour;
    SimulatorText::CopyToBlock(job.name, list->text);
    for (std::size_t i = 0; i < job.cabinTexts.size(); ++i)
        SimulatorText::CopyToBlock(job.cabinTexts[i], list->texts[i]);
    list->cabinTextsFromServer = job.cabinTextsFromServer ? 1 : 0;
    list->alternativeLanguage = job.alternativeLanguage ? 1 : 0;
    list->attendanceCountdownShown = job.attendanceCountdownShown ? 1 : 0;
    list->lastPagesAvailable = job.lastPagesAvailable ? 1 : 0;
    return kIoStatusOk;
}

// --- fieldbus ---

bool IoServerSimulator::ProcessorMissing(int32_t processor) const
{
    // Looks at side 0, the local fieldbus. Processors missing on the remote side show up only in
    // the health record.
    const auto& missing = _configuration.fieldbus.sides[0].missingProcessors;
    return std::find(missing.begin(), missing.end(), processor) != missing.end();
}

int32_t IoServerSimulator::ProcessorDiagnostics(const IoCallArgs& args)
{
    auto* first = args.Block<uint8_t>(0);
    auto* second = args.Block<uint8_t>(1);
    if (first == nullptr || second == nullptr)
        return kIoStatusOk;
    const auto& fieldbus = _configuration.fieldbus;
    // The counters below are worked out from the clock instead of being kept. Two reads at one
    // time agree, and a clock set back also takes them back.
    const int64_t seconds = _clockMs / 1000;
    const double download = DownloadShare();
    const auto listed = [](const std::vector<int32_t>& list, int32_t number) {
        return std::find(list.begin(), list.end(), number) != list.end();
    };
    // Records below 100 are in the first block and the others in the second: record 101 lies 537
    // bytes into the second one.
    const auto recordAt = [&](int32_t record) {
        return record < 100 ? first + static_cast<std::size_t>(record) * kProcessorEntryBytes
                            : second + static_cast<std::size_t>(record - 100) * kProcessorEntryBytes;
    };
    // Module entry: expected kind and variant, accepted, kind, variant,
    // state (bit 1 detected), hardware letter, microprocessor, versions.
    const auto module
        = [](uint8_t* node, int32_t entry, uint8_t kind, bool detected, uint16_t processor, uint32_t version) {
              // Entries of 33 bytes from byte 28 on, so entry 2 begins at 94. Nine of them, the
              // most a node gets here, end at byte 325, where the loads start.
              uint8_t* m = node + 28 + 33 * static_cast<std::size_t>(entry);
              Put(m, 0, kind);
              Put(m, 1, uint8_t{1});
              // What was expected stays filled in for a module that is not detected, while its
              // found kind, variant, state, letter and version are 0. The difference is what shows
              // it as missing.
              Put(m, 2, uint8_t{detected ? uint8_t{1} : uint8_t{0}});
              Put(m, 3, uint8_t{detected ? kind : uint8_t{0}});
              Put(m, 4, uint8_t{detected ? uint8_t{1} : uint8_t{0}});
              Put(m, 5, uint8_t{detected ? uint8_t{2} : uint8_t{0}});
              Put(m, 6, uint8_t{detected ? uint8_t{'B'} : uint8_t{0}});
              Put(m, 7, processor);
              Put(m, 13, detected ? version : 0u);
          };
    const int32_t processors = std::clamp(fieldbus.processors, 0, kFieldbusProcessors);
    for (int32_t p = 1; p <= processors; ++p) {
        uint8_t* node = recordAt(p);
        const bool missing = ProcessorMissing(p);
        // Two ways lead here: the configuration names the processor, or a download is running and
        // the processor is among its first ones.
        const bool downloading = listed(fieldbus.downloading, p) || (download >= 0.0 && p <= _download.processors);
        // Gives each node 4 to 8 boards, fixed by its number: processor 3 has 7 and processor 5
        // has 4.
        const int32_t boards = 4 + p % 5;
        Put(node, 0, static_cast<uint8_t>(1 + boards));
        Put(node, 3, uint8_t{1});
        // Packs four bytes into one word, the lowest first. For processor 1 they are 1, 2, the
        // letter B and 1.
        Put(node, 4, static_cast<uint32_t>(p | (2 << 8) | (('A' + p % 3) << 16) | (1 << 24)));
        Put(node, 8, uint8_t{missing ? uint8_t{0} : uint8_t{1}});
        Put(node, 9, uint8_t{downloading ? uint8_t{1} : uint8_t{0}});
        Put(node, 10, uint8_t{1});
        Put(node, 11, uint8_t{1});
        // The mask keeps the counter within 30 bits, so it starts over instead of running into
        // negative numbers. A missing processor has received nothing.
        const int32_t received = missing ? 0 : static_cast<int32_t>((seconds * 40 + p * 1000) & 0x3FFFFFFF);
        Put(node, 12, received);
        // The counters derived from it grow much more slowly and differ by node; a processor whose
        // number divides by 3 has 0 here.
        Put(node, 16, static_cast<int32_t>(missing ? 0 : received / 200 * (p % 3)));
        Put(node, 20, static_cast<int32_t>(missing ? 0 : received / 1000 * (p % 2)));
        Put(node, 24, static_cast<int32_t>(missing ? 0 : received + p));
        const uint32_t version = 0x00010203u | static_cast<uint32_t>(p) << 24;
        module(node, 0, 129, !missing, static_cast<uint16_t>(300 + p), version);
        const auto& missingBoards = fieldbus.sides[0].missingBoards;
        for (int32_t b = 1; b <= boards; ++b) {
            // If the processor is missing, its boards are missing as well, even though the
            // configuration does not list them.
            const bool boardMissing = missing
                || std::find(missingBoards.begin(), missingBoards.end(), std::make_pair(p, b)) != missingBoards.end();
            module(node, b, static_cast<uint8_t>(1 + b % 4), !boardMissing, 0, version);
        }
        // Loads (percent floats) and the loop count.
        const float load = missing ? 0.0f : static_cast<float>(10 + (seconds + p) % 30);
        // The load moves between 10 and 39 percent, and the offset makes a different share of it
        // for the single places: at 325 it is a quarter. The gap at 349 is for the loop count.
        for (std::size_t offset : {325u, 329u, 333u, 337u, 341u, 345u, 353u, 357u})
            Put(node, offset, load / static_cast<float>(offset % 7 + 1));
        Put(node, 349, static_cast<uint32_t>(missing ? 0 : seconds * 100 + p));
        for (std::size_t offset = 389; offset <= 445; offset += 4)
            Put(node, offset, static_cast<uint32_t>(missing ? 0 : offset * 10 + static_cast<std::size_t>(p)));
        // CRC pairs: the I/O side at 449 to 489, the node side 42 bytes on.
        for (std::size_t io = 449; io <= 489; io += 2) {
            // Both sides get the same number, so the pairs agree. For processor 1 the pair at 451
            // holds 0x1011.
            const auto value = static_cast<uint16_t>(0x1000 + p * 16 + static_cast<int32_t>(io - 449) / 2);
            Put(node, io, value);
            Put(node, io + 42, value);
        }
        for (std::size_t single : {521u, 523u, 525u})
            Put(node, single, static_cast<uint16_t>(0x2000 + single + static_cast<std::size_t>(p)));
        // Spoils one half of the first pair: 491 is the node side of 449. It must come after the
        // loop above, which would write the matching value over it.
        if (listed(fieldbus.crcAlarms, p)) {
            Put(node, 491, static_cast<uint16_t>(0xBAD0 + p));
            Put(node, 533, uint32_t{1});
        }
    }
    const int32_t panels = std::clamp(fieldbus.panels, 0, kFieldbusPanels);
    for (int32_t n = 1; n <= panels; ++n) {
        // Panel 1 has record 101. Panels share the layout of the processors but carry one module
        // and no counters.
        uint8_t* node = recordAt(100 + n);
        const bool missing = listed(fieldbus.sides[0].missingPanels, n);
        Put(node, 0, uint8_t{1});
        Put(node, 4, static_cast<uint32_t>(n | (7 << 8)));
        Put(node, 8, uint8_t{missing ? uint8_t{0} : uint8_t{1}});
        Put(node, 10, uint8_t{1});
        Put(node, 11, uint8_t{1});
        module(node, 0, 130, !missing, static_cast<uint16_t>(500 + n), 0x00000105u);
    }
    return kIoStatusOk;
}

int32_t IoServerSimulator::WorksOrderDiagnostics(const IoCallArgs& args)
{
    auto* block = args.Block<uint8_t>(0);
    if (block == nullptr)
        return kIoStatusOk;
    const auto& fieldbus = _configuration.fieldbus;
    const int64_t seconds = _clockMs / 1000;
    const int32_t processors = std::clamp(fieldbus.processors, 0, kFieldbusProcessors);
    const auto text = [](uint8_t* at, const std::string& value) {
        // Copies at most the 16 bytes of a field. A shorter text ends with the zeros the block was
        // cleared to.
        std::memcpy(at, value.data(), std::min<std::size_t>(value.size(), kWorksOrderTextBytes));
    };
    for (int32_t p = 1; p <= processors; ++p) {
        uint8_t* orders = block + static_cast<std::size_t>(p) * kWorksOrderRecordBytes;
        // Nine texts of 16 bytes fill the record of 144. Their numbers follow processor and place:
        // processor 1 has WO-24010 to WO-24018.
        for (int32_t k = 0; k <= 8; ++k)
            text(orders + kWorksOrderTextBytes * static_cast<std::size_t>(k),
                 "WO-" + std::to_string(24000 + p * 10 + k));
        // Network record: version and features, CPU counters, the spanning
        // tree's age, then four ports.
        uint8_t* network = block + kNetworkRecordBase + static_cast<std::size_t>(p) * kNetworkRecordBytes;
        // The record of processor 2 starts at 18138. Its head takes 21 bytes and the four ports 12
        // bytes each, which together make the 69 bytes of a record.
        Put(network, 0, uint8_t{0x32});
        Put(network, 1, static_cast<uint32_t>(seconds * 25 + p));
        Put(network, 5, static_cast<uint32_t>(seconds * 20 + p));
        Put(network, 9, static_cast<uint32_t>(p % 4));
        Put(network, 13, static_cast<uint32_t>(3 + p % 2));
        Put(network, 17, static_cast<uint32_t>(seconds % 200000 + static_cast<int64_t>(p) * 97));
        const bool unlinked = std::find(fieldbus.unlinkedPorts.begin(), fieldbus.unlinkedPorts.end(), p)
            != fieldbus.unlinkedPorts.end();
        for (int32_t port = 0; port < 4; ++port) {
            uint8_t* entry = network + 21 + 12 * static_cast<std::size_t>(port);
            // Only port 1 of a listed processor is shown without a link; the other three stay
            // linked.
            const bool linked = !(unlinked && port == 1);
            Put(entry, 0, static_cast<uint8_t>((port == 0 ? 2 : 3) | (linked ? 3 << 3 : 0)));
            Put(entry, 1, static_cast<uint8_t>(linked ? (port == 3 ? 3 : 2) | 0x04 | 0x10 : 0x00));
            if (linked) {
                // Built from the port and processor numbers, so that no two ports show the same
                // address.
                const uint8_t mac[6] = {0x00, 0x1A, 0x2B, static_cast<uint8_t>(port), 0x00, static_cast<uint8_t>(p)};
                std::memcpy(entry + 2, mac, sizeof mac);
            }
            Put(entry, 8, static_cast<uint16_t>(seconds / 2 % 60000));
            Put(entry, 10, static_cast<uint16_t>(port == 0 ? seconds / 2 % 60000 : 0));
        }
    }
    return kIoStatusOk;
}

int32_t IoServerSimulator::ExtendedDiagnostics(const IoCallArgs& args)
{
    auto* block = args.Block<uint8_t>(0);
    if (block == nullptr)
        return kIoStatusOk;
    const int64_t seconds = _clockMs / 1000;
    const int32_t processors = std::clamp(_configuration.fieldbus.processors, 0, kFieldbusProcessors);
    for (int32_t p = 1; p <= processors; ++p) {
        // A missing processor has its record left at zero, while the ones after it keep their
        // places.
        if (ProcessorMissing(p))
            continue;
        uint8_t* counters = block + static_cast<std::size_t>(p) * kExtendedRecordBytes;
        // 150 counters of four bytes fill the record of 600. The divisor runs from 1 to 10, so
        // neighbouring counters move at different speeds.
        for (int32_t i = 0; i < 150; ++i)
            Put(counters, 4 * static_cast<std::size_t>(i), static_cast<uint32_t>(seconds / (1 + i % 10) + p * i));
    }
    return kIoStatusOk;
}

void IoServerSimulator::StartDownload(int32_t processors, int64_t durationMs)
{
    std::lock_guard lock(_mutex);
    _download.processors = std::clamp(processors, 1, 32);
    _download.startMs = _clockMs;
    // Lasts at least 1 ms, since DownloadShare divides by the length. A second start replaces the
    // download that is running.
    _download.endMs = _clockMs + std::max<int64_t>(1, durationMs);
}

bool IoServerSimulator::DownloadRunning() const
{
    std::lock_guard lock(_mutex);
    return DownloadShare() >= 0.0;
}

double IoServerSimulator::DownloadShare() const
{
    // The end itself is no longer part of the download, so the share stays below 1. A negative
    // result means that none is running, also when the clock was set to before its start.
    if (_clockMs < _download.startMs || _clockMs >= _download.endMs)
        return -1.0;
    return static_cast<double>(_clockMs - _download.startMs) / static_cast<double>(_download.endMs - _download.startMs);
}

int32_t IoServerSimulator::DownloadStatus(const IoCallArgs& args)
{
    auto* status = args.Block<DownloadStatusRecord>(0);
    if (status == nullptr)
        return kIoStatusOk;
    *status = DownloadStatusRecord{};
    const double share = DownloadShare();
    if (share < 0.0)
        return kIoStatusOk;
    status->inProgress = 1;
    // Tells the number of entries filled below; the entries after them keep their zeros.
    status->entryCount = _download.processors;
    constexpr int32_t kTotal = 1000;
    for (int32_t i = 0; i < _download.processors; ++i) {
        DownloadEntry& entry = status->entries[i];
        // Each processor a little behind the one before it.
        const double done = std::clamp(share * 1.25 - 0.05 * i, 0.0, 1.0);
        entry.processorNumber = i + 1;
        entry.retryCount = i == 1 ? 1 : 0;
        // The two parts make up 60 and 40 percent of the total. At half time the first processor
        // has done 0.625 of its work, which is 375 in part A and 250 in part B of 1000.
        entry.partADone = static_cast<int32_t>(done * kTotal * 0.6);
        entry.partBDone = static_cast<int32_t>(done * kTotal * 0.4);
        entry.total = kTotal;
    }
    return kIoStatusOk;
}

int32_t IoServerSimulator::Health(const IoCallArgs& args)
{
    SystemHealthRecord record{};
    record.serverState = _setup.serverState;
    record.flag8 = _setup.healthWord8;
    record.flag16 = _setup.healthWord16;
    const auto& fieldbus = _configuration.fieldbus;
    record.fieldbusKind = fieldbus.kind;
    // The order has to be that of the sides in the configuration, local first and then remote.
    FieldbusReport* reports[] = {&record.local, &record.remote};
    for (std::size_t side = 0; side < 2; ++side) {
        const auto& source = fieldbus.sides[side];
        FieldbusReport& report = *reports[side];
        // Processors are numbered from 1 and bits from 0. The count comes from the list and not
        // from the bits, so a number outside the words still counts.
        for (int32_t processor : source.missingProcessors)
            SetBit(report.missingProcessors, std::size(report.missingProcessors), processor - 1);
        report.missingProcessorCount = static_cast<int32_t>(source.missingProcessors.size());
        // Nine bits for each processor: board 3 of processor 2 is bit 9 + 3 = 12.
        for (const auto& [processor, board] : source.missingBoards)
            SetBit(report.missingBoards, std::size(report.missingBoards),
                   static_cast<int64_t>(processor - 1) * kBoardsPerProcessor + board);
        report.missingBoardCount = static_cast<int32_t>(source.missingBoards.size());
        // Missing panels are reported for fieldbus kind 4 alone; for another kind their bits and
        // count stay 0.
        if (fieldbus.kind == 4) {
            for (int32_t panel : source.missingPanels)
                SetBit(report.missingPanels, std::size(report.missingPanels), panel - 1);
            report.missingPanelCount = static_cast<int32_t>(source.missingPanels.size());
        }
    }
    for (int32_t unit : fieldbus.sides[0].unhealthyRdUnits)
        SetBit(record.unhealthyLocalRdUnits, std::size(record.unhealthyLocalRdUnits), unit - 1);
    record.unhealthyLocalRdCount = static_cast<int32_t>(fieldbus.sides[0].unhealthyRdUnits.size());
    for (int32_t unit : fieldbus.sides[1].unhealthyRdUnits)
        SetBit(record.unhealthyRemoteRdUnits, std::size(record.unhealthyRemoteRdUnits), unit - 1);
    record.unhealthyRemoteRdCount = static_cast<int32_t>(fieldbus.sides[1].unhealthyRdUnits.size());
    Store(args, 0, record);
    return kIoStatusOk;
}

// --- EAS panels ---

int32_t IoServerSimulator::EasGlobal(const IoCallArgs& args)
{
    const auto& eas = _configuration.eas;
    EasGlobalRecord record{};
    // The attendance count-down runs down with the clock and starts again.
    if (eas.countDownSeconds > 0) {
        // With a count-down of 600 s and the clock at 1250 s, 50 s of the present round have
        // passed and 550 are left. The result runs from 600 down to 1 and then starts over.
        // Without a count-down it stays 0.
        const int64_t elapsed = std::max<int64_t>(0, _clockMs / 1000) % eas.countDownSeconds;
        record.attendanceCountDown = static_cast<uint64_t>(eas.countDownSeconds - elapsed);
    }
    for (std::size_t k = 0; k < eas.callingStations.size(); ++k) {
        record.callingStations[k].mask = eas.callingStations[k].first;
        record.callingStations[k].state = eas.callingStations[k].second;
    }
    record.cabin = eas.cabin;
    record.mask160 = eas.standbyMask;
    record.countDownWarningSeconds = eas.warningSeconds;
    std::copy(eas.flags.begin(), eas.flags.end(), record.flags);
    Store(args, 0, record);
    return kIoStatusOk;
}

int32_t IoServerSimulator::EasPanelConfig(const IoCallArgs& args)
{
    const auto found = _configuration.easPanels.find(args.Value<int32_t>(0));
    if (found == _configuration.easPanels.end())
        return kUnknownStatus;
    const auto& panel = found->second;
    EasChannelConfig config{};
    // The places in the array are fixed by the order in which the configuration lists the panel's
    // keys, so the two have to be changed together.
    config.stopHornCommandChannel = panel.channels[0];
    config.callChannel = panel.channels[1];
    config.acknowledgeCommandChannel = panel.channels[2];
    config.dimmingLevel = panel.channels[3];
    config.panelPcLink = panel.channels[4];
    std::copy(panel.mask.begin(), panel.mask.end(), config.mask);
    Store(args, 1, config);
    return kIoStatusOk;
}

int32_t IoServerSimulator::EasPages(const IoCallArgs& args)
{
    const auto found = _configuration.easPanels.find(args.Value<int32_t>(0));
    if (found == _configuration.easPanels.end())
        return kUnknownStatus;
    const auto& pages = found->second.pages;
    auto* entries = args.Block<EasPageEntry>(5);
    // Held to the number of pages, which keeps the difference below from going negative: a first
    // row past the end gives a count of 0.
    const int64_t first = std::min<int64_t>(std::max(0, args.Value<int32_t>(2)), static_cast<int64_t>(pages.size()));
    const int32_t count = AnswerCount(
        std::min<int64_t>(std::max(0, args.Value<int32_t>(3)), static_cast<int64_t>(pages.size()) - first));
    // A row as the panel list reads it: the page number first, the status's
    // flash flag at byte 9 (steady here), the title as the description at 10
    // (41 units) and the page number as the status at 92 (16 units).
    for (int32_t i = 0; i < count && entries != nullptr; ++i) {
        const auto& [number, title] = pages[static_cast<std::size_t>(first + i)];
        entries[i] = EasPageEntry{};
        // Each text is written to the full width of its field. 41 units from byte 10 end at 92,
        // right where the next one begins.
        Put(entries[i].data, 0, number);
        PutText(entries[i].data, 10, title, 41);
        PutText(entries[i].data, 92, SimulatorText::FromUtf8(std::to_string(number)), 16);
    }
    Store(args, 4, static_cast<int32_t>(pages.size()));
    Store(args, 6, count);
    return kIoStatusOk;
}

// --- server information and replay ---

int32_t IoServerSimulator::Memory(const IoCallArgs& args)
{
    // Kilobytes a component keeps whatever it holds, in the record's order.
    static constexpr int32_t kBaseKb[27] = {2048, 512, 256, 384, 0,   0, 1024, 192, 640, 0,   0, 768, 320, 96,
                                            1536, 448, 160, 128, 896, 0, 224,  352, 576, 416, 0, 704, 288};
    MemoryConsumptionRecord record{};
    const int32_t channels = static_cast<int32_t>(_channels.size());
    int64_t trendRows = 0;
    for (const auto& [group, rows] : _trends)
        trendRows += static_cast<int64_t>(rows.size());
    // The table is in kilobytes and the record in bytes. The places of components that grow with
    // the channels hold 0 and are set below.
    for (std::size_t i = 0; i < std::size(kBaseKb); ++i)
        record.components[i] = kBaseKb[i] * 1024;
    // Grows with the channel file: 1000 channels give 1536000 bytes here.
    record.components[4] = channels * 1536;                                                    // channels
    record.components[5] = channels * 128;                                                     // virtual channels
    // Added to the fixed part instead of replacing it. The cap of 1 << 28 keeps the sum within 32
    // bits however many rows there are.
    record.components[6] += static_cast<int32_t>(std::min<int64_t>(trendRows * 112, 1 << 28)); // data server
    record.components[19] = channels * 640;                                                    // channel pool
    record.components[24] = channels * 64; // virtual channels, second count
    Store(args, 0, record);
    return kIoStatusOk;
}

int32_t IoServerSimulator::Details(const IoCallArgs& args)
{
    IoServerDetails details{};
    details.replayFlag = _replayActive ? 1 : 0;
    // The clock of a replay that stands is left at 0. Asking for it may also set the anchor, which
    // should happen only once the replay runs.
    if (_replayActive)
        details.replayClock = static_cast<uint64_t>(std::max<int64_t>(0, ReplayNowMs()));
    const auto* file = LoadedReplayFile();
    details.carried8 = _replayLogging ? 1 : 0;
    details.fileLoaded = file != nullptr ? 1 : 0;
    details.unavailable = _replayUnavailable ? 1 : 0;
    // The bias belongs to the file and not to the simulator, and is 0 when no file is loaded.
    details.bias = file != nullptr ? BiasOf(*file) : 0;
    Store(args, 0, details);
    return kIoStatusOk;
}

int32_t IoServerSimulator::Versions(const IoCallArgs& args)
{
    // The room of the three texts differs; a longer text from the configuration has to fit into
    // these units.
    static constexpr size_t kUnits[] = {32, 32, 255};
    for (int32_t i = 0; i < 3; ++i) {
        if (auto* text = args.Block<char16_t>(i))
            SimulatorText::CopyToBlock(_configuration.versions[static_cast<std::size_t>(i)], text, kUnits[i]);
    }
    return kIoStatusOk;
}

int64_t IoServerSimulator::ReplayNowMs()
{
    // The first question sets the anchor, so the time passed is 0 then and the replay starts at
    // its position, however far the clock moved before.
    if (!_replayAnchorClockMs)
        _replayAnchorClockMs = _clockMs;
    const int64_t elapsedMs
        = _replayActive && !_replayPaused ? std::max<int64_t>(0, _clockMs - *_replayAnchorClockMs) : 0;
    // A step interval of 500 ms replays in real time; shorter ones replay faster.
    const auto interval = _replayValues.find(kReplayIntervalItem);
    const int64_t stepMs = interval != _replayValues.end() && interval->second > 0 ? interval->second : kRealTimeStepMs;
    // With an interval of 100 ms, 2000 ms of the clock move the replay by 2000 * 500 / 100 = 10000
    // ms. The product comes first, so that the whole-number division loses little.
    int64_t nowMs = _replayPositionMs + elapsedMs * kRealTimeStepMs / stepMs;
    // A single file ends the replay at its last moment. Without that setting the position runs on
    // past the end, and ReplayedValue then shows the end value.
    if (const auto* file = LoadedReplayFile(); file != nullptr && _replaySingleFile)
        nowMs = std::min(nowMs, file->endMs);
    return nowMs;
}

void IoServerSimulator::ReplayedValue(int32_t channelNumber, _CHANUPDATERECORD& record)
{
    const auto* file = _replayActive ? LoadedReplayFile() : nullptr;
    if (file == nullptr)
        return;
    // A channel the file does not name keeps its live value, also in the middle of a replay.
    const auto found = file->channels.find(channelNumber);
    if (found == file->channels.end())
        return;
    // Outside the file's time the value stays at that of its nearer end. The upper bound is raised
    // to the start if need be, because std::clamp asks for bounds in order.
    const int64_t nowMs = std::clamp(ReplayNowMs(), file->startMs, std::max(file->startMs, file->endMs));
    // At least 1, so that a file whose start and end are the same does not divide by 0.
    const double span = static_cast<double>(std::max<int64_t>(1, file->endMs - file->startMs));
    const auto [from, to] = found->second;
    // A channel going from 10 to 20 in a file of 60000 ms has 12.5 after 15000 ms. The time stamp
    // becomes the replay's, not the clock's.
    record.value = from + (to - from) * static_cast<double>(nowMs - file->startMs) / span;
    record.timeStamp = static_cast<uint64_t>(std::max<int64_t>(0, nowMs));
}

void IoServerSimulator::RebaseReplay()
{
    // Without an anchor no time has run yet, so there is nothing to add to the position.
    if (!_replayAnchorClockMs)
        return;
    // Moves the time passed into the position and starts counting anew. It has to run before the
    // running state, the pause or the interval changes; otherwise the time already passed would be
    // counted by the new setting and the replay would jump.
    _replayPositionMs = ReplayNowMs();
    _replayAnchorClockMs = _clockMs;
}

int32_t IoServerSimulator::BiasOf(const SimulatedConfiguration::ReplayFile& file)
{
    if (file.bias)
        return *file.bias;
    // A server records its files in its own zone, as it was at the file's start.
    const auto start = static_cast<time_t>(file.startMs / 1000);
    tm local{};
    if (localtime_r(&start, &local) == nullptr)
        return 0;
    // The sign turns around: the system gives seconds east of UTC, while the bias is what is added
    // to local time to get UTC. One hour east is 3600 s and gives -60.
    return static_cast<int32_t>(-local.tm_gmtoff / 60);
}

const SimulatedConfiguration::ReplayFile* IoServerSimulator::LoadedReplayFile() const
{
    // The client sends a full path with backslashes. The part before the last one must be the
    // replay folder itself, so a file in a folder below it is not found.
    const std::size_t slash = _replayFile.rfind(u'\\');
    const auto folder = _configuration.paths.find(kReplayFolderPath);
    if (slash == std::u16string::npos || folder == _configuration.paths.end()
        || !SameTextNoCase(_replayFile.substr(0, slash), folder->second))
        return nullptr;
    const std::u16string name = _replayFile.substr(slash + 1);
    // The result points into the configuration and is good until the next one is loaded.
    for (const auto& file : _configuration.replayFiles) {
        if (SameTextNoCase(file.name, name))
            return &file;
    }
    return nullptr;
}

IoServerSimulator::ReplayControl IoServerSimulator::ReplayControlState() const
{
    std::lock_guard lock(_mutex);
    // Taken under one lock, so the flags and the file belong to the same moment.
    return ReplayControl{.logging = _replayLogging,
                         .running = _replayActive,
                         .replayMode = _replayMode,
                         .singleFile = _replaySingleFile,
                         .paused = _replayPaused,
                         .file = _replayFile,
                         .fileLoaded = LoadedReplayFile() != nullptr};
}

void IoServerSimulator::SetReplayUnavailable(bool unavailable)
{
    std::lock_guard lock(_mutex);
    // Only reported to the client in the server details; the replay itself goes on as before.
    _replayUnavailable = unavailable;
}

void IoServerSimulator::SetReplay(int32_t item, int64_t value)
{
    // The time passed so far has to be counted with the old interval before the new one is stored.
    if (item == kReplayIntervalItem)
        RebaseReplay();
    _replayValues[item] = value;
    // Setting the start also moves the position there, while setting the current time leaves the
    // start alone. Both start counting from the present clock.
    if (item == kReplayStartItem) {
        _replayStartMs = value;
        _replayPositionMs = value;
        _replayAnchorClockMs = _clockMs;
    } else if (item == kReplayCurrentItem) {
        _replayPositionMs = value;
        _replayAnchorClockMs = _clockMs;
    }
}

int32_t IoServerSimulator::ReplayTimeOf(const IoCallArgs& args)
{
    const int32_t item = args.Value<int32_t>(0);
    const int32_t state = _replayActive ? 1 : 0;
    if (const auto* file = LoadedReplayFile(); file != nullptr && _replaySingleFile) {
        // The loaded file's own times, with its bias for the state.
        const auto interval = _replayValues.find(kReplayIntervalItem);
        // Indexed by the item asked: start, end, interval, 0 for the prepare item and the log
        // interval. For a loaded single file, item 1 thus means its end and not the current time.
        const int64_t values[]
            = {file->startMs, file->endMs, interval != _replayValues.end() ? interval->second : kRealTimeStepMs, 0,
               file->logIntervalMs};
        Store(args, 1, item >= 0 && item < 5 ? values[item] : int64_t{0});
        Store(args, 2, BiasOf(*file));
        return kIoStatusOk;
    }
    if (item == kReplayStartItem) {
        Store(args, 1, _replayStartMs);
    } else if (item == kReplayCurrentItem) {
        // A standing replay answers its position directly. Asking ReplayNowMs would set the
        // anchor, and the replay would then count from this question on.
        Store(args, 1, _replayActive ? ReplayNowMs() : _replayPositionMs);
    } else if (item == kReplayPrepareItem) {
        Store(args, 1, int64_t{0});
    } else {
        const auto found = _replayValues.find(item);
        Store(args, 1, found != _replayValues.end() ? found->second : int64_t{0});
    }
    Store(args, 2, state);
    return kIoStatusOk;
}

// --- the trend logger ---

namespace {

// The text of a record field in UTF-8, without the commas
// that would split it.
std::string LogFieldText(const char16_t* field, std::size_t units)
{
    // Stops at the terminator or at the end of the field, whichever comes first, since a full
    // field may have none.
    std::u16string text(field, std::find(field, field + units, u'\0'));
    std::replace(text.begin(), text.end(), u',', u' ');
    return platform::ToUtf8(text);
}

// A value of constant width, whatever the process locale.
std::string LogValueText(double value)
{
    constexpr std::size_t kWidth = 14;
    char buffer[64];
    // Three decimals, padded on the left to 14 characters: 12.5 becomes eight blanks and "12.500".
    // A number too long for the buffer leaves the column blank, and the comma follows in each
    // case.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
    if (text.size() < kWidth)
        text.insert(0, kWidth - text.size(), ' ');
    return text + ",";
}

// The server's wall clock, as the log files carry it.
std::string LogStampText(int64_t ms)
{
    const SystemTime time = CivilFromMs(LocalReadingMs(ms));
    char text[40];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u,", time.year, time.month, time.day, time.hour,
                  time.minute, time.second, time.milliseconds);
    return text;
}

} // namespace

bool IoServerSimulator::WriteGroupLogRows(int32_t group, const std::vector<int32_t>& channels,
                                          const std::vector<std::pair<int64_t, std::vector<double>>>& rows, bool fresh)
{
    std::string header;
    {
        const auto name = _configuration.groupNames.find(group);
        const std::u16string groupName = name != _configuration.groupNames.end() ? name->second : u"";
        char first[16];
        std::snprintf(first, sizeof first, "%03d,", group);
        // Eleven header lines are built side by side, each starting with its name. The loop below
        // adds one column for each channel to the lines after the first, so the columns stay in
        // step with the values of the rows.
        std::string lines[11] = {first + LogFieldText(groupName.c_str(), groupName.size()) + ",",
                                 "Channel,",
                                 "Tag,",
                                 "Description,",
                                 "High,",
                                 "Low,",
                                 "Limit 1,",
                                 "Limit 2,",
                                 "Unit,",
                                 "Decimals,",
                                 "Time,"};
        for (const int32_t number : channels) {
            const auto found = _setup.channels.find(number);
            const _CHANTEXTRECORD record
                = found != _setup.channels.end() ? found->second.configuration : _CHANTEXTRECORD{};
            // Takes the limit as a pointer to a member, so both limits share the code. A limit
            // that isn't enabled, or a channel the setup does not have, leaves the column empty
            // but keeps its comma.
            const auto limitText = [this, &found](const SimulatedLimit SimulatedChannelConfig::*limit) {
                return found != _setup.channels.end() && (found->second.*limit).enabled
                    ? LogValueText((found->second.*limit).value)
                    : std::string(",");
            };
            lines[1] += std::to_string(number) + ",";
            lines[2] += LogFieldText(record.tagName, std::size(record.tagName)) + ",";
            lines[3] += LogFieldText(record.description, std::size(record.description)) + ",";
            lines[4] += LogValueText(record.rangeHigh);
            lines[5] += LogValueText(record.rangeLow);
            lines[6] += limitText(&SimulatedChannelConfig::limit1);
            lines[7] += limitText(&SimulatedChannelConfig::limit2);
            lines[8] += LogFieldText(record.units, std::size(record.units)) + ",";
            lines[9] += std::to_string(record.decimals) + ",";
            // The log page shows this line over its columns: the units, as
            // line 3 already names the tags.
            lines[10] += LogFieldText(record.units, std::size(record.units)) + ",";
        }
        for (const std::string& line : lines)
            header += line + "\n";
    }
    std::size_t next = 0;
    // One turn writes one day's file. The rows have to come in order of time, as a file ends at
    // the first row of another day.
    while (next < rows.size()) {
        // A file a day of the server's wall clock, named by its date.
        const auto dayOf = [](int64_t ms) {
            const int64_t reading = LocalReadingMs(ms);
            // Whole days of the wall clock, rounded down also before 1970, so the change of file
            // falls on local midnight.
            return reading / kMsPerDay - (reading % kMsPerDay < 0 ? 1 : 0);
        };
        const int64_t day = dayOf(rows[next].first);
        char name[32];
        std::snprintf(name, sizeof name, "%03d_%s_001.csv", group, GroupLogDateText(rows[next].first).c_str());
        const std::filesystem::path path = _groupLog->folder / name;
        std::error_code error;
        // A fresh log writes over what is there. Otherwise rows are added to the file, and the
        // header is written just when the file does not exist yet, as on the first row of a new
        // day.
        const bool startFile = fresh || !std::filesystem::exists(path, error);
        std::string text = startFile ? header : std::string();
        for (; next < rows.size() && dayOf(rows[next].first) == day; ++next) {
            text += LogStampText(rows[next].first);
            for (const double value : rows[next].second)
                text += LogValueText(value);
            text += "\n";
        }
        // Opened and closed for each batch, so the rows are in the file for readers as soon as
        // this returns. The binary mode keeps the line ends as written.
        std::FILE* file = std::fopen(path.c_str(), startFile ? "wb" : "ab");
        if (file == nullptr)
            return false;
        const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // The close counts as well: data may still sit in the buffer, and a full disk may show
        // only when it is flushed.
        if (std::fclose(file) != 0 || !written)
            return false;
    }
    return true;
}

bool IoServerSimulator::StartGroupLog(const GroupLogSettings& settings, std::string& error)
{
    std::lock_guard lock(_mutex);
    std::error_code made;
    std::filesystem::create_directories(settings.folder, made);
    // The folder may exist already, which is no error. The second test catches a path that exists
    // but is something else.
    if (made || !std::filesystem::is_directory(settings.folder, made)) {
        error = "cannot make the folder " + settings.folder.string();
        return false;
    }
    _groupLog = settings;
    // An interval of 0 or less becomes 1 s; the divisions below would fail with 0.
    _groupLog->intervalSeconds = std::max(1, settings.intervalSeconds);
    const int64_t intervalMs = _groupLog->intervalSeconds * int64_t{1000};
    // Goes back by the days wanted and rounds up to a multiple of the interval: with no days,
    // 10500 ms and an interval of 1000 ms give 11000. Rows thus lie at even times, whenever the
    // log was started.
    const int64_t startMs
        = (_clockMs - std::max(0, settings.days) * kMsPerDay + intervalMs - 1) / intervalMs * intervalMs;
    _groupLogNextMs = startMs;
    // Without days to fill in, no file is written now. The first row comes when the clock reaches
    // the next multiple.
    if (settings.days <= 0) {
        _groupLogNextMs = (_clockMs + intervalMs - 1) / intervalMs * intervalMs;
        return true;
    }
    // The days before the clock. The profiles move over seconds, an
    // installation's values over hours: logged an interval apart for days,
    // they would fill the chart from edge to edge. So the profiles' time runs
    // an hour for each of their seconds there, counted back from the clock,
    // where the log meets the live values.
    const auto profileTime = [this](int64_t t) { return _clockMs - (_clockMs - t) / kBackFillSlowdown; };
    for (const auto& [group, members] : _setup.groups) {
        const std::vector<int32_t> channels(members.begin(),
                                            members.begin() + std::min<std::size_t>(members.size(), kGroupLogColumns));
        // Channels of their own stand in for the live ones, as they are run through the past. The
        // live channels keep their state and their alarms.
        std::vector<SimulatedChannel> replay;
        for (const int32_t number : channels) {
            const auto found = _setup.channels.find(number);
            // A group member missing from the channel file gets a default channel, so its column
            // is there like the others.
            SimulatedChannelConfig config = found != _setup.channels.end() ? found->second : SimulatedChannelConfig{};
            replay.emplace_back(config, profileTime(startMs));
        }
        std::vector<std::pair<int64_t, std::vector<double>>> rows;
        for (int64_t t = startMs; t <= _clockMs; t += intervalMs) {
            std::vector<double> values;
            for (SimulatedChannel& channel : replay) {
                // The times rise from row to row, so the channels only move forward.
                channel.Advance(profileTime(t));
                values.push_back(channel.UpdateRecord().value);
            }
            rows.emplace_back(t, std::move(values));
        }
        if (!WriteGroupLogRows(group, channels, rows, true)) {
            error = "cannot write the group log of group " + std::to_string(group);
            // Turns the logger off again after a failure. Otherwise RecordGroupLog would go on
            // with a log that is only partly there. Files of groups written before stay.
            _groupLog.reset();
            return false;
        }
        // The live log takes over one interval after the last row, so that no time is written
        // twice or left out.
        _groupLogNextMs = rows.empty() ? startMs : rows.back().first + intervalMs;
    }
    return true;
}

void IoServerSimulator::DropGroupLogDaysAhead()
{
    // Files are named "GGG_YYYYMMDD_SSS.csv" by the server's local date.
    const std::string limit = GroupLogDateText(_clockMs);
    std::error_code error;
    std::vector<std::filesystem::path> ahead;
    for (const auto& entry : std::filesystem::directory_iterator(_groupLog->folder, error)) {
        const std::string name = entry.path().filename().string();
        // The name of a log file has 3 + 1 + 8 + 1 + 3 + 4 = 20 characters with underscores at 3
        // and 12. Other files in the folder are left alone.
        if (name.size() != 20 || name[3] != '_' || name[12] != '_' || !name.ends_with(".csv"))
            continue;
        const std::string date = name.substr(4, 8);
        // Compares the dates as text, which works because they are digits of one length. The file
        // of the present day is not ahead and stays.
        if (std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }) && date > limit)
            ahead.push_back(entry.path());
    }
    // Removed after the walk, because changing a folder while a directory iterator goes through it
    // may or may not show in the iteration.
    for (const std::filesystem::path& path : ahead)
        std::filesystem::remove(path, error);
}

void IoServerSimulator::RecordGroupLog()
{
    if (!_groupLog)
        return;
    const int64_t intervalMs = _groupLog->intervalSeconds * int64_t{1000};
    // A clock set far ahead leaves the gap out; one stepped back logs from
    // its new time on, the days ahead of it gone as the trend memory's rows.
    const bool steppedBack = _groupLogNextMs - _clockMs > intervalMs;
    // With an interval of 10 s the next row is at most 10 s away. If it was due at 100 s and the
    // clock now says 50, the clock went back. The files go first, so that the rows that follow do
    // not run into later days.
    if (steppedBack)
        DropGroupLogDaysAhead();
    // Starts over at the last multiple of the interval: at 57 s with 10 s it is 50, so a row is
    // written right away. A jump of up to a day is filled in instead.
    if (_clockMs - _groupLogNextMs > kMsPerDay || steppedBack)
        _groupLogNextMs = _clockMs / intervalMs * intervalMs;
    std::vector<int64_t> times;
    // One move of the clock may pass several intervals, and each of them gets a row.
    for (; _groupLogNextMs <= _clockMs; _groupLogNextMs += intervalMs)
        times.push_back(_groupLogNextMs);
    if (times.empty())
        return;
    for (const auto& [group, members] : _setup.groups) {
        const std::vector<int32_t> channels(members.begin(),
                                            members.begin() + std::min<std::size_t>(members.size(), kGroupLogColumns));
        // Read once, at the present clock. If several times are due, their rows carry the same
        // values, since the channels have already moved on.
        std::vector<double> values;
        for (const int32_t number : channels)
            values.push_back(UpdateRecordOf(number).value);
        std::vector<std::pair<int64_t, std::vector<double>>> rows;
        for (const int64_t t : times)
            rows.emplace_back(t, values);
        // Adds to the files that are there, and begins a new one with its header when the day
        // changes.
        WriteGroupLogRows(group, channels, rows, false);
    }
}
