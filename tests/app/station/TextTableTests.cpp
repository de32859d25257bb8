/*
 * Exercises a table of numbered texts, first filled by hand and then loaded from a simulated
 * server. The in-memory tests add entries with AddTextItem and read them back with GetTextItem,
 * whose second argument decides whether an absent ID gives a placeholder or an empty text. The
 * load tests give the server its texts before Start opens the connection, call
 * LoadTextTablesFromServer and then compare the logged requests, the entry count and the texts.
 * Several of them first store an entry 9999 that the server does not hold: it shows whether the
 * old table was kept or replaced.
 */
#include "app/station/TextTable.h"

#include "app/FakeMainFrame.h"
#include "app/ServerCallFakes.h"
#include "app/station/LanguageSettings.h"
#include "connection/IoMethodTable.h"
#include "connection/ServerConnectionFixture.h"
#include "platform/HeadlessMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Widens char by char without decoding, so it is right for ASCII only, which is all MainOf passes.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Matches the main text that LoadTexts writes for an ID, so it also checks texts that came from
// the server.
std::u16string MainOf(int32_t id) { return U16("main " + std::to_string(id)); }

// Odd IDs only, so every even number between two of them is absent.
std::vector<int32_t> OddIds(int32_t count)
{
    std::vector<int32_t> ids(static_cast<std::size_t>(count));
    // A count of 3 gives 1001, 1003, 1005.
    for (int32_t i = 0; i < count; ++i)
        ids[static_cast<std::size_t>(i)] = 1001 + 2 * i;
    return ids;
}

TEST(TextTableLookup, EveryStoredIdIsFoundAndEveryOtherIdIsNotForAnySize)
{
    // Walking through every size, the empty table included, catches a lookup that goes wrong only
    // at certain counts or at the first or last entry.
    for (int32_t count = 0; count <= 600; ++count) {
        TextTable table;
        const std::vector<int32_t> ids = OddIds(count);
        for (const int32_t id : ids)
            table.AddTextItem(id, MainOf(id), u"");
        for (const int32_t id : ids)
            ASSERT_EQ(table.GetTextItem(id, true), MainOf(id)) << "count " << count << ", id " << id;
        // With a count of 3 this asks for 1000, 1002, 1004, 1006 and 1008: one ID below the
        // smallest, both gaps and two above the largest. With a count of 0 it still asks for 1000
        // and 1002.
        for (int32_t absent = 1000; absent <= 1002 + 2 * count; absent += 2)
            ASSERT_EQ(table.GetTextItem(absent, true), u"") << "count " << count << ", id " << absent;
    }
}

