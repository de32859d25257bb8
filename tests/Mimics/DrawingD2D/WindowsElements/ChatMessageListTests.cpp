/*
 * Drives a chat message list element against a test chat server and a fake host. Messages put on
 * the server travel through the list's chat client and turn into rows when a polling cycle
 * refreshes, so the server tests pump cycles until the rows show the wanted state. The fixture
 * joins the list to a fake project and window and points the shared chat service at the test
 * server's port; teardown puts both back. Tests outside the fixture check the element alone: its
 * properties, column widths, time text and how it replaces a message it holds. Clicks enter as
 * mouse events at positions computed from the fixed row height.
 */
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"

#include "Mimics/DrawingD2D/Chat/ChatService.h"
#include "Mimics/DrawingD2D/Chat/ChatTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageListContextMenu.h"
#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"
#include "Mimics/DrawingLib/Elements/ListViewItem.h"
#include "Mimics/DrawingLib/Elements/ListViewSubItem.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingRenderer.h"
#include "TestSupport/TimeZoneGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

using chattest::WaitUntil;

constexpr float kRowHeight = 16.0f; // the fixed layouts of the fake host
constexpr uint32_t kVisibleRows = 6;

// Holds a list that is ready to play but not yet started, so a test can set properties and fill
// the server before it calls StartPlaying.
class ChatMessageListTest : public chattest::ChatServerFixture {
protected:
    void SetUp() override
    {
        // The base goes first because the next line reads the port of the server it provides.
        ChatServerFixture::SetUp();
        // The chat service is one instance shared by the tests of the process, so the port has to
        // be in place before a list starts playing and is put back in TearDown.
        ChatService::GetInstance()->SetServerPort(server.GetPort());
        context.colorTable = table.Get();
        project.playWindows = {&window};
        window.project = &project;
        root->AppendChild(list.Get());
        root->AttachProjectOrFrame(&project);
        // The height comes to 2 + 16 + 6 * 16 = 114: six rows of 16 below one more row height, so
        // the few messages of these tests are visible without scrolling.
        list->SetBounds({0.0f, 0.0f, 900.0f, 2.0f + kRowHeight + kVisibleRows * kRowHeight}, true);
        list->SetServerIPAddress(StringBuffer(u"127.0.0.1"));
    }
    void TearDown() override
    {
        // Teardown runs against the order of setup: the list stops while the project is still
        // attached and the base fixture has not yet been torn down.
        list->StopPlaying();
        root->DetachProjectOrFrame(&project);
        // The service instance outlives this test, so a later user would otherwise keep connecting
        // to this server's port.
        ChatService::GetInstance()->SetServerPort(ChatServer::kChatServerPort);
        ChatServerFixture::TearDown();
    }

    // Refreshes as the timer would until the rows say so.
    bool RefreshUntil(const std::function<bool()>& condition)
    {
        return WaitUntil([&] {
            // A whole refresh period of cycles runs before each look at the condition; a single
            // cycle could fall between two refreshes and leave the rows as they were.
            for (uint32_t i = 0; i < ChatMessageList::kRefreshPeriodCycles; ++i)
                list->RunPollingCycle();
            return condition();
        });
    }
    // Takes the text out of each cell's layout, so it compares what the list would show rather
    // than the messages behind it. Null items are left out, which makes the size the number of
    // filled rows.
    std::vector<std::vector<std::u16string>> Rows() const
    {
        std::vector<std::vector<std::u16string>> rows;
        for (const auto& item : list->GetItems()) {
            std::vector<std::u16string> cells;
            // The null test sits in the loop condition, so an empty item yields no cells and is
            // then dropped below.
            for (uint32_t i = 0; item && i < item->GetSubItemCount(); ++i)
                cells.emplace_back(item->GetSubItem(i)->GetTextLayout()->GetText().View());
            if (item)
                rows.push_back(std::move(cells));
        }
        return rows;
    }
    std::vector<std::u16string> Headers() const
    {
        std::vector<std::u16string> headers;
        for (const auto& column : list->GetColumns())
            headers.emplace_back(column->GetHeaderText().View());
        return headers;
    }
    // Presses and releases at the middle of a row counted from the top of the rows area: row 1
    // lies at rows.y + 1.5 * 16 = rows.y + 24. Selection toggles with each press, so clicking the
    // same row twice selects it and clears it again.
    void Click(uint32_t row)
    {
        const Rect rows = list->GetRowsArea();
        const float x = rows.x + 50.0f;
        const float y = rows.y + (row + 0.5f) * kRowHeight;
        // The press may report a capturing element here. It is not looked at, since the release is
        // sent straight to the list.
        Element* capture = nullptr;
        list->OnMouseDown(&window, true, x, y, capture);
        list->OnMouseUp(&window, true, x, y);
    }

