/*
 * Runs a list element against the real application object instead of canned answers. SetUp starts
 * the client on a simulated server, builds the services on its connection, hands them to the
 * application, and shows the list on a page. The list talks to a fake application, whose channel
 * callbacks forward to the real one. Nothing polls until a test advances the page's scheduler, and
 * server time is moved separately. The remaining helpers read cells or click rows by their
 * position on screen.
 */
#pragma once

#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/ManualScheduler.h"
#include "app/CZentavialApp.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/AcknowledgeRequests.h"
#include "app/servers/PrintTexts.h"
#include "app/servers/ServerCallWrappers.h"
#include "app/station/StationPermissions.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"

#include <memory>
#include <string>
#include <utility>

namespace WindowsElementsTests {

// A list L on a shown page whose channel reads and acknowledges go to the
// application over one simulated server (slot 1; group 1 holds channels
// 1001..1003). Text layouts come from the fake engine host, the timer from a
// manual scheduler.
template <class L>
class SimulatedListTest : public RoleMethodsFixture {
protected:
    struct Page {
        Page()
        {
            context.colorTable = table.Get();
            project.playWindows = {&window};
            window.project = &project;
            application.scheduler = &scheduler;
            // The list joins the root and the scheduler is in place before the project is
            // attached, because attaching is what starts the page playing.
            root->AppendChild(list.Get());
            root->AttachProjectOrFrame(&project);
        }
        ~Page()
        {
            // Playing ends while the scheduler, the application and the window are still there;
            // the members are destroyed only after this body.
            list->StopPlaying();
            root->DetachProjectOrFrame(&project);
        }
        // The project, the window and the application point at other members of the same page, and
        // a copy would still point into the original.
        Page(const Page&) = delete;
        Page& operator=(const Page&) = delete;

        TestSupport::FakeDrawingApplication application;
        TestSupport::ManualScheduler scheduler;
        Drawing::ObjectRef<Drawing::ColorTable> table = Drawing::MakeObject<Drawing::ColorTable>();
        Drawing::DrawContext context;
        TestSupport::FakePlayWindow window;
        TestSupport::FakeProjectOrFrame project;
        Drawing::ObjectRef<Drawing::ProjectRootElement> root = Drawing::MakeObject<Drawing::ProjectRootElement>();
        Drawing::ObjectRef<L> list = Drawing::MakeObject<L>();
    };

    static constexpr float kRowHeight = 16.0f; // the fixed layouts of the fake host

    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        PrepareServers();
        Start({1});
        settings.allowAck = 1;
        // Built before serverCalls and requests, which are both handed this object.
        permissions = std::make_unique<StationPermissions>(settings, connection.get());
        serverCalls = std::make_unique<ServerCallWrappers>(
            settings, ServerCallWrappers::Services{*connection, mainFrame, panel, panelPc, *permissions});
        printTexts = std::make_unique<PrintTexts>(
            settings,
            PrintTexts::Services{unwatched.language, unwatched.mainFrame, unwatched.fonts, unwatched.serverDetails});
        printTexts->SetLocalTime(false);
        requests = std::make_unique<AcknowledgeRequests>(
            settings, AcknowledgeRequests::Services{*connection, mainFrame, panel, *permissions, password});
        panel.running = false;
        startedServices = std::make_unique<TestAppServices>(connection.get());
        startedServices->mainFrame = &mainFrame;
        startedServices->settings = &settings;
        startedServices->permissions = permissions.get();
        startedServices->serverCalls = serverCalls.get();
        startedServices->acknowledge = requests.get();
        startedServices->printTexts = printTexts.get();
        app = std::make_unique<CZentavialApp>(startedServices->Started());
        app->SetAccessorContext({connection.get(), 0, 1, 0});
        // Building the page already attaches the list, before the callbacks below are set. The
        // scheduler moves only on request, so no timed poll falls in between.
        page = std::make_unique<Page>();
        // A plain pointer that the callbacks copy: app has to outlive their use, which is why
        // TearDown lets the page go first.
        Drawing::IEditorZentavialApplication* host = app.get();
        TestSupport::FakeDrawingApplication& fake = page->application;
        // The generic lambda forwards its arguments as they come, so containers passed by
        // reference are filled for the list itself and not in a copy. The callbacks below work the
        // same way.
        fake.getChannelData
            = [host](auto&&... args) { return host->GetChannelData(std::forward<decltype(args)>(args)...); };
        fake.getChannelByTagName
            = [host](auto&&... args) { return host->GetChannelByTagName(std::forward<decltype(args)>(args)...); };
        fake.readChannelBlocks
            = [host](auto&&... args) { return host->ReadChannelBlocks(std::forward<decltype(args)>(args)...); };
        fake.getGroupChannels
            = [host](auto&&... args) { return host->GetGroupChannels(std::forward<decltype(args)>(args)...); };
        fake.acknowledgeChannelList
            = [host](auto&&... args) { return host->AcknowledgeChannelList(std::forward<decltype(args)>(args)...); };
        fake.acknowledgeAlarmEntries
            = [host](auto&&... args) { return host->AcknowledgeAlarmEntries(std::forward<decltype(args)>(args)...); };
        // The height comes to 2 + 16 + 6 * 16 = 114, which is six rows plus one more row height
        // and 2 units.
        List().SetBounds({0.0f, 0.0f, 900.0f, 2.0f + kRowHeight + 6.0f * kRowHeight}, true);
    }
    // Runs before the client starts.
    virtual void PrepareServers() {}
    void TearDown() override
    {
        // The page goes first, as its callbacks lead into app; app goes before the services it was
        // given. The base fixture comes last because the services were built on its connection.
        page.reset();
        app.reset();
        requests.reset();
        permissions.reset();
        printTexts.reset();
        serverCalls.reset();
        RoleMethodsFixture::TearDown();
    }

