/*
 * Loads small mimic pages written as XML strings and checks how their objects react to channel
 * values, station data, clicks and page removal. A typical test sets a channel or the countdown,
 * loads a page, finds the object by its MO name, calls Refresh, and then reads the element, the
 * grid or the recording frame. Pages are built fresh for each case. The border and tank table
 * fixtures attach an application to CMOClientEditorInterface before a page is loaded and detach it
 * in TearDown, because the attachment outlives a single test.
 */
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMORotScale.h"
#include "MimicServer/CMOSystemBorder.h"
#include "MimicServer/CMOTankTableGrid.h"
#include "MimicServer/CMOTimeDate.h"
#include "MimicServer/CMOToolTip.h"
#include "MimicServer/MimicTextLegibility.h"
#include "OlderPageTestSupport.h"
#include "app/CZentavialApp.h"
#include "app/FakeMainFrame.h"
#include "app/FixedRootRegistry.h"
#include "app/ServerCallFakes.h"
#include "app/TestAppServices.h"
#include "app/servers/EasState.h"
#include "app/station/AppFolders.h"
#include "app/station/LanguageSettings.h"
#include "diagnostics/CGridTT.h"
#include "diagnostics/QORGridCell.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using OlderPageTest::Channel;
using OlderPageTest::Page;

// ------------------------------------------------------------ rotate-scale

// Channel 500 turns from -170 (at 0) to +170 degrees (at 100); %ARROW% 1
// makes the turn absolute.
std::string Needle(int arrow)
{
    // The twelve @ fields are read by position: channel 500, its range 0 to 100, then the angles
    // -170 and 170. The line stands before HUB so that it is the primitive's first element, which
    // is the one whose rotation the test reads.
    return R"(<primitive x="100" y="100">
  <dynamic kind="plain" dataSource="500@0@100@-170@170@0@0@0@0@0@0@0"/>
  <line name="MO:RS:0001" points="0,0 80,0" arrow=")"
        + std::to_string(arrow) + R"("/>
  <rect name="HUB" x="30" y="-10" w="20" h="20"/>
 </primitive>)";
}

// The Misc page's tank table: the day tank's row is marked yellow on white
// cells; the night scheme dims both to nearly one colour.
TEST(OlderTankTableMark, StandsApartFromTheCellsAndTheTextReadsOnBoth)
{
    struct Case {
        const char* what;
        uint32_t text;
        uint32_t cell;
        uint32_t mark;
    };
    // COLORREF 0x00BBGGRR: the page's colours by day and as the night and
    // dusk schemes dim them.
    const Case cases[] = {
        {"day", 0x000000, 0xFFFFFF, 0x00FFFF},
        {"dusk", 0x000000, 0x9B9B9B, 0x009B9B},
        {"night", 0x000000, 0x1E1E36, 0x001E36},
    };
    // Yellow on white has a contrast of only about 1.07, and black text on the night cell is
    // nearly as weak, so the colours as given fail the limits below. ShowMarkApart has to change
    // the array in place for the cases to pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The array is indexed by the grid's colour constants. Slots the test does not fill stay
        // 0.
        std::array<uint32_t, 7> shown{};
        shown[CGridTT::kCellText] = c.text;
        shown[CGridTT::kCellBackground] = c.cell;
        shown[CGridTT::kHighlightBackground] = c.mark;
        CMOTankTableGrid::ShowMarkApart(shown);
        // Read back after the call and not taken from the case, since the limits apply to the
        // colours that will be shown, whichever of them was changed.
        const uint32_t cell = shown[CGridTT::kCellBackground];
        EXPECT_GE(MimicTextLegibility::Ratio(shown[CGridTT::kHighlightBackground], cell), 3.0);
        EXPECT_GE(MimicTextLegibility::Ratio(shown[CGridTT::kCellText], cell), 4.5);
        EXPECT_GE(MimicTextLegibility::Ratio(shown[CGridTT::kCellText], shown[CGridTT::kHighlightBackground]), 4.5);
    }
}

