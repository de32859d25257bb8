/*
 * Checks how the accessors turn sets of keys and single variables into server calls, and how they
 * report each key back. The calls go through a real connection to a simulated server, whose call
 * log keeps the raw request bytes; the tests copy fields out of them to see what was sent. A table
 * of the six set reads and one function that runs any of them let the same rules be checked for
 * each. Tests that count calls depend on the log being cleared first, which the set-up does last.
 * Forced statuses and answer limits on the server bring about the failures.
 */
#include "app/host/HostAccessors.h"

#include "TestSupport/RecordingFatalReporter.h"
#include "connection/ChannelRecords.h"
#include "connection/IoStatus.h"
#include "connection/RoleMethodsFixture.h"
#include "connection/VariableRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Drawing::StringBuffer;
using Drawing::VariableValueType;
using NameSet = Drawing::IVariableAccessor::NameSet;

// Client and screen have different numbers, neither of them zero, so a request with the two
// swapped or left unset does not match.
constexpr int32_t kClientId = 7;
constexpr int32_t kScreenNumber = 2;

// One callback as the reader made it.
struct Reported {
    HRESULT result;
    // Stays 0 for the reads by name, as name stays empty for the reads by channel.
    int32_t channel;
    std::u16string name;
    // Whether the callback got a record pointer that was not null. Callbacks that hand over a text
    // instead of a record set it to true.
    bool withRecord;
    std::u16string text;
};

std::u16string Repeat(char16_t unit, std::size_t count) { return std::u16string(count, unit); }

class HostAccessorsTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first, then the server and its channels, then the context that
        // points the accessors at the connection. The log is cleared last, so a test can expect
        // exactly 0 calls.
        RoleMethodsFixture::SetUp();
        Start({1});
        // The server knows the channels the reads ask for: it skips the
        // others in its block answers.
        KnowChannels(Channels(kFirstChannel, kKnownChannels), {});
        accessors.SetAccessorContext({connection.get(), kClientId, kScreenNumber, 0});
        ClearCallLogs();
    }

    static constexpr int32_t kFirstChannel = 2001;
    // Covers channels 2001 to 2600, which is enough for the largest batch and one key more, 577.
    static constexpr int32_t kKnownChannels = 600;

    // The test file's channels and these, but for the unknown ones; each
    // channel's value is its number and its tag "C" and its number.
    void KnowChannels(const HostAccessors::ChannelSet& channels, const std::set<int32_t>& unknown)
    {
        // The whole text is built anew on each call, so a channel left out of it is one the server
        // no longer knows afterwards.
        std::ifstream file(ZV_TEST_DATA_DIR "/ioserver/channels.txt");
        std::ostringstream text;
        text << file.rdbuf();
        for (const int32_t channel : channels) {
            if (!unknown.contains(channel))
                text << "\n[channel " << channel << "]\ntag = C" << channel << "\nprofile = constant " << channel
                     << "\n";
        }
        std::string error;
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the channels loaded before.
        ASSERT_TRUE(Server(1).LoadChannelText(text.str(), error)) << error;
    }

    static HostAccessors::ChannelSet Channels(int32_t first, int32_t count)
    {
        HostAccessors::ChannelSet channels;
        for (int32_t i = 0; i < count; ++i)
            channels.insert(first + i);
        return channels;
    }

    static NameSet Names(std::size_t count)
    {
        NameSet names;
        // The first letter runs fastest: 0 gives NameAa, 25 gives NameZa and 27 gives NameBb. The
        // names differ up to 26 * 26 = 676, far above the 33 that the largest read by name asks
        // for.
        for (std::size_t i = 0; i < count; ++i)
            names.insert(StringBuffer(u"Name" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))
                                      + std::u16string(1, static_cast<char16_t>(u'a' + i / 26))));
        return names;
    }

    // The key counts the server was asked for, call by call; the count sits
    // at countOffset of the request.
    std::vector<int32_t> AskedCounts(int32_t position, std::size_t countOffset = 0)
    {
        std::vector<int32_t> counts;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position != position)
                continue;
            // Stays -1 for a request too short to hold a count. The test then fails on the size
            // and on the list, and nothing is read past the end of the request.
            int32_t count = -1;
            EXPECT_GE(call.request.size(), countOffset + sizeof(count));
            if (call.request.size() >= countOffset + sizeof(count))
                std::memcpy(&count, call.request.data() + countOffset, sizeof(count));
            counts.push_back(count);
        }
        return counts;
    }

    // Counts the calls at every position, so a test that expects 0 also notices a call of another
    // kind.
    int AllCalls() { return static_cast<int>(Server(1).CallLog().size()); }

    // The six set reads by the position of their remote call, each recording
    // what it reports.
    struct SetRead {
        const char* name;
        int32_t position;
        // Where the key count stands in the request: 4 for the read that puts the language flag in
        // front of it, 0 for the others.
        std::size_t countOffset;
        // The most keys the accessors put into one call.
        std::size_t batchSize;
        // Tells whether the keys are names or channel numbers, and so which field of a report
        // identifies the key.
        bool byName;
    };
    static std::vector<SetRead> SetReads()
    {
        return {
            {"UpdateBlockChannelData", IoPosition::UpdateBlockChannelData, 0, 576, false},
            {"GetBlockChannelData", IoPosition::GetBlockChannelData, 4, 93, false},
            {"GetChannelTextValue", IoPosition::GetChannelTextValue, 0, 32, false},
            {"GetVariablesByName", IoPosition::GetVariables, 0, 32, true},
            {"GetVariablesById", IoPosition::GetVariablesShort, 0, 32, true},
            {"GetSymbolValues", IoPosition::GetSymbolValues, 0, 32, true},
        };
    }

    std::vector<Reported> RunRead(const SetRead& read, std::size_t keyCount, const std::atomic<bool>* keepGoing)
    {
        std::vector<Reported> reported;
        // Starts at the first known channel, so up to 600 keys the server can answer each one.
        const HostAccessors::ChannelSet channels = Channels(2001, static_cast<int32_t>(keyCount));
        const NameSet names = Names(keyCount);
        // Taking the record as const void* lets one callback serve three reads with different
        // record types, because only its presence is noted.
        auto byChannel = [&](HRESULT hr, int32_t channel, const void* record) {
            reported.push_back({hr, channel, {}, record != nullptr, {}});
        };
        auto byName = [&](HRESULT hr, const StringBuffer& name, const void* record) {
            reported.push_back({hr, 0, std::u16string(name.View()), record != nullptr, {}});
        };
        // This read hands over a text and no record pointer, so the report always claims a record.
        // Tests that look at withRecord have to leave this read out when it fails.
        auto byText = [&](HRESULT hr, const StringBuffer& name, StringBuffer&& text) {
            reported.push_back({hr, 0, std::u16string(name.View()), true, std::u16string(text.View())});
        };
        switch (read.position) {
        case IoPosition::UpdateBlockChannelData:
            accessors.UpdateBlockChannelData(channels, keepGoing, byChannel);
            break;
        case IoPosition::GetBlockChannelData:
            accessors.GetBlockChannelData(channels, keepGoing, byChannel);
            break;
        case IoPosition::GetChannelTextValue:
            accessors.GetChannelTextValue(channels, keepGoing, byChannel);
            break;
        case IoPosition::GetVariables:
            accessors.GetVariablesByName(names, keepGoing, byName);
            break;
        case IoPosition::GetVariablesShort:
            accessors.GetVariablesById(names, keepGoing, byText);
            break;
        // Whatever has no case of its own runs as the symbol read, so a new row in SetReads needs
        // a case here as well.
        default:
            accessors.GetSymbolValues(names, keepGoing, byName);
            break;
        }
        return reported;
    }

    HostAccessors accessors;
};

TEST_F(HostAccessorsTest, EverySetReadCutsItsKeysIntoBatchesAndReportsEachKeyOnce)
{
    for (const SetRead& read : SetReads()) {
        // One full batch, and one key more. For a size of 576, 576 keys must make one call and 577
        // keys two, with counts 576 and 1.
        for (const std::size_t keys : {read.batchSize, read.batchSize + 1}) {
            SCOPED_TRACE(std::string(read.name) + " with " + std::to_string(keys) + " keys");
            ClearCallLogs();
            const std::atomic<bool> keepGoing{true};
            const std::vector<Reported> reported = RunRead(read, keys, &keepGoing);

            std::vector<int32_t> expected{static_cast<int32_t>(read.batchSize)};
            if (keys > read.batchSize)
                expected.push_back(1);
            EXPECT_EQ(AskedCounts(read.position, read.countOffset), expected);
            ASSERT_EQ(reported.size(), keys);
            std::set<std::u16string> names;
            std::set<int32_t> channels;
            for (const Reported& r : reported) {
                EXPECT_EQ(r.result, S_OK);
                EXPECT_TRUE(r.withRecord);
                names.insert(r.name);
                channels.insert(r.channel);
            }
            // As many reports as keys, and as many different keys as reports, together mean that
            // each key came exactly once. The set not looked at holds a single value, the empty
            // name or channel 0.
            EXPECT_EQ(read.byName ? names.size() : channels.size(), keys);
        }
    }
}

