/*
 * Tests a page and its objects: how primitives are matched to prototypes by name, how objects look
 * up channels and follow visibility, and how the page sizes, zooms, searches and loads.
 * CreateObjectFor asks the registry's prototypes whether they claim a primitive, and the resulting
 * object then belongs to the page, which passes refreshes and mouse events on to it and deletes it
 * at the end. The fixture supplies an empty graph in a window; most size and key settings are then
 * put in through layer names. Later tests read a page file from disk.
 */
#include "MimicServer/CMimic.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/CMimicObject.h"
#include "MimicServer/MimicKeyLayers.h"
#include "MimicServer/MimicPrototypes.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/QtApplication.h"
#include "app/station/KeyAssignment.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Cuts each character to one byte, which is enough for the ASCII names and codes used here.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// An object that tells what reached it.
class RecordingObject : public CMimicObject {
public:
    // The log is borrowed and must outlive the object, because the destructor still writes to it.
    RecordingObject(std::u16string_view code, CMimic* page, LxPrimitive* primitive, std::vector<std::string>* log)
        : CMimicObject(code, page, primitive)
        , _log(log)
    {}
    ~RecordingObject() override
    {
        // At this point the base part still exists, so the name and the closing flag can be read.
        _log->push_back(Narrow(GetName()) + " deleted closing=" + std::to_string(IsClosing()));
    }
    bool Refresh(MimicRefreshContext*, bool force) override
    {
        // The base refresh is not called, so the log shows what the page passed on and nothing is
        // drawn.
        _log->push_back(Narrow(GetName()) + (force ? " forced" : " refreshed"));
        return true;
    }
    bool OnButtonDown(int32_t x, int32_t y) override { return Record("down", x, y); }
    bool OnButtonUp(int32_t x, int32_t y) override { return Record("up", x, y); }
    bool OnPick(int32_t x, int32_t y) override { return Record("pick", x, y); }

private:
    bool Record(const char* what, int32_t x, int32_t y)
    {
        _log->push_back(Narrow(GetName()) + " " + what + " " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    std::vector<std::string>* _log;
};

class CMimicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        window = std::make_unique<QWidget>();
        page = std::make_unique<CMimic>();
        // Without a graph Graph() would dereference null, so a failure here has to stop the test.
        ASSERT_TRUE(page->CreateGraph(window.get()));
    }

    LxGraph& Graph() { return *page->Graph(); }
    LxPrimitive* Rect(const char* name, double x = 0, double y = 0, double w = 10, double h = 10)
    {
        return LxRect::create(&Graph(), name, x, y, w, h);
    }

    std::unique_ptr<QWidget> window;
    // Declared after the window so that the page, with the graph created in that window, is
    // destroyed first.
    std::unique_ptr<CMimic> page;
    std::vector<std::string> log;
};

TEST_F(CMimicTest, EveryCodeHasItsPrototypeInTableOrder)
{
    std::vector<std::u16string> codes;
    CMimic* registry = CMimic::GetInstance();
    ASSERT_TRUE(registry->IsRegistry());
    // The position of the walk is kept in the page, since GetNextObject takes no argument; a
    // second walk over the same page inside the loop would disturb this one.
    for (CMimicObject* prototype = registry->GetFirstObject(); prototype != nullptr;
         prototype = registry->GetNextObject()) {
        // A prototype stands for its code only and therefore has no primitive.
        EXPECT_TRUE(prototype->IsPrototype());
        EXPECT_EQ(prototype->Primitive(), nullptr);
        codes.push_back(prototype->GetCode());
    }
    EXPECT_EQ(codes, std::vector<std::u16string>(MimicPrototypes::kCodes.begin(), MimicPrototypes::kCodes.end()));
}

TEST_F(CMimicTest, APageWithOnePrimitivePerCodeHasEachClaimedByItsCode)
{
    // Primitives are created in table order, which lets the walk below compare object number n
    // with code number n.
    for (std::u16string_view code : MimicPrototypes::kCodes) {
        const std::string name = "MO:" + Narrow(std::u16string(code)) + ":0001";
        ASSERT_TRUE(page->CreateObjectFor(Rect(name.c_str()), nullptr, nullptr)) << name;
    }
    std::size_t index = 0;
    for (CMimicObject* object = page->GetFirstObject(); object != nullptr; object = page->GetNextObject(), ++index) {
        // Stops before the table is read past its end if the page holds more objects than there
        // are codes.
        ASSERT_LT(index, MimicPrototypes::kCodes.size());
        EXPECT_EQ(object->GetCode(), MimicPrototypes::kCodes[index]);
        EXPECT_EQ(object->GetName(), u"MO:" + std::u16string(MimicPrototypes::kCodes[index]) + u":0001");
        EXPECT_FALSE(object->IsPrototype());
        EXPECT_EQ(object->Page(), page.get());
    }
    EXPECT_EQ(index, MimicPrototypes::kCodes.size());
}

