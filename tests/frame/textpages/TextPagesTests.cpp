/*
 * Runs the text pages, their filter panel and their printing against a simulated server, from the
 * channel file through the application's services to the painted cells. The fixture builds the
 * server, the application and the page services in that order and takes them down in reverse;
 * pages hang under one host widget or under a real main frame. Time moves by hand: a test calls
 * OnRefreshTick or OnTimer, then looks at the lines, the panel or the requests the server logged.
 * Settings, clock, rights and line texts are fixture members that a test may change while a page
 * is open, so they must outlive the pages.
 */
#include "TestSupport/PdfText.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/TimeZoneGuard.h"
#include "app/desktop/IPasswordPrompt.h"
#include "app/station/StationSettings.h"
#include "connection/RoleMethodsFixture.h"
#include "frame/AppOverServer.h"
#include "frame/CMainFrame.h"
#include "frame/FakeFrameServices.h"
#include "frame/bars/CBottomAlarmLine.h"
#include "frame/colors/CColorItem.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "frame/services/ITextPageView.h"
#include "frame/textpages/CAlarmXXXListDlg.h"
#include "frame/textpages/CLastAlarmView.h"
#include "frame/textpages/CLastSensorFailView.h"
#include "frame/textpages/CReportNoAlarmsView.h"
#include "frame/textpages/CReportNoSensorFailsView.h"
#include "frame/textpages/ITextPageOptions.h"
#include "frame/textpages/TextPrinter.h"
#include "frame/windows/CMultiLingText.h"
#include "frame/windows/CZentavialDoc.h"
#include "main/wiring/AppTextPageServices.h"
#include "platform/IClock.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include <QTest>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScrollBar>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// One channel of a generated channel file: an analogue channel with a high
// limit at 80, held at the value given.
std::string ChannelText(int32_t number, double value)
{
    char text[400];
    // The doubled percent sign leaves a literal %4.1f in the channel file. The number goes in four
    // times: 1001 gives the section [channel 1001], the tag TAG1001, the short name S1001 and the
    // description Channel 1001, which the tests look for later.
    std::snprintf(text, sizeof text,
                  "[channel %d]\ntag = TAG%d\nshortname = S%d\ndescription = Channel %d\nformat = %%4.1f\n"
                  "kind = 1\nlimittype = 1\nlimit1 = 80 high\nlimit1text = HIGH\nprofile = constant %g\n"
                  "statetext1 = Normal\nstatetext2 = Alarm\n\n",
                  number, number, number, number, value);
    return text;
}

// Widens byte by byte, which is right for ASCII only; the texts passed here are tags, descriptions
// and dates.
std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Works in UTC through gmtime_r, so a time zone set by a test does not move the expected date. The
// milliseconds are cut to whole seconds first.
std::u16string DateText(uint64_t ms)
{
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return U16(text);
}

// The test's own station settings.
class FixedSettings : public IStationSettingsSource {
public:
    // Keeps a reference and no copy: a test that changes the fixture's settings after a page has
    // opened, such as the tooltip switch, is seen through Settings() at once.
    explicit FixedSettings(const StationSettings& settings)
        : _settings(settings)
    {}
    const StationSettings* Settings() const override { return &_settings; }

private:
    const StationSettings& _settings;
};

// Only the wall clock is faked. WallNow calls the function in now and turns its milliseconds into
// a time point, so now must be set before the first call; an empty std::function throws. The
// steady clock stays the real one.
class ClockFake : public platform::IClock {
public:
    std::chrono::system_clock::time_point WallNow() const override
    {
        return std::chrono::system_clock::time_point{std::chrono::milliseconds{now()}};
    }
    std::chrono::steady_clock::time_point SteadyNow() const override { return std::chrono::steady_clock::now(); }
    std::function<int64_t()> now;
};

// The rights a case sets; the config tool's launches recorded.
class ChannelActionsFake : public IChannelUtilActions {
public:
    bool IsConfigAllowed() const override { return config; }
    bool IsSkipChannelAllowed() const override { return skip; }
    void LaunchConfigTool(int32_t channel) override { launched.push_back(channel); }
    bool SkipChannel(int32_t) override { return false; }
    bool config = false;
    bool skip = false;
    std::vector<int32_t> launched;
};

// Gives the set answer, accepting by default, recording the access asked for.
class PasswordPromptFake : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t value, PasswordMode) override
    {
        asked.push_back(value);
        return answer;
    }
    void ShowWrongPassword() override { ++wrongPasswordShown; }
    // Accepted, at level 1. The tests use false, false for a password that matched no user and
    // false, true for a prompt the operator cancelled; only the first of these leads to the wrong
    // password message.
    PasswordAnswer answer{true, true, 1};
    std::vector<int32_t> asked;
    int wrongPasswordShown = 0;
};

// The time display as a case sets it.
class TextPageOptionsFake : public ITextPageOptions {
public:
    bool DisplayLocalTime() const override { return local; }
    bool PreRelease() const override { return false; }
    bool local = false;
};

// The text pages over one simulated server (slot 1) whose channels the
// tests generate; the station shows group 0, so every channel is listed.
class TextPagesTest : public RoleMethodsFixture {
protected:
    // The order matters: the colour schemes exist before anything paints, the server runs before
    // the application is built on its connection, and the page services are filled last because
    // they take what the application's services hand out. Nothing here opens a page, so a test can
    // still change settings, clock or channels first.
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        DestroyColorSchemes();
        // Destroyed and created again for each test, so that colours changed by one test do not
        // show in the next.
        InitColorSchemeStore();
        RoleMethodsFixture::SetUp();
        Start({1});
        settings.refreshTime = 500;
        settings.allowAck = 1;
        settings.showChannelTooltips = 1;
        application = std::make_unique<AppOverServer>(
            settings, *connection, AppOverServer::Options{.shownGroup = 0, .permissionsToApp = true});
        appServices = std::make_unique<AppTextPageServices>(application->StartApp());
        // The pages' clock is the server's, so the time range a page opens with ends at the
        // server's present moment and the expected dates can be computed from ClockMs(). A test
        // may replace the function before it opens a page.
        clock.now = [this] { return Server(1).ClockMs(); };
        // No password prompt is set here. The removal requests of the filter panel then do nothing
        // until a test puts a prompt into this struct.
        services.emplace(TextPageServices{.settings = fixedSettings,
                                          .lists = *appServices,
                                          .channels = appServices->Channels(),
                                          .acknowledge = appServices->Channels(),
                                          .channelActions = channelActions,
                                          .texts = appServices->Texts(),
                                          .printing = appServices->Printing(),
                                          .options = pageOptions,
                                          .clock = clock});
        host = std::make_unique<QWidget>();
        host->resize(1200, 900);
        // Process number and test name make the path unique, so tests running side by side do not
        // read or remove each other's output.
        pdf = std::filesystem::temp_directory_path()
            / ("text-pages-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf");
        // The output path is static state of TextPrinter, shared by the whole process; TearDown
        // has to clear it again.
        TextPrinter::SetPdfOutput(pdf);
    }

    // Takes down in the reverse order of SetUp. The host goes first because it owns the pages, and
    // they still use the services; the services go before the application they were made from.
    void TearDown() override
    {
        TextPrinter::SetPdfOutput({});
        std::filesystem::remove(pdf);
        host.reset();
        services.reset();
        appServices.reset();
        application.reset();
        RoleMethodsFixture::TearDown();
        DestroyColorSchemes();
    }

    void LoadChannels(const std::vector<std::pair<int32_t, double>>& channels)
    {
        std::string text;
        for (const auto& [number, value] : channels)
            text += ChannelText(number, value);
        std::string error;
        // A failed ASSERT leaves only this helper, not the test that called it; the server's error
        // text goes into the message.
        ASSERT_TRUE(Server(1).LoadChannelText(text, error)) << error;
    }

    // The main window on the text pages' services, shown at an operator's
    // screen size.
    std::unique_ptr<CMainFrame> ShownFrame(FrameFakes::Services& fakes)
    {
        auto frame = std::make_unique<CMainFrame>(fakes.Frame());
        // The services are handed over before any page is opened, as the frame needs them to build
        // one.
        frame->SetTextPageServices(*services);
        frame->resize(1280, 1024);
        frame->show();
        return frame;
    }
    // The Last Alarms page opened on the frame; null where another shows.
    static CLastAlarmView* OpenLastAlarms(CMainFrame& frame)
    {
        frame.OpenTextPage(CMainFrame::TextPage::LastAlarms);
        // Handles the events posted by the opening before the page is looked up.
        QCoreApplication::processEvents();
        return dynamic_cast<CLastAlarmView*>(frame.ActiveTextPage());
    }

    // count channels from 1001 on, all in alarm.
    void LoadAlarms(int count)
    {
        // The value 90 lies above the limit of 80 in the generated file, so each channel is in
        // alarm. A count of 40 gives the channels 1001 to 1040.
        std::vector<std::pair<int32_t, double>> channels;
        for (int i = 0; i < count; ++i)
            channels.emplace_back(1001 + i, 90.0);
        LoadChannels(channels);
    }

    // Sets the shared line format anew on each call and lets the returned settings point to it.
    // The time text is fixed, so painted and printed times can be compared literally. A test that
    // wants other times must replace lineFormat.timeText after opening its page, or this call
    // overwrites it.
    CChanLines::Settings LineSettings(int32_t mode = 0)
    {
        CChanLines::Settings lines;
        lines.tagNumberMode = mode;
        lineFormat.dateText = [](uint64_t ms) { return DateText(ms); };
        lineFormat.timeText = [](uint64_t) { return std::u16string(u"12:00:00.0"); };
        lines.format = &lineFormat;
        return lines;
    }

    // Document and page become children of the host, which deletes them in TearDown at the latest.
    // No event loop runs in between, so the caller drives the page with OnRefreshTick. A test that
    // opens several pages may delete one earlier.
    template <class Page>
    Page& Open(int32_t mode = 0)
    {
        auto* document = new CZentavialDoc(host.get());
        auto* view = new Page(*document, *services, LineSettings(mode), host.get());
        view->resize(host->size());
        return *view;
    }

    // The channels of the lines that hold entries, top to bottom.
    static std::vector<int32_t> Shown(const CLastAlarmXXXView& view)
    {
        std::vector<int32_t> channels;
        for (int line = 0; line < CPageView::kLinesPerPage; ++line) {
            // Channel number 0 marks a line without an entry.
            if (view.LineEntry(line).channelNumber != 0)
                channels.push_back(view.LineEntry(line).channelNumber);
        }
        return channels;
    }

    // Scrolls with the thumb to exactly entry f of a 100-entry list.
    static void MoveTo(CPageView& view, int f)
    {
        // Rounds the position up, because the page turns a position back into an entry by rounding
        // down. With a range of 65535, entry 1 needs position 656: 655 would still count as entry
        // 0.
        view.OnVScroll(CPageView::ScrollAction::ThumbPosition, (f * CPageView::kScrollRange + 99) / 100);
        ASSERT_EQ(view.FirstShownEntry(), f);
    }

    // Two ticks: the first draws the page, the second brings the panel.
    CAlarmXXXListDlg& Panel(CLastAlarmXXXView& view)
    {
        view.OnRefreshTick();
        view.OnRefreshTick();
        EXPECT_NE(view.FilterPanel(), nullptr);
        return *view.FilterPanel();
    }

    // The list type is the first 32-bit value of the last list request the server received; the
    // number of the starting entry follows at offset 4.
    int32_t LastListType() { return ValueAt(LastRequest(1, IoPosition::GetAlarmXXXListCG), 0); }
    static int32_t ValueAt(const std::vector<uint8_t>& request, std::size_t offset)
    {
        int32_t value = 0;
        // A request too short for the value, or none at all, reads as 0. The bytes are copied with
        // memcpy since the offset need not be aligned for an int32_t.
        if (request.size() >= offset + sizeof value)
            std::memcpy(&value, request.data() + offset, sizeof value);
        return value;
    }

    // Shared by the application and the pages through references, so a change made during a test
    // reaches both.
    StationSettings settings;
    std::unique_ptr<AppOverServer> application;
    std::unique_ptr<AppTextPageServices> appServices;
    FixedSettings fixedSettings{settings};
    ClockFake clock;
    ChannelActionsFake channelActions;
    TextPageOptionsFake pageOptions;
    // A member because the line settings of open pages hold its address.
    FrameFakes::ChannelLineFormat lineFormat;
    // Optional because the parts it bundles exist only once SetUp has built them. Pages use this
    // very object, so a password prompt put in later reaches a panel that is already open.
    std::optional<TextPageServices> services;
    std::unique_ptr<QWidget> host;
    std::filesystem::path pdf;
};