TEST_F(HostAccessorsTest, KeepGoingClearedOnEntryMakesNoCallAndNoCallback)
{
    for (const SetRead& read : SetReads()) {
        SCOPED_TRACE(read.name);
        const std::atomic<bool> keepGoing{false};
        // 40 keys are more than one batch of 32, so for the smaller batches the flag has to hold
        // back more than one call.
        EXPECT_TRUE(RunRead(read, 40, &keepGoing).empty());
        EXPECT_EQ(AllCalls(), 0);
    }
}

TEST_F(HostAccessorsTest, EmptySetMakesNoCall)
{
    for (const SetRead& read : SetReads()) {
        SCOPED_TRACE(read.name);
        // The flag allows the read, so it is the empty set alone that keeps the call from being
        // made.
        const std::atomic<bool> keepGoing{true};
        EXPECT_TRUE(RunRead(read, 0, &keepGoing).empty());
        EXPECT_EQ(AllCalls(), 0);
    }
}

TEST_F(HostAccessorsTest, KeepGoingClearedDuringABatchStopsBeforeTheNext)
{
    std::atomic<bool> keepGoing{true};
    int reported = 0;
    // 577 channels need two batches, and the first callback already clears the flag.
    accessors.UpdateBlockChannelData(Channels(2001, 577), &keepGoing, [&](HRESULT, int32_t, const _CHANUPDATERECORD*) {
        ++reported;
        keepGoing = false;
    });
    // The flag is looked at between batches, not between callbacks: the batch already answered is
    // reported to its end, all 576 keys, and the last channel is neither asked for nor reported.
    EXPECT_EQ(AskedCounts(IoPosition::UpdateBlockChannelData), std::vector<int32_t>{576});
    EXPECT_EQ(reported, 576);
}

// The records of a short answer cannot be told apart by name: every name
// of a batch not answered whole fails, in order, without a record; the next
// whole batch reports each with its own. (A short batch of channels is
// split: see the test of channels the server does not know.)
TEST_F(HostAccessorsTest, AShortAnswerFailsEveryNameOfItsBatch)
{
    const std::atomic<bool> keepGoing{true};
    for (const SetRead& read : SetReads()) {
        if (!read.byName)
            continue;
        SCOPED_TRACE(read.name);
        // One record fewer than asked for, such as 31 for 32 names, is enough to make the answer
        // short.
        Server(1).SetAnswerLimit(static_cast<int32_t>(read.batchSize) - 1);
        const std::vector<Reported> shortAnswer = RunRead(read, read.batchSize, &keepGoing);
        ASSERT_EQ(shortAnswer.size(), read.batchSize);
        for (const Reported& reported : shortAnswer) {
            EXPECT_EQ(reported.result, E_FAIL);
            // The read that returns texts has no record to be missing, so only its result is
            // checked.
            if (read.position != IoPosition::GetVariablesShort) {
                EXPECT_FALSE(reported.withRecord);
            }
        }
        // With the limit lifted the same names succeed at once: a failed name is not remembered,
        // unlike a channel the server does not know.
        Server(1).SetAnswerLimit(std::nullopt);
        for (const Reported& reported : RunRead(read, read.batchSize, &keepGoing))
            EXPECT_EQ(reported.result, S_OK);
    }

    // A whole batch: record k belongs to key k.
    HostAccessors::ChannelSet channels;
    // These channels come from the test file and not from the generated ones, so their values are
    // compared with the server's own records instead of with their numbers.
    for (int32_t channel = 1001; channel <= 1005; ++channel)
        channels.insert(channel);
    std::vector<std::pair<int32_t, double>> values;
    accessors.UpdateBlockChannelData(channels, &keepGoing,
                                     [&](HRESULT hr, int32_t channel, const _CHANUPDATERECORD* record) {
                                         EXPECT_EQ(hr, S_OK);
                                         // A missing record is turned into -1 so that the callback
                                         // does not read through a null pointer.
                                         values.emplace_back(channel, record != nullptr ? record->value : -1);
                                     });
    ASSERT_EQ(values.size(), 5u);
    for (const auto& [channel, value] : values)
        EXPECT_DOUBLE_EQ(value, Server(1).ChannelRecord(channel)->value) << channel;
}