TEST_F(CMimicTest, OnlyTheCodeAndColonAtCharactersThreeToFiveMatch)
{
    struct Case {
        const char* name;
        const char16_t* code; // null: no prototype claims it
    };
    // Counting from zero, characters 3 and 4 must be the code, in the same case, and character 5 a
    // colon. "XX:BG:1" matches because the first three characters are not looked at, "MO:BGX"
    // fails on character 5, and "MO:ZI:" shows that nothing need follow the colon.
    const Case cases[] = {{"MO:BG:0003", u"BG"}, {"XX:BG:1", u"BG"}, {"MO:bg:0003", nullptr}, {"mo:bg:1", nullptr},
                          {"XBG:0003", nullptr}, {"MO:B", nullptr},  {"MO:BGX", nullptr},     {"MO:B:", nullptr},
                          {"", nullptr},         {"MO:ZI:", u"ZI"},  {"VALVE", nullptr}};
    for (const Case& c : cases) {
        // All cases share one page, so the count is compared with the one just before the call.
        const std::size_t before = page->ObjectCount();
        EXPECT_EQ(page->CreateObjectFor(Rect(c.name), nullptr, nullptr), c.code != nullptr) << c.name;
        if (c.code != nullptr) {
            ASSERT_EQ(page->ObjectCount(), before + 1);
            CMimicObject* last = nullptr;
            // New objects go to the end of the list, so the last one reached is the one just
            // created.
            for (CMimicObject* object = page->GetFirstObject(); object != nullptr; object = page->GetNextObject())
                last = object;
            EXPECT_EQ(last->GetCode(), c.code) << c.name;
        } else {
            EXPECT_EQ(page->ObjectCount(), before) << c.name;
        }
    }
    // A primitive without elements matches nothing.
    auto* empty = new LxPrimitive(&Graph());
    EXPECT_FALSE(page->CreateObjectFor(empty, nullptr, nullptr));
}

TEST_F(CMimicTest, ANamelessFirstElementTakesANumberedObjectName)
{
    LxPrimitive* valve = Rect("VALVE");
    // Constructing an object with a page enters it there, and the page deletes it; the test must
    // not.
    auto* object = new CMimicObject(u"BG", page.get(), valve);
    const std::string name = Narrow(object->GetName());
    EXPECT_TRUE(std::regex_match(name, std::regex("MO:BG:[0-9]{4,}"))) << name;
    // "VALVE" does not have the name form, so the object writes its generated name into the
    // element. The graph then finds the primitive under the new name, and primitive and object
    // stay in step.
    EXPECT_EQ(std::string(valve->firstElement()->name()), name);
    EXPECT_EQ(Graph().getPrimitiveFromName(name.c_str()), valve);
    EXPECT_EQ(page->FindObjectByName(object->GetName()), object);

    // The next one takes a later number.
    auto* second = new CMimicObject(u"BG", page.get(), Rect("PUMP"));
    // The names are compared as text, which follows the number as long as both have equally many
    // digits, as in 0001 and 0002.
    EXPECT_GT(second->GetName(), object->GetName());
}