// Opens the four pages in turn over the same four channels and compares the list type sent, the
// channels shown, the header and the first painted line. The two report pages have no date column,
// so their date cell must be empty.
TEST_F(TextPagesTest, EachPageListsTheEntriesOfItsOwnListType)
{
    // 1001 in alarm, 1003 in sensor failure, 1002 and 1004 quiet.
    LoadChannels({{1001, 90}, {1002, 50}, {1003, 50}, {1004, 50}});
    // The value stays at 50, below the limit, so it is the failure bit alone that moves 1003 to
    // the sensor failure page and keeps it out of both reports.
    ASSERT_TRUE(Server(1).SetChannelStatusBits(1003, kChannelStatusSensorFailure));

    struct Case {
        // A function and not a page, so that each page is created at its turn and the last logged
        // request is sure to be its own.
        std::function<CLastAlarmXXXView&()> open;
        int32_t listType;
        std::u16string title;
        bool dateAndTime;
        std::vector<int32_t> channels;
    };
    const std::vector<Case> cases{
        {[this]() -> CLastAlarmXXXView& { return Open<CLastAlarmView>(); }, 13, u"Last Alarms Page", true, {1001}},
        {[this]() -> CLastAlarmXXXView& { return Open<CLastSensorFailView>(); },
         17,
         u"Last SensorFails Page",
         true,
         {1003}},
        {[this]() -> CLastAlarmXXXView& { return Open<CReportNoAlarmsView>(); },
         21,
         u"Report No Alarms Page",
         false,
         {1002, 1004}},
        {[this]() -> CLastAlarmXXXView& { return Open<CReportNoSensorFailsView>(); },
         25,
         u"Report No SensorFails Page",
         false,
         {1002, 1004}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listType);
        CLastAlarmXXXView& view = c.open();
        // A page's first tick already asks for the list, so one tick is enough to fill and paint
        // the lines.
        view.OnRefreshTick();
        EXPECT_EQ(LastListType(), c.listType);
        EXPECT_EQ(Shown(view), c.channels);
        EXPECT_EQ(view.TotalCount(), static_cast<int>(c.channels.size()));
        ASSERT_FALSE(view.HeaderTexts().empty());
        EXPECT_EQ(view.HeaderTexts().front(), c.title);
        const std::set<std::u16string> header(view.HeaderTexts().begin(), view.HeaderTexts().end());
        EXPECT_EQ(header.count(u"Date"), c.dateAndTime ? 1u : 0u);
        EXPECT_EQ(header.count(u"Hits"), 1u);
        // The first line as painted: tag, description, and the date only
        // where the page has the columns.
        const std::u16string tag = U16("TAG" + std::to_string(c.channels.front()));
        EXPECT_EQ(view.GetPainter().GetPaintedCell(0, CChanLines::kTag).text, tag);
        EXPECT_EQ(view.GetPainter().GetPaintedCell(0, CChanLines::kDescription).text,
                  U16("Channel " + std::to_string(c.channels.front())));
        EXPECT_EQ(view.GetPainter().GetPaintedCell(0, CChanLines::kDate).text,
                  c.dateAndTime ? DateText(static_cast<uint64_t>(Server(1).ClockMs())) : u"");
        // Deletes the page before the next case opens its own under the same host.
        delete &view;
    }
}