TEST(TextTableLookup, AbsentIdsGiveThePlaceholderOrNothing)
{
    TextTable table;
    for (const int32_t id : {10801, 10802, 10805, 10900})
        table.AddTextItem(id, MainOf(id), u"");
    struct Case {
        int32_t id;
        const char16_t* placeholder;
    };
    const Case cases[] = {
        {10, u"ITEM 10 NOT FOUND"},       // below the smallest
        {10803, u"ITEM 10803 NOT FOUND"}, // between two
        {99999, u"ITEM 99999 NOT FOUND"}, // above the largest
        {-5, u"ITEM -5 NOT FOUND"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(table.GetTextItem(c.id), c.placeholder);
        // Must equal the call above it: leaving out the second argument means false.
        EXPECT_EQ(table.GetTextItem(c.id, false), c.placeholder);
        EXPECT_EQ(table.GetTextItem(c.id, true), u"") << c.id;
    }
    // A table that was never given services or entries must answer as well.
    EXPECT_EQ(TextTable().GetTextItem(10803), u"ITEM 10803 NOT FOUND");
}

TEST(TextTableLookup, AStoredEmptyTextIsEmptyNotThePlaceholder)
{
    TextTable table;
    table.AddTextItem(1, u"one", u"");
    // The empty entry sits between two others, so the lookup has to tell a found empty text from
    // an absent ID, and its neighbour must stay reachable.
    table.AddTextItem(2, u"", u"");
    table.AddTextItem(3, u"three", u"");
    EXPECT_EQ(table.GetTextItem(2, false), u"");
    EXPECT_EQ(table.GetTextItem(3, false), u"three");
}

TEST(TextTableLookup, TheAlternativeTextOnlyWhileInUseAndNotEmpty)
{
    // Declared before the table, which is handed a pointer to its language, so that it also
    // outlives the table.
    servercalls_test::QuietLanguage quietLanguage;
    LanguageSettings& language = quietLanguage.language;
    TextTable table(TextTable::Services{.language = &language});
    table.AddTextItem(10, u"Yes", u"Ja");
    table.AddTextItem(20, u"Horn", u"");

    EXPECT_EQ(table.GetTextItem(10), u"Yes");
    EXPECT_EQ(table.GetTextItem(20), u"Horn");
    // Nothing is added again after the switch: an entry keeps both texts and the choice is made at
    // each read. Entry 20 has no alternative, so its main text still shows.
    language.SetUseAltLanguage(1);
    EXPECT_EQ(table.GetTextItem(10), u"Ja");
    EXPECT_EQ(table.GetTextItem(20), u"Horn");
}

TEST(TextTableLookup, IdsArrivingInAnyOrderAreFound)
{
    std::vector<int32_t> ids = OddIds(300);
    std::vector<std::vector<int32_t>> orders;
    orders.emplace_back(ids.rbegin(), ids.rend());
    // The fixed seed repeats the same shuffles on each run, so a failure can be reproduced.
    std::mt19937 random(30);
    for (int i = 0; i < 3; ++i) {
        std::shuffle(ids.begin(), ids.end(), random);
        orders.push_back(ids);
    }
    for (const auto& order : orders) {
        TextTable table;
        for (const int32_t id : order)
            table.AddTextItem(id, MainOf(id), u"");
        for (const int32_t id : order)
            ASSERT_EQ(table.GetTextItem(id), MainOf(id));
        EXPECT_EQ(table.GetTextItem(1002), u"ITEM 1002 NOT FOUND");
    }
}

TEST(TextTableLookup, ClearingEmptiesTheTable)
{
    TextTable table;
    table.AddTextItem(7, u"seven", u"zeven");
    table.ClearTextTables();
    EXPECT_EQ(table.Count(), 0u);
    EXPECT_EQ(table.GetTextItem(7), u"ITEM 7 NOT FOUND");
}

TEST(TextTableLookup, TheRefusalMessageIsText10803WithOnlyAnOkButton)
{
    platform::HeadlessMessageBox box;
    TextTable table(TextTable::Services{.messageBox = &box});
    // Text 10803 is not stored yet, so the first box shows its placeholder; the second call, after
    // the text is added, shows the real one.
    table.ShowTextItemMessage();
    table.AddTextItem(10803, u"You have no right to do this.", u"");
    table.ShowTextItemMessage();
    const auto shown = box.ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, u"ITEM 10803 NOT FOUND");
    EXPECT_EQ(shown[1].text, u"You have no right to do this.");
    EXPECT_EQ(shown[1].style, platform::kMbOk);
}

// The client against a simulated server that holds the given texts.
class TextTableLoadTest : public ServerConnectionFixture {
protected:
    void SetUp() override
    {
        ServerConnectionFixture::SetUp();
        // The fixture builds its table member before a connection is at hand, so the table is
        // replaced here, after the base SetUp, with one that uses this test's connection.
        table = TextTable(TextTable::Services{connection.get(), &mainFrame, &language, nullptr});
    }

    // ID 7 becomes the line "7 = main 7 | alt 7": the main text before the bar, the alternative
    // after it. The lines keep the order of the given IDs.
    void LoadTexts(const std::vector<int32_t>& ids)
    {
        std::string text = "[texts]\n";
        for (const int32_t id : ids)
            text += std::to_string(id) + " = main " + std::to_string(id) + " | alt " + std::to_string(id) + "\n";
        std::string error;
        ASSERT_TRUE(Server(1).LoadConfigurationText(text, error)) << error;
    }

    // First index and capacity of every text request, in order.
    std::vector<std::pair<int32_t, int32_t>> TextRequests()
    {
        std::vector<std::pair<int32_t, int32_t>> requests;
        for (const auto& call : Server(1).CallLog()) {
            if (call.position != IoPosition::GetLangTextStruct)
                continue;
            int32_t sent[2] = {};
            EXPECT_EQ(call.request.size(), sizeof(sent));
            // The size check above does not end the function, so the copy is limited to the
            // smaller size: a longer request cannot overrun the array, and a shorter one leaves
            // zeros.
            std::memcpy(sent, call.request.data(), std::min(call.request.size(), sizeof(sent)));
            requests.emplace_back(sent[0], sent[1]);
        }
        return requests;
    }

    FakeMainFrame mainFrame;
    servercalls_test::QuietLanguage quietLanguage;
    // Refers into quietLanguage, so it must stay declared after it.
    LanguageSettings& language = quietLanguage.language;
    TextTable table;
};