TEST_F(CMimicTest, TheDefaultPrimitiveShowsTheClock)
{
    auto* object = new CMimicObject(u"TA", page.get(), nullptr);
    // An object without a primitive has nothing to write to, and Refresh says so with false.
    EXPECT_FALSE(object->Refresh(nullptr, false));
    ASSERT_TRUE(object->CreateDefaultPrimitive());
    LxPrimitive* group = object->Primitive();
    ASSERT_NE(group, nullptr);
    // Here the generated name sits on the group, while its two elements keep fixed names by which
    // they are looked up.
    EXPECT_TRUE(std::regex_match(std::string(group->name()), std::regex("MO:TA:[0-9]{4,}")));
    LxElement* text = group->elementNamed("text");
    LxElement* rect = group->elementNamed("rect");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(rect, nullptr);
    EXPECT_STREQ(text->string(), "MO");
    EXPECT_EQ(rect->background(), 0xFFFFFFu);
    EXPECT_EQ(rect->foreground(), 0xFF0000u);
    EXPECT_EQ(rect->fillStyle(), 2);
    EXPECT_EQ(rect->shadowThickness(), 2);
    EXPECT_EQ(text->foreground(), 0xFF0000u);

    ASSERT_TRUE(object->Refresh(nullptr, false));
    // The seconds may start with 6, which leaves room for a leap second.
    EXPECT_TRUE(std::regex_match(std::string(text->string()), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")))
        << text->string();
    // A forced refresh puts a prefix before the time, so the two kinds can be told apart in the
    // text.
    ASSERT_TRUE(object->Refresh(nullptr, true));
    EXPECT_TRUE(std::regex_match(std::string(text->string()), std::regex("FORCED_RESET: [0-9:]{8}")));

    // Without a page there is nothing to draw in.
    CMimicObject loose(u"TA", nullptr, nullptr);
    EXPECT_FALSE(loose.CreateDefaultPrimitive());
}

TEST_F(CMimicTest, FindChannelFindsEveryEntryOfSortedTablesUpToTen)
{
    CMimicObject object(u"BG", nullptr, nullptr);
    // Small tables of even and odd length, down to the empty one, cover the places where a search
    // in a sorted table can miss an end or a middle entry.
    for (uint32_t n = 0; n <= 10; ++n) {
        std::vector<std::unique_ptr<CMimicChannel>> owned;
        std::vector<CMimicChannel*> table;
        for (uint32_t i = 0; i < n; ++i) {
            // The table holds bare pointers; this vector keeps the channels alive while they are
            // searched. Numbers rise by ten, so the table is sorted as the lookup needs.
            owned.push_back(std::make_unique<CMimicChannel>(10 * (i + 1)));
            table.push_back(owned.back().get());
        }
        MimicRefreshContext context;
        context.channels = &table;
        for (uint32_t i = 0; i < n; ++i) {
            CMimicChannel* found = nullptr;
            EXPECT_EQ(object.FindChannel(&context, found, 10 * (i + 1)), 1) << n << " " << i;
            EXPECT_EQ(found, table[i]);
        }
        // These numbers fall before, between and after the entries. With n = 3 the table has 10,
        // 20 and 30, and 5, 15, 25, 35 and 45 are tried.
        for (uint32_t absent = 5; absent <= 10 * n + 15; absent += 10) {
            // Starting from a real entry shows that a miss sets the pointer to null and does not
            // leave the old one.
            CMimicChannel* found = table.empty() ? nullptr : table[0];
            EXPECT_EQ(object.FindChannel(&context, found, absent), 0) << n << " " << absent;
            EXPECT_EQ(found, nullptr);
        }
        CMimicChannel* found = nullptr;
        EXPECT_EQ(object.FindChannel(&context, found, 0), 0);
    }
    CMimicChannel* found = nullptr;
    // A null context counts as a miss.
    EXPECT_EQ(object.FindChannel(nullptr, found, 1), 0);
}

TEST_F(CMimicTest, ChannelReadsGiveZeroForAbsentChannels)
{
    CMimicObject object(u"BG", nullptr, nullptr);
    CMimicChannel channel(1009);
    _CHANUPDATERECORD value{};
    value.value = -7.9;
    channel.Update(value);
    std::vector<CMimicChannel*> table{&channel};
    MimicRefreshContext::ChannelMap values;
    MimicRefreshContext::ChannelMap idle;
    MimicRefreshContext context;
    context.channels = &table;
    context.valueChannels = &values;
    context.idleChannels = &idle;

    // The old contents are non-zero or non-empty so that a miss must be seen to overwrite them.
    int32_t integer = 5;
    double number = 5;
    std::u16string text = u"old";
    EXPECT_EQ(object.GetChannelInt(&context, 1009, integer), 1);
    // The conversion cuts toward zero: -7.9 becomes -7, where rounding down would give -8.
    EXPECT_EQ(integer, -7);
    EXPECT_EQ(object.GetChannelDouble(&context, 1009, number), 1);
    EXPECT_EQ(number, -7.9);
    EXPECT_EQ(object.GetChannelInt(&context, 1010, integer), 0);
    EXPECT_EQ(integer, 0);
    EXPECT_EQ(object.GetChannelDouble(&context, 1010, number), 0);
    EXPECT_EQ(number, 0.0);
    EXPECT_EQ(object.GetChannelText(&context, 1010, text), 0);
    EXPECT_TRUE(text.empty());

    // The object name is the key and the channel number, as text, the value. The last argument
    // adds the entry to the idle map as well. Channel 3003 is not in the table, so registering
    // does not depend on the channel being present, and a null context is ignored.
    object.RegisterChannelTexts(&context, u"MO:BG:0001", 1009, false);
    object.RegisterChannelTexts(&context, u"MO:BG:0002", 3003, true);
    object.RegisterChannelTexts(nullptr, u"MO:BG:0003", 1, true);
    EXPECT_EQ(values, (MimicRefreshContext::ChannelMap{{u"MO:BG:0001", u"1009"}, {u"MO:BG:0002", u"3003"}}));
    EXPECT_EQ(idle, (MimicRefreshContext::ChannelMap{{u"MO:BG:0002", u"3003"}}));
}

TEST_F(CMimicTest, OrderRangeVisibilityAndCentre)
{
    CMimicObject object(u"BG", nullptr, nullptr);
    struct Case {
        double first;
        double second;
        int32_t direction;
        double span;
        double low;
    };
    // Direction is 1 only for a rising range; an equal pair counts as 0. From -10 and -20 come
    // span 10 and low -20, so the span is never negative and low is the smaller end.
    const Case cases[] = {{0, 100, 1, 100, 0}, {100, 0, 0, 100, 0}, {5, 5, 0, 0, 5}, {-10, -20, 0, 10, -20}};
    for (const Case& c : cases) {
        MimicRangeRecord range{.lead1 = 3, .lead2 = 4, .first = c.first, .second = c.second};
        EXPECT_EQ(object.OrderRange(&range), &range);
        EXPECT_EQ(range.direction, c.direction);
        EXPECT_EQ(range.span, c.span);
        EXPECT_EQ(range.low, c.low);
        // The leading fields of the record are left as they were.
        EXPECT_EQ(range.lead1, 3);
    }

    struct Place {
        double x;
        double y;
        double zoom;
        int32_t visible;
    };
    // Only the area's size counts; negative places are always visible.
    const Place places[] = {{100, 50, 1, 1}, {100, 51, 1, 0},    {101, 0, 1, 0}, {60, 30, 2, 0},
                            {50, 25, 2, 1},  {-500, -500, 1, 1}, {90, 40, 1, 1}};
    // The area is 100 by 50. A place is multiplied by the zoom and may equal the size: 50,25 at
    // zoom 2 gives 100,50 and is visible, whereas 60,30 gives 120,60 and is not.
    for (const Place& p : places) {
        Graph().zoom(p.zoom);
        CMimicObject placed(u"BG", nullptr, Rect("MO:BG:0009", p.x, p.y, 400, 400));
        placed.UpdateVisibility(MimicRect{10, 10, 110, 60});
        EXPECT_EQ(placed.IsVisible(), p.visible) << p.x << "," << p.y << " zoom " << p.zoom;
    }
    // The graph is shared with the centring check below, which works in unzoomed coordinates.
    Graph().zoom(1);

    CMimicObject centred(u"BG", nullptr, Rect("MO:BG:0010", 0, 0, 40, 20));
    const double x = 100;
    const double y = 50;
    centred.CenterAt(&x, &y);
    double cx = 0;
    double cy = 0;
    centred.GetCenter(cx, cy);
    EXPECT_DOUBLE_EQ(cx, 100);
    EXPECT_DOUBLE_EQ(cy, 50);
    // The primitive is 40 wide, so centring it on 100 puts its left edge at 100 - 20 = 80.
    EXPECT_DOUBLE_EQ(centred.Primitive()->x(), 80);
}

TEST_F(CMimicTest, SimulatedValuesStayInRange)
{
    CMimicObject object(u"TA", nullptr, nullptr);
    for (int32_t period : {0, 1, 2, 20, 60}) {
        // Both start out of range, so a value that is not written fails the test. Period 0 is
        // included because it must yield a value too.
        std::array<int32_t, 2> values{-1, -1};
        object.MakeSimulatedValue(values, period, 10);
        for (int32_t value : values) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 65535);
        }
    }
}