// Escape closes the filter panel, typed in the panel or on the page (the
// main frame hands it on); the page's drawings and ticks that follow do not
// bring it back while the page stays.
TEST_F(TextPagesTest, AFilterPanelClosedWithEscapeStaysClosed)
{
    LoadChannels({{1001, 90}});
    const struct {
        const char* name;
        std::function<void(CLastAlarmXXXView&, CAlarmXXXListDlg&)> escape;
    } ways[] = {
        {"in the panel", [](CLastAlarmXXXView&, CAlarmXXXListDlg& panel) { QTest::keyClick(&panel, Qt::Key_Escape); }},
        {"on the page", [](CLastAlarmXXXView& view, CAlarmXXXListDlg&) { EXPECT_TRUE(view.CloseFilterPanel()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        CLastAlarmXXXView& view = Open<CLastAlarmView>();
        CAlarmXXXListDlg& panel = Panel(view);
        ASSERT_TRUE(panel.isVisible());
        way.escape(view, panel);
        ASSERT_FALSE(panel.isVisible());
        // Two ticks are what brings a panel up on a fresh page, so three are enough to show that a
        // closed one does not return.
        for (int tick = 0; tick < 3; ++tick)
            view.OnRefreshTick();
        EXPECT_FALSE(panel.isVisible());
        // The return value tells whether there was a panel to close; the caller can pass Escape on
        // when it is false.
        EXPECT_FALSE(view.CloseFilterPanel()) << "nothing left to close";
    }
}

// The operator closes the panel that held the keyboard: the main window has
// it again, on the page, for its keys (F5, Ctrl+M).
TEST_F(TextPagesTest, AFilterPanelClosedGivesTheKeyboardBack)
{
    LoadAlarms(4);
    FrameFakes::Services fakes(&settings);
    auto frame = ShownFrame(fakes);
    // A QPointer turns null when the page is deleted, so the test can tell a page that still
    // exists from one that is gone.
    QPointer<CLastAlarmView> page = OpenLastAlarms(*frame);
    ASSERT_NE(page, nullptr);
    for (int tick = 0; tick < 2; ++tick)
        page->OnRefreshTick();
    QPointer<CAlarmXXXListDlg> panel = page->FilterPanel();
    ASSERT_TRUE(panel != nullptr && panel->isVisible());
    panel->activateWindow();
    // The window system grants activation later than it is asked for, so the test waits for it.
    // Escape pressed before that would not show that the keyboard moves back from the panel.
    ASSERT_TRUE(QTest::qWaitFor([&panel] { return panel->isActiveWindow(); }));
    QTest::keyClick(panel.data(), Qt::Key_Escape);
    ASSERT_FALSE(panel->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&frame] { return frame->isActiveWindow(); }));
    EXPECT_TRUE(page->hasFocus());
    frame.reset();
}

// A page left is hidden at once and goes only once the events in hand are
// done: its filter panel goes from the screen with it, and the page's
// drawings and ticks until then bring none back, whether the panel showed
// already or had only been asked for.
TEST_F(TextPagesTest, AFilterPanelLeavesWithItsPage)
{
    LoadAlarms(4);
    const struct {
        const char* name;
        // Two ticks bring the panel up; with none the page is left while the panel is still to
        // come.
        int ticksBeforeLeaving;
    } cases[] = {{"the panel shown", 2}, {"the panel not shown yet", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameFakes::Services fakes(&settings);
        auto frame = ShownFrame(fakes);
        QPointer<CLastAlarmView> page = OpenLastAlarms(*frame);
        ASSERT_NE(page, nullptr);
        for (int tick = 0; tick < c.ticksBeforeLeaving; ++tick)
            page->OnRefreshTick();
        if (c.ticksBeforeLeaving > 0) {
            ASSERT_TRUE(page->FilterPanel() != nullptr && page->FilterPanel()->isVisible());
        }

        // No events are processed after this call on purpose: the old page is hidden but still
        // exists, which is the state the checks below need.
        frame->OpenTextPage(CMainFrame::TextPage::ReportNoSensorFailures);
        ASSERT_NE(page, nullptr) << "the page left goes after the events in hand";
        // Asks the page for its panel at each call, because in the second case a panel could first
        // appear during the later ticks.
        const auto panelShown = [&page] { return page->FilterPanel() != nullptr && page->FilterPanel()->isVisible(); };
        EXPECT_FALSE(panelShown()) << "on leaving";
        // The hidden page drawn again, as a language switch does, and ticking.
        const CChanLines::Settings lines = page->GetPainter().GetSettings();
        page->TakeLineSettings(lines);
        for (int tick = 0; tick < 3; ++tick)
            page->OnRefreshTick();
        EXPECT_FALSE(panelShown()) << "after the page's ticks";
        frame.reset();
    }
}

// A change of the time base paints the lines' dates and times anew, though
// their alarms and stamps stay.
TEST_F(TextPagesTest, ATimeBaseChangePaintsTheLinesTimesAnew)
{
    LoadAlarms(2);
    CLastAlarmView& view = Open<CLastAlarmView>();
    // The lambda shares this string and reads it when a line is painted. Changing the string later
    // changes the next painted time without touching the page or its entries.
    auto shown = std::make_shared<std::u16string>(u"12:00:00.0");
    lineFormat.timeText = [shown](uint64_t) { return *shown; };
    // The host has to be visible, as Qt sends no paint events to hidden widgets.
    host->show();
    view.OnRefreshTick();
    QCoreApplication::processEvents();
    ASSERT_EQ(view.GetPainter().GetPaintedCell(0, CChanLines::kTime).text, u"12:00:00.0");
    *shown = u"13:00:00.0";
    platform::TimeBaseChange::Announce();
    // The announcement leads to a repaint through the event loop; without this line the cell would
    // still hold the old text. No tick runs, so the new time cannot come from a refresh.
    QCoreApplication::processEvents();
    EXPECT_EQ(view.GetPainter().GetPaintedCell(0, CChanLines::kTime).text, u"13:00:00.0");
}

// The one channel stands at 50, below its limit of 80, so the server answers with an empty list.
// The header is still drawn, and Print refuses even when called directly and leaves no output
// file.
TEST_F(TextPagesTest, EmptyListDrawsOnlyTheHeaderAndOffersNoPrinting)
{
    LoadChannels({{1001, 50}});
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    EXPECT_EQ(view.TotalCount(), 0);
    EXPECT_FALSE(view.HeaderTexts().empty());
    EXPECT_TRUE(view.GetPainter().GetPaintedCell(0, CChanLines::kTag).text.empty());
    EXPECT_FALSE(view.CanPrint());
    EXPECT_FALSE(view.Print(true));
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// A page holds 32 lines, so the last position for 100 entries is 100 - 32 = 68; each way of moving
// is held between 0 and that. At the end half the alarms are cleared to see the position follow a
// shrinking list.
TEST_F(TextPagesTest, PagesAndScrollsAHundredEntryList)
{
    LoadAlarms(100);
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    ASSERT_EQ(view.TotalCount(), 100);
    // Equal alarm times: the server lists the channels in number order.
    EXPECT_EQ(view.LineEntry(0).channelNumber, 1001);

    enum class Move {
        PageDown,
        PageUp,
        NextLine,
        PreviousLine,
        Home,
        End,
        KeyDown,
        KeyUp,
        Wheel,
        BarLineDown,
        BarLineUp,
        BarPageDown,
        Thumb
    };
    struct Case {
        int from;
        Move move;
        // Used by the wheel, as its delta, and by the thumb, as its position; the other moves
        // ignore it.
        int argument;
        int expected;
    };
    // A wheel step of 120 moves three lines and a started step counts as whole: 121 from entry 10
    // moves six lines, to 4. Moves past an end stop there: page down from 60 would reach 92 and
    // gives 68, the wheel from 66 would reach 69 and gives 68. Thumb position 32767, just under
    // half of 65535, is rounded down to entry 49.
    const std::vector<Case> cases{
        {60, Move::PageDown, 0, 68},    {0, Move::PageDown, 0, 32},     {35, Move::PageDown, 0, 67},
        {10, Move::PageUp, 0, 0},       {40, Move::PageUp, 0, 8},       {0, Move::NextLine, 0, 1},
        {68, Move::NextLine, 0, 68},    {0, Move::PreviousLine, 0, 0},  {5, Move::PreviousLine, 0, 4},
        {40, Move::Home, 0, 0},         {0, Move::End, 0, 68},          {10, Move::KeyDown, 0, 11},
        {10, Move::KeyUp, 0, 9},        {10, Move::Wheel, 120, 7},      {3, Move::Wheel, 120, 0},
        {4, Move::Wheel, 120, 1},       {10, Move::Wheel, 240, 4},      {10, Move::Wheel, 121, 4},
        {0, Move::Wheel, -120, 3},      {64, Move::Wheel, -120, 67},    {66, Move::Wheel, -120, 68},
        {67, Move::BarLineDown, 0, 68}, {68, Move::BarLineDown, 0, 68}, {0, Move::BarLineUp, 0, 0},
        {60, Move::BarPageDown, 0, 68}, {0, Move::Thumb, 32767, 49},    {0, Move::Thumb, 65535, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.from << " move " << static_cast<int>(c.move));
        // Brings the page back to entry 0 after the previous case, so the cases do not depend on
        // each other; MoveTo is then needed only for other starting points.
        view.OnKey(CPageView::kVkHome);
        if (c.from != 0)
            MoveTo(view, c.from);
        switch (c.move) {
        case Move::PageDown:
            view.ShowNextPage();
            break;
        case Move::PageUp:
            view.ShowPreviousPage();
            break;
        case Move::NextLine:
            view.ShowNextLine();
            break;
        case Move::PreviousLine:
            view.ShowPreviousLine();
            break;
        case Move::Home:
            view.OnKey(CPageView::kVkHome);
            break;
        case Move::End:
            view.OnKey(CPageView::kVkEnd);
            break;
        case Move::KeyDown:
        case Move::KeyUp: {
            // Sent as a Qt event, unlike the Home and End keys, so the translation from Qt's key
            // codes is covered too.
            QKeyEvent key(QEvent::KeyPress, c.move == Move::KeyDown ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &key);
            break;
        }
        case Move::Wheel:
            view.OnMouseWheel(c.argument);
            break;
        case Move::BarLineDown:
            view.OnVScroll(CPageView::ScrollAction::LineDown);
            break;
        case Move::BarLineUp:
            view.OnVScroll(CPageView::ScrollAction::LineUp);
            break;
        case Move::BarPageDown:
            view.OnVScroll(CPageView::ScrollAction::PageDown);
            break;
        case Move::Thumb:
            view.OnVScroll(CPageView::ScrollAction::ThumbPosition, c.argument);
            break;
        }
        EXPECT_EQ(view.FirstShownEntry(), c.expected);
    }

    // At the end the page shows entries 68..99 and the thumb sits at 68/100.
    view.OnKey(CPageView::kVkEnd);
    EXPECT_EQ(view.ScrollBarPosition(), 68 * CPageView::kScrollRange / 100);
    // Moving changes only the first shown entry; the lines are read and painted at the next tick.
    view.OnRefreshTick();
    EXPECT_EQ(view.LineEntry(0).channelNumber, 1001 + 68);
    EXPECT_EQ(view.LineEntry(31).channelNumber, 1100);
    EXPECT_EQ(view.GetPainter().GetPaintedCell(31, CChanLines::kTag).text, u"TAG1100");

    // The list shrinks to 50: the last page stays full.
    for (int32_t channel = 1051; channel <= 1100; ++channel)
        ASSERT_TRUE(Server(1).SetChannelValue(channel, 50));
    // Waits out a full query period, so at least one tick asks for the list and learns of the new
    // count.
    for (int tick = 0; tick < CLastAlarmXXXView::kTicksPerQuery; ++tick)
        view.OnRefreshTick();
    EXPECT_EQ(view.TotalCount(), 50);
    // With 50 entries the last full page starts at 50 - 32 = 18. One more tick then loads the
    // lines from there: 1001 + 18 = 1019 up to 1050.
    EXPECT_EQ(view.FirstShownEntry(), 18);
    view.OnRefreshTick();
    EXPECT_EQ(view.LineEntry(0).channelNumber, 1019);
    EXPECT_EQ(view.LineEntry(31).channelNumber, 1050);
}

// Works through the Qt scroll bar and mouse events in place of the page's own methods. The
// positions build on each other: 0, one line to 1, a page to 33, the maximum to 68, one line back
// to 67.
TEST_F(TextPagesTest, ScrollBarActionsAndThePointerReachThePage)
{
    LoadAlarms(100);
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    auto* bar = view.findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(view.FirstShownEntry(), 1);
    // The bar must take over the position the page settled on, or the next action would start from
    // the wrong place.
    EXPECT_EQ(bar->value(), view.ScrollBarPosition());
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(view.FirstShownEntry(), 33);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(view.FirstShownEntry(), 68);
    EXPECT_EQ(bar->value(), 68 * CPageView::kScrollRange / 100);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(view.FirstShownEntry(), 67);

    // The line under the pointer is highlighted until the pointer leaves.
    view.OnRefreshTick();
    const QPoint inLine = view.GetPainter().GetLineRect(1).center();
    QMouseEvent move(QEvent::MouseMove, QPointF(inLine), QPointF(view.mapToGlobal(inLine)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    EXPECT_EQ(view.GetPainter().GetSelectedLine(), 2);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.GetPainter().GetSelectedLine(), 0);
}

// Follows the rhythm of the list query: at the first tick, then once every kTicksPerQuery ticks,
// and sooner after a scroll or a failure. The checks depend on the exact number of ticks before
// them, so an added or removed call of queried() shifts the rest.
TEST_F(TextPagesTest, QueriesEveryTenthTickUnlessScrolledOrFailed)
{
    LoadAlarms(40);
    CLastAlarmView& view = Open<CLastAlarmView>();
    // Clears the log before its tick, so the answer is about this one tick. Each call moves the
    // page on by a tick, also where the result is not used.
    const auto queried = [this, &view] {
        ClearCallLogs();
        view.OnRefreshTick();
        return CallsOf(1, IoPosition::GetAlarmXXXListCG) > 0;
    };
    EXPECT_TRUE(queried());
    for (int tick = 1; tick < CLastAlarmXXXView::kTicksPerQuery; ++tick)
        EXPECT_FALSE(queried()) << tick;
    EXPECT_TRUE(queried());

    // A scroll queries at the next tick.
    EXPECT_FALSE(queried());
    view.ShowNextLine();
    EXPECT_TRUE(queried());
    EXPECT_EQ(view.LineEntry(0).channelNumber, 1002);

    // After a failure every tick asks until one succeeds.
    for (int tick = 1; tick < CLastAlarmXXXView::kTicksPerQuery; ++tick)
        queried();
    // The server carries the request out and then answers with the forced status, until that
    // status is cleared.
    Server(1).SetForcedStatus(IoPosition::GetAlarmXXXListCG, 5, IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_TRUE(queried());
    EXPECT_TRUE(view.IsReloadPending());
    // The lines stay on screen meanwhile.
    EXPECT_EQ(view.LineEntry(0).channelNumber, 1002);
    // The regular query would be many ticks away; this one goes out because the reload is still
    // pending.
    EXPECT_TRUE(queried());
    Server(1).ClearForcedStatus(IoPosition::GetAlarmXXXListCG);
    EXPECT_TRUE(queried());
    EXPECT_FALSE(view.IsReloadPending());
    // A success ends the asking at every tick and the count to the next regular query starts
    // again.
    EXPECT_FALSE(queried());
}

// A new list is taken with its lines' configurations and values or not at
// all: while either read fails or answers short, the lines shown stay whole
// and the context menu's Config acts on the channel shown.
TEST_F(TextPagesTest, ANewListIsTakenOnlyWithAllItsRecords)
{
    // Failed makes the server answer with an error status; Short gives a reply of full length that
    // declares only one record; Whole leaves the server alone, as the control case.
    enum class Answer { Failed, Short, Whole };
    struct Case {
        const char* name;
        int32_t position;
        std::size_t recordSize;
        Answer answer;
    };
    const Case cases[] = {
        {"configurations failed", IoPosition::GetBlockChannelData, sizeof(_CHANTEXTRECORD), Answer::Failed},
        {"configurations short", IoPosition::GetBlockChannelData, sizeof(_CHANTEXTRECORD), Answer::Short},
        {"values failed", IoPosition::UpdateBlockChannelData, sizeof(_CHANUPDATERECORD), Answer::Failed},
        {"values short", IoPosition::UpdateBlockChannelData, sizeof(_CHANUPDATERECORD), Answer::Short},
        {"both whole", IoPosition::UpdateBlockChannelData, sizeof(_CHANUPDATERECORD), Answer::Whole},
    };
    LoadAlarms(40);
    channelActions.config = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLastAlarmView& view = Open<CLastAlarmView>();
        view.OnRefreshTick();
        ASSERT_EQ(view.LineEntry(0).channelNumber, 1001);
        if (c.answer == Answer::Failed)
            Server(1).SetForcedStatus(c.position, 5, IoServerSimulator::ForcedMode::AfterApplying);
        if (c.answer == Answer::Short) {
            // One record of the 32 asked.
            std::vector<uint8_t> reply(CPageView::kLinesPerPage * c.recordSize + sizeof(int32_t), 0);
            const int32_t one = 1;
            // The reply is laid out as room for 32 records with the number of records behind them.
            // Writing 1 there makes the reply short although its length in bytes is right.
            std::memcpy(reply.data() + CPageView::kLinesPerPage * c.recordSize, &one, sizeof one);
            Server(1).SetScriptedReply(c.position, reply);
        }
        view.ShowNextLine();
        view.OnRefreshTick();
        const bool whole = c.answer == Answer::Whole;
        EXPECT_EQ(view.LineEntry(0).channelNumber, whole ? 1002 : 1001);
        EXPECT_EQ(view.IsReloadPending(), !whole);
        channelActions.launched.clear();
        view.RunContextCommand(0, ChannelUtilMenu::kCommandConfig);
        EXPECT_EQ(channelActions.launched, std::vector<int32_t>{whole ? 1002 : 1001});

        Server(1).ClearForcedStatus(c.position);
        Server(1).ClearScriptedReply(c.position);
        // Since the reload is still pending after a failure, this single tick asks again and takes
        // the list; in the whole case 1002 is simply still there.
        view.OnRefreshTick();
        EXPECT_EQ(view.LineEntry(0).channelNumber, 1002);
        EXPECT_FALSE(view.IsReloadPending());
    }
}

// When the list goes from three entries to two, the third line must lose everything it held: its
// entry, its values, its painted cells and its tooltip. Otherwise an alarm that has ended would
// stay readable on the screen.
TEST_F(TextPagesTest, ShorterListClearsTheLinesBelowIt)
{
    LoadAlarms(3);
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    ASSERT_EQ(Shown(view), (std::vector<int32_t>{1001, 1002, 1003}));
    ASSERT_EQ(view.GetPainter().GetPaintedCell(2, CChanLines::kTag).text, u"TAG1003");

    ASSERT_TRUE(Server(1).SetChannelValue(1003, 50));
    view.OnKey(CPageView::kVkHome);
    for (int tick = 0; tick < CLastAlarmXXXView::kTicksPerQuery; ++tick)
        view.OnRefreshTick();
    EXPECT_EQ(view.TotalCount(), 2);
    EXPECT_EQ(Shown(view), (std::vector<int32_t>{1001, 1002}));
    EXPECT_EQ(view.LineValues(2).timeStamp, 0u);
    EXPECT_TRUE(view.GetPainter().GetPaintedCell(2, CChanLines::kTag).text.empty());
    EXPECT_EQ(view.LineTooltip(2, 0), u"");
}

// Applies one filter after the other and follows each into the page's filter and the lines. The
// list comes newest first and by channel number where times are equal, hence 1003, 1004, 1001,
// 1002 before any filter.
TEST_F(TextPagesTest, FilterPanelNarrowsByChannelRangeAndTime)
{
    // 1001 and 1002 alarm two days before 1003 and 1004.
    LoadChannels({{1001, 90}, {1002, 90}, {1003, 50}, {1004, 50}});
    const int64_t early = Server(1).ClockMs();
    // Moves the clock before the second pair goes into alarm, so their alarm times lie two days
    // after those of the first pair.
    Server(1).AdvanceClockMs(2 * kDayMs);
    ASSERT_TRUE(Server(1).SetChannelValue(1003, 90));
    ASSERT_TRUE(Server(1).SetChannelValue(1004, 90));

    CLastAlarmView& view = Open<CLastAlarmView>();
    CAlarmXXXListDlg& panel = Panel(view);
    EXPECT_EQ(Shown(view), (std::vector<int32_t>{1003, 1004, 1001, 1002}));
    EXPECT_EQ(panel.Count(), 4);
    EXPECT_EQ(panel.Filters().fromChannel, CLastAlarmXXXView::kDefaultFromChannel);
    EXPECT_EQ(panel.Filters().toChannel, CLastAlarmXXXView::kDefaultToChannel);
    EXPECT_FALSE(panel.IsReport());

    // The operator narrows the channels and applies: the next tick asks.
    panel.findChild<QLineEdit*>(QStringLiteral("Lowest"))->setText(QStringLiteral("1002"));
    panel.findChild<QLineEdit*>(QStringLiteral("Highest"))->setText(QStringLiteral("1003"));
    panel.findChild<QPushButton*>(QStringLiteral("Apply"))->click();
    view.OnRefreshTick();
    // Apply only marks the panel; the tick takes the mark, copies the filters to the page and asks
    // for the list.
    EXPECT_FALSE(panel.IsApplyPending());
    EXPECT_EQ(view.Filter().fromChannel, 1002);
    EXPECT_EQ(view.Filter().toChannel, 1003);
    EXPECT_EQ(Shown(view), (std::vector<int32_t>{1003, 1002}));

    // Then the time: from a day after the first alarms.
    panel.findChild<QLineEdit*>(QStringLiteral("Lowest"))->setText(QStringLiteral("1000"));
    panel.findChild<QLineEdit*>(QStringLiteral("Highest"))->setText(QStringLiteral("119999"));
    // Built in UTC because the page options show GMT here. The moment lies a day after the first
    // pair of alarms and a day before the second, so it parts them with room on both sides.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(early + kDayMs, Qt::UTC);
    panel.findChild<QDateEdit*>(QStringLiteral("BeginDate"))->setDate(from.date());
    panel.findChild<QTimeEdit*>(QStringLiteral("BeginTime"))->setTime(from.time());
    panel.findChild<QPushButton*>(QStringLiteral("Apply"))->click();
    view.OnRefreshTick();
    // The filter holds whole seconds while the server's clock gives milliseconds.
    EXPECT_EQ(view.Filter().fromTime, (early + kDayMs) / 1000);
    EXPECT_EQ(Shown(view), (std::vector<int32_t>{1003, 1004}));
    EXPECT_EQ(panel.Count(), 2);
}

// Requests are numbered 0 for the file, 1 for removing the selection and 2 for removing all. They
// are set on the panel and sent by the page's ticks; a request stays set until the server has
// accepted it.
TEST_F(TextPagesTest, FilterPanelRequestsGoOutWithTheirListTypes)
{
    LoadAlarms(5);
    CLastAlarmView& view = Open<CLastAlarmView>();
    CAlarmXXXListDlg& panel = Panel(view);

    panel.RequestCreateFile();
    view.OnRefreshTick();
    // The page's own list has type 13; type 14 asks for the file.
    EXPECT_EQ(LastListType(), 14);
    // The first request starts at the list's end.
    EXPECT_EQ(ValueAt(LastRequest(1, IoPosition::GetAlarmXXXListCG), 4), 5);
    EXPECT_FALSE(panel.IsRequestSet(0));

    // A failed request stays and the tick goes on with the page's own query.
    panel.RequestCreateFile();
    Server(1).SetForcedStatus(IoPosition::GetAlarmXXXListCG, 5, IoServerSimulator::ForcedMode::AfterApplying);
    view.OnRefreshTick();
    // The request survives its failed tick, so a later one tries again and the operator's click is
    // not lost.
    EXPECT_TRUE(panel.IsRequestSet(0));
    Server(1).ClearForcedStatus(IoPosition::GetAlarmXXXListCG);

    // The removals need the password; without one nothing is asked for.
    panel.RequestRemoveAll();
    EXPECT_FALSE(panel.IsRequestSet(2));
    PasswordPromptFake prompt;
    services->passwordPrompt = &prompt;
    panel.RequestRemoveSelection();
    panel.RequestRemoveAll();
    // Each removal asks for its own access: 24 for the selection, 25 for all.
    EXPECT_EQ(prompt.asked, (std::vector<int32_t>{24, 25}));
    // Three requests are set by now: the file request that failed above and the two removals.
    // Three ticks clear them, and the last type sent, 16, is that of removing all.
    view.OnRefreshTick();
    view.OnRefreshTick();
    view.OnRefreshTick();
    EXPECT_FALSE(panel.IsRequestSet(0));
    EXPECT_FALSE(panel.IsRequestSet(1));
    EXPECT_FALSE(panel.IsRequestSet(2));
    EXPECT_EQ(LastListType(), 16);

    // No user matched: "Wrong Password!"; a plain cancel: nothing.
    prompt.answer = PasswordAnswer{false, false, PasswordAnswer::kNoLevel};
    panel.RequestRemoveSelection();
    EXPECT_FALSE(panel.IsRequestSet(1));
    EXPECT_EQ(prompt.wrongPasswordShown, 1);
    prompt.answer = PasswordAnswer{false, true, PasswordAnswer::kNoLevel};
    panel.RequestRemoveAll();
    EXPECT_FALSE(panel.IsRequestSet(2));
    EXPECT_EQ(prompt.wrongPasswordShown, 1);
}

// Which buttons show depends on the count, the busy flag and the requests still set. A changed
// count or flag shows once the panel's timer method has run, while a click changes the buttons at
// once.
TEST_F(TextPagesTest, FilterPanelButtonsFollowTheCountTheBusyFlagAndTheirRequests)
{
    LoadAlarms(3);
    CLastAlarmView& view = Open<CLastAlarmView>();
    CAlarmXXXListDlg& panel = Panel(view);
    using Dlg = CAlarmXXXListDlg;
    // Gives the visibility in the fixed order Apply, Create File, Remove Selection, Remove All;
    // the expected lists below use the same order.
    const auto shown = [&panel] {
        std::vector<bool> buttons;
        for (int32_t id : {Dlg::kApply, Dlg::kCreateFile, Dlg::kRemoveSelection, Dlg::kRemoveAll})
            buttons.push_back(panel.IsButtonShown(id));
        return buttons;
    };
    // Until the timer has seen a count every button is hidden.
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false}));
    // The panel's timer runs at half the refresh time, here 500 / 2 = 250 ms. The test calls
    // OnTimer itself and waits for none of it.
    EXPECT_EQ(panel.TimerIntervalMs(), settings.refreshTime / 2);
    panel.OnTimer();
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("Count"))->text(), QStringLiteral("3"));
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, true}));

    struct Step {
        const char* name;
        int count;
        bool busy;
        std::vector<bool> buttons;
    };
    // The steps run in sequence on one panel and the order counts. Remove All is still shown at
    // count 0 because it was shown at the count of 3 before; while busy both removals are hidden,
    // and only Create File stays as long as there are entries.
    const Step steps[] = {
        // A count of 0 leaves Remove All as it was.
        {"count 0", 0, false, {false, false, false, true}},
        {"busy", 2, true, {false, true, false, false}},
        {"busy, count 0", 0, true, {false, false, false, false}},
        {"free", 3, false, {false, true, true, true}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        panel.SetCount(step.count);
        panel.SetReport(step.busy);
        panel.OnTimer();
        EXPECT_EQ(shown(), step.buttons);
    }

    PasswordPromptFake prompt;
    services->passwordPrompt = &prompt;
    const auto click
        = [&panel](const char* caption) { panel.findChild<QPushButton*>(QString::fromLatin1(caption))->click(); };
    click("Remove Selection");
    click("Remove All");
    EXPECT_EQ(prompt.asked, (std::vector<int32_t>{24, 25}));
    EXPECT_TRUE(panel.IsRequestSet(1));
    EXPECT_TRUE(panel.IsRequestSet(2));
    // Set requests hide the button for Create File and for Remove All, but Remove Selection stays
    // available while its own request is waiting.
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true, false}));
    click("Create File");
    EXPECT_TRUE(panel.IsRequestSet(0));
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true, false}));

    // Nobody matched: "Wrong Password!" and no request.
    panel.ClearRequest(1);
    prompt.answer = PasswordAnswer{false, false, PasswordAnswer::kNoLevel};
    click("Remove Selection");
    EXPECT_FALSE(panel.IsRequestSet(1));
    EXPECT_EQ(prompt.wrongPasswordShown, 1);

    // A picker changed and changed back keeps Apply; applying hides it.
    QTimeEdit* beginTime = panel.findChild<QTimeEdit*>(QStringLiteral("BeginTime"));
    // Kept to put the picker back to exactly its first value: the panel goes by the fact of a
    // change and does not compare with what was applied.
    const QTime original = beginTime->time();
    beginTime->setTime(original.addSecs(60));
    EXPECT_TRUE(panel.IsButtonShown(Dlg::kApply));
    beginTime->setTime(original);
    EXPECT_TRUE(panel.IsButtonShown(Dlg::kApply));
    click("Apply");
    EXPECT_TRUE(panel.IsApplyPending());
    EXPECT_FALSE(panel.IsButtonShown(Dlg::kApply));
}