    // Declared first and so destroyed last: the expected time texts are written in UTC and must
    // not depend on the zone of the machine.
    TestSupport::TimeZoneGuard utc{"UTC"};
    // Stands before the elements, so that the host exists while they are constructed and is still
    // there when they are destroyed.
    TestSupport::FakeDrawingApplication application;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    ObjectRef<ChatMessageList> list = MakeObject<ChatMessageList>();
};

// Finds the type by name, as a lookup from text would, and checks the defaults on a new object
// that is not on a page.
TEST(ChatMessageListElementTest, RegistersItsPropertiesWithTheirDefaults)
{
    TestSupport::FakeDrawingApplication application;
    const std::u16string_view typeName = u"ChatMessageList";
    const TypeDescriptor* type
        = TypeDescriptor::FindTypeDescriptorByName(typeName.data(), typeName.data() + typeName.size());
    // Asserted rather than expected, because the descriptor is dereferenced further down.
    ASSERT_NE(type, nullptr);
    ObjectRef<ChatMessageList> list = MakeObject<ChatMessageList>();
    EXPECT_EQ(list->GetRect().width, 768.0f);
    EXPECT_EQ(list->GetRect().height, 128.0f);
    EXPECT_EQ(std::u16string(list->GetWorkstationID().View()), u"WS1");
    EXPECT_EQ(std::u16string(list->GetServerIPAddress().View()), u"localhost");
    EXPECT_EQ(list->GetTimeOut(), 0u);
    EXPECT_FALSE(list->GetAllowContextMenu());
    EXPECT_TRUE(list->GetFixedContextMenu());
    EXPECT_TRUE(list->GetFileName().IsEmpty());
    EXPECT_FALSE(ChatMessageList::ShowPDs[ChatMessageList::kIndex].IsBrowsable(list.Get()));

    const char16_t* names[]
        = {u"ShowIndex",        u"ShowSubject",   u"ShowSender",     u"ShowDescription",  u"ShowTime",
           u"ShowRead",         u"ShowDone",      u"FileName",       u"FixedContextMenu", u"TimeOut",
           u"AllowContextMenu", u"WorkstationID", u"ServerIPAddress"};
    std::vector<std::u16string> own;
    for (const PropertyDescriptor* pd : type->GetDescriptors())
        own.emplace_back(pd->GetName());
    // The whole vector is compared in order, so a property that is added, dropped or registered at
    // another place fails here and has to be entered in the list above on purpose.
    EXPECT_EQ(own, std::vector<std::u16string>(std::begin(names), std::end(names)));
}