TEST_F(CMimicTest, PassesReachTheirObjectsAndTeardownMarksThemClosing)
{
    // With no objects on the page both passes report false.
    EXPECT_FALSE(page->RefreshAll(nullptr, true));
    EXPECT_FALSE(page->ApplyColorSchemeAll());

    // The page owns these objects; the pointers here are valid until the page is reset or, for the
    // removed one, until it is deleted.
    auto* shown = new RecordingObject(u"PB", page.get(), Rect("MO:PB:0001", 0, 0), &log);
    auto* hidden = new RecordingObject(u"PB", page.get(), Rect("MO:PB:0002", 900, 900), &log);
    new RecordingObject(u"BG", page.get(), Rect("MO:BG:0003", 0, 0), &log);
    // The second object lies at 900,900, beyond the 200 by 200 area, and becomes hidden.
    page->UpdateVisibilityAll(MimicRect{0, 0, 200, 200});
    EXPECT_EQ(shown->IsVisible(), 1);
    EXPECT_EQ(hidden->IsVisible(), 0);

    // An ordinary pass leaves out hidden objects; the forced one after it reaches them too.
    EXPECT_TRUE(page->RefreshAll(nullptr, false));
    EXPECT_EQ(log, (std::vector<std::string>{"MO:PB:0001 refreshed", "MO:BG:0003 refreshed"}));
    log.clear();
    EXPECT_TRUE(page->RefreshAll(nullptr, true));
    EXPECT_EQ(log, (std::vector<std::string>{"MO:PB:0001 forced", "MO:PB:0002 forced", "MO:BG:0003 forced"}));
    log.clear();

    // Every object of the code, whatever its number.
    EXPECT_TRUE(page->DispatchMouse(true, 0, false, 3, 4, u"MO:PB:0001"));
    // No object is called MO:PB:0007. Only the code in the name selects the receivers, so both PB
    // objects get the event, the hidden one included.
    EXPECT_TRUE(page->DispatchMouse(false, 0, false, 5, 6, u"MO:PB:0007"));
    // With the third argument set the event arrives as a pick, not as button up.
    EXPECT_TRUE(page->DispatchMouse(false, 0, true, 7, 8, u"MO:BG:0003"));
    EXPECT_FALSE(page->DispatchMouse(true, 0, false, 1, 1, u"MO:pb:0001"));
    EXPECT_EQ(log,
              (std::vector<std::string>{"MO:PB:0001 down 3,4", "MO:PB:0002 down 3,4", "MO:PB:0001 up 5,6",
                                        "MO:PB:0002 up 5,6", "MO:BG:0003 pick 7,8"}));
    log.clear();

    MimicRect rect;
    std::u16string tip;
    EXPECT_FALSE(page->GetToolTipOf(u"MO:PB:0001", rect, tip));
    // Removing hands the object back to the caller, who must delete it. The second call finds it
    // no longer listed and returns false.
    EXPECT_TRUE(page->Remove(hidden));
    EXPECT_FALSE(page->Remove(hidden));
    EXPECT_EQ(page->FindObjectByName(u"MO:PB:0002"), nullptr);
    delete hidden;
    // Drops the line that the deleted object has just logged.
    log.clear();

    // The page must go while the log still exists. Members are destroyed in reverse order, so the
    // fixture would take down the log first. The page marks its objects as closing before it
    // deletes them, hence closing=1.
    page.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"MO:PB:0001 deleted closing=1", "MO:BG:0003 deleted closing=1"}));
}