// Switches the display between GMT and local time with the panel open. The pickers must show the
// same moment in the other base: midnight UTC reads as 01:00 in Amsterdam in winter, and as 00:00
// again after switching back.
TEST_F(TextPagesTest, FilterPanelReloadsItsPickersWhenTheTimeDisplayChanges)
{
    // One hour ahead of UTC in January.
    const TestSupport::TimeZoneGuard zone("Europe/Amsterdam");
    LoadAlarms(2);
    CLastAlarmView& view = Open<CLastAlarmView>();
    CAlarmXXXListDlg& panel = Panel(view);
    const auto end = [&panel] {
        return std::make_pair(panel.findChild<QDateEdit*>(QStringLiteral("EndDate"))->date(),
                              panel.findChild<QTimeEdit*>(QStringLiteral("EndTime"))->time());
    };
    // The page opened at the server's 2024-01-01 00:00:00 UTC.
    const auto gmt = std::make_pair(QDate(2024, 1, 1), QTime(0, 0));
    EXPECT_EQ(end(), gmt);
    pageOptions.local = true;
    // The timer method notices that the time display differs from the one the pickers were filled
    // in.
    panel.OnTimer();
    EXPECT_EQ(end(), std::make_pair(QDate(2024, 1, 1), QTime(1, 0)));
    EXPECT_FALSE(panel.IsButtonShown(CAlarmXXXListDlg::kApply)) << "a reload is no change of the operator's";
    // Applied now, the end reads as local time: the same moment.
    panel.findChild<QLineEdit*>(QStringLiteral("Lowest"))->setText(QStringLiteral("1001"));
    panel.Apply();
    // 01:00 local time is 00:00 UTC, so the applied end equals the server's clock in seconds. Read
    // as GMT it would lie 3600 seconds too late.
    EXPECT_EQ(panel.Filters().toTime, Server(1).ClockMs() / 1000);
    pageOptions.local = false;
    panel.OnTimer();
    EXPECT_EQ(end(), gmt);
}