// Hides and shows columns on a list that is not on a page. Each change must rebuild the columns in
// the order of their kinds and spread the usable width anew.
TEST(ChatMessageListElementTest, ColumnsStandInKindOrderAndShareTheUsableWidth)
{
    TestSupport::FakeDrawingApplication application;
    ObjectRef<ChatMessageList> list = MakeObject<ChatMessageList>();
    list->SetColumnShown(ChatMessageList::kIndex, false, ChatMessageList::ShowPD(ChatMessageList::kIndex));
    std::vector<std::u16string> headers;
    for (const auto& column : list->GetColumns())
        headers.emplace_back(column->GetHeaderText().View());
    EXPECT_EQ(headers, (std::vector<std::u16string>{u"Subject", u"Sender", u"Message", u"Time", u"Read", u"Done"}));

    // What the columns can share is the width of the list less the border on both sides and the
    // vertical scroll bar.
    const float usable = list->GetRect().width - 2.0f * list->GetBorderWidth() - list->GetVertScrollBarSize();
    // The send time takes the room of its whole text, more than its weight
    // of 100 in 670 gives; the others share the rest by weight.
    const auto width = [&](std::size_t column) { return list->GetColumns()[column]->GetWidth(); };
    EXPECT_GT(width(3), usable * 100.0f / 670.0f);
    // Subject and message carry the weights 140 and 270, so their widths keep the ratio 140 / 270,
    // about 0.52, however much room the time column has taken.
    EXPECT_FLOAT_EQ(width(0) / width(2), 140.0f / 270.0f);
    // The six widths add up to the usable width: what the time column takes beyond its weight is
    // taken from the others and nothing is left over.
    EXPECT_FLOAT_EQ(width(0) + width(1) + width(2) + width(3) + width(4) + width(5), usable);

    for (uint32_t kind = 0; kind < ChatMessageList::kColumnCount; ++kind)
        list->SetColumnShown(kind, false, ChatMessageList::ShowPD(kind));
    EXPECT_TRUE(list->GetColumns().empty());
    // Starts from no columns: the index is shown, then the done column is shown and hidden again,
    // which must leave the index alone and give it the full width.
    list->SetColumnShown(ChatMessageList::kIndex, true, ChatMessageList::ShowPD(ChatMessageList::kIndex));
    list->SetColumnShown(ChatMessageList::kDone, true, ChatMessageList::ShowPD(ChatMessageList::kDone));
    list->SetColumnShown(ChatMessageList::kDone, false, ChatMessageList::ShowPD(ChatMessageList::kDone));
    ASSERT_EQ(list->GetColumns().size(), 1u);
    EXPECT_EQ(std::u16string(list->GetColumns()[0]->GetHeaderText().View()), u"#");
    EXPECT_FLOAT_EQ(list->GetColumns()[0]->GetWidth(), usable);
}