TEST_F(CMimicTest, SizeClassesFromLayerZeroOrTheBounds)
{
    struct Case {
        const char* layer;
        int32_t sizeClass;
        bool fullScreen;
    };
    // A width between two known sizes takes the class of the larger: 801 falls into class 1 with
    // 1024. At 1920 the height separates 1080, class 9, from 1200, class 10. Names that give no
    // usable size end in class 13, yet "-F" is still recognised in a name without numbers.
    const Case cases[]
        = {{"1280x1024-F", 3, true}, {"1920x1200", 10, false}, {"1920x1080", 9, false}, {"0x0", 13, false},
           {"800x600", 0, false},    {"801x600", 1, false},    {"1024x768", 1, false},  {"1152x864", 2, false},
           {"1400x1050", 4, false},  {"1440x900", 5, false},   {"1600x1200", 6, false}, {"1680x1050", 7, false},
           {"1800x1000", 8, false},  {"2560x1440", 11, false}, {"-F x", 13, true},      {"wide x", 13, false}};
    for (const Case& c : cases) {
        Graph().setLayerName(0, c.layer);
        double w = -1;
        double h = -1;
        EXPECT_EQ(page->GetSizeClass(w, h), c.sizeClass) << c.layer;
        EXPECT_EQ(page->HasLayerFlagF(), c.fullScreen) << c.layer;
    }
    double w = 0;
    double h = 0;
    // Read without the process locale.
    TestSupport::ForEachTextFormLocale([&] {
        Graph().setLayerName(0, "1280.5x1024.25");
        w = h = 0;
        EXPECT_EQ(page->GetMimicSize(w, h), 1);
        EXPECT_EQ(w, 1280.5);
        EXPECT_EQ(h, 1024.25);
        // The class is worked out from whole numbers: 1280.5 is cut to 1280, which the caller also
        // gets back.
        EXPECT_EQ(page->GetSizeClass(w, h), 3);
        EXPECT_EQ(w, 1280);
    });
    // Not in that form: the caller's values stay.
    Graph().setLayerName(0, "0x-");
    w = h = 7;
    // The result 1 says that there is a graph, not that a size was read; the page without a graph
    // below returns 0.
    EXPECT_EQ(page->GetMimicSize(w, h), 1);
    EXPECT_EQ(w, 7);

    // Without a size in layer 0 the bounds count.
    Graph().setLayerName(0, nullptr);
    // The only primitive is 900 wide, so the bounds give 900, which falls between 800 and 1024 and
    // so into class 1.
    Rect("MO:BG:0001", 0, 0, 900, 300);
    EXPECT_EQ(page->GetSizeClass(w, h), 1);
    EXPECT_EQ(w, 900);

    // Without a graph the calls return a status or false and do not touch one.
    CMimic empty;
    EXPECT_EQ(empty.GetSizeClass(w, h), CMimic::kNoGraph);
    EXPECT_EQ(empty.FitZoom(800, 600, nullptr), CMimic::kNoGraph);
    EXPECT_EQ(empty.GetMimicSize(w, h), 0);
    EXPECT_FALSE(empty.CreateGraph(nullptr));
    EXPECT_EQ(empty.Status(), CMimic::kNoGraph);
}