TEST(OlderRotScaleTest, AbsoluteTurnsGoBackFirstRelativeTurnsByTheDifference)
{
    struct Case {
        int arrow;
        std::vector<double> second;
    };
    // An absolute needle at -170 first turns 170 back to 0 and then 170 on to its new angle. A
    // relative one turns once by the difference, 170 - (-170) = 340.
    for (const Case& c : {Case{1, {170, 170}}, Case{0, {340}}}) {
        SCOPED_TRACE(c.arrow);
        Page page;
        page.channels.Set({.number = 500, .value = 0});
        page.Load(Needle(c.arrow), c.arrow != 0 ? "rs-absolute" : "rs-relative");
        auto* needle = page.Object<CMORotScale>(u"MO:RS:0001");
        ASSERT_NE(needle, nullptr);
        EXPECT_EQ(needle->IsAbsolute(), c.arrow != 0);
        // This first pass brings the needle to the start angle of -170. Without it the second pass
        // would not have the 340 degrees between the two readings to cover.
        ASSERT_TRUE(needle->Refresh(&page.channels.context, false));
        EXPECT_DOUBLE_EQ(needle->CurrentAngle(), -170);
        page.channels.SetValue(500, 100);
        ASSERT_TRUE(needle->Refresh(&page.channels.context, false));
        // LastTurns holds the turns of the latest refresh only: the move to -170 made by the first
        // pass must not appear in the list.
        EXPECT_EQ(needle->LastTurns(), c.second);
        // Adding 360 before fmod brings a negative rotation into 0 to 360, so -190 and 170 compare
        // as the same direction.
        EXPECT_DOUBLE_EQ(needle->CurrentAngle(), 170);
        // Turned either way, the line ends at the same angle.
        EXPECT_NEAR(std::fmod(needle->Primitive()->firstElement()->rotation() + 360, 360), 170, 1e-9);
    }
}

TEST(OlderRotScaleTest, ScalesKeepTheirMinimumAndTwoUnits)
{
    struct Case {
        const char* name;
        const char* minimum; // fields 9 and 10
        double value;
        double expectedMinimum;
        double width;
    };
    // A 40 x 20 box; channel 501 scales it over 0..100.
    const Case cases[] = {
        {"below the minimum: the minimum", "1@4", 10, 0.25, 10},
        {"above the minimum: the value", "1@4", 50, 0.25, 20},
        {"fields 1 and 0: no minimum", "1@0", 0, 0, 2},
        {"fields 0 and 4: no minimum", "0@4", 1, 0, 2},
    };
    // Numbers the tags, so that each case loads its page under a name of its own.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page;
        page.channels.Set({.number = 501, .value = c.value});
        // The turn fields are all 0, so only the scaling by channel 501 acts here. The minimum is
        // field 9 divided by field 10: 1@4 gives 0.25, and a 0 in either field means there is
        // none.
        page.Load(std::string(R"(<primitive x="10" y="10"><dynamic kind="plain" dataSource="0@0@0@0@0@501@0@100@)")
                      + c.minimum + R"(@0@0"/><rect name="MO:RS:0002" w="40" h="20"/></primitive>)",
                  ("rs-scale-" + std::to_string(n++)).c_str());
        auto* box = page.Object<CMORotScale>(u"MO:RS:0002");
        ASSERT_NE(box, nullptr);
        EXPECT_DOUBLE_EQ(box->MinimumWidthScale(), c.expectedMinimum);
        ASSERT_TRUE(box->Refresh(&page.channels.context, false));
        // A value of 10 would give 4 units of 40, but the minimum holds the width at 0.25 * 40 =
        // 10. A value of 50 gives 20. Without a minimum, 0 and 1 would give 0 and 0.4 units, and
        // the floor of two units applies.
        EXPECT_NEAR(box->Primitive()->width(), c.width, 1e-9);
        // The height scales with the width at half its size and has the two-unit floor on its own
        // account: at width 2 it would be 1 and is held at 2.
        EXPECT_NEAR(box->Primitive()->height(), std::max(2.0, c.width / 2), 1e-9);
    }
}

