/*
 * Runs the channel, pick template, text, font, button and job message queries of a connection
 * against simulated servers and checks what reaches the caller. SetUp gives the three servers one
 * configuration, Start connects those a test names, and the connection's methods then fill the
 * caller's records. Failures are produced by forcing a status on a call position, and odd answers
 * by scripting the raw reply bytes. Much of the checking concerns outputs after a failure, because
 * the methods differ: some clear everything, some only the first record, and some leave the
 * caller's data alone.
 */
#include "connection/RoleMethodsFixture.h"
#include "connection/StaleBytes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A test's out blocks as the wire carries them, one value after another.
class WireBlocks {
public:
    // Appends the object's bytes exactly as they lie in memory, so T must be a plain record
    // without pointers or owning members. Returning the builder lets the values be chained in wire
    // order.
    template <class T>
    WireBlocks& Add(const T& value)
    {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        _bytes.insert(_bytes.end(), bytes, bytes + sizeof(T));
        return *this;
    }
    // Stands for the unused rest of a block with a fixed number of records; without it the values
    // added later would sit at the wrong offset.
    WireBlocks& Zeros(std::size_t size)
    {
        _bytes.resize(_bytes.size() + size, 0);
        return *this;
    }
    // Moves the bytes out, so the builder is finished after this call.
    std::vector<uint8_t> Take() { return std::move(_bytes); }

private:
    std::vector<uint8_t> _bytes;
};

// The tests expect these values literally. The line "item = 2 2" in template 1 is its second item,
// control 2 leading on to template 2, while "further = 3" belongs to the template itself. Button
// and cabin numbers count from 1, so bottom button 8 comes back at index 7 and cabin 24 at index
// 23.
constexpr const char* kConfiguration = R"(
[texts]
10401 = OK | OK
10402 = Cancel | Annuleren
10403 = Password | Passwoord

[font]
weight = 700
height = 160
charset = 1
outprecision = 3
clipprecision = 2
quality = 5
pitchandfamily = 34
face = A face name of forty characters in total

[top button 6]
text = Engine room
alttext = Machinekamer

[bottom buttons 0]
1 = 1 Overview
2 = 0 Fifteen letters
8 = 2 Service

[job message]
colour = 49152
name = MV Demo Star
cabintexts = 1
altlanguage = 1
cabin 1 = Chief engineer
cabin 24 = Cadet

[pick template 1]
name = PUMPS
further = 3
item = 1
item = 2 2
item = 3

[pick template 2]
name = PUMP MODES
item = 1

[pick template 3]
name = VALVES
)";

// Every server holds the same configuration, so the expected answers do not depend on which of
// them is asked.
class ChannelQueriesAndTextsTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        for (int32_t slot = 1; slot <= 3; ++slot) {
            // A fatal failure here ends SetUp, and the test body is then not run on a half-loaded
            // configuration.
            std::string error;
            ASSERT_TRUE(Server(slot).LoadConfigurationText(kConfiguration, error)) << error;
        }
    }
};