TEST_F(CMimicTest, FitZoomSnapsToOneJustAroundIt)
{
    struct Case {
        double width; // available for a page 100 wide
        double storedZoom;
        double graphZoom;
    };
    // The available height of 1000 would allow a zoom of 10, so the width decides. 102 / 100 =
    // 1.02 and 0.98 become exactly 1, while 1.03 and 0.97 are kept as they are.
    const Case cases[] = {{102, 1.0, 1.0}, {97, 0.97, 0.97}, {103, 1.03, 1.03}, {98, 1.0, 1.0}, {50, 0.5, 0.5}};
    for (const Case& c : cases) {
        // The graph is reused, so the zoom of the previous case is taken back first.
        Graph().zoom(1.0);
        Graph().setLayerName(0, "100x100");
        EXPECT_EQ(page->FitZoom(c.width, 1000, nullptr), CMimic::kLoaded);
        EXPECT_EQ(page->GetZoom(), c.storedZoom) << c.width;
        EXPECT_EQ(Graph().zoom(), c.graphZoom) << c.width;
    }
    // The reserved height comes off the page's height.
    const double reserved = 50;
    Graph().setLayerName(0, "100x150");
    // The page height counts as 150 - 50 = 100, and 50 / 100 = 0.5. The available height is not
    // reduced here; that is left to the caller.
    EXPECT_EQ(page->FitZoom(1000, 50, &reserved), CMimic::kLoaded);
    EXPECT_EQ(page->GetZoom(), 0.5);
    Graph().setLayerName(0, "0x0");
    EXPECT_EQ(page->FitZoom(1000, 50, nullptr), CMimic::kSizeNotSet);
}

