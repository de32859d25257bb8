#include "ioserver-sim/IoServerSimulator.h"

#include "connection/IoStatus.h"
#include "connection/IoWireFormat.h"
#include "ioserver-sim/ChannelFile.h"
#include "ioserver-sim/SimulatorText.h"
#include "SystemUtilities/CivilCalendar.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int32_t kCommandAcknowledgeAll = 15;
constexpr int32_t kCommandSetChannel = 18;

IoSystemTime SystemTimeOf(int64_t ms)
{
    const SystemTime civil = CivilFromMs(ms);
    IoSystemTime time{};
    time.year = civil.year;
    time.month = civil.month;
    time.dayOfWeek = civil.dayOfWeek;
    time.day = civil.day;
    time.hour = civil.hour;
    time.minute = civil.minute;
    time.second = civil.second;
    time.milliseconds = civil.milliseconds;
    return time;
}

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

template <class T>
void Store(const IoCallArgs& args, int32_t index, const T& value)
{
    if (args.Pointer(index) != nullptr)
        std::memcpy(args.Pointer(index), &value, sizeof(T));
}

} // namespace

IoServerSimulator::IoServerSimulator() = default;

IoServerSimulator::~IoServerSimulator()
{
    ReleaseDelays();
}

bool IoServerSimulator::LoadChannelFile(const std::filesystem::path& path, std::string& error)
{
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

void IoServerSimulator::LoadSetup(SimulatorSetup setup)
{
    std::lock_guard lock(_mutex);
    _setup = std::move(setup);
    _channels.clear();
    for (const auto& [number, config] : _setup.channels)
        _channels.emplace(number, SimulatedChannel(config, _clockMs));
}

int64_t IoServerSimulator::ClockMs() const
{
    std::lock_guard lock(_mutex);
    return _clockMs;
}

void IoServerSimulator::SetClockMs(int64_t nowMs)
{
    std::lock_guard lock(_mutex);
    _clockMs = nowMs;
    for (auto& [number, channel] : _channels)
        channel.Advance(_clockMs);
}

void IoServerSimulator::AdvanceClockMs(int64_t deltaMs)
{
    std::lock_guard lock(_mutex);
    _clockMs += deltaMs;
    for (auto& [number, channel] : _channels)
        channel.Advance(_clockMs);
}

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

std::optional<_CHANUPDATERECORD> IoServerSimulator::ChannelRecord(int32_t channelNumber)
{
    std::lock_guard lock(_mutex);
    SimulatedChannel* channel = FindChannel(channelNumber);
    if (channel == nullptr)
        return std::nullopt;
    return channel->UpdateRecord();
}

void IoServerSimulator::SetMethodDelayMs(int32_t position, int64_t delayMs)
{
    std::lock_guard lock(_mutex);
    _delaysMs[position] = delayMs;
}

void IoServerSimulator::ReleaseDelays()
{
    {
        std::lock_guard lock(_delayMutex);
        ++_delayGeneration;
    }
    _delayReleased.notify_all();
}

void IoServerSimulator::SetForcedStatus(int32_t position, int32_t status)
{
    std::lock_guard lock(_mutex);
    _forcedStatus[position] = status;
}

void IoServerSimulator::ClearForcedStatus(int32_t position)
{
    std::lock_guard lock(_mutex);
    _forcedStatus.erase(position);
}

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

void IoServerSimulator::SetAnswerLimit(std::optional<int32_t> limit)
{
    std::lock_guard lock(_mutex);
    _answerLimit = limit;
}

void IoServerSimulator::SetRefuseConnections(bool refuse)
{
    std::lock_guard lock(_mutex);
    _refuseConnections = refuse;
}

void IoServerSimulator::DropConnections()
{
    std::lock_guard lock(_mutex);
    _firstOpenConnectionId = _nextConnectionId;
}

bool IoServerSimulator::OpenConnection(uint64_t& connectionId)
{
    std::lock_guard lock(_mutex);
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

void IoServerSimulator::SetCallLogLimit(std::size_t maxCalls)
{
    std::lock_guard lock(_mutex);
    _callLogLimit = maxCalls;
    while (_log.size() > _callLogLimit)
        _log.pop_front();
}

void IoServerSimulator::WaitDelay(int64_t delayMs)
{
    if (delayMs <= 0)
        return;
    std::unique_lock lock(_delayMutex);
    const uint64_t generation = _delayGeneration;
    _delayReleased.wait_for(lock, std::chrono::milliseconds(delayMs),
                            [&] { return _delayGeneration != generation; });
}

int32_t IoServerSimulator::HandleCall(const IoCallArgs& args)
{
    const int32_t position = args.Method().position;
    std::vector<uint8_t> request;
    const int32_t marshalled = IoWireFormat::MarshalRequest(args, request);
    int64_t delayMs = 0;
    {
        std::lock_guard lock(_mutex);
        if (_callLogLimit > 0) {
            if (_log.size() >= _callLogLimit)
                _log.pop_front();
            _log.push_back({position, std::move(request)});
        }
        if (auto found = _delaysMs.find(position); found != _delaysMs.end())
            delayMs = found->second;
    }
    if (marshalled != kIoStatusOk)
        return marshalled;
    WaitDelay(delayMs);
    ZeroOutputs(args);

    std::lock_guard lock(_mutex);
    int32_t status = kIoStatusOk;
    if (auto scripted = _scriptedReplies.find(position); scripted != _scriptedReplies.end())
        status = IoWireFormat::ApplyOutBlocks(args, scripted->second) ? kIoStatusOk : kIoStatusFail;
    else
        status = Answer(args);
    if (auto forced = _forcedStatus.find(position); forced != _forcedStatus.end())
        status = forced->second;
    return status;
}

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
    if (SimulatedChannel* channel = FindChannel(channelNumber))
        return channel->UpdateRecord();
    _CHANUPDATERECORD record{};
    record.status = kChannelStatusNotAvailable;
    record.timeStamp = static_cast<uint64_t>(std::max<int64_t>(0, _clockMs));
    return record;
}

_CHANTEXTRECORD IoServerSimulator::ConfigurationOf(int32_t channelNumber)
{
    if (SimulatedChannel* channel = FindChannel(channelNumber))
        return channel->Config().configuration;
    return _CHANTEXTRECORD{};
}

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

int32_t IoServerSimulator::Answer(const IoCallArgs& args)
{
    switch (args.Method().position) {
    case IoPosition::AcknowledgeBlChnn: {
        const auto count = args.Value<int32_t>(0);
        const auto* channels = args.Block<const int32_t>(1);
        const auto* masks = args.Block<const uint16_t>(2);
        for (int32_t i = 0; i < count; ++i)
            Acknowledge(channels[i], masks[i]);
        return kIoStatusOk;
    }
    case IoPosition::AcknowledgeChannel:
        Acknowledge(args.Value<int32_t>(0), args.Value<uint16_t>(1));
        return kIoStatusOk;
    case IoPosition::CheckServer:
        Store(args, 0, _setup.serverState);
        return kIoStatusOk;
    case IoPosition::RegisterClient:
        _clients.insert(std::u16string(SimulatorText::FromBlock(args.Block<const char16_t>(0), 40)));
        return kIoStatusOk;
    case IoPosition::DisconnectClient: {
        auto found = _clients.find(std::u16string(SimulatorText::FromBlock(args.Block<const char16_t>(0), 40)));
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
        const _CHANUPDATERECORD record = UpdateRecordOf(args.Value<int32_t>(0));
        ChannelStatusAnswer answer{};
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
    case IoPosition::GetSystemHealthStatus: {
        SystemHealthRecord record{};
        record.serverState = _setup.serverState;
        Store(args, 0, record);
        return kIoStatusOk;
    }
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
    default:
        return kIoStatusOk;
    }
}

int32_t IoServerSimulator::UpdateBlock(const IoCallArgs& args)
{
    const auto* channels = args.Block<const int32_t>(1);
    auto* records = args.Block<_CHANUPDATERECORD>(2);
    const int32_t count = AnswerCount(args.Value<int32_t>(0));
    for (int32_t i = 0; i < count && records != nullptr; ++i)
        records[i] = UpdateRecordOf(channels[i]);
    Store(args, 3, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::UpdateGroup(const IoCallArgs& args)
{
    const auto group = _setup.groups.find(args.Value<int32_t>(0));
    auto* records = args.Block<_CHANUPDATERECORD>(3);
    int32_t count = 0;
    if (group != _setup.groups.end()) {
        count = AnswerCount(std::min<int64_t>(12, static_cast<int64_t>(group->second.size())));
        for (int32_t i = 0; i < count && records != nullptr; ++i)
            records[i] = UpdateRecordOf(group->second[static_cast<size_t>(i)]);
    }
    Store(args, 4, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::ConfigurationBlock(const IoCallArgs& args)
{
    const auto* channels = args.Block<const int32_t>(2);
    auto* records = args.Block<_CHANTEXTRECORD>(3);
    const int32_t count = AnswerCount(args.Value<int32_t>(1));
    for (int32_t i = 0; i < count && records != nullptr; ++i)
        records[i] = ConfigurationOf(channels[i]);
    Store(args, 4, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::GroupConfiguration(const IoCallArgs& args)
{
    const auto group = _setup.groups.find(args.Value<int32_t>(1));
    const int64_t first = std::max(0, args.Value<int32_t>(2));
    auto* records = args.Block<_CHANTEXTRECORD>(4);
    int32_t count = 0;
    if (group != _setup.groups.end() && first < static_cast<int64_t>(group->second.size())) {
        count = AnswerCount(std::min<int64_t>(args.Value<int32_t>(3), static_cast<int64_t>(group->second.size()) - first));
        for (int32_t i = 0; i < count && records != nullptr; ++i)
            records[i] = ConfigurationOf(group->second[static_cast<size_t>(first + i)]);
    }
    Store(args, 5, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::GroupLayout(const IoCallArgs& args)
{
    const auto group = _setup.groups.find(args.Value<int32_t>(0));
    const int64_t first = std::max(0, args.Value<int32_t>(1));
    auto* layout = args.Block<int32_t>(4);
    int32_t count = 0;
    if (group != _setup.groups.end()) {
        Store(args, 3, static_cast<int32_t>(group->second.size()));
        if (first < static_cast<int64_t>(group->second.size())) {
            count = AnswerCount(std::min<int64_t>(args.Value<int32_t>(2), static_cast<int64_t>(group->second.size()) - first));
            for (int32_t i = 0; i < count && layout != nullptr; ++i)
                layout[i] = group->second[static_cast<size_t>(first + i)];
        }
    }
    Store(args, 5, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::ChannelTexts(const IoCallArgs& args)
{
    const auto* channels = args.Block<const int32_t>(1);
    auto* texts = args.Block<_CHANNELRDTEXT>(2);
    const int32_t count = AnswerCount(args.Value<int32_t>(0));
    for (int32_t i = 0; i < count && texts != nullptr; ++i) {
        if (SimulatedChannel* channel = FindChannel(channels[i]))
            SimulatorText::CopyToBlock(channel->Config().rdText, texts[i].text);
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
        if (SimulatorText::FromBlock(tagName, std::size(tagName)) == tag && numbers != nullptr)
            numbers[count++] = number;
    }
    Store(args, 3, count);
    return kIoStatusOk;
}

int32_t IoServerSimulator::WriteChannel(const IoCallArgs& args)
{
    SimulatedChannel* channel = FindChannel(args.Value<int32_t>(0));
    if (channel == nullptr)
        return kIoStatusFail;
    channel->Write(args.Value<_CHANUPDATERECORD>(1), _clockMs);
    return kIoStatusOk;
}

int32_t IoServerSimulator::ForceCommandOf(const IoCallArgs& args)
{
    const auto command = args.Value<int32_t>(0);
    if (command == kCommandAcknowledgeAll) {
        for (auto& [number, channel] : _channels)
            channel.Acknowledge(kChannelAcknowledgeAll);
    } else if (command == kCommandSetChannel) {
        if (SimulatedChannel* channel = FindChannel(args.Value<int32_t>(1)))
            channel->SetValue(args.Value<int32_t>(2), _clockMs);
        else
            return kIoStatusFail;
    }
    return kIoStatusOk;
}

int32_t IoServerSimulator::Passwords(const IoCallArgs& args)
{
    if (auto* users = args.Block<UserPasswordEntry>(0)) {
        const size_t count = std::min<size_t>(_setup.users.size(), kUserTableSize);
        for (size_t i = 0; i < count; ++i) {
            SimulatorText::CopyToBlock(_setup.users[i].password, users[i].password);
            SimulatorText::CopyToBlock(_setup.users[i].name, users[i].userName);
            users[i].level = _setup.users[i].level;
        }
    }
    Store(args, 1, _setup.requiredLevels);
    return kIoStatusOk;
}

int32_t IoServerSimulator::Authenticate(const IoCallArgs& args)
{
    const auto credentials = args.Value<UserCredentials>(0);
    const std::u16string_view name = SimulatorText::FromBlock(credentials.userName, std::size(credentials.userName));
    const std::u16string_view password =
        SimulatorText::FromBlock(credentials.password, std::size(credentials.password));
    for (const SimulatedUser& user : _setup.users) {
        if (!name.empty() && SimulatorText::EqualsIgnoringCase(user.name, name) && user.password == password) {
            Store(args, 1, int32_t{0});
            if (auto* rights = args.Block<int32_t>(2))
                rights[0] = user.level;
            Store(args, 3, int32_t{1});
            return kIoStatusOk;
        }
    }
    Store(args, 3, int32_t{0});
    return kIoStatusOk;
}

int32_t IoServerSimulator::TimeSyncOf(const IoCallArgs& args)
{
    IoTimeZoneInformation zone{};
    SimulatorText::CopyToBlock(u"UTC", zone.standardName);
    SimulatorText::CopyToBlock(u"UTC", zone.daylightName);
    Store(args, 0, zone);
    Store(args, 1, SystemTimeOf(_clockMs));
    return kIoStatusOk;
}