TEST(ChatMessageListElementTest, ATimeReadsInTheDisplayZoneAsOfItsOwnDay)
{
    // A winter message read in summer: the zone's offset then, not today's.
    TestSupport::TimeZoneGuard zone("CET-1CEST,M3.5.0,M10.5.0/3");
    TestSupport::FakeDrawingApplication application;
    // This is the summer offset, two hours ahead of UTC. Applied to the January time below it
    // would give 14:00:00, whereas the zone's own winter rule gives 13:00:00.
    application.timeZoneOffsetMinutes = -120;
    constexpr int64_t kWinterNoon = 1705320000; // 2024-01-15 12:00:00 UTC
    struct Case {
        bool localDisplay;
        const char16_t* text;
    };
    const Case cases[] = {{true, u"2024-01-15 13:00:00"}, {false, u"2024-01-15 12:00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.localDisplay ? "local" : "GMT");
        application.localDisplay = c.localDisplay;
        EXPECT_EQ(std::u16string(ChatMessageList::FormatTime(kWinterNoon).View()), c.text);
    }
}

// A message the client hands over for a row the list already holds is the
// one the client now keeps there (a rejoin between two refreshes replays new
// objects): it takes the row's place, so that later status changes show.
TEST(ChatMessageListElementTest, AMessageForAHeldRowTakesItsPlace)
{
    TestSupport::FakeDrawingApplication application;
    ObjectRef<ChatMessageList> list = MakeObject<ChatMessageList>();
    list->SetBounds({0.0f, 0.0f, 900.0f, 2.0f + kRowHeight + kVisibleRows * kRowHeight}, true);
    // No server or client takes part here; only the cycles of a full refresh period are run, after
    // which a message handed over must be in the list.
    const auto refresh = [&] {
        for (uint32_t i = 0; i < ChatMessageList::kRefreshPeriodCycles; ++i)
            list->RunPollingCycle();
    };
    auto first = std::make_shared<ChatMessage>();
    first->id = 1;
    // Called directly with the list as its context, standing in for the client's callback.
    ChatMessageList::OnChatMessage(list.Get(), first, 0);
    refresh();
    ASSERT_EQ(list->GetMessages().size(), 1u);
    // A second object with the same id, not the first one altered. Only so can the test tell
    // replacing the object from keeping the old one.
    auto replayed = std::make_shared<ChatMessage>();
    replayed->id = 1;
    replayed->status = kChatMessageRead;
    ChatMessageList::OnChatMessage(list.Get(), replayed, 0);
    refresh();
    ASSERT_EQ(list->GetMessages().size(), 1u);
    // Compares the pointers. Equal contents would not be enough, since later status changes are
    // made on the object the client holds.
    EXPECT_EQ(list->GetMessages()[0], replayed);
}

TEST_F(ChatMessageListTest, RowsShowTheNewestMessageFirst)
{
    // The texts go in as subject, message, sender, while the columns stand as subject, sender,
    // message; the expected rows are therefore in another order than these arguments.
    Put(1, kChatMessageSent, "Pump", "Check pump 2", "Engine", 1700000000);
    Put(2, kChatMessageRead, "Drill", "At ten", "Bridge", 1700003600);
    Put(3, kChatMessageDone, "Watch", "Handover", "Captain", 1700007200);
    list->SetColumnShown(ChatMessageList::kIndex, true, ChatMessageList::ShowPD(ChatMessageList::kIndex));
    list->StartPlaying();
    ASSERT_NE(list->GetChatClient(), nullptr);
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 3; }));
    EXPECT_EQ(Headers(),
              (std::vector<std::u16string>{u"#", u"Subject", u"Sender", u"Message", u"Time", u"Read", u"Done"}));
    // Row 0 is the message put last. 1700000000 is 2023-11-14 22:13:20 UTC and each later message
    // is 3600 seconds on, which carries the third past midnight. A done message says Yes under
    // Read as well, a read one only there.
    const std::vector<std::vector<std::u16string>> expected = {
        {u"0", u"Watch", u"Captain", u"Handover", u"2023-11-15 00:13:20", u"Yes", u"Yes"},
        {u"1", u"Drill", u"Bridge", u"At ten", u"2023-11-14 23:13:20", u"Yes", u"No"},
        {u"2", u"Pump", u"Engine", u"Check pump 2", u"2023-11-14 22:13:20", u"No", u"No"},
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_FALSE(list->IsNoticeShown());

    // A message arriving later goes on top.
    Put(4, kChatMessageSent, "New", "Body", "Deck", 0);
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 4; }));
    // Send time 0 is older than the other three, yet the row comes first, so the order does not
    // follow the send time. The index is counted from the top again and gives the new row 0.
    EXPECT_EQ(Rows()[0],
              (std::vector<std::u16string>{u"0", u"New", u"Deck", u"Body", u"1970-01-01 00:00:00", u"No", u"No"}));
}

TEST_F(ChatMessageListTest, StatusChangesOfOtherWorkstationsShowWithoutANewRow)
{
    Put(1, kChatMessageSent);
    list->StartPlaying();
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 1; }));
    // The index column is not shown here, so cell 4 is Read and cell 5 is Done.
    ASSERT_EQ(Rows()[0][4], u"No");
    server.SetStatus(1, kChatMessageRead);
    // The count is tested before the cell is read, because a refresh may be seen at any state and
    // indexing an empty vector would be undefined.
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 1 && Rows()[0][4] == u"Yes"; }));
    EXPECT_EQ(Rows()[0][5], u"No");
    EXPECT_EQ(list->GetMessages().size(), 1u);
}