TEST_F(CMimicTest, PrimitivesByPrefixAndStrictlyInsideAPoint)
{
    Rect("PLAIN", 0, 0, 100, 100);
    LxPrimitive* focus = Rect("FOCUS:N12", 10, 10, 20, 20);
    LxPrimitive* bar = Rect("MO:BG:0001", 50, 50, 20, 20);
    EXPECT_EQ(page->FindPrimitiveByPrefix(u"MO:BG"), bar);
    EXPECT_EQ(page->FindPrimitiveByPrefix(u"MO:PB"), nullptr);
    // The plain rectangle also covers this point, but its name does not qualify.
    EXPECT_EQ(page->FindFocusPrimitiveAt(15, 15), focus);
    // On the edge: not inside.
    EXPECT_EQ(page->FindFocusPrimitiveAt(10, 15), nullptr);
    // The rectangle reaches from 10 to 30, and both ends are outside.
    EXPECT_EQ(page->FindFocusPrimitiveAt(30, 15), nullptr);
    EXPECT_EQ(page->FindPrimitiveAt(u"MO:", 60, 60), bar);
    EXPECT_EQ(page->FindPrimitiveAt(u"MO:", 70, 60), nullptr);
    EXPECT_NE(page->FindPrimitiveAt(u"", 5, 5), nullptr);

    // Window points are divided by the fitted zoom.
    Graph().setLayerName(0, "100x100");
    page->FitZoom(200, 200, nullptr);
    // The zoom is 200 / 100 = 2, so 120 becomes 60, inside the bar from 50 to 70. Point 60 becomes
    // 30 and misses it.
    EXPECT_EQ(page->FindPrimitiveAt(u"MO:", 120, 120), bar);
    EXPECT_EQ(page->FindPrimitiveAt(u"MO:", 60, 60), nullptr);

    LxPrimitive** primitives = nullptr;
    int32_t count = 0;
    EXPECT_EQ(page->GetPrimitiveArray(primitives, count), 1);
    ASSERT_EQ(count, 3);
    // The array keeps the order in which the primitives were created.
    EXPECT_EQ(primitives[1], focus);
    // The caller frees the array, and the pointer is set to null so that it cannot be used again.
    CMimic::FreePrimitiveArray(primitives);
    EXPECT_EQ(primitives, nullptr);
    CMimic empty;
    EXPECT_EQ(empty.GetPrimitiveArray(primitives, count), 0);
    EXPECT_EQ(count, 0);
}

TEST_F(CMimicTest, BlinkingFromLayerThree)
{
    // The cases run on one page, so "0" after "2" also shows that the setting is switched off
    // again. A missing layer still counts as a successful setup.
    const std::pair<const char*, bool> cases[] = {{"1", false}, {"2", true}, {"0", false}, {nullptr, false}};
    for (const auto& [layer, usesState] : cases) {
        Graph().setLayerName(3, layer);
        EXPECT_TRUE(page->SetupBlinking());
        EXPECT_EQ(page->UsesBlinkState(), usesState);
    }
}