TEST(OlderRotScaleTest, APartnerTurnsAboutTheCornerOfTheQuadrant)
{
    // The leader (number 1) turns by channel 500 from -180 to 180; the
    // follower (number 2) follows partner 1.
    struct Case {
        double value;
        bool right;
        bool bottom;
    };
    // Over 360 degrees from -180 the values give 45, 135, -135 and -45 degrees, one in each
    // quadrant. Positive angles take the right edge of the arm's box, and angles beyond 90 either
    // way take the bottom edge.
    const Case cases[] = {{62.5, true, false}, {87.5, true, true}, {12.5, false, true}, {37.5, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Page page;
        page.channels.Set({.number = 500, .value = c.value});
        // The follower's own angles are both 0, so a shift of its centre comes from the partner
        // and not from a turn of its own. The 1 in its last fields leads to MO:RS:0001.
        page.Load(R"(<primitive x="100" y="100">
  <dynamic kind="plain" dataSource="500@0@100@-180@180@0@0@0@0@0@0@0"/>
  <rect name="MO:RS:0001" w="80" h="10"/><rect name="ARM" x="60" y="0" w="20" h="10"/>
 </primitive>
 <primitive x="300" y="300">
  <dynamic kind="plain" dataSource="500@0@100@0@0@0@0@0@0@0@1@1"/>
  <rect name="MO:RS:0002" w="10" h="10"/>
 </primitive>)",
                  ("rs-partner-" + std::to_string(n++)).c_str());
        auto* leader = page.Object<CMORotScale>(u"MO:RS:0001");
        auto* follower = page.Object<CMORotScale>(u"MO:RS:0002");
        ASSERT_NE(leader, nullptr);
        ASSERT_NE(follower, nullptr);
        // The link is already there before either object has been refreshed.
        EXPECT_EQ(follower->Partner(), leader);
        // The leader goes first: its pivot depends on the angle it has just turned to, and the
        // follower takes its centre from that pivot.
        ASSERT_TRUE(leader->Refresh(&page.channels.context, false));
        // The second element, ARM, is the one whose corner serves as the pivot. Its box is
        // measured after the turn, so the expected corner is that of the turned arm.
        const LxElement* arm = leader->Primitive()->nextElement(leader->Primitive()->firstElement());
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        arm->absolutePosition(&x, &y, &width, &height);
        EXPECT_NEAR(leader->PivotX(), c.right ? x + width : x, 1e-9);
        EXPECT_NEAR(leader->PivotY(), c.bottom ? y + height : y, 1e-9);
        ASSERT_TRUE(follower->Refresh(&page.channels.context, false));
        double cx = 0;
        double cy = 0;
        follower->GetCenter(cx, cy);
        EXPECT_NEAR(cx, leader->PivotX(), 1e-9);
        EXPECT_NEAR(cy, leader->PivotY(), 1e-9);
    }
}

// ------------------------------------------------------------ the station

// The main frame's calls the objects make.
class RecordingFrame : public FakeMainFrame {
public:
    // Bar buttons and posted commands go into separate lists, so a test can tell which of the two
    // ways an object used, and in what order.
    void OnBarButton(int32_t commandId) override { barButtons.push_back(commandId); }
    void PostCommand(int32_t commandId) override { posted.push_back(commandId); }
    std::vector<int32_t> barButtons;
    std::vector<int32_t> posted;
};