    L& List() { return *page->list; }
    TestSupport::FakeDrawingApplication& Fake() { return page->application; }
    // cycles must not be negative, since the cast would turn it into a huge span. L has to provide
    // kPollIntervalMs, and kQueryPeriodCycles for Refresh.
    void Tick(int cycles = 1) { page->scheduler.AdvanceBy(static_cast<uint64_t>(cycles) * L::kPollIntervalMs); }
    // One query period of polling after a second of server time.
    void Refresh()
    {
        // The server clock moves first, so the query that falls within the following cycles
        // already meets the later time.
        Server(1).AdvanceClockMs(1000);
        Tick(static_cast<int>(L::kQueryPeriodCycles));
    }
    // The text of a cell of the row at position row on screen.
    std::u16string Cell(std::size_t row, uint32_t cell)
    {
        const Drawing::ListView::Items& items = List().GetItems();
        // The order matters: the row is checked against the size, then for null, and only then
        // asked for its cells. The marker text for a missing row or cell differs from the empty
        // string given for a cell without a layout, so a failed comparison tells the two apart.
        if (row >= items.size() || !items[row] || cell >= items[row]->GetSubItemCount())
            return u"<none>";
        Drawing::ITextLayout* layout = items[row]->GetSubItem(cell)->GetTextLayout();
        return layout ? std::u16string(layout->GetText().View()) : u"";
    }
    // Passes the same tests as Cell but answers null for a missing row or cell, so the caller has
    // to check. The list keeps ownership of the result.
    const Drawing::ListViewSubItem* SubItem(std::size_t row, uint32_t cell)
    {
        const Drawing::ListView::Items& items = List().GetItems();
        if (row >= items.size() || !items[row] || cell >= items[row]->GetSubItemCount())
            return nullptr;
        return items[row]->GetSubItem(cell);
    }
    // The cell position of a column id on screen.
    uint32_t Position(uint32_t columnId)
    {
        uint32_t position = 0;
        // Counts the shown columns with a lower id. With columns 0, 1 and 3 shown and 2 hidden, id
        // 3 is at position 2. The hidden id 2 also gives 2, so the result means something only for
        // a column that is shown.
        for (uint32_t id = 0; id < columnId; ++id)
            position += List().IsColumnShown(id) ? 1u : 0u;
        return position;
    }
    void ClickRow(uint32_t row)
    {
        const Drawing::Rect rows = List().GetRowsArea();
        // Aims at the middle of the row: row 2 is hit 2.5 * 16 = 40 below the top of the rows
        // area. The row counts from the top of the screen, not from the start of the list.
        const float y = rows.y + (static_cast<float>(row) + 0.5f) * kRowHeight;
        Drawing::Element* capture = nullptr;
        List().OnMouseDown(&page->window, true, rows.x + 10.0f, y, capture);
        // The release follows at the same point, so the press does not stay pending or turn into a
        // drag.
        List().OnMouseUp(&page->window, true, rows.x + 10.0f, y);
    }

    StationSettings settings;
    servercalls_test::FakeMainFrame mainFrame;
    servercalls_test::FakeEasPanel panel;
    servercalls_test::UnwatchedServices unwatched;
    servercalls_test::FakePanelPc panelPc;
    servercalls_test::FakeAcknowledgePassword password;
    std::unique_ptr<ServerCallWrappers> serverCalls;
    std::unique_ptr<PrintTexts> printTexts;
    std::unique_ptr<StationPermissions> permissions;
    std::unique_ptr<AcknowledgeRequests> requests;
    std::unique_ptr<TestAppServices> startedServices;
    std::unique_ptr<CZentavialApp> app;
    std::unique_ptr<Page> page;
};

} // namespace WindowsElementsTests