// Apply reads the pickers in the base they were filled in, also when the
// display switched before the panel reloaded them; the switch's announcement
// reloads them at once.
TEST_F(TextPagesTest, FilterPanelAppliesItsPickersInTheBaseTheyWereFilledIn)
{
    // One hour ahead of UTC in January.
    const TestSupport::TimeZoneGuard zone("Europe/Amsterdam");
    LoadAlarms(2);
    CLastAlarmView& view = Open<CLastAlarmView>();
    CAlarmXXXListDlg& panel = Panel(view);
    const auto endTime = [&panel] { return panel.findChild<QTimeEdit*>(QStringLiteral("EndTime"))->time(); };
    // Filled under GMT at the server's 2024-01-01 00:00:00 UTC.
    ASSERT_EQ(endTime(), QTime(0, 0));
    panel.findChild<QLineEdit*>(QStringLiteral("Lowest"))->setText(QStringLiteral("1001"));
    pageOptions.local = true;
    // The pickers still show 00:00 as GMT although the option already says local. Read as
    // Amsterdam time, that would be 23:00 UTC of the day before, an hour too early.
    panel.Apply();
    EXPECT_EQ(panel.Filters().toTime, Server(1).ClockMs() / 1000);
    platform::TimeBaseChange::Announce();
    EXPECT_EQ(endTime(), QTime(1, 0));
}