// Selects by click, sends a status with the list's workstation and checks both what the server
// received and what comes back into the rows.
TEST_F(ChatMessageListTest, TheSelectedMessageIsMarkedThroughTheServer)
{
    Put(1, kChatMessageSent, "Old");
    Put(2, kChatMessageSent, "New");
    list->SetWorkstationID(StringBuffer(u"WS9"));
    list->StartPlaying();
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 2; }));

    // Nothing selected: nothing sent.
    list->SetSelectedMessageStatus(kChatMessageRead);
    EXPECT_TRUE(server.GetUpdates().empty());

    // Newest first puts message 2 in row 0, so row 1 is message 1, the id expected in the update.
    Click(1);
    ASSERT_TRUE(list->HasSelectedMessage());
    list->SetSelectedMessageStatus(kChatMessageDone);
    // Read without waiting: the test relies on the update having reached the server when
    // SetSelectedMessageStatus returns.
    const auto updates = server.GetUpdates();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].messageid(), 1);
    EXPECT_EQ(updates[0].workstationid(), "WS9");
    EXPECT_EQ(updates[0].status(), kChatMessageDone);
    // The changed cell, in contrast, appears only after a refresh, so it is waited for.
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 2 && Rows()[1][5] == u"Yes"; }));
    EXPECT_EQ(Rows()[1][4], u"Yes");
    EXPECT_EQ(Rows()[0][5], u"No");
}

TEST_F(ChatMessageListTest, TheNoticeShowsWhileTheServerIsGoneAndTheRowsStay)
{
    Put(1, kChatMessageSent, "First");
    Put(2, kChatMessageSent, "Second");
    list->StartPlaying();
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 2 && !list->IsNoticeShown(); }));
    // Draws into a fresh recorder each time, so a notice from an earlier paint cannot be found
    // again.
    const auto noticeDrawn = [&] {
        TestSupport::RecordingRenderer renderer;
        list->Draw(renderer, context);
        for (const TestSupport::RendererCall& call : renderer.calls) {
            if (call.name == "DrawTextLayout" && call.string == u"No connection to messaging server, reconnecting ...")
                return true;
        }
        return false;
    };
    EXPECT_FALSE(noticeDrawn());

    // The server goes away: the rows stay, the notice comes.
    server.Stop();
    // Losing the connection is noticed with some delay, hence the pumping before the drawing is
    // examined.
    ASSERT_TRUE(RefreshUntil([&] { return list->IsNoticeShown(); }));
    EXPECT_TRUE(noticeDrawn());
    EXPECT_EQ(Rows().size(), 2u);

    // Its red reads on the list's fill in every theme.
    const auto luminance = [](uint32_t argb) {
        // Turns one 8-bit sRGB channel into linear light; the shift picks it out of the ARGB
        // value.
        const auto linear = [argb](int shift) {
            const double c = static_cast<double>((argb >> shift) & 0xFFu) / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        // Relative luminance from red, green and blue at shifts 16, 8 and 0. Alpha is ignored, so
        // both colours are compared as if opaque.
        return 0.2126 * linear(16) + 0.7152 * linear(8) + 0.0722 * linear(0);
    };
    for (int32_t theme = ColorTable::kThemeDay; theme <= ColorTable::kThemeNight; ++theme) {
        // The theme is switched on the host and the list drawn again, so the notice colour is
        // taken from the recorded call rather than from a table.
        application.selectedTheme = theme;
        TestSupport::RecordingRenderer renderer;
        list->Draw(renderer, context);
        const auto notice = std::find_if(renderer.calls.begin(), renderer.calls.end(), [](const auto& call) {
            return call.name == "DrawTextLayout"
                && call.string == u"No connection to messaging server, reconnecting ...";
        });
        ASSERT_NE(notice, renderer.calls.end());
        const double text = luminance(notice->argb);
        const double fill = luminance(table->GetArgb(list->GetFillColor(), theme));
        // The contrast ratio of the lighter to the darker, each raised by 0.05: black on white
        // gives 1.05 / 0.05 = 21. 4.5 is the WCAG AA minimum for text of normal size.
        EXPECT_GE((std::max(text, fill) + 0.05) / (std::min(text, fill) + 0.05), 4.5) << "theme " << theme;
        // Still a red.
        EXPECT_GT((notice->argb >> 16) & 0xFFu, (notice->argb >> 8) & 0xFFu) << "theme " << theme;
    }
    application.selectedTheme = ColorTable::kThemeDay;
}