// An application started with the patrol timer shown and this frame.
class StationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        JobMessageList message{};
        message.attendanceCountdownShown = 1;
        quietLanguage.language.SetJobMessage(message);
        // The pointers must be in place before Started() hands the services to the application.
        services.mainFrame = &frame;
        services.eas = &eas;
        app.StartServices(services.Started());
        CMOClientEditorInterface::AttachApplication(&app);
    }
    // The application is a member of the fixture and dies with it, so it is detached first and no
    // later test finds a pointer to it.
    void TearDown() override { CMOClientEditorInterface::AttachApplication(nullptr); }
    void SetCountdown(uint64_t seconds)
    {
        // Replaces the whole record on each call. The warning stays at 120 seconds, so 600 leaves
        // a border in its normal state and 60 makes it active.
        EasGlobalRecord record{};
        record.countDownWarningSeconds = 120;
        record.attendanceCountDown = seconds;
        eas.SetEasGlobalData(record);
    }

    // The order of these members matters: eas is built from settings, quietLanguage and frame, so
    // they must be declared before it, and they are then destroyed after it.
    StationSettings settings;
    servercalls_test::QuietLanguage quietLanguage;
    RecordingFrame frame;
    EasState eas{settings, EasState::Services{&quietLanguage.language, &frame, nullptr, nullptr, [] {
                                                  return int64_t{1704067200000};
                                              }}};
    TestAppServices services;
    CZentavialApp app;
};

// Both numbers must match the third and fourth fields that Border writes into its dataSource, or
// the colour checks compare against colours the page does not have.
constexpr uint32_t kNormal = 65280;
constexpr uint32_t kActive = 255;

std::string Border(int kind, int timer)
{
    // The first field is the border's kind and the second its timer flag. The script adds 1 to N
    // when it runs, which lets a test count how often the text was written.
    return R"(<primitive x="10" y="10"><dynamic kind="plain" dataSource=")" + std::to_string(kind) + "@"
        + std::to_string(timer)
        + R"(@65280@255@65535"/><rect name="MO:SB:0001" w="100" h="20"><script>N=N+1;</script></rect></primitive>)";
}

using OlderSystemBorderTest = StationFixture;

// With its timer flag a border tells the station its state on every
// refresh; the station, which keeps the last it saw, decides what turned.
TEST_F(OlderSystemBorderTest, ThePatrolTimerBorderTellsItsStateOnEachRefresh)
{
    Page page;
    page.Load(Border(4, 1), "sb-timer");
    auto* border = page.Object<CMOSystemBorder>(u"MO:SB:0001");
    ASSERT_NE(border, nullptr);
    LxElement* frameElement = border->Primitive()->firstElement();

    // 600 seconds is shown as 10 minutes and is above the warning, so this pass reports the off
    // state.
    SetCountdown(600);
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    EXPECT_STREQ(frameElement->getString("VAL"), "PATROL TIMER: 10  min.");

    SetCountdown(60); // at or below the warning: on
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    EXPECT_EQ(frameElement->foreground(), kActive);
    // Still on: a forced pass keeps the colour.
    ASSERT_TRUE(border->Refresh(&page.channels.context, true));
    EXPECT_EQ(frameElement->foreground(), kActive);

    SetCountdown(600);
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    EXPECT_EQ(frameElement->foreground(), kNormal);
    using Told = std::vector<std::pair<int32_t, bool>>;
    // Four refreshes give four reports, the repeated on state included. A border that reported
    // only changes would leave out the third entry.
    EXPECT_EQ(frame.borderHorns, (Told{{4, false}, {4, true}, {4, true}, {4, false}}));
}

// A horn a border sounded is no page's: the page going tells nothing, nor
// stops anything.
TEST_F(OlderSystemBorderTest, ABorderGoingWithItsPageLeavesTheHornAlone)
{
    Page page;
    page.Load(Border(4, 1), "sb-left-on");
    auto* border = page.Object<CMOSystemBorder>(u"MO:SB:0001");
    ASSERT_NE(border, nullptr);
    SetCountdown(60);
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    // Destroys the page's objects while the horn is on. The border pointer is dead from here on,
    // so only the frame is looked at.
    page.mimic.reset();
    EXPECT_EQ(frame.borderHorns, (std::vector<std::pair<int32_t, bool>>{{4, true}}));
    EXPECT_EQ(frame.clusterTimerStops, 0);
}

TEST_F(OlderSystemBorderTest, WithoutTheTimerFlagTheHornIsLeftAlone)
{
    Page page;
    page.Load(Border(4, 0), "sb-no-timer");
    auto* border = page.Object<CMOSystemBorder>(u"MO:SB:0001");
    ASSERT_NE(border, nullptr);
    // The same swing to active and back as with the flag set, so the empty horn list comes from
    // the flag and not from a state that never changed.
    SetCountdown(60);
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    SetCountdown(600);
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    EXPECT_TRUE(frame.borderHorns.empty());
    EXPECT_EQ(frame.clusterTimerStops, 0);
}