// A server answers the channels it knows and skips the others, so a short
// answer's records are no channel's: the reader splits the batch until each
// part answers whole or is one channel. Exactly the unknown channels fail,
// each alone; the others carry their own records; the next read leaves the
// unknown ones out and asks for the rest in one call a batch.
TEST_F(HostAccessorsTest, OnlyTheChannelsTheServerDoesNotKnowFail)
{
    // Exactly one full batch of UpdateBlockChannelData. GetBlockChannelData, at 93 channels a
    // call, needs seven batches for the same set.
    const HostAccessors::ChannelSet asked = Channels(kFirstChannel, 576);
    // Turns positions in the batch into channels by walking the set in its own order.
    const std::vector<int32_t> order(asked.begin(), asked.end());
    struct Case {
        const char* name;
        std::vector<std::size_t> unknownAt; // positions in the batch
    };
    std::vector<std::size_t> every(order.size());
    for (std::size_t k = 0; k < every.size(); ++k)
        every[k] = k;
    // The places are the edges of a batch that gets split: its first and last key, the first key
    // after the middle (288 of 576), one in each half, and a batch in which nothing can be
    // answered.
    const Case cases[] = {
        {"no channel", {}},        {"one at the start", {0}}, {"one in the middle", {288}},
        {"one at the end", {575}}, {"two apart", {17, 401}},  {"every channel", every},
    };
    const std::atomic<bool> keepGoing{true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The accessors remember the channels that turned out to be unknown, so each case needs
        // its own object or would inherit those of the case before.
        HostAccessors fresh;
        fresh.SetAccessorContext({connection.get(), kClientId, kScreenNumber, 0});
        std::set<int32_t> unknown;
        for (const std::size_t at : c.unknownAt)
            unknown.insert(order[at]);
        KnowChannels(asked, unknown);

        // The first pass has to find the unknown channels and the second must already leave them
        // out. The calls are counted only in the second, since their number in the first depends
        // on how the batch was split.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "first read" : "next read");
            ClearCallLogs();
            std::set<int32_t> failed;
            std::set<int32_t> answered;
            fresh.UpdateBlockChannelData(asked, &keepGoing,
                                         [&](HRESULT hr, int32_t channel, const _CHANUPDATERECORD* record) {
                                             if (hr != S_OK) {
                                                 EXPECT_EQ(record, nullptr);
                                                 failed.insert(channel);
                                                 return;
                                             }
                                             ASSERT_NE(record, nullptr);
                                             // Each generated channel has its own number as its
                                             // value, so a record handed to the wrong channel
                                             // shows here.
                                             EXPECT_DOUBLE_EQ(record->value, channel);
                                             answered.insert(channel);
                                         });
            EXPECT_EQ(failed, unknown);
            // With the failed set already known to be right, the sizes adding up to 576 mean that
            // no channel was left without a report.
            EXPECT_EQ(answered.size() + failed.size(), asked.size());
            std::set<int32_t> tagged;
            // Another read with another batch size, run after the first on the same object: it
            // must answer exactly the channels that the value read answered, each with its own
            // tag.
            fresh.GetBlockChannelData(
                asked, &keepGoing, [&](HRESULT hr, int32_t channel, const _CHANTEXTRECORD* record) {
                    if (hr == S_OK && record != nullptr) {
                        const std::string tag = "C" + std::to_string(channel);
                        EXPECT_EQ(std::u16string(record->tagName), std::u16string(tag.begin(), tag.end()));
                        tagged.insert(channel);
                    }
                });
            EXPECT_EQ(tagged, answered);
            if (pass == 1) {
                const auto rest = static_cast<int32_t>(asked.size() - unknown.size());
                // Two unknown channels leave 574 in one call. If none is known, no call may be
                // made at all, so an empty list is expected and not a call with count 0.
                EXPECT_EQ(AskedCounts(IoPosition::UpdateBlockChannelData),
                          rest == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{rest});
            }
        }
    }
}

// An unknown channel stays out of the reads until the configuration
// changes, even when the server comes to know it; then it is asked again.
TEST_F(HostAccessorsTest, AnUnknownChannelIsAskedAgainWhenTheConfigurationChanges)
{
    const HostAccessors::ChannelSet asked = Channels(kFirstChannel, 10);
    // Channel 2005, in the middle of the ten that are asked for.
    const int32_t missing = kFirstChannel + 4;
    KnowChannels(asked, {missing});
    const std::atomic<bool> keepGoing{true};
    const auto failedOf = [&] {
        std::set<int32_t> failed;
        accessors.UpdateBlockChannelData(asked, &keepGoing, [&](HRESULT hr, int32_t channel, const _CHANUPDATERECORD*) {
            if (hr != S_OK)
                failed.insert(channel);
        });
        return failed;
    };
    EXPECT_EQ(failedOf(), std::set<int32_t>{missing});
    // From here the server knows all ten, yet the next read still reports 2005 as failed, because
    // the accessors leave it out without asking.
    KnowChannels(asked, {});
    EXPECT_EQ(failedOf(), std::set<int32_t>{missing});
    // Makes the accessors forget which channels were unknown. Reloading the server's channels does
    // not do this by itself, as the read just before shows.
    accessors.ReadmitUnknownChannels();
    EXPECT_TRUE(failedOf().empty());
}

