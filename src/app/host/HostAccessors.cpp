/*
 * Answers requests for channels, variables, symbols and trends by asking the server connection.
 * Each call that reaches the server first copies the context under the mutex and then works on
 * that copy without the lock, so a slow answer blocks no setter. Sets of keys are cut into
 * batches, and the callback gets a result for each key of a batch that was begun; without a
 * connection the keys are reported failed instead of being skipped. Names and values are sent
 * whole or refused, and replies are paired with their keys by position.
 */
#include "app/host/HostAccessors.h"

#include "SystemUtilities/CQORLog.h"
#include "SystemUtilities/PathMapping.h"
#include "connection/CServerConnection.h"
#include "connection/ChannelRecords.h"
#include "connection/UnknownChannels.h"
#include "connection/VariableRecords.h"
#include "platform/FatalErrorReporter.h"
#include "platform/RunOnThreadPoolAndWait.h"
#include "platform/Utf.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string_view>
#include <vector>

using Drawing::StringBuffer;
using Drawing::VariableValueType;

namespace {

// These capacities are block bytes divided by two, in UTF-16 units, with the NUL counted in for
// texts that are sent. A block of 64 bytes would give 32 units, room for 31 units of text.
constexpr std::size_t kValueTextUnits = sizeof(VariableValueBlock) / sizeof(char16_t);
constexpr std::size_t kSystemValueTextUnits = sizeof(SystemVariableBlock) / sizeof(char16_t);
constexpr std::size_t kShortAnswerTextUnits = sizeof(MimicVariableShort) / sizeof(char16_t);
// The request's name field holds one unit more than the name field of the
// record the server answers with; a name must fit both whole.
constexpr std::size_t kVariableNameUnits = sizeof(_MIMICVARIABLE::name) / sizeof(char16_t);
// With these two checks CopyWhole can be given kVariableNameUnits for either record without
// writing past its name field.
static_assert(kVariableNameUnits <= sizeof(VariableRequestEntry::name) / sizeof(char16_t));
static_assert(kVariableNameUnits <= sizeof(AddVariableRecord::name) / sizeof(char16_t));

bool KeepGoing(const std::atomic<bool>* keepGoing) { return keepGoing == nullptr || keepGoing->load(); }

// Hands batch() at most batchSize keys at a time, in the set's order, while
// the caller's flag stays set.
template <class Set, class Batch>
void ForEachBatch(const Set& keys, std::size_t batchSize, const std::atomic<bool>* keepGoing, const Batch& batch)
{
    // The copy gives the connection calls one contiguous array. With 250 keys and a batchSize of
    // 100 the batches are 100, 100 and 50. batchSize must be above zero, or next would not advance
    // and the loop would not end.
    std::vector<typename Set::value_type> taken;
    taken.reserve(std::min(batchSize, keys.size()));
    for (auto next = keys.begin(); next != keys.end();) {
        // Tested once before each batch: a batch already begun is reported to its end, and the
        // keys left after a cleared flag get no callback, not even a failure.
        if (!KeepGoing(keepGoing))
            return;
        taken.clear();
        for (; next != keys.end() && taken.size() < batchSize; ++next)
            taken.push_back(*next);
        batch(taken);
    }
}

HRESULT ResultOf(bool answered) { return answered ? S_OK : E_FAIL; }

// Every key gets S_OK and its record when the whole batch came, else E_FAIL
// and what noRecord() gives: the records of a short answer are no key's.
template <class Key, class Record, class Callback, class NoRecord>
void ReportWhole(const std::vector<Key>& keys, const std::vector<Record>& records, const BlockRead& read,
                 const Callback& callback, const NoRecord& noRecord)
{
    // records must hold an entry for each key, in the same order, since the index alone pairs
    // them. The callback gets a pointer into the caller's vector and must copy what it wants to
    // keep.
    for (std::size_t k = 0; k < keys.size(); ++k) {
        if (read.IsWhole())
            callback(S_OK, keys[k], &records[k]);
        else
            callback(E_FAIL, keys[k], noRecord());
    }
}

// Reads the channels in batches of batchSize, leaving out those the server
// answered no record for; each of those fails for itself alone.
template <class Record, class Callback, class Read>
void ReadChannelBatches(UnknownChannels& unknown, const Drawing::IChannelReader::ChannelSet& channels,
                        std::size_t batchSize, const std::atomic<bool>* keepGoing, const Callback& callback,
                        std::string_view what, const Read& read)
{
    if (channels.empty() || !KeepGoing(keepGoing))
        return;
    const UnknownChannels::Admission admission = unknown.Admit(channels);
    // These channels are answered without asking the server, and the flag is not tested between
    // them. The cast gives the null pointer the record's type for generic callbacks.
    for (const int32_t channel : admission.unknown)
        callback(E_FAIL, channel, static_cast<const Record*>(nullptr));
    ForEachBatch(admission.asked, batchSize, keepGoing, [&](const std::vector<int32_t>& batch) {
        unknown.ReadBatch<Record>(
            batch, what, read, [&](UnknownChannels::Answer answer, int32_t channel, const Record* record) {
                callback(answer == UnknownChannels::Answer::Record ? S_OK : E_FAIL, channel, record);
            });
    });
}

// Copies the whole text with its NUL into the field, or nothing when it
// does not fit.
bool CopyWhole(const StringBuffer& text, char16_t* field, std::size_t fieldUnits)
{
    const std::size_t length = text.GetStrLen();
    // One unit is kept for the NUL: a field of 8 units takes 7 units of text, and a text of 8 is
    // refused. Refusing instead of cutting matters because a shortened name could address another
    // variable.
    if (length + 1 > fieldUnits)
        return false;
    std::copy_n(text.c_str(), length, field);
    field[length] = u'\0';
    return true;
}

StringBuffer TextOfField(const char16_t* field, std::size_t fieldUnits)
{
    // A field filled to its last unit has no NUL; find then returns the field's end and the whole
    // field is taken, without reading beyond it.
    const char16_t* end = std::find(field, field + fieldUnits, u'\0');
    return StringBuffer(field, end);
}

StringBuffer TextOfBytes(const uint8_t* bytes, std::size_t units)
{
    std::vector<char16_t> text(units);
    // Copied rather than cast, because a byte array need not be aligned for char16_t. units counts
    // UTF-16 units, so twice as many bytes are read and must be there.
    std::memcpy(text.data(), bytes, units * sizeof(char16_t));
    return TextOfField(text.data(), units);
}

} // namespace