TEST_F(OlderSystemBorderTest, TheTextIsWrittenAndRunOnlyWhenItChanges)
{
    Page page;
    page.Load(Border(4, 0), "sb-text");
    auto* border = page.Object<CMOSystemBorder>(u"MO:SB:0001");
    ASSERT_NE(border, nullptr);
    LxElement* element = border->Primitive()->firstElement();
    // Set after loading, so the count starts from 0 and covers just the refreshes below.
    element->set("N", 0.0); // counts the runs of the element's script
    SetCountdown(600);
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    double runs = 0;
    ASSERT_TRUE(element->getDouble("N", &runs));
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    element->getDouble("N", &runs);
    EXPECT_EQ(runs, 1);
    // Another number of minutes makes another text, 1200 / 60 = 20, so the script runs a second
    // time.
    SetCountdown(1200);
    ASSERT_TRUE(border->Refresh(&page.channels.context, false));
    element->getDouble("N", &runs);
    EXPECT_EQ(runs, 2);
    EXPECT_STREQ(element->getString("VAL"), "PATROL TIMER: 20  min.");
}

TEST_F(OlderSystemBorderTest, ClicksOverTheBorderRunItsFunctions)
{
    struct Case {
        int kind;
        std::vector<int32_t> barButtons;
        std::vector<int32_t> posted;
    };
    // Kinds 2 and 3 press a bar button, kind 1 posts a command, and kind 4 does neither, though it
    // still accepts the click.
    const Case cases[] = {
        {2, {1013}, {}}, {3, {1020}, {}}, {1, {}, {CMOClientEditorInterface::kCommandSystemInformation}}, {4, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The frame is shared by all the cases, so what the case before recorded has to go first.
        frame.barButtons.clear();
        frame.posted.clear();
        Page page;
        page.Load(Border(c.kind, 0), ("sb-click-" + std::to_string(c.kind)).c_str());
        auto* border = page.Object<CMOSystemBorder>(u"MO:SB:0001");
        ASSERT_NE(border, nullptr);
        // The point 200, 200 lies outside the border and 50, 20 inside it. A miss must return
        // false and leave the bar buttons alone.
        EXPECT_FALSE(border->OnButtonDown(200, 200));
        EXPECT_FALSE(border->OnButtonUp(200, 200));
        EXPECT_FALSE(border->OnPick(200, 200));
        EXPECT_TRUE(frame.barButtons.empty());
        EXPECT_TRUE(border->OnButtonDown(50, 20));
        EXPECT_TRUE(border->OnButtonUp(50, 20));
        EXPECT_TRUE(border->OnPick(50, 20));
        // Press, release and pick together leave a single entry at most, so the function runs once
        // for a whole click and not once for each of the three calls.
        EXPECT_EQ(frame.barButtons, c.barButtons);
        EXPECT_EQ(frame.posted, c.posted);
    }
}

// ---------------------------------------------------------------- tank table

// The demo's workbook (soundings 0..10 m in steps of 0.5, trims -1, 0, 1)
// in the Data folder's Tank Tables folder of a station root.
class OlderTankTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here ends SetUp and skips the test body, so nothing is copied when
        // there is no temporary folder.
        ASSERT_TRUE(root.isValid());
        const std::filesystem::path tables = std::filesystem::path(root.path().toStdString()) / "Data" / "Tank Tables";
        std::filesystem::create_directories(tables);
        std::filesystem::copy_file(std::filesystem::path(ZV_MIMICS_DIR) / ".." / ".." / "Data" / "Tank Tables"
                                       / "TK01.xlsx",
                                   tables / "TK01.xlsx");
        // The root path is read before the folders go to the application, so pages loaded later
        // look for workbooks under the temporary root.
        folders.ReadRootPath();
        app.SetFolders(&folders);
        CMOClientEditorInterface::AttachApplication(&app);
    }
    void TearDown() override { CMOClientEditorInterface::AttachApplication(nullptr); }
    CMOTankTableGrid* Load(Page& page, int kind, const char* workbook, const char* tag)
    {
        // Channel 1009 carries the level, the next field is the kind that sets its scale, and the
        // seventh field names the workbook.
        page.Load(R"(<primitive x="10" y="10"><dynamic kind="plain" dataSource="1009@)" + std::to_string(kind)
                      + "@0@3@1@1@" + workbook + R"(@0@16777215@0@12632256@65535@12632256"/>
  <rect name="MO:TK:0001" w="400" h="300"/></primitive>)",
                  tag);
        return page.Object<CMOTankTableGrid>(u"MO:TK:0001");
    }
    static bool Marked(const CGridTT& grid, int row)
    {
        // The mark is recognised by the grid's own current highlight colour and not by a fixed
        // value, since that colour can be adjusted for contrast. A missing cell counts as
        // unmarked.
        const QORGridCell* cell = grid.GetCell(0, row);
        return cell != nullptr && cell->background == grid.Color(CGridTT::kHighlightBackground);
    }

    // Members are built in this order: the registry needs the path of root, and folders needs the
    // registry. The application comes last and is destroyed before the folders it was given.
    QTemporaryDir root;
    FixedRootRegistry registry{root.path().toStdString()};
    AppFolders folders{registry, 1, {}, {}};
    CZentavialApp app;
};