TEST_F(ChannelQueriesAndTextsTest, ChannelQueriesAnswerWithTheServersChannels)
{
    Start({1});
    _CHANTEXTRECORD record{};
    ASSERT_TRUE(connection->GetChannelData(0, 1001, record));
    EXPECT_EQ(std::u16string(record.tagName), u"TT1001");

    const int32_t channels[] = {1001, 1002, 777};
    _CHANTEXTRECORD records[3]{};
    ASSERT_TRUE(connection->GetBlockChannelData(0, 2, channels, records).IsWhole());
    EXPECT_EQ(std::u16string(records[1].tagName), u"PT1002");
    // 777 is none of the server's: it is skipped, the answer is short and
    // leaves the records as they were.
    records[1] = _CHANTEXTRECORD{};
    const BlockRead withUnknown = connection->GetBlockChannelData(0, 3, channels, records);
    EXPECT_FALSE(withUnknown.IsWhole());
    EXPECT_EQ(withUnknown.Came(), 2);
    EXPECT_EQ(records[1].tagName[0], 0);

    // The status words are checked against a separate UpdateChannelData call. An unknown channel
    // does not shorten this answer as it does for the records: its place, index 2 for 777, holds
    // -1.
    int32_t values[3]{};
    ASSERT_TRUE(connection->GetBlockChannelVRAXData(3, channels, values).IsWhole());
    _CHANUPDATERECORD current{};
    ASSERT_TRUE(connection->UpdateChannelData(1002, current));
    EXPECT_EQ(values[1], current.status);
    EXPECT_EQ(values[2], -1);

    _CHANNELRDTEXT texts[2]{};
    ASSERT_TRUE(connection->GetChannelTextValue(2, channels, texts));
    EXPECT_EQ(std::u16string(texts[0].text), u"Pump room, frame 12");

    ChannelStatusAnswer status{};
    ASSERT_TRUE(connection->GetChannelDataTest(1002, status));
    EXPECT_EQ(status.alarmStatus, current.status);
    EXPECT_EQ(status.acknowledge, current.acknowledge);
    // The service console asks one named server.
    EXPECT_FALSE(connection->GetChannelDataTest(1002, status, kSelectBackup));
}

TEST_F(ChannelQueriesAndTextsTest, FailedChannelQueriesClearWhatTheTableSays)
{
    Start({1});
    // Each listed call is now made to fail with status 5. The outputs are filled with stale bytes
    // beforehand, because a zeroed record could not show whether the method cleared it.
    for (const int32_t position :
         {IoPosition::GetChannelData, IoPosition::GetBlockChannelData, IoPosition::GetBlockChannelVRAXData,
          IoPosition::GetChannelTextValue, IoPosition::GetChannelDataTest, IoPosition::GetPickTempDlg,
          IoPosition::GetPickTempCtrl})
        Server(1).SetForcedStatus(position, 5, IoServerSimulator::ForcedMode::AfterApplying);

    _CHANTEXTRECORD record;
    Fill(record);
    EXPECT_FALSE(connection->GetChannelData(0, 1001, record));
    EXPECT_TRUE(AllZero(record));

    const int32_t channels[] = {1001, 1002};
    // The block reads leave their records.
    _CHANTEXTRECORD records[2];
    EXPECT_TRUE(connection->GetBlockChannelData(0, 2, channels, records).IsFailed());
    int32_t values[2];
    EXPECT_TRUE(connection->GetBlockChannelVRAXData(2, channels, values).IsFailed());

    // Only the first text is cleared.
    _CHANNELRDTEXT texts[2];
    Fill(texts);
    EXPECT_FALSE(connection->GetChannelTextValue(2, channels, texts));
    EXPECT_TRUE(AllZero(texts[0]));
    EXPECT_TRUE(AllStale(texts[1]));

    ChannelStatusAnswer status;
    Fill(status);
    EXPECT_FALSE(connection->GetChannelDataTest(1001, status));
    EXPECT_TRUE(AllZero(status));

    PickTemplateDialogRecord dialog;
    Fill(dialog);
    EXPECT_FALSE(connection->GetPickTempDlg("PUMPS", 0, dialog));
    EXPECT_TRUE(AllZero(dialog));

    std::vector<PickTemplateControlRecord> items(CServerConnection::kPickTemplateItems);
    Fill(items[0]);
    Fill(items[1]);
    // The 9 is neither the cleared value nor an answer of the simulator, so a 0 afterwards must
    // have been written by the failing call.
    int32_t itemCount = 9;
    int32_t count = 9;
    EXPECT_FALSE(connection->GetPickTempCtrl(1, itemCount, items.data(), count));
    EXPECT_EQ(itemCount, 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(AllZero(items[0]));
    EXPECT_TRUE(AllStale(items[1]));
}

TEST_F(ChannelQueriesAndTextsTest, TagNameQueryAsksEveryServerAndTheLastAnswerWins)
{
    std::string error;
    // Server 3 knows the tag under another number, which makes its answer distinguishable from
    // those of the servers asked before it.
    ASSERT_TRUE(Server(3).LoadChannelText("[channel 9001]\ntag = TT1001\n", error)) << error;
    Start({1, 2, 3});
    int32_t numbers[CServerConnection::kTagNameMatches]{};
    int32_t count = 0;
    EXPECT_TRUE(connection->GetChannelByTagName(0, u"TT1001", numbers, count));
    EXPECT_EQ(CallsOf(1, IoPosition::GetChannelByTagName), 1);
    EXPECT_EQ(CallsOf(3, IoPosition::GetChannelByTagName), 1);
    // The answers are not collected: the later one replaces the earlier, so a single match remains
    // and it is 9001.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(numbers[0], 9001);

    // A name of 11 characters fills the block; a longer one is cut to it.
    struct Case {
        std::u16string tag;
        std::u16string sent;
    };
    for (const Case& c : {Case{u"ABCDEFGHIJK", u"ABCDEFGHIJK"}, Case{u"ABCDEFGHIJKLMN", u"ABCDEFGHIJK"}}) {
        ASSERT_TRUE(connection->GetChannelByTagName(7, c.tag, numbers, count));
        const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetChannelByTagName);
        // The request is a 4-byte number followed by 12 UTF-16 units of 2 bytes, 24 in all. The
        // last unit is kept for the terminator, which leaves 11 for the name.
        ASSERT_EQ(request.size(), 4u + 24u);
        char16_t sent[12];
        std::memcpy(sent, request.data() + 4, sizeof(sent));
        EXPECT_EQ(std::u16string(sent), c.sent);
        EXPECT_EQ(sent[11], 0);
    }
}