// The night Berlin's clock goes back: the page opened at 02:30 winter time
// (the second 02:30). Applied untouched, the end keeps its moment; the PC's
// zone changed, the pickers show the moments they hold in the new zone, the
// one the operator set too.
TEST_F(TextPagesTest, FilterPanelPickersKeepTheirMomentsInTheRepeatedHourAndThroughAZoneChange)
{
    const TestSupport::TimeZoneGuard zone("Europe/Berlin");
    constexpr int64_t kSecondPassMs = 1824946200000; // 2027-10-31 01:30:00 UTC, 02:30 winter time
    // Set before the alarms are loaded and the page is opened, because the page takes its end time
    // from this clock when it opens.
    Server(1).SetClockMs(kSecondPassMs);
    LoadAlarms(2);
    CLastAlarmView& view = Open<CLastAlarmView>();
    CAlarmXXXListDlg& panel = Panel(view);
    const auto picker = [&panel](const char* date, const char* time) {
        return std::make_pair(panel.findChild<QDateEdit*>(QString::fromLatin1(date))->date(),
                              panel.findChild<QTimeEdit*>(QString::fromLatin1(time))->time());
    };
    pageOptions.local = true;
    platform::TimeBaseChange::Announce();
    ASSERT_EQ(picker("EndDate", "EndTime"), std::make_pair(QDate(2027, 10, 31), QTime(2, 30)));
    panel.findChild<QLineEdit*>(QStringLiteral("Lowest"))->setText(QStringLiteral("1001"));
    panel.Apply();
    // In Berlin 02:30 comes twice this night, at 00:30 and at 01:30 UTC. The pickers' text alone
    // cannot tell them apart, so the panel has to keep the moment itself; a fresh conversion could
    // give a value 3600 seconds smaller.
    EXPECT_EQ(panel.Filters().toTime, kSecondPassMs / 1000);

    // The begin set to 2027-10-30 12:00 in Berlin (10:00 UTC).
    panel.findChild<QDateEdit*>(QStringLiteral("BeginDate"))->setDate(QDate(2027, 10, 30));
    panel.findChild<QTimeEdit*>(QStringLiteral("BeginTime"))->setTime(QTime(12, 0));
    const TestSupport::TimeZoneGuard newYork("America/New_York");
    platform::TimeBaseChange::Announce();
    // New York is still on summer time on this date, four hours behind UTC: 01:30 UTC on the 31st
    // is 21:30 on the 30th, and the begin at 10:00 UTC is 06:00.
    EXPECT_EQ(picker("EndDate", "EndTime"), std::make_pair(QDate(2027, 10, 30), QTime(21, 30)));
    EXPECT_EQ(picker("BeginDate", "BeginTime"), std::make_pair(QDate(2027, 10, 30), QTime(6, 0)));
    panel.Apply();
    EXPECT_EQ(panel.Filters().fromTime, 1824890400); // 2027-10-30 10:00:00 UTC
    EXPECT_EQ(panel.Filters().toTime, kSecondPassMs / 1000);
}

