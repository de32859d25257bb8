// The chat status button against chat-sim: the selected message of the
// page's chat list gets its status, and of two lists the one the page's visit
// meets last.

#include "Mimics/DrawingD2D/Chat/ChatService.h"
#include "Mimics/DrawingD2D/Chat/ChatTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"
#include "Mimics/DrawingD2D/WindowsUserActions/SetChatMessageStatusCA.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"

#include <gtest/gtest.h>

#include <functional>

namespace ChatStatusActionTests {

using namespace Drawing;
using namespace Drawing::Windows;

// A page with two chat lists plays against the simulated chat server, and the status action is run
// on it directly, without a button. One list is a child of the root, the other sits in a panel
// that follows it, so the action has to visit nested elements. Each list polls until it shows both
// stored messages, a row is selected with simulated mouse events, and the updates received by the
// server tell which list's selection was used. The row height turns a row number into a mouse
// position and must match the fake host's layout.
constexpr float kRowHeight = 16.0f; // the fixed layouts of the fake host

class ChatStatusActionTest : public chattest::ChatServerFixture {
protected:
    void SetUp() override
    {
        ChatServerFixture::SetUp();
        // The base SetUp has to run first, since the port comes from its server. ChatService is a
        // shared instance, which is why TearDown puts the standard port back for later tests.
        ChatService::GetInstance()->SetServerPort(server.GetPort());
        project.playWindows = {&window};
        window.project = &project;
        project.root = root.Get();
        root->AppendChild(first.Get());
        panel->SetBounds({0.0f, 200.0f, 900.0f, 200.0f}, false);
        root->AppendChild(panel.Get());
        panel->AppendChild(second.Get());
        root->AttachProjectOrFrame(&project);
        int index = 0;
        for (ChatMessageList* list : {first.Get(), second.Get()}) {
            // The height is 2 + 7 * 16 = 114, room for seven rows, so both messages are visible
            // and can be clicked without scrolling.
            list->SetBounds({0.0f, 0.0f, 900.0f, 2.0f + 7 * kRowHeight}, true);
            list->SetServerIPAddress(StringBuffer(u"127.0.0.1"));
            // The two lists differ in their workstation ID, and the server gets it with an update;
            // this is how the test tells them apart.
            list->SetWorkstationID(StringBuffer(index++ == 0 ? u"FIRST" : u"SECOND"));
        }
        Put(1, kChatMessageSent, "Old");
        Put(2, kChatMessageSent, "New");
        first->StartPlaying();
        second->StartPlaying();
    }
    void TearDown() override
    {
        // Playing stops first, while the page is still attached and the server still runs; the
        // base TearDown comes last.
        first->StopPlaying();
        second->StopPlaying();
        root->DetachProjectOrFrame(&project);
        ChatService::GetInstance()->SetServerPort(ChatServer::kChatServerPort);
        ChatServerFixture::TearDown();
    }
    static bool RefreshUntilRows(ChatMessageList& list, std::size_t rows)
    {
        return chattest::WaitUntil([&] {
            // A list refreshes only once in kRefreshPeriodCycles polling cycles, so each attempt
            // runs a whole period. The answer may still be on its way, hence the repeated attempts
            // until the row count fits.
            for (uint32_t i = 0; i < ChatMessageList::kRefreshPeriodCycles; ++i)
                list.RunPollingCycle();
            return list.GetMessages().size() == rows;
        });
    }
    void Select(ChatMessageList& list, uint32_t row)
    {
        const Rect rows = list.GetRowsArea();
        const float x = rows.x + 50.0f;
        // Aims at the middle of the row: row 1 gives 1.5 * 16 = 24 below the top of the rows area,
        // well away from the borders to its neighbours.
        const float y = rows.y + (row + 0.5f) * kRowHeight;
        Element* capture = nullptr;
        list.OnMouseDown(&window, true, x, y, capture);
        list.OnMouseUp(&window, true, x, y);
    }

    TestSupport::FakeDrawingApplication application;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    ObjectRef<ProjectRootElement> root = MakeObject<ProjectRootElement>();
    ObjectRef<ChatMessageList> first = MakeObject<ChatMessageList>();
    ObjectRef<Panel> panel = MakeObject<Panel>();
    ObjectRef<ChatMessageList> second = MakeObject<ChatMessageList>();
};

TEST_F(ChatStatusActionTest, TheSelectedMessageOfTheListVisitedLastGetsTheStatus)
{
    ASSERT_TRUE(RefreshUntilRows(*first, 2));
    ASSERT_TRUE(RefreshUntilRows(*second, 2));
    const auto action = MakeObject<SetChatMessageStatusCA>();
    action->SetStatus(kChatMessageDone);

    // Nothing selected: nothing sent.
    action->Execute(&application, &window, &project);
    EXPECT_TRUE(server.GetUpdates().empty());

    // Different rows are selected on purpose. Row 1 of the first list is message 1, the older one,
    // so the message ID in the update confirms what the workstation ID says.
    Select(*first, 1);
    Select(*second, 0);
    ASSERT_TRUE(first->HasSelectedMessage());
    ASSERT_TRUE(second->HasSelectedMessage());
    action->Execute(&application, &window, &project);
    // The visit goes from the last child to the first: the list before the
    // panel is met last.
    const auto updates = server.GetUpdates();
    // Exactly one update is expected although both lists have a selection. The assertion also
    // guards the access to updates[0] below.
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].workstationid(), "FIRST");
    EXPECT_EQ(updates[0].messageid(), 1);
    EXPECT_EQ(updates[0].status(), kChatMessageDone);
}

} // namespace ChatStatusActionTests