TEST_F(HostAccessorsTest, FailingFirstBatchAndSucceedingSecond)
{
    // Forces the status of the whole call to fail, which is a different failure from an answer
    // that is too short.
    Server(1).SetForcedStatus(IoPosition::UpdateBlockChannelData, kIoStatusFail,
                              IoServerSimulator::ForcedMode::AfterApplying);
    int failures = 0;
    int successes = 0;
    const std::atomic<bool> keepGoing{true};
    accessors.UpdateBlockChannelData(Channels(2001, 577), &keepGoing,
                                     [&](HRESULT hr, int32_t, const _CHANUPDATERECORD* record) {
                                         if (hr == S_OK) {
                                             EXPECT_NE(record, nullptr);
                                             ++successes;
                                         } else {
                                             EXPECT_EQ(hr, E_FAIL);
                                             EXPECT_EQ(record, nullptr);
                                             ++failures;
                                         }
                                         // The server recovers before the next batch.
                                         Server(1).ClearForcedStatus(IoPosition::UpdateBlockChannelData);
                                     });
    EXPECT_EQ(failures, 576);
    EXPECT_EQ(successes, 1);
    // The failed batch appears once with its full count: a failing status leads neither to a split
    // nor to a second try, and the next batch is still sent.
    EXPECT_EQ(AskedCounts(IoPosition::UpdateBlockChannelData), (std::vector<int32_t>{576, 1}));
}

TEST_F(HostAccessorsTest, ConfigurationRecordsAskInTheStationsLanguage)
{
    accessors.SetAccessorUseAltLanguage(1);
    std::u16string tag;
    const std::atomic<bool> keepGoing{true};
    accessors.GetBlockChannelData({1001}, &keepGoing, [&](HRESULT hr, int32_t, const _CHANTEXTRECORD* record) {
        // A fatal assertion here leaves only the callback, before the record is used. The tag then
        // stays empty and the comparison below fails as well.
        ASSERT_EQ(hr, S_OK);
        tag = record->tagName;
    });
    EXPECT_EQ(tag, u"TT1001");
    // The language flag is the first four bytes of the request, ahead of the key count. The
    // variable starts at -1, so a value that was never copied cannot pass for a flag.
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetBlockChannelData);
    int32_t useAltLanguage = -1;
    ASSERT_GE(request.size(), sizeof(useAltLanguage));
    std::memcpy(&useAltLanguage, request.data(), sizeof(useAltLanguage));
    EXPECT_EQ(useAltLanguage, 1);
}

TEST_F(HostAccessorsTest, RdTextsReportEveryChannelWithItsBatchResult)
{
    std::vector<Reported> reported;
    const std::atomic<bool> keepGoing{true};
    auto record = [&](HRESULT hr, int32_t channel, const _CHANNELRDTEXT* text) {
        // Unlike the other channel reads, this one passes a record even when the batch failed. Its
        // text is read only after S_OK.
        ASSERT_NE(text, nullptr);
        reported.push_back({hr, channel, {}, true, hr == S_OK ? std::u16string(text->text) : u""});
    };
    accessors.GetChannelTextValue(Channels(1001, 5), &keepGoing, record);
    ASSERT_EQ(reported.size(), 5u);
    for (const Reported& r : reported) {
        EXPECT_EQ(r.result, S_OK);
        if (r.channel == 1001) {
            EXPECT_EQ(r.text, u"Pump room, frame 12");
        }
    }

    // The list is filled by the same callback again, so the earlier reports have to go before the
    // count is checked a second time.
    reported.clear();
    Server(1).SetForcedStatus(IoPosition::GetChannelTextValue, kIoStatusFail,
                              IoServerSimulator::ForcedMode::AfterApplying);
    accessors.GetChannelTextValue(Channels(1001, 5), &keepGoing, record);
    ASSERT_EQ(reported.size(), 5u);
    for (const Reported& r : reported)
        EXPECT_EQ(r.result, E_FAIL);
}