HostAccessors::HostAccessors()
    : _unknownChannels("HostAccessors::UpdateBlockChannelData")
{}

HostAccessors::~HostAccessors() = default;

void HostAccessors::SetAccessorContext(const AccessorContext& context)
{
    std::lock_guard lock(_contextMutex);
    _context = context;
}

void HostAccessors::SetAccessorUseAltLanguage(int32_t useAltLanguage)
{
    std::lock_guard lock(_contextMutex);
    _context.useAltLanguage = useAltLanguage;
}

void HostAccessors::SetTrendFolders(const TrendFolders& folders)
{
    std::lock_guard lock(_contextMutex);
    _trendFolders = folders;
}

HostAccessors::AccessorContext HostAccessors::Context() const
{
    // Returning a copy keeps one connection and one language for a whole run of batches. The lock
    // is released on return, which lets GetTrendLogFolder take the same mutex afterwards.
    std::lock_guard lock(_contextMutex);
    return _context;
}

// Hashes the request's raw bytes with 32-bit FNV-1a to get the key used for values. The client and
// screen numbers and the units behind the name's NUL go into it as well, so equal requests give
// equal keys only if they were zeroed before filling, as MakeRequest does.
int32_t HostAccessors::VariableKeyOf(const VariableRequestEntry& request)
{
    uint8_t bytes[sizeof(VariableRequestEntry)];
    std::memcpy(bytes, &request, sizeof bytes);
    uint32_t hash = 2166136261u;
    for (const uint8_t byte : bytes) {
        hash ^= byte;
        // Unsigned arithmetic wraps modulo 2^32, which the hash relies on; a signed type would
        // overflow with undefined behaviour. Swapping the XOR and the multiplication would give
        // other keys.
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// --- channels ---

void HostAccessors::UpdateBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                           ChannelUpdateCallback callback)
{
    const AccessorContext context = Context();
    // A missing connection is answered as a refused read of the whole batch, so it takes the same
    // reporting path as a read that was sent.
    ReadChannelBatches<_CHANUPDATERECORD>(_unknownChannels, channels, kChannelUpdatesPerCall, keepGoing, callback,
                                          "current values",
                                          [&](int32_t asked, const int32_t* batch, _CHANUPDATERECORD* records) {
                                              return context.connection != nullptr
                                                  ? context.connection->UpdateBlockChannelData(asked, batch, records)
                                                  : BlockRead::Refused(asked);
                                          });
}

void HostAccessors::GetBlockChannelData(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                        ChannelConfigurationCallback callback)
{
    const AccessorContext context = Context();
    // The language comes from the snapshot and so is the same in every batch. This read and the
    // one for current values share _unknownChannels.
    ReadChannelBatches<_CHANTEXTRECORD>(
        _unknownChannels, channels, kChannelConfigurationsPerCall, keepGoing, callback, "configuration record",
        [&](int32_t asked, const int32_t* batch, _CHANTEXTRECORD* records) {
            return context.connection != nullptr
                ? context.connection->GetBlockChannelData(context.useAltLanguage, asked, batch, records)
                : BlockRead::Refused(asked);
        });
}

void HostAccessors::ReadmitUnknownChannels() { _unknownChannels.Readmit(); }

void HostAccessors::GetChannelTextValue(const ChannelSet& channels, const std::atomic<bool>* keepGoing,
                                        ChannelTextCallback callback)
{
    const AccessorContext context = Context();
    ForEachBatch(channels, kChannelTextsPerCall, keepGoing, [&](const std::vector<int32_t>& batch) {
        std::vector<_CHANNELRDTEXT> texts(batch.size());
        const bool ok = context.connection != nullptr
            && context.connection->GetChannelTextValue(static_cast<int32_t>(batch.size()), batch.data(), texts.data());
        // One result covers the whole batch. The text's address is passed on failure too, so a
        // callback must look at the result before using it; the texts end with the batch.
        for (std::size_t k = 0; k < batch.size(); ++k)
            callback(ResultOf(ok), batch[k], &texts[k]);
    });
}

// --- variables ---

namespace {

// The request of one name for this station, or nothing when the name does
// not fit.
bool MakeRequest(const HostAccessors::AccessorContext& context, const StringBuffer& name, VariableRequestEntry& request)
{
    // Zeroing first makes the unused units of the name equal in every request, which VariableKeyOf
    // needs.
    request = VariableRequestEntry{};
    // The numbers are cut to 16 bits: 65537 would be sent as 1.
    request.clientId = static_cast<uint16_t>(context.clientId);
    request.screenNumber = static_cast<uint16_t>(context.screenNumber);
    return CopyWhole(name, request.name, kVariableNameUnits);
}

// Requests of the names that fit; the others are reported failed at once.
template <class Refuse>
std::vector<StringBuffer> RequestsOf(const HostAccessors::AccessorContext& context,
                                     const std::vector<StringBuffer>& batch,
                                     std::vector<VariableRequestEntry>& requests, const Refuse& refuse)
{
    std::vector<StringBuffer> sent;
    requests.clear();
    for (const StringBuffer& name : batch) {
        VariableRequestEntry request;
        if (MakeRequest(context, name, request)) {
            // requests and sent grow together, so answer k belongs to sent[k], not to batch[k].
            // With three names of which the second is too long, answer 1 is for the third name.
            requests.push_back(request);
            sent.push_back(name);
        } else {
            refuse(name);
        }
    }
    return sent;
}

} // namespace

HRESULT HostAccessors::AddVariable(const StringBuffer& varName, VariableValueType valueType, bool flag1, bool flag2)
{
    DRAWING_CHECK_OR_RETURN(valueType == Drawing::VariableValueType::System && !varName.IsEmpty(), E_FAIL);
    const AccessorContext context = Context();
    AddVariableRecord record{};
    if (context.connection == nullptr || !CopyWhole(varName, record.name, kVariableNameUnits))
        return E_FAIL;
    record.valueType = static_cast<uint8_t>(valueType);
    record.flag1 = flag1 ? 1 : 0;
    record.flag2 = flag2 ? 1 : 0;
    bool accepted = false;
    // The call waits for the pool thread, which is what allows the lambda to use record, context
    // and accepted by reference. Without the wait they could be gone while it still runs.
    platform::RunOnThreadPoolAndWait([&] { accepted = context.connection->AddVariable(record); });
    // The registration was sent: its callers go on with the variable either
    // way, and the server's refusal is the log's to tell.
    if (!accepted)
        CQORLog::AddLog("_AddVariable " + platform::ToUtf8(varName.View()) + " was not accepted", CQORLog::kReportError,
                        "CZentavialApp::AddVariable");
    return S_OK;
}

void HostAccessors::GetVariablesByName(const Drawing::IVariableAccessor::NameSet& names,
                                       const std::atomic<bool>* keepGoing, VariableRecordCallback callback)
{
    const AccessorContext context = Context();
    ForEachBatch(names, kVariablesPerCall, keepGoing, [&](const std::vector<StringBuffer>& batch) {
        std::vector<VariableRequestEntry> requests;
        const std::vector<StringBuffer> sent
            = RequestsOf(context, batch, requests, [&](const StringBuffer& name) { callback(E_FAIL, name, nullptr); });
        if (sent.empty())
            return;
        std::vector<_MIMICVARIABLE> records(sent.size());
        const auto asked = static_cast<int32_t>(requests.size());
        const BlockRead read = context.connection != nullptr
            ? context.connection->GetVariables(asked, requests.data(), records.data())
            : BlockRead::Refused(asked);
        ReportWhole(sent, records, read, callback, [] { return static_cast<const _MIMICVARIABLE*>(nullptr); });
    });
}

void HostAccessors::GetVariablesById(const Drawing::IVariableAccessor::NameSet& names,
                                     const std::atomic<bool>* keepGoing, VariableTextCallback callback)
{
    const AccessorContext context = Context();
    ForEachBatch(names, kVariablesPerCall, keepGoing, [&](const std::vector<StringBuffer>& batch) {
        std::vector<VariableRequestEntry> requests;
        const std::vector<StringBuffer> sent = RequestsOf(
            context, batch, requests, [&](const StringBuffer& name) { callback(E_FAIL, name, StringBuffer()); });
        if (sent.empty())
            return;
        std::vector<MimicVariableShort> answers(sent.size());
        const auto asked = static_cast<int32_t>(requests.size());
        const BlockRead read = context.connection != nullptr
            ? context.connection->GetVariablesShort(asked, requests.data(), answers.data())
            : BlockRead::Refused(asked);
        // Written out because ReportWhole passes record pointers, while this callback takes a
        // StringBuffer. The answers are decoded only when the whole batch came.
        for (std::size_t k = 0; k < sent.size(); ++k) {
            if (read.IsWhole())
                callback(S_OK, sent[k], TextOfBytes(answers[k].data, kShortAnswerTextUnits));
            else
                callback(E_FAIL, sent[k], StringBuffer());
        }
    });
}

void HostAccessors::GetVariableValues(const StringBuffer& name, VariableValueType valueType,
                                      VariableTextCallback callback)
{
    const AccessorContext context = Context();
    VariableRequestEntry request;
    // Each path through this method calls the callback exactly once, also when nothing can be
    // asked.
    if (context.connection == nullptr || !MakeRequest(context, name, request)) {
        callback(E_FAIL, name, StringBuffer());
        return;
    }
    // System variables are read by the request's key and have a block of their own; other
    // variables are read by the request itself, as a batch of one.
    if (valueType == VariableValueType::System) {
        std::vector<SystemVariableBlock> block(1);
        const bool ok = context.connection->GetSystemVariableValue(VariableKeyOf(request), block.front());
        callback(ResultOf(ok), name, ok ? TextOfBytes(block.front().data, kSystemValueTextUnits) : StringBuffer());
        return;
    }
    MimicVariableShort answer{};
    const bool ok = context.connection->GetVariablesShort(1, &request, &answer).IsWhole();
    callback(ResultOf(ok), name, ok ? TextOfBytes(answer.data, kShortAnswerTextUnits) : StringBuffer());
}

int32_t HostAccessors::SetVariableValue(const StringBuffer& name, VariableValueType valueType,
                                        const StringBuffer& value)
{
    const AccessorContext context = Context();
    VariableRequestEntry request;
    if (context.connection == nullptr || !MakeRequest(context, name, request))
        return 0;
    bool accepted = false;
    if (valueType == VariableValueType::System) {
        // The buffer starts as NULs, so the block carries no stray units behind the text, and an
        // empty value is sent as a block of NULs.
        std::vector<char16_t> text(kSystemValueTextUnits, u'\0');
        if (!CopyWhole(value, text.data(), text.size()))
            return 0;
        std::vector<SystemVariableBlock> block(1);
        std::memcpy(block.front().data, text.data(), sizeof(SystemVariableBlock));
        accepted = context.connection->SetSystemVariableValue(VariableKeyOf(request), block.front());
    } else {
        char16_t text[kValueTextUnits] = {};
        if (!CopyWhole(value, text, std::size(text)))
            return 0;
        VariableValueBlock block{};
        std::memcpy(block.data, text, sizeof(block.data));
        // Writing goes by the key for both kinds, unlike reading, where ordinary variables go by
        // the request.
        accepted = context.connection->SetVariableValue(VariableKeyOf(request), block);
    }
    return accepted ? 1 : 0;
}

void HostAccessors::Reserved() {}

// --- symbols ---

void HostAccessors::GetSymbolValues(const Drawing::ISymbolAccessor::NameSet& names, const std::atomic<bool>* keepGoing,
                                    SymbolCallback callback)
{
    const AccessorContext context = Context();
    ForEachBatch(names, kSymbolsPerCall, keepGoing, [&](const std::vector<StringBuffer>& batch) {
        std::vector<SymbolNameEntry> entries;
        std::vector<StringBuffer> sent;
        for (const StringBuffer& name : batch) {
            SymbolNameEntry entry{};
            // The symbol entry's own field size is the limit here, and no client or screen number
            // goes along, so a symbol is asked by name alone.
            if (CopyWhole(name, entry.name, std::size(entry.name))) {
                entries.push_back(entry);
                sent.push_back(name);
            } else {
                callback(E_FAIL, name, nullptr);
            }
        }
        if (sent.empty())
            return;
        std::vector<_SYMBOLVALUE> values(sent.size());
        const auto asked = static_cast<int32_t>(entries.size());
        const BlockRead read = context.connection != nullptr
            ? context.connection->GetSymbolValues(asked, entries.data(), values.data())
            : BlockRead::Refused(asked);
        ReportWhole(sent, values, read, callback, [] { return static_cast<const _SYMBOLVALUE*>(nullptr); });
    });
}

// --- trends ---

bool HostAccessors::GetTrendLogFolder(int32_t kind, std::filesystem::path& folder)
{
    const AccessorContext context = Context();
    std::array<char16_t, kGroupLogPathUnits> text{};
    // folder is written only at the end, so on each false return the caller's path is unchanged.
    if (context.connection == nullptr || !context.connection->GetGroupLogPath(kind, text.data()))
        return false;
    const std::u16string path(text.data(), std::find(text.begin(), text.end(), u'\0'));
    if (path.empty())
        return false;
    std::filesystem::path shareRoot;
    {
        // Locked a second time, after the server has answered, so the mutex is not held during the
        // call. A share root set in the meantime is already used here.
        std::lock_guard lock(_contextMutex);
        shareRoot = _trendFolders.shareRoot;
    }
    if (shareRoot.empty())
        shareRoot = std::filesystem::path(PathMapping::kDefaultShareRoot);
    // The server's path is made native with the share root first, and the lookup works on that
    // result. Returning true means that the server named a path, not that this method checked the
    // folder.
    folder = PathMapping::FindCaseInsensitive(PathMapping::ToNative(platform::ToUtf8(path), shareRoot));
    return true;
}

std::filesystem::path HostAccessors::GetLocalTrendFolder(int32_t kind)
{
    std::lock_guard lock(_contextMutex);
    // Only kind 0 has a local folder; for others the answer is an empty path, which callers must
    // test for.
    return kind == 0 ? _trendFolders.groupLogFolder : std::filesystem::path();
}

bool HostAccessors::EnumTrendGroups(int32_t& count, GroupListEntry* entries)
{
    const AccessorContext context = Context();
    // Without a connection the call stops at false and leaves count and entries as they were; the
    // layout and data reads below do the same.
    return context.connection != nullptr
        && context.connection->EnumGroups(kLocalGroupsSelector, context.useAltLanguage, entries, count);
}

bool HostAccessors::GetTrendGroupLayout(int32_t group, int32_t firstPosition, int32_t capacity, int32_t& value,
                                        int32_t* layout, int32_t& count)
{
    const AccessorContext context = Context();
    return context.connection != nullptr
        && context.connection->GetGroupLayout(group, firstPosition, capacity, value, layout, count);
}

bool HostAccessors::GetTrendGroupData(int32_t group, int32_t firstPosition, int32_t capacity, _CHANTEXTRECORD* records,
                                      int32_t& count)
{
    const AccessorContext context = Context();
    return context.connection != nullptr
        && context.connection->GetGroupData(context.useAltLanguage, group, firstPosition, capacity, records, count);
}

bool HostAccessors::UpdateTrendGroupData(int32_t group, int32_t& count, _CHANUPDATERECORD* records)
{
    const AccessorContext context = Context();
    // Set to 0 before the connection is tested, so the caller's old count does not survive when
    // there is none.
    count = 0;
    return context.connection != nullptr && context.connection->UpdateGroupData(group, count, records);
}

bool HostAccessors::ReadTrendMemory(int32_t source, const IoSystemTime& from, int32_t capacity, int32_t& valid,
                                    TrendRowRecord* rows, int32_t& count)
{
    const AccessorContext context = Context();
    return context.connection != nullptr
        && context.connection->GetTrendMemoryData(source, from, capacity, valid, rows, count);
}

void HostAccessors::CutLogStorageValues(int32_t& firstValue, int32_t& valueCount)
{
    // Limits a range to the kLogStorageValues columns: with 12, first 10 and count 5 reach 15, so
    // the count becomes 2, while first 4 and count 8 end exactly at 12 and stay.
    if (firstValue + valueCount > kLogStorageValues) {
        if (firstValue > kLogStorageValues)
            firstValue = kLogStorageValues;
        else
            valueCount = kLogStorageValues - firstValue;
    }
}

bool HostAccessors::ReadLogStorage(int32_t channelCount, const int32_t* channels, int32_t symbolCount,
                                   const SymbolNameEntry* symbols, const IoSystemTime& from, const IoSystemTime& to,
                                   int32_t& valid, int32_t capacity, TrendRowRecord* rows, int32_t& count)
{
    // At most 12 columns: the symbols get what the channels leave.
    channelCount = channels != nullptr ? std::clamp(channelCount, 0, kLogStorageValues) : 0;
    // With 9 channels and 6 symbols asked, 3 symbols stay; with 12 channels none do. The channel
    // count is clamped first, which keeps the upper bound here from going below zero, as
    // std::clamp requires.
    symbolCount = symbols != nullptr ? std::clamp(symbolCount, 0, kLogStorageValues - channelCount) : 0;
    std::array<int32_t, kLogStorageValues> channelBlock{};
    std::array<SymbolNameEntry, kLogStorageValues> symbolBlock{};
    // A null pointer has had its count set to 0 above, so nothing is read through it. Copying
    // before the clamp could run past the 12 entries of the block.
    std::copy_n(channels, channelCount, channelBlock.begin());
    std::copy_n(symbols, symbolCount, symbolBlock.begin());
    const AccessorContext context = Context();
    return context.connection != nullptr
        && context.connection->GetLogStorageData(kLogChartSource, channelCount, symbolCount, 0, from, to, valid,
                                                 capacity, rows, count, channelBlock.data(), symbolBlock.data());
}
