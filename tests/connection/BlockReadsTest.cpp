/*
 * Six block reads of the client are put through the same three answers: failed, short and whole. A
 * table built by BlockReads hides their different record types behind one signature, so a single
 * loop can prepare the server, run the read into a marked byte buffer and compare. The returned
 * BlockRead tells what came; the buffer tells what was written.
 */
#include "connection/RoleMethodsFixture.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Any byte still holding this value counts as not written, which is why it is not 0: zeroed
// records must show up as a change.
constexpr uint8_t kUntouched = 0x5A;

// One block read of two names into a buffer of two records.
struct BlockReadCase {
    const char* name;
    int32_t position;
    // Together with the untyped pointer this lets the test size and compare a buffer without
    // knowing the record type. It must match the type the lambda casts to, or the read would run
    // past the buffer.
    std::size_t recordSize;
    std::function<BlockRead(CServerConnection&, void*)> read;
};

std::vector<BlockReadCase> BlockReads()
{
    // Static, because the lambdas use it after this function has returned, and because a static
    // needs no capture.
    static const int32_t channels[2] = {1001, 1002};
    return {
        {"UpdateBlockChannelData", IoPosition::UpdateBlockChannelData, sizeof(_CHANUPDATERECORD),
         [](CServerConnection& c, void* records) {
             return c.UpdateBlockChannelData(2, channels, static_cast<_CHANUPDATERECORD*>(records));
         }},
        {"GetBlockChannelData", IoPosition::GetBlockChannelData, sizeof(_CHANTEXTRECORD),
         [](CServerConnection& c, void* records) {
             return c.GetBlockChannelData(0, 2, channels, static_cast<_CHANTEXTRECORD*>(records));
         }},
        {"GetBlockChannelVRAXData", IoPosition::GetBlockChannelVRAXData, sizeof(int32_t),
         [](CServerConnection& c, void* values) {
             return c.GetBlockChannelVRAXData(2, channels, static_cast<int32_t*>(values));
         }},
        {"GetSymbolValues", IoPosition::GetSymbolValues, sizeof(_SYMBOLVALUE),
         [](CServerConnection& c, void* values) {
             // Zeroed first, as copy adds no terminator to the names.
             SymbolNameEntry names[2] = {};
             std::u16string(u"TT1001").copy(names[0].name, 99);
             std::u16string(u"PT1002").copy(names[1].name, 99);
             return c.GetSymbolValues(2, names, static_cast<_SYMBOLVALUE*>(values));
         }},
        {"GetVariables", IoPosition::GetVariables, sizeof(_MIMICVARIABLE),
         [](CServerConnection& c, void* variables) {
             // The requests stay empty: the test looks at how many records come and whether they
             // are written, not at which variables they describe.
             VariableRequestEntry requests[2] = {};
             return c.GetVariables(2, requests, static_cast<_MIMICVARIABLE*>(variables));
         }},
        {"GetVariablesShort", IoPosition::GetVariablesShort, sizeof(MimicVariableShort),
         [](CServerConnection& c, void* variables) {
             VariableRequestEntry requests[2] = {};
             return c.GetVariablesShort(2, requests, static_cast<MimicVariableShort*>(variables));
         }},
    };
}

// The label shows these as numbers: 0 is failed, 1 short, 2 whole.
enum class Answer { Failed, Short, Whole };

class BlockReadsTest : public RoleMethodsFixture {};

// Every block read of the client against a server that refuses, answers one
// record of two, or answers both: the caller's buffer holds the server's
// records only for a whole answer, and the count tells what came.
TEST_F(BlockReadsTest, TheCallersRecordsAreWrittenOnlyByAWholeAnswer)
{
    // Six reads times three answers make 18 rounds.
    for (const BlockReadCase& block : BlockReads()) {
        for (const Answer answer : {Answer::Failed, Answer::Short, Answer::Whole}) {
            // Forced statuses and answer limits are set on the server, so each round starts over
            // instead of inheriting those of the round before.
            Restart();
            Start({1});
            const std::string label = std::string(block.name) + " answer " + std::to_string(static_cast<int>(answer));
            // A failed answer that still carries both records.
            if (answer == Answer::Failed)
                Server(1).SetForcedStatus(block.position, 5, IoServerSimulator::ForcedMode::AfterApplying);
            // One record is allowed although two are requested.
            if (answer == Answer::Short)
                Server(1).SetAnswerLimit(1);
            std::vector<uint8_t> buffer(block.recordSize * 2, kUntouched);
            const BlockRead read = block.read(*connection, buffer.data());
            const std::vector<uint8_t> untouched(buffer.size(), kUntouched);
            switch (answer) {
            case Answer::Failed:
                EXPECT_TRUE(read.IsFailed()) << label;
                EXPECT_EQ(read.Came(), 0) << label;
                // The answer did carry records, so an unchanged buffer shows that the status is
                // heeded before anything is copied.
                EXPECT_EQ(buffer, untouched) << label;
                break;
            case Answer::Short:
                EXPECT_FALSE(read.IsWhole()) << label;
                // Short is a third state, neither whole nor failed. A caller that tests only
                // IsFailed would go on to use records that were never written.
                EXPECT_FALSE(read.IsFailed()) << label;
                EXPECT_EQ(read.Came(), 1) << label;
                // Even the one record that came is held back, although Came reports it.
                EXPECT_EQ(buffer, untouched) << label;
                break;
            case Answer::Whole:
                EXPECT_TRUE(read.IsWhole()) << label;
                EXPECT_EQ(read.Came(), 2) << label;
                // Both records are the server's.
                for (std::size_t record = 0; record < 2; ++record) {
                    // The offset counts bytes: for int32_t values the second record starts at byte
                    // 4.
                    const auto first = buffer.begin() + static_cast<std::ptrdiff_t>(record * block.recordSize);
                    // One differing byte is enough. The comparison can begin at the start of the
                    // marked buffer for both records, since all its bytes are alike.
                    EXPECT_FALSE(
                        std::equal(first, first + static_cast<std::ptrdiff_t>(block.recordSize), untouched.begin()))
                        << label << " record " << record;
                }
                break;
            }
        }
    }
}

} // namespace