TEST_F(HostAccessorsTest, VariableRequestsCarryTheStationAndTheName)
{
    const std::atomic<bool> keepGoing{true};
    accessors.GetVariablesByName({StringBuffer(u"speed")}, &keepGoing,
                                 [](HRESULT, const StringBuffer&, const _MIMICVARIABLE*) {});
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetVariables);
    // A count of four bytes and then one entry for the name. The entry carries the client and the
    // screen as well, so a name is looked up for one station and not for the whole server.
    ASSERT_EQ(request.size(), 4u + sizeof(VariableRequestEntry));
    VariableRequestEntry sent{};
    std::memcpy(&sent, request.data() + 4, sizeof(sent));
    EXPECT_EQ(sent.clientId, kClientId);
    EXPECT_EQ(sent.screenNumber, kScreenNumber);
    EXPECT_EQ(std::u16string(sent.name), u"speed");
}

TEST_F(HostAccessorsTest, AddVariableSendsTheRegistrationOfASystemVariable)
{
    // Records failed checks, so the test can show that a valid registration raises none.
    TestSupport::RecordingFatalReporter reports;
    EXPECT_EQ(accessors.AddVariable(StringBuffer(u"Operator"), VariableValueType::System, true, false), S_OK);
    EXPECT_TRUE(reports.Empty());
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::AddVariable);
    ASSERT_EQ(request.size(), sizeof(AddVariableRecord));
    AddVariableRecord sent{};
    std::memcpy(&sent, request.data(), sizeof(sent));
    EXPECT_EQ(std::u16string(sent.name), u"Operator");
    // The System type travels as 3, and the two booleans as 1 and 0 in the order of the arguments.
    EXPECT_EQ(sent.valueType, 3);
    EXPECT_EQ(sent.flag1, 1);
    EXPECT_EQ(sent.flag2, 0);

    // Sent is done: a registration the server refuses still answers S_OK.
    Server(1).SetForcedStatus(IoPosition::AddVariable, kIoStatusFail);
    EXPECT_EQ(accessors.AddVariable(StringBuffer(u"Other"), VariableValueType::System, false, false), S_OK);
}

TEST_F(HostAccessorsTest, AddVariableOfAnotherTypeOrWithoutNameIsAFailedCheck)
{
    struct Case {
        const char16_t* name;
        VariableValueType type;
    };
    // Each case breaks one half of the condition: the first two have a name but the wrong type,
    // the third has the right type but no name.
    for (const Case& c : {Case{u"Speed", VariableValueType::String}, Case{u"Speed", VariableValueType::Bool},
                          Case{u"", VariableValueType::System}}) {
        // Created anew for each case, so that the list holds the one expression this case
        // reported.
        TestSupport::RecordingFatalReporter reports;
        EXPECT_EQ(accessors.AddVariable(StringBuffer(c.name), c.type, false, false), E_FAIL);
        EXPECT_EQ(
            reports.Expressions(),
            std::vector<std::u16string>{u"valueType == Drawing::VariableValueType::System && !varName.IsEmpty()"});
    }
    // The check comes before anything is sent, so none of the three cases reaches the server.
    EXPECT_EQ(CallsOf(1, IoPosition::AddVariable), 0);
}

TEST_F(HostAccessorsTest, SystemVariableValuesTravelThroughTheSystemMethods)
{
    // SetVariableValue answers 1 when the value was taken and 0 when it was not.
    EXPECT_EQ(accessors.SetVariableValue(StringBuffer(u"Shift"), VariableValueType::System, StringBuffer(u"night")), 1);
    EXPECT_EQ(CallsOf(1, IoPosition::SetSystemVariableValue), 1);

    int calls = 0;
    std::u16string value;
    accessors.GetVariableValues(StringBuffer(u"Shift"), VariableValueType::System,
                                [&](HRESULT hr, const StringBuffer& name, StringBuffer&& text) {
                                    ++calls;
                                    EXPECT_EQ(hr, S_OK);
                                    EXPECT_EQ(name, u"Shift");
                                    value = std::u16string(text.View());
                                });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(value, u"night");
    EXPECT_EQ(CallsOf(1, IoPosition::GetSystemVariableValue), 1);
    // The value of a system variable has its own remote call. These zeros show that neither of the
    // general variable reads was used beside it.
    EXPECT_EQ(CallsOf(1, IoPosition::GetVariablesShort), 0);
    EXPECT_EQ(CallsOf(1, IoPosition::GetVariables), 0);

    // Another station's variable of the same name is another variable.
    accessors.SetAccessorContext({connection.get(), kClientId + 1, kScreenNumber, 0});
    accessors.GetVariableValues(
        StringBuffer(u"Shift"), VariableValueType::System,
        [&](HRESULT, const StringBuffer&, StringBuffer&& text) { value = std::u16string(text.View()); });
    // The value still held the text of the first read, so an empty one shows that the callback ran
    // and found nothing for the other client.
    EXPECT_EQ(value, u"");
}