TEST_F(OlderTankTableTest, TheLevelIsScaledByItsKindBeforeTheGridMarksIt)
{
    struct Case {
        int kind;
        double level;
        std::vector<int> rows; // data rows marked in column 0
    };
    // 2.25 m lies between the soundings 2.0 and 2.5 (rows 4 and 5).
    const Case cases[] = {{0, 2250, {4, 5}},  {1, 225, {4, 5}},    {2, 22.5, {4, 5}},    {3, 2.25, {4, 5}},
                          {4, 0.225, {4, 5}}, {5, 0.0225, {4, 5}}, {6, 0.00225, {4, 5}}, {0, 12345, {20}}};
    // Gives each load a tag of its own, as kind 0 occurs twice.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " level " << c.level);
        Page page;
        page.channels.Set({.number = 1009, .value = c.level});
        CMOTankTableGrid* table = Load(page, c.kind, "TK01.xlsx", ("tk-" + std::to_string(n++)).c_str());
        ASSERT_NE(table, nullptr);
        ASSERT_NE(table->Grid(), nullptr);
        // The text of the first cell is added to the message only when the count is wrong.
        ASSERT_EQ(table->Grid()->TableCount(), 1) << table->Grid()->GetCell(0, 0)->text.toStdString();
        ASSERT_TRUE(table->Refresh(&page.channels.context, false));
        // Checks all 21 rows, 0 to 10 m in steps of 0.5, so a stray mark fails as well as a
        // missing one. Kind 0 divides by 1000 and kind 6 multiplies by 1000, which brings both
        // 2250 and 0.00225 to 2.25 m. The level 12345 becomes 12.345 m, beyond the last sounding,
        // and marks only the last row, 20.
        for (int row = 0; row < 21; ++row)
            EXPECT_EQ(Marked(*table->Grid(), row), std::find(c.rows.begin(), c.rows.end(), row) != c.rows.end()) << row;
    }
}

TEST_F(OlderTankTableTest, TheWorkbookIsReadFromTheTankTablesFolderByItsName)
{
    Page page;
    // The folder part of the name is dropped and only TK01.xlsx is kept. One table in the grid
    // shows that the copy in the Tank Tables folder was found and read.
    CMOTankTableGrid* table = Load(page, 2, R"(..\..\elsewhere\TK01.xlsx)", "tk-name");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->WorkbookName(), u"TK01.xlsx");
    EXPECT_TRUE(table->Folder().ends_with(u"/Data/Tank Tables/"));
    ASSERT_NE(table->Grid(), nullptr);
    EXPECT_EQ(table->Grid()->TableCount(), 1);
    // The grid is a Qt child of the page's window, and Qt deletes a child together with its
    // parent.
    EXPECT_EQ(table->Grid()->parentWidget(), page.window.get());
}