// Print(false) prints the lines on the screen and Print(true) reads the whole list from the
// server. With 40 alarms the difference is visible: the first ends at TAG1032, the second reaches
// TAG1040.
TEST_F(TextPagesTest, PrintsTheShownLinesOrTheWholeList)
{
    LoadAlarms(40);
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    ASSERT_TRUE(view.CanPrint());

    ASSERT_TRUE(view.Print(false));
    std::string shown = PdfText(pdf);
    EXPECT_NE(shown.find("TAG1001"), std::string::npos);
    EXPECT_NE(shown.find("TAG1032"), std::string::npos);
    EXPECT_EQ(shown.find("TAG1033"), std::string::npos);
    EXPECT_NE(shown.find("Channel 1001"), std::string::npos);
    EXPECT_NE(shown.find("End of Last Alarms Page"), std::string::npos);
    // Removed between the prints, so that each later check sees a file written by its own print or
    // none.
    std::filesystem::remove(pdf);

    ASSERT_TRUE(view.Print(true));
    const std::string all = PdfText(pdf);
    for (int32_t channel = 1001; channel <= 1040; ++channel)
        EXPECT_NE(all.find("TAG" + std::to_string(channel)), std::string::npos) << channel;
    EXPECT_EQ(view.LastPrintedTotal(), 40);
    EXPECT_NE(all.find("End of Last Alarms Page"), std::string::npos);
    std::filesystem::remove(pdf);

    // A list that cannot be read prints nothing.
    Server(1).SetForcedStatus(IoPosition::GetAlarmXXXListCG, 5, IoServerSimulator::ForcedMode::AfterApplying);
    EXPECT_FALSE(view.Print(true));
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// Reads the font names from the PDF. A DejaVu font among them would mean that some text fell back
// to another face, where the fixed column widths of the printed lines no longer hold.
TEST_F(TextPagesTest, PrintsInTheStationsPrinterFace)
{
    LoadAlarms(2);
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    ASSERT_TRUE(view.Print(true));
    // Courier New, as this machine has it.
    const std::string fonts = PdfFonts(pdf);
    EXPECT_NE(fonts.find("LiberationMono"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("DejaVu"), std::string::npos) << fonts;
    EXPECT_NE(PdfText(pdf).find("TAG1002"), std::string::npos);
}

TEST_F(TextPagesTest, PrintedLineIsTheSummaryLineText)
{
    LoadAlarms(1);
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    const auto lines = view.PrintedLines(false);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 1u);
    const std::u16string date = DateText(static_cast<uint64_t>(Server(1).ClockMs()));
    std::u16string expected = u"TAG1001    " + date + u"  12:00:00.0  S1001       Channel 1001";
    // The widths are tag 11, date 12, time 12, short name 12 and description 41, 88 characters
    // together. The literal above already has the first four padded, so only the description is
    // filled up with spaces here.
    expected.resize(11 + 12 + 12 + 12 + 41, u' ');
    // The entry's word (the server's count, 1 here) as hits.
    EXPECT_EQ(lines->front(), expected + u"   1 Hits");
}

// Acknowledges from the page and checks the result in the server's own records. The second call
// must send nothing, because the page picks out only states not yet acknowledged.
TEST_F(TextPagesTest, AcknowledgesTheShownUnacknowledgedStates)
{
    LoadAlarms(2);
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    // Drops the calls made by the opening tick, so the count below covers the acknowledgement
    // alone. One call carries both channels.
    ClearCallLogs();
    view.AcknowledgePage();
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 1);
    for (const int32_t channel : {1001, 1002}) {
        const auto record = Server(1).ChannelRecord(channel);
        ASSERT_TRUE(record.has_value());
        EXPECT_NE(record->acknowledge & kChannelStatusLimit1, 0) << channel;
    }
    // The next tick reads the acknowledged states; nothing is left.
    view.OnRefreshTick();
    ClearCallLogs();
    view.AcknowledgePage();
    EXPECT_EQ(CallsOf(1, IoPosition::AcknowledgeBlChnn), 0);
}

// Config and skip appear only with their rights, and for channel 998 not even then. A command run
// directly on that channel's line is refused as well, so the check does not rest on the menu
// alone.
TEST_F(TextPagesTest, ContextMenuFollowsTheChannelAndTheRights)
{
    LoadChannels({{998, 90}, {1001, 90}});
    struct Case {
        int32_t channel;
        bool config;
        bool skip;
        std::vector<int32_t> commands;
    };
    const std::vector<Case> cases{
        {998, true, true, {}},
        {1001, true, true, {ChannelUtilMenu::kCommandConfig, ChannelUtilMenu::kCommandSkipChannel}},
        {1001, false, true, {ChannelUtilMenu::kCommandSkipChannel}},
        {1001, true, false, {ChannelUtilMenu::kCommandConfig}},
        {1001, false, false, {}},
    };
    CLastAlarmView& view = Open<CLastAlarmView>();
    // The page's channels start at 1000 unless the operator widens them.
    view.OnRefreshTick();
    ASSERT_EQ(Shown(view), std::vector<int32_t>{1001});
    TextPageFilter filter = view.Filter();
    filter.fromChannel = 998;
    view.SetFilter(filter);
    // Moves the page after the filter has changed; the loop below then runs through a whole query
    // period, so the list is certain to be asked for with the wider range.
    view.OnKey(CPageView::kVkEnd);
    for (int tick = 0; tick < CLastAlarmXXXView::kTicksPerQuery; ++tick)
        view.OnRefreshTick();
    ASSERT_EQ(view.TotalCount(), 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.channel << " " << c.config << c.skip);
        channelActions.config = c.config;
        channelActions.skip = c.skip;
        // Looks up the line that holds the channel, so the case does not depend on the order of
        // the two alarms.
        const int line = view.LineEntry(0).channelNumber == c.channel ? 0 : 1;
        std::vector<int32_t> commands;
        for (const ChannelUtilMenu::Item& item : view.ContextMenuItems(line))
            commands.push_back(item.command);
        EXPECT_EQ(commands, c.commands);
    }
    // An empty line offers nothing.
    EXPECT_TRUE(view.ContextMenuItems(2).empty());
    channelActions.config = true;
    const int line1001 = view.LineEntry(0).channelNumber == 1001 ? 0 : 1;
    view.RunContextCommand(line1001, ChannelUtilMenu::kCommandConfig);
    // With two lines, 1 - line1001 is the other one, that of 998. Its command must launch nothing,
    // so the list below holds 1001 just once.
    view.RunContextCommand(1 - line1001, ChannelUtilMenu::kCommandConfig);
    EXPECT_EQ(channelActions.launched, (std::vector<int32_t>{1001}));
}

// The tag cell's tooltip depends on the tag number mode: the channel number in five digits for
// modes 0 and 3, the tag for mode 1, both for mode 2. Each mode needs a page of its own, since it
// is passed in with the line settings at opening.
TEST_F(TextPagesTest, TooltipsNameWhatTheLineLeavesOut)
{
    LoadAlarms(1);
    struct Case {
        int32_t mode;
        std::u16string tagTip;
    };
    for (const Case& c : std::vector<Case>{{0, u"01001"}, {1, u"TAG1001"}, {2, u"TAG1001     01001"}, {3, u"01001"}}) {
        SCOPED_TRACE(c.mode);
        CLastAlarmView& view = Open<CLastAlarmView>(c.mode);
        view.OnRefreshTick();
        EXPECT_EQ(view.LineTooltip(0, 0), c.tagTip);
        EXPECT_FALSE(view.LineTooltipRect(0, 0).isEmpty());
        delete &view;
    }
    // Changed after the services were built; the next page sees it because the settings source
    // refers to this object.
    settings.showChannelTooltips = 0;
    CLastAlarmView& view = Open<CLastAlarmView>();
    view.OnRefreshTick();
    EXPECT_EQ(view.LineTooltip(0, 0), u"");
}