TEST_F(HostAccessorsTest, OtherVariableValuesAreReadWithOneTextRequest)
{
    // The server numbers variables in the order they were added.
    ASSERT_EQ(accessors.AddVariable(StringBuffer(u"Speed"), VariableValueType::System, false, false), S_OK);
    VariableValueBlock block{};
    // Eight bytes are the four UTF-16 units of the text. The block was zeroed before, so the text
    // is terminated.
    std::memcpy(block.data, u"12.5", 8);
    // The variable just added is the first one, so its number is 0.
    ASSERT_TRUE(connection->SetVariableValue(0, block));
    // Adding and setting the variable were calls too, and they must not be counted with the read
    // below.
    ClearCallLogs();

    std::vector<Reported> reported;
    // A type other than System takes the general text read, here with a single name, so the
    // request's count is 1.
    accessors.GetVariableValues(
        StringBuffer(u"Speed"), VariableValueType::Float,
        [&](HRESULT hr, const StringBuffer& name, StringBuffer&& text) {
            reported.push_back({hr, 0, std::u16string(name.View()), true, std::u16string(text.View())});
        });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].result, S_OK);
    EXPECT_EQ(reported[0].text, u"12.5");
    EXPECT_EQ(AskedCounts(IoPosition::GetVariablesShort), std::vector<int32_t>{1});
    EXPECT_EQ(CallsOf(1, IoPosition::GetSystemVariableValue), 0);

    Server(1).SetForcedStatus(IoPosition::GetVariablesShort, kIoStatusFail,
                              IoServerSimulator::ForcedMode::AfterApplying);
    reported.clear();
    accessors.GetVariableValues(
        StringBuffer(u"Speed"), VariableValueType::Float,
        [&](HRESULT hr, const StringBuffer& name, StringBuffer&& text) {
            reported.push_back({hr, 0, std::u16string(name.View()), true, std::u16string(text.View())});
        });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].result, E_FAIL);
    // A failed read still calls back exactly once, with the name and an empty text, so a caller
    // never waits for a report that does not come.
    EXPECT_EQ(reported[0].text, u"");
}

TEST_F(HostAccessorsTest, PageVariableValueGoesInTheHundredByteBlock)
{
    const StringBuffer name(u"Level");
    EXPECT_EQ(accessors.SetVariableValue(name, VariableValueType::String, StringBuffer(u"full")), 0)
        << "the simulated server knows no variable under this number";
    // Forcing the status gets the success path without the server knowing the variable. The
    // request is recorded either way, and the checks below look at its bytes.
    Server(1).SetForcedStatus(IoPosition::SetVariableValue, kIoStatusOk);
    EXPECT_EQ(accessors.SetVariableValue(name, VariableValueType::String, StringBuffer(u"full")), 1);

    const std::vector<uint8_t> request = LastRequest(1, IoPosition::SetVariableValue);
    // A variable number of four bytes, followed by the block with the text.
    ASSERT_EQ(request.size(), 4u + sizeof(VariableValueBlock));
    // Rebuilds the entry that the key is computed from: client, screen and name. The zeroed fields
    // matter, as copy() writes the five characters without a terminator.
    VariableRequestEntry expected{};
    expected.clientId = kClientId;
    expected.screenNumber = kScreenNumber;
    std::u16string(u"Level").copy(expected.name, 5);
    int32_t variable = 0;
    std::memcpy(&variable, request.data(), sizeof(variable));
    EXPECT_EQ(variable, HostAccessors::VariableKeyOf(expected));
    // Fifty UTF-16 units take 100 bytes, the size of the block's text.
    char16_t text[50] = {};
    std::memcpy(text, request.data() + 4, sizeof(text));
    EXPECT_EQ(std::u16string(text), u"full");

    // An empty text is an empty block.
    EXPECT_EQ(accessors.SetVariableValue(name, VariableValueType::String, StringBuffer()), 1);
    const std::vector<uint8_t> empty = LastRequest(1, IoPosition::SetVariableValue);
    ASSERT_EQ(empty.size(), request.size());
    // The first four bytes are the variable's number and are skipped. The rest must be zero, so
    // nothing of the earlier text is sent along.
    EXPECT_TRUE(std::all_of(empty.begin() + 4, empty.end(), [](uint8_t byte) { return byte == 0; }));
}