TEST_F(CMimicTest, FocusElements)
{
    struct Case {
        const char* name;
        bool found;
        const char16_t* text;
    };
    // The name must begin with FOCUS in capitals. The text is what follows ":N", so "FOCUS:N12"
    // gives 12 and "FOCUS07" gives none. When nothing is found the caller's text stays.
    const Case cases[] = {{"FOCUS07", true, u""},
                          {"FOCUS:N12", true, u"12"},
                          {"focus:N12", false, u"untouched"},
                          {"MO:BG:0001", false, u"untouched"},
                          {"", false, u"untouched"}};
    for (const Case& c : cases) {
        std::u16string text = u"untouched";
        EXPECT_EQ(FindFocusElement(Rect(c.name), text), c.found) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    LxPrimitive* dynamic = Rect("FOCUS:N3");
    // A primitive with a dynamic is passed over although its name would fit.
    dynamic->setDynamic(std::make_unique<LxDynamic>(dynamic));
    std::u16string text;
    EXPECT_FALSE(FindFocusElement(dynamic, text));
    EXPECT_FALSE(FindFocusElement(nullptr, text));
}

TEST_F(CMimicTest, KeyAssignmentLayersFiveToTwentyNine)
{
    struct Case {
        int layer;
        const char* name;
    };
    // A layer reads "key,function,parameters". Layers 4 and 30 lie just outside the range. Skipped
    // inside it are key 0, a key that is no number or exceeds 32 bits, a missing function,
    // function 99, and numbers with spaces around them; a plus sign is accepted.
    const Case layers[] = {{4, "40,1,Action=4"},
                           {5, "12,1"},
                           {6, "13,1,"},
                           {7, "14,1,Action=7"},
                           {8, "0,1,Action=8"},
                           {9, "x,1"},
                           {10, "15"},
                           {11, "16,99,Action=1"},
                           {29, "17,1,Action=9"},
                           {30, "18,1,Action=3"},
                           {2, "Ver5"},
                           {12, "99999999999,1,Action=2"},
                           {13, " 19 , 1"},
                           {14, "20,+1,Action=6"}};
    for (const Case& c : layers)
        Graph().setLayerName(c.layer, c.name);
    KeyAssignment keys;
    // Skipped layers do not make the call fail.
    EXPECT_TRUE(RegisterKeyAssignLayers(&Graph(), keys));
    std::map<int32_t, KeyAssignment::Entry> expected;
    for (const auto& [key, parameters] : std::vector<std::pair<int32_t, std::u16string>>{
             {12, u"Action=;"}, {13, u"Action=;"}, {14, u"Action=7;"}, {17, u"Action=9;"}, {20, u"Action=6;"}})
        expected[key] = KeyAssignment::Entry{1, parameters, std::nullopt};
    // Equal sizes here, plus each expected key found below, prove that no further key was
    // registered.
    ASSERT_EQ(keys.Entries().size(), expected.size());
    for (const auto& [key, entry] : expected) {
        ASSERT_TRUE(keys.Entries().count(key)) << key;
        EXPECT_EQ(keys.Entries().at(key).functionCode, entry.functionCode);
        EXPECT_EQ(keys.Entries().at(key).parameters, entry.parameters) << key;
    }
}

TEST_F(CMimicTest, TheTankPageKeyLayerRunsItsOperatorAction)
{
    ASSERT_TRUE(page->Load(ZV_MIMICS_DIR "/Tank.lxp", window.get(), 2));
    EXPECT_EQ(page->Status(), CMimic::kLoaded);
    EXPECT_FALSE(page->FileChanged());
    // The page remembers the 2 passed to Load, so 1 is a change and 2 is not.
    EXPECT_TRUE(page->SchemeChanged(1));
    EXPECT_FALSE(page->SchemeChanged(2));
    EXPECT_TRUE(page->UsesBlinkState());

    KeyAssignment keys;
    std::vector<int32_t> actions;
    // The action is set on one KeyAssignment and the key parsed by another, so this handler has to
    // be shared between instances.
    keys.SetOperatorAction([&actions](int32_t action) { actions.push_back(action); });
    KeyAssignment pageKeys;
    ASSERT_TRUE(RegisterKeyAssignLayers(page->Graph(), pageKeys));
    // A key that the page handles comes back as 0; an unassigned one comes back unchanged for
    // further handling.
    EXPECT_EQ(pageKeys.ParseKey(112), 0);
    EXPECT_EQ(pageKeys.ParseKey(113), 113);
    EXPECT_EQ(actions, std::vector<int32_t>{32});

    // Its objects: each MO: primitive by its code.
    MimicRefreshContext context;
    int32_t claimed = 0;
    LxPrimitive** primitives = nullptr;
    int32_t count = 0;
    ASSERT_EQ(page->GetPrimitiveArray(primitives, count), 1);
    for (int32_t i = 0; i < count; ++i)
        claimed += page->CreateObjectFor(primitives[i], &context, nullptr) ? 1 : 0;
    // Only the array is freed; the primitives stay in the graph, as the searches below rely on.
    CMimic::FreePrimitiveArray(primitives);
    EXPECT_EQ(claimed, 4);
    EXPECT_NE(page->FindObjectByName(u"MO:PB:0001"), nullptr);
    EXPECT_NE(page->FindPrimitiveByPrefix(u"FOCUS"), nullptr);
}

TEST_F(CMimicTest, AFileThatCannotBeReadIsCorrupted)
{
    EXPECT_FALSE(page->Load(ZV_MIMICS_DIR "/no such page.lxp", window.get(), 0));
    EXPECT_EQ(page->Status(), CMimic::kCorrupted);
    // Even after a failed load there is a graph, so callers can go on with an empty page.
    EXPECT_NE(page->Graph(), nullptr);
    // A time of 0 stands for a file that is not there.
    EXPECT_EQ(CMimic::GetFileTime(ZV_MIMICS_DIR "/no such page.lxp"), 0);
    EXPECT_GT(CMimic::GetFileTime(ZV_MIMICS_DIR "/Tank.lxp"), 0);
}

} // namespace