TEST_F(ChannelQueriesAndTextsTest, TagNameQueryIsTrueWithoutAnyServerAndLeavesItsOutputs)
{
    int32_t numbers[CServerConnection::kTagNameMatches];
    std::fill(std::begin(numbers), std::end(numbers), 42);
    int32_t count = 3;
    // The result is true even though nobody was asked, so it does not tell whether an answer came.
    // A caller has to set count before the call to recognise a missing answer.
    EXPECT_TRUE(connection->GetChannelByTagName(0, u"TT1001", numbers, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(numbers[0], 42);

    // A failing server does not overwrite either.
    Start({1});
    Server(1).SetForcedStatus(IoPosition::GetChannelByTagName, 5, IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_TRUE(connection->GetChannelByTagName(0, u"TT1001", numbers, count));
    EXPECT_EQ(count, 3);
}

TEST_F(ChannelQueriesAndTextsTest, PickTemplatesAndTheirFurtherTemplates)
{
    Start({1});
    PickTemplateDialogRecord dialog{};
    // The lower-case name finds PUMPS, so the lookup ignores case.
    ASSERT_TRUE(connection->GetPickTempDlg("pumps", 0, dialog));
    EXPECT_EQ(dialog.templateNumber, 1);
    EXPECT_EQ(std::u16string(dialog.name), u"PUMPS");
    EXPECT_NE(dialog.refersFurther, 0);
    EXPECT_EQ(dialog.furtherTemplate, 3);
    ASSERT_TRUE(connection->GetPickTempDlg("", 2, dialog));
    EXPECT_EQ(std::u16string(dialog.name), u"PUMP MODES");
    EXPECT_FALSE(connection->GetPickTempDlg("NO SUCH", 0, dialog));

    std::vector<PickTemplateControlRecord> items(CServerConnection::kPickTemplateItems);
    int32_t itemCount = 0;
    int32_t count = 0;
    ASSERT_TRUE(connection->GetPickTempCtrl(1, itemCount, items.data(), count));
    EXPECT_EQ(itemCount, 3);
    ASSERT_EQ(count, 3);
    // The dialog id repeats the number of the template asked for, while the control number and the
    // further template come from the item's own line.
    EXPECT_EQ(items[1].dialogId, 1);
    EXPECT_EQ(items[1].controlNumber, 2);
    EXPECT_NE(items[1].refersFurther, 0);
    EXPECT_EQ(items[1].furtherTemplate, 2);
    EXPECT_EQ(items[0].refersFurther, 0);
    // The client always sends 0 and a capacity of 64.
    const std::vector<uint8_t> request = LastRequest(1, IoPosition::GetPickTempCtrl);
    // Three 4-byte numbers make up the request; the middle one is the 0 and the last the capacity.
    ASSERT_EQ(request.size(), 12u);
    int32_t sent[3];
    std::memcpy(sent, request.data(), sizeof(sent));
    EXPECT_EQ(sent[1], 0);
    EXPECT_EQ(sent[2], 64);

    // An item count from the wire never reaches past the records.
    Server(1).SetScriptedReply(
        IoPosition::GetPickTempCtrl,
        WireBlocks().Add(int32_t{500}).Zeros(64 * sizeof(PickTemplateControlRecord)).Add(int32_t{64}).Take());
    // The scripted reply claims 500 items but carries 64 records. The count is held to 64, the
    // size of the caller's vector, so a loop up to itemCount stays inside it.
    ASSERT_TRUE(connection->GetPickTempCtrl(1, itemCount, items.data(), count));
    EXPECT_EQ(itemCount, 64);
    EXPECT_EQ(count, 64);
}

TEST_F(ChannelQueriesAndTextsTest, TextTableLoadsInBlocksAndFailuresClearTheCounts)
{
    Start({1});
    int32_t total = 0;
    int32_t count = 0;
    // With a capacity of 0 no record is written, so a null pointer is accepted and only the total
    // of 3 is learnt.
    ASSERT_TRUE(connection->GetLangTextStruct(0, 0, total, nullptr, count));
    EXPECT_EQ(total, 3);
    EXPECT_EQ(count, 0);
    std::vector<LanguageTextRecord> records(241);
    // Reading starts at index 1, so of the three texts two remain and the first of them is 10402.
    ASSERT_TRUE(connection->GetLangTextStruct(1, 241, total, records.data(), count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(records[0].textId, 10402);
    EXPECT_EQ(std::u16string(records[0].alternativeText), u"Annuleren");

    // Texts from the wire that fill their blocks are cut and terminated.
    LanguageTextRecord full{};
    full.textId = 1;
    std::fill(std::begin(full.mainText), std::end(full.mainText), u'x');
    std::fill(std::begin(full.alternativeText), std::end(full.alternativeText), u'y');
    // The reply has to hold as many records as the call below asks for. That call asks for two, so
    // one filled and one empty record stand between the total and the count.
    Server(1).SetScriptedReply(
        IoPosition::GetLangTextStruct,
        WireBlocks().Add(int32_t{1}).Add(full).Zeros(sizeof(LanguageTextRecord)).Add(int32_t{1}).Take());
    ASSERT_TRUE(connection->GetLangTextStruct(0, 2, total, records.data(), count));
    ASSERT_EQ(count, 1);
    // The last unit of the filled block gives way to the terminator, which leaves 60.
    EXPECT_EQ(std::u16string(records[0].mainText), std::u16string(60, u'x'));
    EXPECT_EQ(std::u16string(records[0].alternativeText), std::u16string(60, u'y'));
    // The next part forces a failure, so the scripted answer is withdrawn first.
    Server(1).ClearScriptedReply(IoPosition::GetLangTextStruct);

    Server(1).SetForcedStatus(IoPosition::GetLangTextStruct, 5, IoServerSimulator::ForcedMode::AfterApplying);
    records[0].textId = 77;
    EXPECT_FALSE(connection->GetLangTextStruct(0, 241, total, records.data(), count));
    EXPECT_EQ(total, 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(records[0].textId, 77); // the records are left as they are
}

TEST_F(ChannelQueriesAndTextsTest, FontButtonsAndJobMessages)
{
    Start({1});
    AltFontValues font{};
    char16_t face[255];
    ASSERT_TRUE(connection->GetAltFontData(font, face));
    EXPECT_EQ(font.weight, 700);
    EXPECT_EQ(font.height, 160);
    EXPECT_EQ(font.charSet, 1);
    EXPECT_EQ(font.pitchAndFamily, 34);
    EXPECT_EQ(std::u16string(face), u"A face name of forty characters in total");

    TopButtonDescription top{};
    ASSERT_TRUE(connection->GetTopButtonDesc(6, 0, 1, top));
    EXPECT_EQ(std::u16string(top.text), u"Engine room");
    // The second argument picks the language: 0 gives the text and 1 the alternative text of the
    // same button.
    ASSERT_TRUE(connection->GetTopButtonDesc(6, 1, 1, top));
    EXPECT_EQ(std::u16string(top.text), u"Machinekamer");
    // Button 13 is refused, and the record still holding Machinekamer from the call before is
    // cleared.
    EXPECT_FALSE(connection->GetTopButtonDesc(13, 0, 1, top));
    EXPECT_TRUE(AllZero(top));

    BottomButtonDescription buttons[kBottomButtonCount]{};
    ASSERT_TRUE(connection->GetBotButtonsDesc(0, buttons));
    EXPECT_EQ(buttons[0].state, 1);
    EXPECT_EQ(std::u16string(buttons[0].text), u"Overview");
    // The length is given because the text takes up all 15 units; reading up to a terminator could
    // run on into the memory behind it.
    EXPECT_EQ(std::u16string(buttons[1].text, 15), u"Fifteen letters");
    EXPECT_EQ(buttons[7].state, 2);

    JobMessage job{};
    // The connection itself counts as a client, so one more registration makes two.
    Server(1).RegisterClient(u"OTHER/SCREEN1");
    ASSERT_TRUE(connection->GetJobMessage(job, kSelectActive));
    EXPECT_EQ(job.clientsConnected, 2);
    EXPECT_EQ(job.serversSetUp, 1);

    JobMessageList list{};
    ASSERT_TRUE(connection->GetJobMessageList(1, list));
    EXPECT_EQ(list.colour, 49152);
    EXPECT_EQ(std::u16string(list.text), u"MV Demo Star");
    EXPECT_EQ(std::u16string(list.texts[0]), u"Chief engineer");
    EXPECT_EQ(std::u16string(list.texts[23]), u"Cadet");
    EXPECT_EQ(list.cabinTextsFromServer, 1);
    EXPECT_EQ(list.alternativeLanguage, 1);
}

TEST_F(ChannelQueriesAndTextsTest, FailedTextsAndButtonsClearTheirOutputs)
{
    Start({1});
    for (const int32_t position :
         {IoPosition::GetAltFontData, IoPosition::GetTopButtonDesc, IoPosition::GetBotButtonsDesc,
          IoPosition::GetJobMessage, IoPosition::GetJobMessageList})
        Server(1).SetForcedStatus(position, 5, IoServerSimulator::ForcedMode::AfterApplying);

    AltFontValues font;
    Fill(font);
    char16_t face[255];
    Fill(face);
    EXPECT_FALSE(connection->GetAltFontData(font, face));
    EXPECT_TRUE(AllZero(font));
    // For the face only the first unit is checked, which is enough to make it an empty string; the
    // font values must be zero throughout.
    EXPECT_EQ(face[0], 0);

    TopButtonDescription top;
    Fill(top);
    EXPECT_FALSE(connection->GetTopButtonDesc(6, 0, 1, top));
    EXPECT_TRUE(AllZero(top));

    BottomButtonDescription buttons[kBottomButtonCount];
    Fill(buttons);
    EXPECT_FALSE(connection->GetBotButtonsDesc(0, buttons));
    // All buttons have to be cleared here, unlike the text and pick item lists, where a failure
    // clears just the first record.
    EXPECT_TRUE(AllZero(buttons));

    JobMessage job;
    Fill(job);
    EXPECT_FALSE(connection->GetJobMessage(job, kSelectActive));
    EXPECT_TRUE(AllZero(job));

    auto list = std::make_unique<JobMessageList>();
    Fill(*list);
    EXPECT_FALSE(connection->GetJobMessageList(0, *list));
    EXPECT_TRUE(AllZero(*list));
}

} // namespace