TEST_F(HostAccessorsTest, NamesAndValuesThatDoNotFitTheirFieldsAreRefusedUnsent)
{
    const std::atomic<bool> keepGoing{true};
    // A name field holds 50 units with the terminator: 49 characters are the most that fit, and 50
    // are one too many.
    const StringBuffer longestName(Repeat(u'n', 49));
    const StringBuffer tooLongName(Repeat(u'n', 50));

    std::vector<Reported> reported;
    accessors.GetVariablesByName({tooLongName}, &keepGoing,
                                 [&](HRESULT hr, const StringBuffer& name, const _MIMICVARIABLE* record) {
                                     reported.push_back({hr, 0, std::u16string(name.View()), record != nullptr, {}});
                                 });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].result, E_FAIL);
    EXPECT_FALSE(reported[0].withRecord);
    // The name was refused before any call was made, but its callback still came, with a failure
    // and no record.
    EXPECT_EQ(AllCalls(), 0);

    reported.clear();
    accessors.GetVariablesById({longestName, tooLongName}, &keepGoing,
                               [&](HRESULT hr, const StringBuffer& name, StringBuffer&&) {
                                   reported.push_back({hr, 0, std::u16string(name.View()), true, {}});
                               });
    ASSERT_EQ(reported.size(), 2u);
    for (const Reported& r : reported)
        EXPECT_EQ(r.result, r.name.size() == 49 ? S_OK : E_FAIL);
    EXPECT_EQ(AskedCounts(IoPosition::GetVariablesShort), std::vector<int32_t>{1});
    ClearCallLogs();

    reported.clear();
    accessors.GetSymbolValues({StringBuffer(Repeat(u's', 100))}, &keepGoing,
                              [&](HRESULT hr, const StringBuffer& name, const _SYMBOLVALUE* record) {
                                  reported.push_back({hr, 0, std::u16string(name.View()), record != nullptr, {}});
                              });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].result, E_FAIL);

    int calls = 0;
    // The single read keeps the same rule: one callback with a failure and an empty text, and no
    // call.
    accessors.GetVariableValues(tooLongName, VariableValueType::System,
                                [&](HRESULT hr, const StringBuffer&, StringBuffer&& text) {
                                    ++calls;
                                    EXPECT_EQ(hr, E_FAIL);
                                    EXPECT_TRUE(text.IsEmpty());
                                });
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(accessors.SetVariableValue(tooLongName, VariableValueType::String, StringBuffer(u"1")), 0);
    // The name fits here, so it is the value that is refused: 50 characters leave no room for the
    // terminator in a block of 50 units.
    EXPECT_EQ(accessors.SetVariableValue(longestName, VariableValueType::String, StringBuffer(Repeat(u'v', 50))), 0);
    // System values have a much larger field: 4000 characters are refused here, while 3999 are
    // accepted at the end of the test.
    EXPECT_EQ(accessors.SetVariableValue(longestName, VariableValueType::System, StringBuffer(Repeat(u'v', 4000))), 0);
    EXPECT_EQ(accessors.AddVariable(tooLongName, VariableValueType::System, false, false), E_FAIL);
    // Covers each refusal since the log was last cleared, so this check has to stand before the
    // one value that is really sent.
    EXPECT_EQ(AllCalls(), 0);

    EXPECT_EQ(accessors.SetVariableValue(longestName, VariableValueType::System, StringBuffer(Repeat(u'v', 3999))), 1);
}

TEST_F(HostAccessorsTest, WithoutAClientEveryKeyFails)
{
    // An empty context holds no connection, so the accessors have nothing to send through although
    // the server is still running.
    accessors.SetAccessorContext({});
    for (const SetRead& read : SetReads()) {
        SCOPED_TRACE(read.name);
        const std::atomic<bool> keepGoing{true};
        const std::vector<Reported> reported = RunRead(read, 3, &keepGoing);
        // A missing client does not silence the read: each of the three keys gets its callback, so
        // a caller can count on one report for each key.
        ASSERT_EQ(reported.size(), 3u);
        for (const Reported& r : reported)
            EXPECT_EQ(r.result, E_FAIL);
    }
    EXPECT_EQ(accessors.SetVariableValue(StringBuffer(u"A"), VariableValueType::String, StringBuffer(u"1")), 0);
    // Type and name would pass the check on the arguments, so the failure comes from the missing
    // client alone.
    EXPECT_EQ(accessors.AddVariable(StringBuffer(u"A"), VariableValueType::System, false, false), E_FAIL);
    EXPECT_EQ(AllCalls(), 0);
}

} // namespace