// An alarm page opens with a range of one month back, a report page with one year back, both from
// local midnight to the present second. The range is fixed in the constructor, so no tick is
// needed before reading it.
TEST_F(TextPagesTest, TimeRangeAtOpeningReachesAMonthOrAYearBack)
{
    struct Case {
        const char* zone;
        const char* now;
        bool report;
        const char* from;
    };
    // Days that do not exist roll over into the next month: 31 July less a month is 31 June and
    // becomes 1 July, 29 February 2024 less a year becomes 1 March 2023. In the Berlin case summer
    // time starts between the two dates, and the range must still begin at local midnight.
    const std::vector<Case> cases{
        {"UTC", "2024-03-15 10:20:30", false, "2024-02-15 00:00:00"},
        {"UTC", "2023-03-15 10:20:30", false, "2023-02-15 00:00:00"},
        {"UTC", "2024-05-10 08:00:00", false, "2024-04-10 00:00:00"},
        {"UTC", "2024-07-31 08:00:00", false, "2024-07-01 00:00:00"},
        {"UTC", "2024-01-10 08:00:00", false, "2023-12-10 00:00:00"},
        {"UTC", "2024-06-10 08:00:00", false, "2024-05-10 00:00:00"},
        {"UTC", "2024-06-10 08:00:00", true, "2023-06-10 00:00:00"},
        {"UTC", "2024-02-29 08:00:00", true, "2023-03-01 00:00:00"},
        {"Europe/Berlin", "2024-04-10 08:00:00", false, "2024-03-10 00:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.zone << " " << c.now << " " << c.report);
        TestSupport::TimeZoneGuard zone(c.zone);
        const auto local = [](const char* text) {
            std::tm parts{};
            strptime(text, "%Y-%m-%d %H:%M:%S", &parts);
            // Lets mktime find out whether summer time applies on that date; a fixed 0 would shift
            // the Berlin dates in summer by an hour.
            parts.tm_isdst = -1;
            return static_cast<int64_t>(std::mktime(&parts));
        };
        const int64_t now = local(c.now);
        // Replaces the server's clock for the page opened next. The clock works in milliseconds,
        // the filter in seconds.
        clock.now = [now] { return now * 1000; };
        // The casts give both branches the same base type, which the conditional operator needs
        // for two unrelated page classes.
        CLastAlarmXXXView& view = c.report ? static_cast<CLastAlarmXXXView&>(Open<CReportNoAlarmsView>())
                                           : static_cast<CLastAlarmXXXView&>(Open<CLastAlarmView>());
        EXPECT_EQ(view.Filter().fromTime, local(c.from));
        EXPECT_EQ(view.Filter().toTime, now);
        delete &view;
    }
}

// Goes through the frame as its page buttons do, reaching the page through ActiveTextPage(). With
// 40 entries the last position is 40 - 32 = 8, so one page down already ends there and one page up
// from 8 stops at 0.
TEST_F(TextPagesTest, MainFrameOpensThePagesAndPassesItsPageButtons)
{
    LoadAlarms(40);
    FrameFakes::Services fakes(&settings);
    auto frame = ShownFrame(fakes);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->ActiveTextPage(), nullptr);

    auto* page = OpenLastAlarms(*frame);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(frame->ActiveViewKind(), CZentavialView::ViewKind::TextPage);
    // The same page again keeps its window.
    frame->OpenTextPage(CMainFrame::TextPage::LastAlarms);
    QCoreApplication::processEvents();
    // Opening the page already shown must not create it anew, or the operator would lose the
    // position and the filter.
    EXPECT_EQ(frame->ActiveTextPage(), page);

    page->OnRefreshTick();
    ASSERT_EQ(page->TotalCount(), 40);
    frame->ActiveTextPage()->ShowNextPage();
    EXPECT_EQ(page->FirstShownEntry(), 8);
    frame->ActiveTextPage()->ShowPreviousLine();
    EXPECT_EQ(page->FirstShownEntry(), 7);
    frame->ActiveTextPage()->ShowNextLine();
    EXPECT_EQ(page->FirstShownEntry(), 8);
    frame->ActiveTextPage()->ShowPreviousPage();
    EXPECT_EQ(page->FirstShownEntry(), 0);

    frame->OpenTextPage(CMainFrame::TextPage::ReportNoSensorFailures);
    QCoreApplication::processEvents();
    auto* report = dynamic_cast<CReportNoSensorFailsView*>(frame->ActiveTextPage());
    ASSERT_NE(report, nullptr);
    EXPECT_FALSE(report->DateAndTime());
    frame.reset();
}

// An open page took the alarm line's mode and texts when it opened; a saved
// mode and a language switch reach it as they reach the line.
TEST_F(TextPagesTest, AnOpenPageFollowsTheAlarmLinesModeAndLanguage)
{
    LoadAlarms(4);
    FrameFakes::Services fakes(&settings);
    fakes.texts.altLanguageOffered = true;
    // Answers from what the frame last wrote, so the language switch further down takes effect
    // without the test touching this function again.
    fakes.texts.useAltLanguage = [&fakes] { return fakes.language.written == 1 ? 1 : 0; };
    fakes.texts.texts = nullptr;
    settings.displayTagNameChannelNrMode = 0;
    auto frame = ShownFrame(fakes);
    frame->LoadTexts();
    auto* page = OpenLastAlarms(*frame);
    ASSERT_NE(page, nullptr);
    // Both are references to live settings, so the checks after each change read the present state
    // without asking the line or the page again.
    const CChanLines::Settings& line = frame->GetBottomAlarmLine()->GetPainter().GetSettings();
    const CChanLines::Settings& shown = page->GetPainter().GetSettings();

    // Begins with 2 because mode 0 is already in force; each round is then a real change, and the
    // last one leads back to 0.
    for (const int32_t mode : {2, 1, 0}) {
        settings.displayTagNameChannelNrMode = mode;
        frame->ApplyLineSettings();
        EXPECT_EQ(line.tagNumberMode, mode);
        EXPECT_EQ(shown.tagNumberMode, mode);
    }

    std::u16string english;
    std::u16string dutch;
    ASSERT_TRUE(CMultiLingText::GetBuiltInText(10705, english, dutch));
    // If both languages had the same text, the comparison after the switch would prove nothing.
    ASSERT_NE(english, dutch);
    EXPECT_EQ(shown.status.inhibitText, english);
    frame->OnUseAlternativeLanguage();
    ASSERT_EQ(fakes.language.written, 1);
    EXPECT_EQ(line.status.inhibitText, dutch);
    // Pairs of pointers into the two live settings. They are set up after the switch and read in
    // the loop below, so a text that reached the line but not the page shows as a difference.
    const struct {
        const std::u16string* line;
        const std::u16string* page;
    } texts[] = {{&line.markerText, &shown.markerText},
                 {&line.rocText, &shown.rocText},
                 {&line.averageText, &shown.averageText},
                 {&line.sensorFailText, &shown.sensorFailText},
                 {&line.status.notAvailableText, &shown.status.notAvailableText},
                 {&line.status.inhibitText, &shown.status.inhibitText},
                 {&line.status.skippedText, &shown.status.skippedText},
                 {&line.status.rateText, &shown.status.rateText},
                 {&line.status.averageText, &shown.status.averageText}};
    for (const auto& text : texts)
        EXPECT_EQ(*text.page, *text.line);
    frame.reset();
}

// A scheme chosen with the page open: the page is painted again in the
// scheme's line colours at once, not when its list next changes.
TEST_F(TextPagesTest, AnOpenPageTakesAChosenSchemesLineColours)
{
    LoadAlarms(4);
    FrameFakes::Services fakes(&settings);
    auto frame = ShownFrame(fakes);
    auto* page = OpenLastAlarms(*frame);
    ASSERT_NE(page, nullptr);
    page->OnRefreshTick();
    QCoreApplication::processEvents();
    const QImage before = page->grab().toImage();

    // The scheme's colours as a scheme change leaves the live items.
    CZentavialColorSchemes& schemes = GetColorSchemes();
    CColorItem* line = schemes.GetColorItem(u"Page.InfoLine.background");
    CColorItem* shaded = schemes.GetColorItem(u"Page.InfoLineShaded.background");
    ASSERT_TRUE(line != nullptr && shaded != nullptr);
    // The colour items keep red in the lowest byte, so 0x0000FF is red; in the image's pixels the
    // same red is 0xFF0000, the value the count below looks for. Green is the same in both orders.
    line->SetColor(0x0000FF);
    shaded->SetColor(0x00FF00);
    frame->OnSelectColorScheme(CMainFrame::kColorSchemeCommandBase + 2);
    QCoreApplication::processEvents();
    const QImage after = page->grab().toImage();
    // Each item got from GetColorItem is given back once the page has been painted and grabbed.
    schemes.ReleaseColorItem(line);
    schemes.ReleaseColorItem(shaded);

    ASSERT_EQ(before.size(), after.size());
    int lineColoured = 0;
    // Samples one pixel in every fourth row along the middle of the page. Text or a grid line may
    // hit some of them, so the test counts matches and does not ask for each sample to match.
    for (int y = 0; y < after.height(); y += 4) {
        const QRgb pixel = after.pixel(after.width() / 2, y) & 0xFFFFFFu;
        if (pixel == 0xFF0000u || pixel == 0x00FF00u)
            ++lineColoured;
    }
    // A quarter of the rows is sampled, so an eighth of the height means more than half of the
    // samples. At a height of 1000 that is over 125 of 250.
    EXPECT_GT(lineColoured, after.height() / 8) << "the page kept the colours of the scheme before";
    frame.reset();
}

// Sends Ctrl+P to the page and expects a preview dialog as the page's child, filled with all 100
// entries. The PDF path from SetUp must stay unused, as looking at a preview is not printing.
TEST_F(TextPagesTest, ControlPPreviewsTheWholeListOfTheTextPageShown)
{
    LoadAlarms(100);
    FrameFakes::Services fakes(&settings);
    fakes.shell.startupComplete = true;
    auto frame = ShownFrame(fakes);
    auto* page = OpenLastAlarms(*frame);
    ASSERT_NE(page, nullptr);
    page->OnRefreshTick();
    ASSERT_EQ(page->TotalCount(), 100);

    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier);
    QApplication::sendEvent(page, &press);
    QCoreApplication::processEvents();
    auto* preview = page->findChild<QPrintPreviewDialog*>();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    const auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    // The whole list, not only the 32 lines on the screen.
    EXPECT_GE(pages->pageCount(), 2);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "a preview prints nothing";

    preview->close();
    // Closing only schedules the dialog's deletion, and processEvents does not carry out deferred
    // deletions here. Sending them by hand lets the next line check that the dialog is really
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(page->findChild<QPrintPreviewDialog*>(), nullptr);
    frame.reset();
}

} // namespace