TEST_F(OlderTankTableTest, NoChannelReadLeavesTheGridUnmarked)
{
    Page page;
    // Channel 1009 is never set. Refresh still succeeds, but the missing reading must not pass for
    // a level of 0, which is itself a sounding in the table.
    CMOTankTableGrid* table = Load(page, 2, "TK01.xlsx", "tk-unread");
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->Refresh(&page.channels.context, false));
    for (int row = 0; row < 21; ++row)
        EXPECT_FALSE(Marked(*table->Grid(), row)) << row;
}

// ------------------------------------------------------ tool tip and time

TEST(OlderToolTipTest, TheTipShowsOnTwoLinesBesideThePrimitive)
{
    Page page;
    // The pair ^@ in textValue comes out as a line break. The second primitive has no textValue at
    // all.
    page.Load(R"(<primitive x="30" y="40"><dynamic kind="colorState" dataSource="tip" textValue="Day^@tank"/>
  <rect name="MO:TT:0001" w="20" h="20"/></primitive>
 <primitive x="0" y="0"><dynamic kind="colorState" dataSource="tip"/><rect name="MO:TT:0002" w="20" h="20"/></primitive>)",
              "tt");
    auto* tip = page.Object<CMOToolTip>(u"MO:TT:0001");
    ASSERT_NE(tip, nullptr);
    MimicRect rect;
    std::u16string text;
    ASSERT_TRUE(tip->GetToolTip(rect, text));
    EXPECT_EQ(text, u"Day\ntank");
    // The tip's box is the primitive's position moved by 4 units each way, 30 + 4 and 40 + 4, with
    // the size of 20 kept.
    EXPECT_EQ(rect.left, 34);
    EXPECT_EQ(rect.top, 44);
    EXPECT_EQ(rect.right, 54);
    EXPECT_EQ(rect.bottom, 64);
    auto* empty = page.Object<CMOToolTip>(u"MO:TT:0002");
    ASSERT_NE(empty, nullptr);
    // Without a text there is no tip, and the return value says so. The rect and text passed in
    // still hold values from the first call, so they tell nothing here.
    EXPECT_FALSE(empty->GetToolTip(rect, text));
}

TEST(OlderTimeDateTest, AnUnchangedTimeIsNotWrittenAgainUnlessForced)
{
    Page page;
    page.Load(R"(<primitive x="0" y="0"><dynamic kind="plain" dataSource="0@0"/>
  <rect name="MO:TD:0001" w="20" h="20"><script>N=N+1;</script></rect></primitive>)",
              "td");
    auto* time = page.Object<CMOTimeDate>(u"MO:TD:0001");
    ASSERT_NE(time, nullptr);
    LxElement* element = time->Primitive()->firstElement();
    // Starts the count after loading, so it covers the refreshes below alone.
    element->set("N", 0.0); // counts the runs of the element's script
    double runs = 0;
    ASSERT_TRUE(time->Refresh(&page.channels.context, false));
    ASSERT_TRUE(element->getDouble("N", &runs));
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(time->Refresh(&page.channels.context, false));
    element->getDouble("N", &runs);
    EXPECT_EQ(runs, 1);
    // The forced pass writes the text although it is the same, so the script runs again.
    ASSERT_TRUE(time->Refresh(&page.channels.context, true));
    element->getDouble("N", &runs);
    EXPECT_EQ(runs, 2);
    // Another text is written.
    element->set("VAL", "12:00:00");
    // The text was changed behind the object's back and this pass is not forced, yet it writes.
    // The comparison is therefore with what the element holds now, not with a remembered copy of
    // the last text.
    ASSERT_TRUE(time->Refresh(&page.channels.context, false));
    element->getDouble("N", &runs);
    EXPECT_EQ(runs, 3);
}

} // namespace