TEST_F(ChatMessageListTest, AfterADroppedStreamTheRowsFollowTheReplayedMessages)
{
    Put(1, kChatMessageSent, "First");
    list->StartPlaying();
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 1; }));
    // Taken before the streams are dropped, so that a higher count can only mean a join after the
    // drop.
    const uint32_t joins = server.GetJoinCount();
    server.DropStreams();
    // Both parts are needed: the client has joined again, and exactly one stream is running, the
    // old one having ended.
    ASSERT_TRUE(WaitUntil([&] { return server.GetJoinCount() > joins && server.GetRunningStreams() == 1; }))
        << "joins " << server.GetJoinCount() << " after " << joins << ", streams " << server.GetRunningStreams();
    // The server replays message 1 on the rejoin; the count of 1 shows that it did not become a
    // second row.
    ASSERT_TRUE(RefreshUntil([&] { return !list->IsNoticeShown() && Rows().size() == 1; }));
    // Status changes after the rejoin reach the row, whether or not a
    // refresh saw the stream down.
    server.SetStatus(1, kChatMessageDone);
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 1 && Rows()[0][5] == u"Yes"; }));
}

// Both conditions for the menu are taken away in turn: first the permission, then, with permission
// given, the page.
TEST_F(ChatMessageListTest, AClickOpensNoMenuWithoutPermissionOrPage)
{
    Put(1, kChatMessageSent);
    list->StartPlaying();
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 1; }));
    Click(0);
    EXPECT_TRUE(window.GetFloatingFrames().empty()) << "AllowContextMenu is false by default";
    list->SetAllowContextMenu(true);
    // The earlier click left the row selected, so the first of these clears the selection and the
    // second selects again. The second is the one that would open a menu.
    Click(0);
    Click(0);
    EXPECT_TRUE(window.GetFloatingFrames().empty()) << "no FileName";
}