TEST_F(TextTableLoadTest, FiveHundredTextsComeInBlocksOf241)
{
    std::vector<int32_t> ids(500);
    std::iota(ids.begin(), ids.end(), 1);
    LoadTexts(ids);
    Start({1});
    table.AddTextItem(9999, u"old", u"");

    // A value other than the 1 that the other load tests get shows that the result is passed on
    // from the main frame.
    mainFrame.loadTextsResult = 7;
    EXPECT_EQ(table.LoadTextTablesFromServer(), 7);
    // The request {0, 0} asks for the total. The blocks then start at 0, 241 and 482, and the last
    // brings the remaining 18 texts. Indexes count from 0, so ID 482, checked below, is the last
    // text of the second block.
    const std::vector<std::pair<int32_t, int32_t>> expected{{0, 0}, {0, 241}, {241, 241}, {482, 241}};
    EXPECT_EQ(TextRequests(), expected);
    EXPECT_EQ(table.Count(), 500u);
    EXPECT_EQ(mainFrame.calls, std::vector<std::string>{"texts"});
    EXPECT_EQ(table.GetTextItem(1), u"main 1");
    EXPECT_EQ(table.GetTextItem(482), u"main 482");
    EXPECT_EQ(table.GetTextItem(500), u"main 500");
    EXPECT_EQ(table.GetTextItem(9999), u"ITEM 9999 NOT FOUND");
    language.SetUseAltLanguage(1);
    EXPECT_EQ(table.GetTextItem(250), u"alt 250");

    // The captions' answer is the load's.
    mainFrame.loadTextsResult = 0;
    // Here 0 comes from the captions although the texts were loaded in full, so a result of 0 does
    // not by itself mean that the old table was kept.
    EXPECT_EQ(table.LoadTextTablesFromServer(), 0);
    EXPECT_EQ(table.Count(), 500u);
}

TEST_F(TextTableLoadTest, AReadThatBreaksOffKeepsTheLastWholeTable)
{
    std::vector<int32_t> ids(500);
    std::iota(ids.begin(), ids.end(), 1);
    LoadTexts(ids);
    Start({1});
    table.AddTextItem(9999, u"old", u"");

    // The total and the first block pass.
    Server(1).SetForcedStatusAfter(IoPosition::GetLangTextStruct, 5, 2, IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_EQ(table.LoadTextTablesFromServer(), 0);
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.GetTextItem(9999), u"old");
    // ID 241 ends the first block, which did arrive: blocks already read must not show up in the
    // table when a later one fails.
    EXPECT_EQ(table.GetTextItem(241, true), u"");
    EXPECT_TRUE(mainFrame.calls.empty());
}

// An empty block before the server's total is a read cut short, not the
// end of the table: the last whole table stays and the load is not done.
TEST_F(TextTableLoadTest, AnEmptyBlockBeforeTheTotalKeepsTheLastWholeTable)
{
    std::vector<int32_t> ids(500);
    std::iota(ids.begin(), ids.end(), 1);
    LoadTexts(ids);
    Start({1});
    table.AddTextItem(9999, u"old", u"");

    Server(1).SetAnswerLimit(0);
    EXPECT_EQ(table.LoadTextTablesFromServer(), 0);
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.GetTextItem(9999), u"old");
    EXPECT_TRUE(mainFrame.calls.empty());

    // Lifting the limit lets the same table load in full, so a failed load does not stand in the
    // way of the next.
    Server(1).SetAnswerLimit(std::nullopt);
    EXPECT_EQ(table.LoadTextTablesFromServer(), 1);
    EXPECT_EQ(table.Count(), 500u);
}

TEST_F(TextTableLoadTest, WithoutTheTotalOrAnActiveServerTheTableStays)
{
    LoadTexts({1, 2, 3});
    table.AddTextItem(9999, u"old", u"");
    // No server is active yet.
    EXPECT_EQ(table.LoadTextTablesFromServer(), 0);
    EXPECT_TRUE(TextRequests().empty());

    Start({1});
    Server(1).SetForcedStatus(IoPosition::GetLangTextStruct, 5, IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_EQ(table.LoadTextTablesFromServer(), 0);
    // Without a total no block is asked for, so the first request is also the last.
    EXPECT_EQ(TextRequests().size(), 1u);
    EXPECT_EQ(table.GetTextItem(9999), u"old");
    EXPECT_TRUE(mainFrame.calls.empty());
}

TEST_F(TextTableLoadTest, TextsInAnyOrderFromTheServerAreFound)
{
    // Neither ascending nor descending, and with gaps, so the lookup cannot count on the order in
    // which the server sends its texts.
    LoadTexts({500, 12, 10803, 7, 300, 1, 44});
    Start({1});
    ASSERT_EQ(table.LoadTextTablesFromServer(), 1);
    for (const int32_t id : {500, 12, 10803, 7, 300, 1, 44})
        EXPECT_EQ(table.GetTextItem(id), MainOf(id));
    EXPECT_EQ(table.GetTextItem(13), u"ITEM 13 NOT FOUND");
}

} // namespace