TEST_F(ChatMessageListTest, AClickOnAMessageOpensTheMenuBelowTheListOrAtThePointer)
{
    Put(1, kChatMessageSent);
    Put(2, kChatMessageSent);
    list->StartPlaying();
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 2; }));
    list->SetAllowContextMenu(true);
    list->SetFileName(StringBuffer(u"menu.vemx"));
    // The time-out goes in through its property's text form; seven + 1 is the end of the digit,
    // before the terminating null.
    const char16_t seven[] = u"7";
    ASSERT_TRUE(ChatMessageList::TimeOutPD.SetValueFromText(list.Get(), seven, seven + 1));

    Click(1);
    ASSERT_EQ(window.shownFloatingFrames.size(), 1u);
    const auto& fixed = window.shownFloatingFrames.back();
    EXPECT_EQ(fixed.frame, static_cast<FloatingFrame*>(list->GetContextMenu()));
    EXPECT_EQ(fixed.owner, list.Get());
    EXPECT_EQ(fixed.autoCloseSeconds, 7u);
    const Rect r = list->GetRect();
    const float mw = list->GetContextMenu()->GetWidth();
    const float mh = list->GetContextMenu()->GetHeight();
    // Offsets run from the centre of the list to the centre of the menu. Half the difference in
    // width lines up the left edges: a list 900 wide and a menu 100 wide give -400.
    EXPECT_FLOAT_EQ(fixed.offset.x, (mw - r.width) * 0.5f);
    // Half the sum of the heights puts the top of the menu on the bottom edge of the list: heights
    // of 114 and 50 give 82.
    EXPECT_FLOAT_EQ(fixed.offset.y, (r.height + mh) * 0.5f);

    // A press on the selected row clears the selection: the menu closes and
    // no new one opens.
    Click(1);
    // shownFloatingFrames keeps every frame ever shown and so stays at 1, while GetFloatingFrames
    // holds those still open.
    EXPECT_EQ(window.shownFloatingFrames.size(), 1u);
    EXPECT_TRUE(window.GetFloatingFrames().empty());

    list->SetFixedContextMenu(false);
    Click(0);
    ASSERT_EQ(window.shownFloatingFrames.size(), 2u);
    const Rect rows = list->GetRowsArea();
    // The same point Click(0) pressed, at the middle of the first row.
    const Vector pointer{rows.x + 50.0f, rows.y + 0.5f * kRowHeight};
    const auto& free = window.shownFloatingFrames.back();
    // The pointer's distance from the centre of the list plus half the menu, which places the left
    // edge of the menu at the pointer; the next line does the same for its top edge.
    EXPECT_FLOAT_EQ(free.offset.x, pointer.x - (r.x + r.width * 0.5f) + mw * 0.5f);
    EXPECT_FLOAT_EQ(free.offset.y, pointer.y - (r.y + r.height * 0.5f) + mh * 0.5f);

    // A press outside the list closes it.
    Element* capture = nullptr;
    // The point lies 10 beyond the right edge. The list is given the press although it did not hit
    // the list, since that is how it learns to close its menu.
    list->OnMouseDown(&window, true, r.x + r.width + 10.0f, r.y + 10.0f, capture);
    EXPECT_TRUE(window.GetFloatingFrames().empty());
}

} // namespace

TEST_F(ChatMessageListTest, TheMenuReadsItsTextsThroughTheShownPagesWorkbook)
{
    const std::u16string menuPath = u"/pages/menu.vemx";
    // The page names no translation table of its own, so the name found in the menu at the end can
    // only have come from the page that shows it.
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<RootElement Width=\"80\" Height=\"40\"/>";
    application.files[menuPath].assign(page.begin(), page.end());
    // Makes this root the project's page; its workbook is the one the menu is expected to take
    // over.
    project.root = root.Get();
    root->SetTranslationTableFile(StringBuffer(u"/pages/Texts.xlsx"));
    Put(1, kChatMessageSent);
    list->StartPlaying();
    ASSERT_TRUE(RefreshUntil([&] { return Rows().size() == 1; }));
    list->SetAllowContextMenu(true);
    list->SetFileName(StringBuffer(menuPath.c_str()));

    Click(0);
    ASSERT_EQ(window.shownFloatingFrames.size(), 1u);
    const FrameRootElement* inner = list->GetContextMenu()->GetInnerRootElement();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetTranslationTableFile().View(), std::u16string_view(u"/pages/Texts.xlsx"));
}

TEST_F(ChatMessageListTest, StartedAgainKeepsNoClientOfTheEarlierAddress)
{
    list->StartPlaying();
    ASSERT_NE(ChatService::GetInstance()->FindServer(u"127.0.0.1"), nullptr);
    // The address changes while the list is playing, with no StopPlaying between, so the second
    // start itself has to let go of the first client.
    list->SetServerIPAddress(StringBuffer(u"localhost"));
    list->StartPlaying();
    EXPECT_EQ(ChatService::GetInstance()->FindServer(u"127.0.0.1"), nullptr);
    EXPECT_NE(ChatService::GetInstance()->FindServer(u"localhost"), nullptr);
}
