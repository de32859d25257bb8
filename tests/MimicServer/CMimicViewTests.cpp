/*
 * Takes CMimicView from page files in a temporary folder through opening, building, refresh ticks
 * and lock handling, with fakes for the frame, the channel server and the password prompt. Open
 * writes a page, opens its document and runs OnInitialUpdate. Build does the same and then
 * attaches a FakeReader, after which tests call RestartUpdates and step OnTimer themselves. The
 * lock tests put two views on one IoServerSimulator and compare what each may do. The fixtures
 * extend one another, and the RecordingShell's fields may be changed between steps to alter what
 * the view finds next.
 */
#include "MimicServer/CMimicView.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOAlarmArea.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMOXYPlot.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicObject.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/SteppedClock.h"
#include "app/desktop/IPasswordPrompt.h"
#include "connection/ChannelRecords.h"
#include "connection/IoStatus.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Cuts each UTF-16 unit down to one char, which keeps the text intact only for ASCII, as used in
// these tests.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// Plays both the document's host and the view's host, so messages from opening a page and from
// running it land in one log in the order they were given.
class RecordingShell : public IMimicDocHost, public IMimicViewHost {
public:
    std::u16string GetTextItem(int32_t id) const override
    {
        const std::string text = "item" + std::to_string(id);
        return std::u16string(text.begin(), text.end());
    }
    void ShowMessage(const std::u16string& text, bool) override { messages.push_back(Narrow(text)); }
    void ShowMessage(const std::u16string& text) override { messages.push_back(Narrow(text)); }
    // Logged among the message texts so that a test can check it comes after the text that
    // explains it.
    void PostMimicCommand() override { messages.push_back("Mimic command"); }
    bool IsShowingEasMimic() const override { return eas; }
    void GetEasMimicControl(bool& allowControl, int32_t& level) const override
    {
        allowControl = easAllowControl;
        level = easLevel;
    }
    bool IsDimmingSchemeBeyondDefault() const override { return dimmed; }
    // Dimmed: every component halved.
    uint32_t GetSchemeColor(uint32_t color) const override { return dimmed ? (color >> 1) & 0x7F7F7Fu : color; }
    std::u16string GetCabinDescriptionText(int32_t cabin) const override
    {
        const std::string text = "Cabin " + std::to_string(cabin);
        return std::u16string(text.begin(), text.end());
    }

    std::filesystem::path MimicFolder() const override { return mimicFolder; }
    // An empty folder name counts as no remote folder: the result is false and the output is left
    // empty.
    bool GetRemoteImageFolder(std::u16string& folder) const override
    {
        folder = remoteImages;
        return !remoteImages.empty();
    }
    void LoadPickDialogTemplate(const std::u16string& name, int32_t number) override
    {
        templates.push_back(Narrow(name) + "," + std::to_string(number));
    }
    MimicFitSpace GetMainWindowSpace() const override { return space; }
    int32_t GetMimicRefreshTime() const override { return refreshTime; }
    // Answers only when the entry is for the page asked about. For another page, or with no entry,
    // it returns false and leaves the caller's settings as they were.
    bool GetCurrentPageSettings(MimicPageSettings& settings) const override
    {
        if (!current || current->page != settings.page)
            return false;
        settings = *current;
        return true;
    }

    std::vector<std::string> messages;
    std::vector<std::string> templates;
    int32_t refreshTime = IMimicViewHost::kDefaultMimicRefreshTimeMs;
    // The frame's page-cycle entry as it is now; none: it tells nothing.
    std::optional<MimicPageSettings> current;
    MimicFitSpace space;
    std::filesystem::path mimicFolder;
    std::u16string remoteImages;
    bool eas = false;
    bool easAllowControl = false;
    int32_t easLevel = 100;
    // Switches the scheme query and the colour conversion together. The mask in GetSchemeColor
    // removes the bit that the shift moves from one component into the next: 0xFFFFFF shifted is
    // 0x7FFFFF, and masked 0x7F7F7F.
    bool dimmed = false;
};

class CMimicViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(dir.isValid());
    }
    // Opens the page's layers and primitives as a page file.
    CMimicView::InitialUpdate Open(const std::string& layers, const std::string& primitives)
    {
        // The file name is the same at each call, so a second Open in a test overwrites the first
        // page. The lock fixture relies on the name to open the same page for its second client.
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
        std::ofstream(path) << R"(<LooxPage format="1"><layer index="0" name="800x600"/>)" << layers << primitives
                            << "</LooxPage>\n";
        // Without this the new view would be constructed while the old one still exists, since an
        // assignment destroys the old object last. The document pointer is stale from here until
        // it is set again below.
        view.reset();
        view = std::make_unique<CMimicView>(std::make_unique<CMimicDoc>(), &shell);
        document = view->Document();
        // Opening must come before OnInitialUpdate, which builds the objects from the graph that
        // was read and reports how that went.
        EXPECT_TRUE(document->OnOpenDocument(path, view.get(), 0, shell, MimicFitSpace{800, 600}));
        return view->OnInitialUpdate();
    }
    // Walks the graph from its first primitive, which nextPrimitive returns for null, so index
    // counts from 0. The page must have more than index primitives, and the chosen one needs an
    // element.
    std::string FirstImage(int index) const
    {
        LxPrimitive* primitive = nullptr;
        for (int i = 0; i <= index; ++i)
            primitive = document->GetGraph()->nextPrimitive(primitive);
        return primitive->firstElement()->imageName();
    }
    std::string FirstName(int index) const
    {
        LxPrimitive* primitive = nullptr;
        for (int i = 0; i <= index; ++i)
            primitive = document->GetGraph()->nextPrimitive(primitive);
        return primitive->firstElement()->name();
    }

    // The folder and the shell are declared before the view and so outlive it; the view keeps a
    // pointer to the shell.
    QTemporaryDir dir;
    RecordingShell shell;
    // Owned by the view: its objects go while the view is still whole.
    CMimicDoc* document = nullptr;
    std::unique_ptr<CMimicView> view;
};

constexpr const char* kVer5 = R"(<layer index="2" name="Ver5"/>)";

// The number is read from the name of layer 2 and compared as a number, so Ver05 passes as 5. A
// page without that layer counts as version -1. A refusal gives the text first and posts the
// command after it.
TEST_F(CMimicViewTest, VersionLayerDecidesWhetherThePageIsBuilt)
{
    struct Case {
        std::string layers;
        CMimicView::InitialUpdate result;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {kVer5, CMimicView::InitialUpdate::Built, {}},
        {R"(<layer index="2" name="Ver05"/>)", CMimicView::InitialUpdate::Built, {}},
        {R"(<layer index="2" name="Ver4"/>)",
         CMimicView::InitialUpdate::WrongVersion,
         {"MimicVersion: 4\nZentavial asks for: 5", "Mimic command"}},
        {"", CMimicView::InitialUpdate::WrongVersion, {"MimicVersion: -1\nZentavial asks for: 5", "Mimic command"}},
    };
    for (const auto& c : cases) {
        shell.messages.clear();
        EXPECT_EQ(Open(c.layers, ""), c.result) << c.layers;
        EXPECT_EQ(shell.messages, c.messages) << c.layers;
    }
}

// The page has no version layer at all, which would otherwise be refused as version -1.
TEST_F(CMimicViewTest, TheEasMimicSkipsTheVersionCheck)
{
    shell.eas = true;
    EXPECT_EQ(Open("", ""), CMimicView::InitialUpdate::Built);
    EXPECT_TRUE(shell.messages.empty());
}

// The layer's name is the interval: 200 is taken as it stands, while 4 comes back as 50, so small
// values are raised.
TEST_F(CMimicViewTest, AnimationIntervalFromLayerFour)
{
    Open(std::string(kVer5) + R"(<layer index="4" name="4"/>)", "");
    EXPECT_EQ(view->AnimationInterval(), 50);
    Open(std::string(kVer5) + R"(<layer index="4" name="200"/>)", "");
    EXPECT_EQ(view->AnimationInterval(), 200);
}

// A bare code on a dynamic primitive is expanded to a full name with four digits: BG12 becomes
// MO:BG:0012, and PB without a number becomes MO:PB:0000. Case matters, so bg12 stays. BG7 stays
// too, because its primitive has no dynamic part.
TEST_F(CMimicViewTest, BareCodesGetNumberedNames)
{
    const std::string primitives = R"(
 <primitive><dynamic kind="plain"/><rect name="BG12"/></primitive>
 <primitive><dynamic kind="plain"/><rect name="bg12"/></primitive>
 <primitive><dynamic kind="plain"/><rect name="MO:BG:0012"/></primitive>
 <primitive><dynamic kind="plain"/><rect name="PB"/></primitive>
 <primitive><rect name="BG7"/></primitive>)";
    // bg12 is no code and no MO name: the page is refused after the renames.
    EXPECT_EQ(Open(kVer5, primitives), CMimicView::InitialUpdate::IncompatibleObject);
    // The first and third primitives now share one name; the renaming does not keep names unique.
    EXPECT_EQ(FirstName(0), "MO:BG:0012");
    EXPECT_EQ(FirstName(1), "bg12");
    EXPECT_EQ(FirstName(2), "MO:BG:0012");
    EXPECT_EQ(FirstName(3), "MO:PB:0000");
    EXPECT_EQ(FirstName(4), "BG7");
}

// AB12 is built like a code with a number but is not expanded, so the dynamic primitive is left
// without an object name. The user gets one message made of two text items, and the command
// follows.
TEST_F(CMimicViewTest, DynamicPrimitiveWithoutObjectNameIsIncompatible)
{
    EXPECT_EQ(Open(kVer5, R"(<primitive><dynamic kind="plain" dataSource="x"/><rect name="AB12"/></primitive>)"),
              CMimicView::InitialUpdate::IncompatibleObject);
    EXPECT_EQ(shell.messages, (std::vector<std::string>{"item10846\nitem10847", "Mimic command"}));
}

// One page feeds several tables at once, with entries that must be left out mixed in: ALTTEXT2 has
// an empty B text, and the rectangle MO:EASTX has a script but is no cabin text.
TEST_F(CMimicViewTest, ScriptElementsFillTheTables)
{
    const std::string primitives = R"(
 <primitive><text name="EASTX1"><script>object.string=VAL;
A=12;</script></text>
  <text name="ALTTEXT1"><script>object.string=VAL;
A=Close;
B=Sluiten;</script></text>
  <text name="ALTTEXT2"><script>object.string=VAL;
A=Open;
B=;</script></text></primitive>
 <primitive><pixmap name="pixmap1"><script>FRAME=FRAME+0;
A=4711;</script></pixmap></primitive>
 <primitive><rect name="MO:EASTX"><script>x;
A=3;</script></rect></primitive>)";
    ASSERT_EQ(Open(kVer5, primitives), CMimicView::InitialUpdate::Built);
    ASSERT_EQ(view->CabinElements().size(), 1u);
    EXPECT_EQ(Narrow(view->CabinElements()[0].element), "EASTX1");
    // The primitive goes by the name of its first element, hence the same text twice.
    EXPECT_EQ(Narrow(view->CabinElements()[0].primitive), "EASTX1");
    EXPECT_EQ(view->CabinElements()[0].cabin, 12u);
    ASSERT_EQ(view->AltTexts().size(), 1u);
    EXPECT_EQ(Narrow(view->AltTexts()[0].a), "Close");
    EXPECT_EQ(Narrow(view->AltTexts()[0].b), "Sluiten");
    // The two positions count differently. ALTTEXT1 is the second element of the first primitive
    // and is stored as primitive 0, element 2, so primitives count from 0 and elements from 1.
    EXPECT_EQ(view->AltTexts()[0].primitive, 0u);
    EXPECT_EQ(view->AltTexts()[0].element, 2u);
    EXPECT_TRUE(view->HasAnimation());
    ASSERT_EQ(view->PixmapChannels().size(), 1u);
    EXPECT_EQ(view->PixmapChannels()[0].primitive, 1u);
    EXPECT_EQ(view->PixmapChannels()[0].channel, 4711u);
    // The pixmap's channel is also entered among the value channels, under a key of its own and as
    // text, so that the refresh reads it.
    EXPECT_EQ(Narrow(view->ValueChannels().at(u"AM1")), "4711");
}

// The first action is the whole data source of a PA: primitive. The second is embedded in another
// object's data source and begins after #PAPUMP@. Both lose the closing semicolon, and a PA:
// primitive without a data source yields no action.
TEST_F(CMimicViewTest, PickActionsKeepTheirTextsAndApplicationNumberChannels)
{
    const std::string primitives = R"(
 <primitive><dynamic kind="plain" dataSource="PAVALVE@1$VALVE$BEGIN$TITLE=Open$ZENTAVIALAPPNR=4711$PRE_WARN=WARN,7$ZENTAVIALAPPNR=9$END$;"/><rect name="PA:OPEN"/></primitive>
 <primitive><dynamic kind="plain" dataSource="1@3@3@3003@1@-@-#PAPUMP@x$PUMP$begin$ZENTAVIALAPPNR=12$end$;"/><arc name="MO:CC:0002"/></primitive>
 <primitive><dynamic kind="plain"/><rect name="PA:EMPTY"/></primitive>)";
    ASSERT_EQ(Open(kVer5, primitives), CMimicView::InitialUpdate::Built);
    EXPECT_EQ(view->PickActionCount(), 2);
    // Each action asks for its own template with number 0. PRE_WARN adds a further request with
    // the name and number it carries, here WARN and 7, directly after the action it belongs to.
    EXPECT_EQ(shell.templates, (std::vector<std::string>{"VALVE,0", "WARN,7", "PUMP,0"}));
    EXPECT_EQ(Narrow(view->PickActions().at(u"PA:OPEN")),
              "PAVALVE@1$VALVE$BEGIN$TITLE=Open$ZENTAVIALAPPNR=4711$PRE_WARN=WARN,7$ZENTAVIALAPPNR=9$END$");
    EXPECT_EQ(Narrow(view->PickActions().at(u"MO:CC:0002")), "x$PUMP$begin$ZENTAVIALAPPNR=12$end$");
    // Read after PRE_WARN stops: the second number is never read.
    EXPECT_EQ(Narrow(view->ValueChannels().at(u"PA:0001")), "4711");
    // These keys are numbered across the page, not by object, so the second action's channel gets
    // 0002 although its primitive is MO:CC:0002 by coincidence.
    EXPECT_EQ(Narrow(view->ValueChannels().at(u"PA:0002")), "12");
    EXPECT_EQ(view->PickActions().count(u"PA:EMPTY"), 0u);
}

// Three images cover the choices: pump.png is newer on the server, valve.png is newer locally, and
// the third name has no file part to look up.
TEST_F(CMimicViewTest, ImagesComeFromTheImagesFolderAndNewerOnesFromTheServer)
{
    const std::filesystem::path root(dir.path().toStdString());
    shell.mimicFolder = root / "MIMICS";
    std::filesystem::create_directories(shell.mimicFolder / "Images");
    std::filesystem::create_directories(root / "server");
    std::ofstream(shell.mimicFolder / "Images" / "pump.png") << "old";
    std::ofstream(root / "server" / "pump.png") << "new";
    // The times are set ten seconds apart explicitly; files written one after the other could
    // carry equal times and make the comparison a matter of luck.
    std::filesystem::last_write_time(root / "server" / "pump.png",
                                     std::filesystem::last_write_time(shell.mimicFolder / "Images" / "pump.png")
                                         + std::chrono::seconds(10));
    std::ofstream(shell.mimicFolder / "Images" / "valve.png") << "local";
    std::ofstream(root / "server" / "valve.png") << "older";
    std::filesystem::last_write_time(root / "server" / "valve.png",
                                     std::filesystem::last_write_time(shell.mimicFolder / "Images" / "valve.png")
                                         - std::chrono::seconds(10));
    // The folder is handed over with a backslash at its end, whatever separator the platform uses,
    // and must still be found.
    shell.remoteImages = u"" + (root / "server").u16string() + u"\\";
    ASSERT_EQ(Open(kVer5, R"(
 <primitive><pixmap name="P1" image="C:\Pages\pump.png"/></primitive>
 <primitive><pixmap name="P2" image="valve.png"/></primitive>
 <primitive><pixmap name="P3" image="pages/.."/></primitive>)"),
              CMimicView::InitialUpdate::Built);
    // Only the file name of C:\Pages\pump.png is kept; its folder is replaced by the local images
    // folder.
    EXPECT_EQ(FirstImage(0), (shell.mimicFolder / "Images" / "pump.png").string());
    EXPECT_EQ(FirstImage(1), (shell.mimicFolder / "Images" / "valve.png").string());
    // Never a name that leaves the images folder.
    EXPECT_EQ(FirstImage(2), "pages/..");
    // Reads up to the first white space, which is enough for these one-word files.
    const auto content = [](const std::filesystem::path& path) {
        std::ifstream in(path);
        std::string text;
        in >> text;
        return text;
    };
    // The newer server file has replaced the local one on disk, while the older one was not
    // copied. The page points to the local path in both cases.
    EXPECT_EQ(content(shell.mimicFolder / "Images" / "pump.png"), "new");
    EXPECT_EQ(content(shell.mimicFolder / "Images" / "valve.png"), "local");
}

TEST_F(CMimicViewTest, APageOfTwoMillionElementsInOnePrimitiveIsCutAtTheCapAndDrawn)
{
    std::string rects;
    // Each <rect/> is 7 characters, so the text comes to 14 million characters and is reserved
    // once instead of being regrown.
    rects.reserve(2000000 * 7);
    for (int i = 0; i < 2000000; ++i)
        rects += "<rect/>";
    // Under the file cap: read up to the element cap, told, and drawn.
    EXPECT_EQ(Open(kVer5, "<primitive>" + rects + "</primitive>"), CMimicView::InitialUpdate::Built);
    const LxPrimitive* primitive = document->GetGraph()->firstPrimitive();
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->elementCount(), static_cast<int>(LxGraph::kMaxElementsPerPrimitive));
    ASSERT_FALSE(shell.messages.empty());
    // A match at position 0 means that the message starts with this text; what follows it is left
    // open.
    EXPECT_EQ(shell.messages[0].rfind(" file found corrupted :", 0), 0u);
    view->resize(200, 150);
    // Grabbing renders the widget into a pixmap without showing a window, so the page really goes
    // through its painting code.
    EXPECT_FALSE(view->grab().isNull());
}

// The other side of the limit: exactly kMaxPrimitives primitives are all kept and no message
// appears. The x positions repeat after 800 so that they stay within the page's width.
TEST_F(CMimicViewTest, APageAtThePrimitiveCapOpensAndDraws)
{
    std::string primitives;
    for (std::size_t i = 0; i < LxGraph::kMaxPrimitives; ++i)
        primitives += "<primitive x=\"" + std::to_string(i % 800) + "\"><rect name=\"R\" w=\"2\" h=\"2\"/>"
            + "<text name=\"EASTX\" string=\"x\"/></primitive>";
    EXPECT_EQ(Open(kVer5, primitives), CMimicView::InitialUpdate::Built);
    EXPECT_EQ(document->GetGraph()->primitiveCount(), static_cast<int>(LxGraph::kMaxPrimitives));
    EXPECT_TRUE(shell.messages.empty());
    view->resize(200, 150);
    EXPECT_FALSE(view->grab().isNull());
}

// Image names that leave the page's folder are read from its Images folder,
// for every pixmap of a primitive, not only the first.
TEST_F(CMimicViewTest, EveryImageOfAPrimitiveStaysInsideTheImagesFolders)
{
    // The page file lies in root, while the shell's mimic folder is root/MIMICS, so the two
    // possible images folders can be told apart below.
    const std::filesystem::path root(dir.path().toStdString());
    shell.mimicFolder = root / "MIMICS";
    std::filesystem::create_directories(shell.mimicFolder / "Images");
    ASSERT_EQ(Open(kVer5,
                   R"(<primitive><pixmap name="P1" image="/etc/pump.png"/>)"
                   R"(<pixmap name="P2" image="..\..\valve.png"/></primitive>)"),
              CMimicView::InitialUpdate::Built);
    const LxPrimitive* primitive = document->GetGraph()->firstPrimitive();
    EXPECT_EQ(std::string(primitive->elementNamed("P1")->imageName()),
              (shell.mimicFolder / "Images" / "pump.png").string());
    // This pixmap keeps a relative name, which imagePath resolves against the folder of the page
    // file. The first pixmap was given a full path in the shell's mimic folder instead.
    EXPECT_EQ(std::string(primitive->elementNamed("P2")->imageName()), "Images/valve.png");
    EXPECT_EQ(primitive->elementNamed("P2")->imagePath(), (root / "Images" / "valve.png").string());
}

// A tooltip object as the page's tooltip kind answers.
class TipObject : public CMimicObject {
public:
    TipObject(CMimic* page, LxPrimitive* primitive)
        : CMimicObject(u"TT", page, primitive)
    {}
    bool GetToolTip(MimicRect& rect, std::u16string& text) override
    {
        // These are edges, not sizes: left 10, top 20, right 60 and bottom 40. The test below
        // therefore expects a QRect 50 wide and 20 high.
        rect = MimicRect{10, 20, 60, 40};
        text = u"Day tank";
        return true;
    }
};

TEST_F(CMimicViewTest, TooltipsShowOverTheirRectangles)
{
    // Open cannot be used here, because the object has to be attached after the document is read
    // and before OnInitialUpdate collects the tooltips.
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "tips.lxp";
    std::ofstream(path) << R"(<LooxPage format="1"><layer index="0" name="800x600"/>)" << kVer5
                        << R"(<primitive x="10" y="20"><dynamic kind="plain" dataSource="tip"/>)"
                        << R"(<rect name="MO:TT:0001" w="50" h="20"/></primitive></LooxPage>)";
    view = std::make_unique<CMimicView>(std::make_unique<CMimicDoc>(), &shell);
    document = view->Document();
    ASSERT_TRUE(document->OnOpenDocument(path, view.get(), 0, shell, MimicFitSpace{800, 600}));
    // Not deleted by the test and not kept in a variable: the object is tied to the page and the
    // primitive passed to its constructor, and the view finds it there.
    new TipObject(&document->Mimic(), document->GetGraph()->nextPrimitive(nullptr));
    ASSERT_EQ(view->OnInitialUpdate(), CMimicView::InitialUpdate::Built);
    ASSERT_EQ(view->ToolTips().size(), 1u);
    EXPECT_EQ(view->ToolTips()[0].rect, QRect(10, 20, 50, 20));
    EXPECT_EQ(Narrow(view->ToolTips()[0].text), "Day tank");

    view->resize(200, 100);
    view->show();
    QHelpEvent inside(QEvent::ToolTip, QPoint(30, 30), view->mapToGlobal(QPoint(30, 30)));
    // Delivered directly, so the test waits for no hover delay and the tooltip text can be checked
    // right after the call.
    QApplication::sendEvent(view.get(), &inside);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Day tank"));
    // The tooltip belongs to the whole application and would otherwise still be there for the next
    // test.
    QToolTip::hideText();
    view->hide();
}

// An object that keeps the flash phases it was handed.
class FlashRecorder : public CMimicObject {
public:
    FlashRecorder(CMimic* page, LxPrimitive* primitive)
        : CMimicObject(u"TT", page, primitive)
    {}
    // Only records the phase and does not call the base class, so the vectors show exactly which
    // ticks arrived.
    void SetFlashState(int32_t state) override { flashStates.push_back(state); }
    void Blink(int32_t phase) override { blinkPhases.push_back(phase); }

    std::vector<int32_t> flashStates;
    std::vector<int32_t> blinkPhases;
};

// An alarm area that notes the acknowledge button instead of asking the
// server.
class AcknowledgingArea : public CMOAlarmArea {
public:
    AcknowledgingArea(CMimic* page, LxPrimitive* primitive)
        : CMOAlarmArea(page, primitive, nullptr)
    {}
    void SetFlashState(int32_t state) override { flashStates.push_back(state); }
    // Returning true tells the caller that this area acknowledged something, and that result
    // becomes the view's own answer in the test of the acknowledge button.
    bool AcknowledgeShownRows() override
    {
        acknowledged = true;
        return true;
    }

    std::vector<int32_t> flashStates;
    bool acknowledged = false;
};

// Sets up three objects on one page: a recorder, an alarm area that stays visible, and a second
// alarm area that is made invisible. As in the tooltip test, they are attached between opening and
// building.
class CMimicViewFrameCallsTest : public CMimicViewTest {
protected:
    void SetUp() override
    {
        CMimicViewTest::SetUp();
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "calls.lxp";
        std::ofstream(path) << R"(<LooxPage format="1"><layer index="0" name="800x600"/>)" << kVer5
                            << R"(<primitive x="10" y="20"><dynamic kind="plain" dataSource="tip"/>)"
                            << R"(<rect name="MO:TT:0001" w="50" h="20"/></primitive>)"
                            << R"(<primitive x="10" y="60"><dynamic kind="plain" dataSource="tip"/>)"
                            << R"(<rect name="MO:TT:0002" w="300" h="200"/></primitive>)"
                            << R"(<primitive x="400" y="60"><dynamic kind="plain" dataSource="tip"/>)"
                            << R"(<rect name="MO:TT:0003" w="300" h="200"/></primitive></LooxPage>)";
        view = std::make_unique<CMimicView>(std::make_unique<CMimicDoc>(), &shell);
        document = view->Document();
        ASSERT_TRUE(document->OnOpenDocument(path, view.get(), 0, shell, MimicFitSpace{800, 600}));
        LxPrimitive* primitive = document->GetGraph()->nextPrimitive(nullptr);
        // The objects are bound to the primitives in page order, so the order in the file decides
        // which one lies at x 400.
        recorder = new FlashRecorder(&document->Mimic(), primitive);
        primitive = document->GetGraph()->nextPrimitive(primitive);
        area = new AcknowledgingArea(&document->Mimic(), primitive);
        hidden = new AcknowledgingArea(&document->Mimic(), document->GetGraph()->nextPrimitive(primitive));
        ASSERT_EQ(view->OnInitialUpdate(), CMimicView::InitialUpdate::Built);
        // Out of the view's area: not visible.
        hidden->UpdateVisibility(MimicRect{0, 0, 0, 0});
        // The tests rely on this starting point; if the third object were visible, their checks
        // that it is left out would mean nothing.
        ASSERT_EQ(hidden->IsVisible(), 0);
    }

    // Plain pointers for looking at the objects; the fixture does not delete them.
    FlashRecorder* recorder = nullptr;
    AcknowledgingArea* area = nullptr;
    AcknowledgingArea* hidden = nullptr;
};

TEST_F(CMimicViewFrameCallsTest, TheFlashTickReachesTheVisibleObjectsOfAnUpdatingView)
{
    // A stopped view drops the tick rather than saving it: after the restart the recorder holds
    // just the phases 1 and 0 sent from then on.
    view->StopUpdates(true);
    view->Blink(1);
    EXPECT_TRUE(recorder->flashStates.empty());
    view->RestartUpdates();
    view->Blink(1);
    view->Blink(0);
    EXPECT_EQ(recorder->flashStates, (std::vector<int32_t>{1, 0}));
    // One tick hands the same phase to an object twice, through SetFlashState and through Blink.
    EXPECT_EQ(recorder->blinkPhases, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(area->flashStates, (std::vector<int32_t>{1, 0}));
    EXPECT_TRUE(hidden->flashStates.empty());
}

TEST_F(CMimicViewFrameCallsTest, TheAcknowledgeButtonAcknowledgesTheVisibleAlarmAreas)
{
    EXPECT_TRUE(view->AcknowledgeAlarmAreas());
    EXPECT_TRUE(area->acknowledged);
    EXPECT_FALSE(hidden->acknowledged);
}

// In page coordinates the second object runs from x 10 to 310 and the third starts at 400. With
// 300 pixels left, the second is merely cut off and stays visible, while the third lies wholly
// outside.
TEST_F(CMimicViewFrameCallsTest, ABarSwitchHidesTheObjectsOutsideTheSpaceLeftAndForcesAPass)
{
    shell.space = MimicFitSpace{300, 600};
    view->UpdateVisibility();
    EXPECT_TRUE(view->IsForceRefreshPending());
    EXPECT_EQ(recorder->IsVisible(), 1);
    EXPECT_EQ(area->IsVisible(), 1);
    EXPECT_EQ(hidden->IsVisible(), 0);
    // Nothing is reopened or rebuilt: with the full width back, the same object becomes visible
    // again.
    shell.space.clientWidth = 800;
    view->UpdateVisibility();
    EXPECT_EQ(hidden->IsVisible(), 1);
}

// Four pixels come off both sizes, so the right edge is 100 + 1000 - 4 = 1096 and the lowest
// bottom edge is 50 + 800 - 4 = 846. All bars together take 40 + 24 + 48 = 112 and leave 734. A
// page without -F leaves room for them whatever the flags say.
TEST_F(CMimicViewTest, TheAvailableAreaLeavesTheBarsAsTheFullScreenFlagsSay)
{
    struct Case {
        const char* layer;
        bool bars;
        // The bottom flag stands for the bottom bar and the alarm line together: 846 - 64 = 782.
        // The top flag alone gives 846 - 48 = 798. Neither counts unless bars is set.
        bool bottom;
        bool top;
        int32_t bottomEdge;
    };
    // Window 100,50 to 1100,850; bottom bar 40, alarm line 24, top bar 48.
    const Case cases[] = {
        {"800x600", false, false, false, 734}, {"800x600", true, true, true, 734},
        {"800x600-F", false, true, true, 846}, {"800x600-F", true, false, false, 846},
        {"800x600-F", true, true, false, 782}, {"800x600-F", true, false, true, 798},
        {"800x600-F", true, true, true, 734},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + std::to_string(c.bars) + std::to_string(c.bottom)
                     + std::to_string(c.top));
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "area.lxp";
        std::ofstream(path) << R"(<LooxPage format="1"><layer index="0" name=")" << c.layer << R"("/>)" << kVer5
                            << R"(<primitive x="10" y="20"><rect name="R" w="50" h="20"/></primitive></LooxPage>)";
        RecordingShell host;
        host.space = MimicFitSpace{1000, 800, 40, 24, 48, c.bars, c.bottom, c.top, 100, 50};
        CMimicDoc page;
        // This view is given a plain pointer and does not own the document, which is declared
        // first so that it outlives the view.
        CMimicView pageView(&page, &host);
        ASSERT_TRUE(page.OnOpenDocument(path, &pageView, 0, host, MimicFitSpace{800, 600}));
        const MimicRect area = pageView.GetAvailableArea(false);
        EXPECT_EQ(area.left, 100);
        EXPECT_EQ(area.top, 50);
        EXPECT_EQ(area.right, 1096);
        EXPECT_EQ(area.bottom, c.bottomEdge);
        // The scale is the space left divided by the page's design size, separately for each
        // direction. With all bars it is 996 / 800 = 1.245 across and 684 / 600 = 1.14 down.
        EXPECT_DOUBLE_EQ(pageView.ScaleX(), 996.0 / 800);
        EXPECT_DOUBLE_EQ(pageView.ScaleY(), (c.bottomEdge - 50) / 600.0);
    }
}

// The buttons vary one condition at a time around the rule for getting lines. PB12 shows that an
// expanded name is handled like a full one, and MO:PB:0013 shows that line width 0 is accepted.
TEST_F(CMimicViewTest, PushButtonsGetHiddenShadowLinesJustAboveThem)
{
    const std::string primitives = R"(
 <primitive x="10" y="10"><rect name="BACK" w="10" h="10"/></primitive>
 <primitive x="50" y="60"><dynamic kind="plain"/><rect name="MO:PB:0007" w="90" h="30" shadow="2" lineWidth="1" fg="#FFFFFF"/></primitive>
 <primitive x="10" y="10"><rect name="MIDDLE" w="10" h="10"/></primitive>
 <primitive x="150" y="60"><dynamic kind="plain"/><rect name="MO:PB:0008" w="90" h="30" shadow="1"/></primitive>
 <primitive x="0" y="0"><dynamic kind="plain"/><rect name="MO:PB:0009" w="90" h="30" shadow="2"/></primitive>
 <primitive x="250" y="60"><dynamic kind="plain"/><rect name="PB12" w="90" h="30" shadow="3" lineWidth="6"/></primitive>
 <primitive x="350" y="60"><dynamic kind="plain"/><rect name="MO:PB:0013" w="90" h="30" shadow="9" lineWidth="0"/></primitive>
 <primitive x="10" y="10"><rect name="TOP" w="10" h="10"/></primitive>)";
    ASSERT_EQ(Open(kVer5, primitives), CMimicView::InitialUpdate::Built);
    // Thickness 1, the page's corner and line width 6 get none.
    std::vector<std::string> order;
    LxGraph* graph = document->GetGraph();
    // The walk gives the stacking order from the back, so a group directly after its button lies
    // over it but still under whatever the page puts above that button.
    for (LxPrimitive* p = graph->nextPrimitive(nullptr); p != nullptr; p = graph->nextPrimitive(p))
        order.push_back(p->name());
    EXPECT_EQ(order,
              (std::vector<std::string>{"BACK", "MO:PB:0007", "LINES:0007", "MIDDLE", "MO:PB:0008", "MO:PB:0009",
                                        "MO:PB:0012", "MO:PB:0013", "LINES:0013", "TOP"}));
    // The group takes over the number of its button, which is how it can be found from the
    // button's name.
    LxPrimitive* group = graph->getPrimitiveFromName("LINES:0007");
    ASSERT_NE(group, nullptr);
    std::vector<std::string> lines;
    for (LxElement* e = group->firstElement(); e != nullptr; e = group->nextElement(e)) {
        lines.push_back(e->name());
        // The lines exist from the start but are not shown; their width is the button's shadow
        // thickness, 2.
        EXPECT_EQ(e->show(), 0);
        EXPECT_EQ(e->lineWidth(), 2);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"LINE1", "LINE2", "LINE3", "LINE4"}));
    // Light above and left, dark below and right; thickness at most 5.
    EXPECT_EQ(group->firstElement()->foreground(), 0xE1E1E1u);
    EXPECT_EQ(group->elementNamed("LINE2")->foreground(), 0x646464u);
    EXPECT_EQ(graph->getPrimitiveFromName("LINES:0013")->firstElement()->lineWidth(), 5);
}

// Real page files instead of text written by the test. They must build without a message and with
// at least one object, and only FullScreen.lxp may carry the full-screen flag. ZV_MIMICS_DIR comes
// from the build.
TEST_F(CMimicViewTest, DemoOlderPagesBuildTheirObjects)
{
    for (const char* page : {"Tank.lxp", "Locked.lxp", "FullScreen.lxp"}) {
        shell.messages.clear();
        view.reset();
        view = std::make_unique<CMimicView>(std::make_unique<CMimicDoc>(), &shell);
        document = view->Document();
        ASSERT_TRUE(document->OnOpenDocument(std::filesystem::path(ZV_MIMICS_DIR) / page, view.get(), 0, shell,
                                             MimicFitSpace{800, 600}))
            << page;
        EXPECT_EQ(view->OnInitialUpdate(), CMimicView::InitialUpdate::Built) << page;
        EXPECT_TRUE(shell.messages.empty()) << page;
        EXPECT_GT(document->Mimic().ObjectCount(), 0u) << page;
        EXPECT_EQ(document->Mimic().HasLayerFlagF(), std::string(page) == "FullScreen.lxp") << page;
    }
}

} // namespace

namespace {

// Answers every batch (unless told not to) and tells what was asked.
class FakeReader : public IMimicChannelReader {
public:
    // How the server answers a kind of read: every record, one short, or not at all.
    enum class Answer { Whole, Short, Failed };

    // Records are packed without gaps: asked for 1 to 5 with 3 unknown, it fills four records for
    // 1, 2, 4 and 5 and reports four. The reader of the answer must match by the channel in the
    // record, not by position. The batch size is logged even when the read is then refused.
    BlockRead ReadValues(int32_t count, const int32_t* channels, _CHANUPDATERECORD* records) override
    {
        valueBatches.push_back(count);
        if (values != Answer::Whole)
            return Refuse(values, count);
        // The records of the channels it knows, in order.
        int32_t came = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (unknown.contains(channels[i]))
                continue;
            // The value repeats the channel number, so a record that ends up with the wrong
            // channel shows at once.
            records[came].value = channels[i];
            records[came].status = alarmChannel == channels[i] ? 0x0001 : 0;
            // A configuration change is announced inside each value record, which means that the
            // view learns of it from an ordinary value read.
            records[came].reserved2 = configurationChanged ? 1 : 0;
            ++came;
        }
        return BlockRead::Answered(count, came);
    }
    BlockRead ReadConfiguration(int32_t count, const int32_t*, _CHANTEXTRECORD* records) override
    {
        configurationBatches.push_back(count);
        if (configurations != Answer::Whole)
            return Refuse(configurations, count);
        // A first-limit hit then means state 1.
        for (int32_t i = 0; i < count; ++i) {
            records[i].limitType = 1;
            records[i].rangeHigh = 100;
            // At most 40 characters are copied and no terminator is added, so a longer description
            // is cut.
            std::copy_n(description.begin(), std::min<std::size_t>(description.size(), 40), records[i].description);
        }
        return BlockRead::Answered(count, count);
    }
    BlockRead ReadModuleData(int32_t count, const int32_t*, int32_t* zones) override
    {
        moduleBatches.push_back(count);
        if (modules != Answer::Whole)
            return Refuse(modules, count);
        for (int32_t i = 0; i < count; ++i)
            zones[i] = 7;
        return BlockRead::Answered(count, count);
    }
    // A short answer claims one record fewer than was asked and fills none. For a single channel
    // that is 0 of 1, which is how a server answers for a channel it does not know.
    static BlockRead Refuse(Answer answer, int32_t count)
    {
        return answer == Answer::Short ? BlockRead::Answered(count, count - 1) : BlockRead::Refused(count);
    }
    int32_t GetUseAltLanguage() const override { return altLanguage; }

    std::vector<int32_t> valueBatches;
    std::vector<int32_t> configurationBatches;
    std::vector<int32_t> moduleBatches;
    int32_t altLanguage = 0;
    // No test uses a channel -1, so with this value no channel is in alarm.
    int32_t alarmChannel = -1;
    std::u16string description;
    bool configurationChanged = false;
    std::set<int32_t> unknown;
    Answer values = Answer::Whole;
    Answer configurations = Answer::Whole;
    Answer modules = Answer::Whole;
};

// Page numbers 1 to 640 are their own timer ids. Page 0 gets 641 and page -1 gets 642; other
// numbers, such as 641 or -5, share 643.
TEST(CMimicViewTimer, TimerIdsByPage)
{
    const std::pair<int32_t, int32_t> cases[]
        = {{1, 1}, {17, 17}, {640, 640}, {0, 641}, {-1, 642}, {641, 643}, {-5, 643}};
    for (const auto& [page, id] : cases)
        EXPECT_EQ(CMimicView::TimerIdFor(page), id) << page;
}

class CMimicViewCycleTest : public CMimicViewTest {
protected:
    // The reader is attached after the page is built, so building takes place without any channel
    // reads. A failed ASSERT here leaves only this helper, not the test that called it.
    void Build(const std::string& primitives)
    {
        ASSERT_EQ(Open(kVer5, primitives), CMimicView::InitialUpdate::Built);
        view->SetChannelReader(&reader);
    }
    LxElement* Element(int primitiveIndex, const char* name) const
    {
        LxPrimitive* primitive = nullptr;
        for (int i = 0; i <= primitiveIndex; ++i)
            primitive = document->GetGraph()->nextPrimitive(primitive);
        return primitive->elementNamed(name);
    }
    FakeReader reader;
};

// A small page with one text in two languages. It brings no channels of its own, so the tests that
// use it know exactly which channels are read.
constexpr const char* kTextPage = R"(<primitive><text name="ALTTEXT1" string="Close"><script>object.string=VAL;
A=Close;
B=Sluiten;</script></text></primitive>)";

TEST_F(CMimicViewCycleTest, ValuesAreReadInBatchesOf576)
{
    Build(kTextPage);
    // Each channel needs its own key. The letter carries the remainder by 26 and the number of x
    // characters the quotient: channel 1 gives Kbx and channel 27 gives Kbxx.
    for (int32_t channel = 1; channel <= 577; ++channel)
        view->SetKeyChannel(u"K" + std::u16string(1, u'a' + channel % 26) + std::u16string(channel / 26 + 1, u'x'),
                            channel);
    view->RestartUpdates();
    EXPECT_EQ(view->AllChannels().size(), 577u);
    // Cleared after the restart so that only the batches of the tick are counted: 577 channels
    // split into a full batch of 576 and one of 1.
    reader.valueBatches.clear();
    view->OnTimer();
    EXPECT_EQ(reader.valueBatches, (std::vector<int32_t>{576, 1}));
}

TEST_F(CMimicViewCycleTest, ConfigurationChangeRereadsConfigurationAndModuleData)
{
    Build(kTextPage);
    view->SetKeyChannel(u"K1", 1009);
    view->RestartUpdates();
    reader.configurationBatches.clear();
    view->OnTimer();
    // Nothing asks for configuration each tick on this page.
    EXPECT_TRUE(reader.configurationBatches.empty());
    reader.configurationChanged = true;
    // The changed flag comes with this tick's values, and the configuration is read again within
    // the same tick, for the one channel on the page.
    view->OnTimer();
    EXPECT_EQ(reader.configurationBatches, (std::vector<int32_t>{1}));
}

// The channel, 1012, is the second field of the data source. The text is replaced twice with no
// restart in between, so the view has to fetch the description at each tick.
TEST_F(CMimicViewCycleTest, ADynamicTextFollowsItsChannelsDescriptionWhileShown)
{
    Build(
        R"(<primitive><dynamic kind="colorState" dataSource="1@1012@0@0@1"/><text name="MO:DT:0001" string="-"/></primitive>)");
    LxElement* text = Element(0, "MO:DT:0001");
    reader.description = u"Fuel flow";
    view->RestartUpdates();
    view->OnTimer();
    EXPECT_STREQ(text->string(), "Fuel flow");
    // Changed on the server, or from the pick dialog, while the page shows.
    reader.description = u"Fuel return";
    view->OnTimer();
    EXPECT_STREQ(text->string(), "Fuel return");
}

// Both texts come from the element's script, A for the normal and B for the alternative language.
// The language is asked for at the tick, so no restart is needed.
TEST_F(CMimicViewCycleTest, AlternativeLanguageSwitchesBothWays)
{
    Build(kTextPage);
    LxElement* text = Element(0, "ALTTEXT1");
    reader.altLanguage = 1;
    view->OnTimer();
    EXPECT_STREQ(text->string(), "Sluiten");
    reader.altLanguage = 0;
    view->OnTimer();
    EXPECT_STREQ(text->string(), "Close");
}

// The alarm is shown by rewriting the pixmap's script: the step in FRAME=FRAME+0 becomes 1 while
// the channel is in alarm and goes back to 0 afterwards. The test therefore looks at the script
// text, not at a picture.
TEST_F(CMimicViewCycleTest, PixmapScriptFollowsItsChannelsAlarm)
{
    Build(R"(<primitive><pixmap name="pixmap1"><script>FRAME=FRAME+0;
A=4711;</script></pixmap></primitive>)");
    view->RestartUpdates();
    LxElement* pixmap = Element(0, "pixmap1");
    reader.alarmChannel = 4711;
    view->OnTimer();
    EXPECT_NE(std::string(pixmap->scriptText()).find("FRAME+1;"), std::string::npos);
    reader.alarmChannel = -1;
    view->OnTimer();
    EXPECT_NE(std::string(pixmap->scriptText()).find("FRAME+0;"), std::string::npos);
}

// A server skips the channels it does not know in its answer: the page's
// other channels get their own values, the unknown one none, and the next
// tick asks for the rest in one call.
TEST_F(CMimicViewCycleTest, AChannelTheServerDoesNotKnowLeavesTheOthersTheirValues)
{
    // First, middle and last channel are tried in turn. If answers were matched by position, a
    // missing channel 3 would receive the value of channel 4.
    for (const int32_t missing : {1, 3, 5}) {
        SCOPED_TRACE(missing);
        // The old view goes first because it holds a pointer to the reader that is reset next.
        view.reset();
        reader = FakeReader{};
        Build(kTextPage);
        for (int32_t channel = 1; channel <= 5; ++channel)
            view->SetKeyChannel(u"K" + std::u16string(1, static_cast<char16_t>(u'a' + channel)), channel);
        reader.unknown = {missing};
        view->RestartUpdates();
        view->OnTimer();
        for (int32_t channel = 1; channel <= 5; ++channel) {
            SCOPED_TRACE(channel);
            const CMimicChannel* c = view->FindChannel(static_cast<uint32_t>(channel));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->HasValue(), channel != missing);
            EXPECT_EQ(c->ValueRecord().value, channel != missing ? channel : 0);
        }
        reader.valueBatches.clear();
        view->OnTimer();
        // One batch of four: the unknown channel is no longer asked for and does not split the
        // rest into single reads.
        EXPECT_EQ(reader.valueBatches, std::vector<int32_t>{4});
    }
}

// A restart whose reads the server refuses or answers short leaves the
// page's channels without records; a refused one is read again at every
// tick until it comes, one answered short alone is a channel the server does
// not know and is asked again when the updates restart (as a configuration
// change restarts them); only then does the pixmap show its channel's alarm.
TEST_F(CMimicViewCycleTest, RecordsARestartDidNotGetAreReadAgainUntilTheyCome)
{
    using Answer = FakeReader::Answer;
    struct Case {
        const char* name;
        Answer values;
        Answer configurations;
    };
    const Case cases[] = {{"values failed", Answer::Failed, Answer::Whole},
                          {"values short", Answer::Short, Answer::Whole},
                          {"configuration failed", Answer::Whole, Answer::Failed},
                          {"configuration short", Answer::Whole, Answer::Short},
                          {"both whole", Answer::Whole, Answer::Whole}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.reset();
        reader = FakeReader{};
        Build(R"(<primitive><pixmap name="pixmap1"><script>FRAME=FRAME+0;
A=4711;</script></pixmap></primitive>)");
        LxElement* pixmap = Element(0, "pixmap1");
        reader.alarmChannel = 4711;
        // The answers are set before the restart, since the restart already reads.
        reader.values = c.values;
        reader.configurations = c.configurations;
        view->RestartUpdates();
        view->OnTimer();
        const CMimicChannel* channel = view->FindChannel(4711);
        ASSERT_NE(channel, nullptr);
        const bool whole = c.values == Answer::Whole && c.configurations == Answer::Whole;
        // A channel whose configuration was answered short is not asked for its value either.
        const bool valueCame = c.values == Answer::Whole && c.configurations != Answer::Short;
        // Value and configuration arrive independently. With the configuration refused, the value
        // 4711 is there, but no alarm is shown because its state cannot be worked out without the
        // configuration.
        EXPECT_EQ(channel->HasValue(), valueCame);
        EXPECT_EQ(channel->HasConfiguration(), c.configurations == Answer::Whole);
        // No alarm is shown from records that did not come.
        EXPECT_EQ(std::string(pixmap->scriptText()).find("FRAME+1;") != std::string::npos, whole);
        EXPECT_EQ(channel->ValueRecord().value, valueCame ? 4711 : 0);

        reader.values = Answer::Whole;
        reader.configurations = Answer::Whole;
        // A short answer is not repeated by ticks: the next tick sends no value read even though
        // the server would now answer. Only the restart asks for the channel again.
        if (c.values == Answer::Short || c.configurations == Answer::Short) {
            reader.valueBatches.clear();
            view->OnTimer();
            EXPECT_FALSE(channel->HasValue() && channel->HasConfiguration());
            EXPECT_TRUE(reader.valueBatches.empty());
            view->RestartUpdates();
            // The channel is looked up again instead of carrying the earlier pointer across the
            // restart.
            channel = view->FindChannel(4711);
            ASSERT_NE(channel, nullptr);
        }
        reader.configurationBatches.clear();
        // Two ticks leave room for the missing records to come and for the pixmap to be updated
        // from them.
        view->OnTimer();
        view->OnTimer();
        EXPECT_TRUE(channel->HasValue());
        EXPECT_TRUE(channel->HasConfiguration());
        EXPECT_NE(std::string(pixmap->scriptText()).find("FRAME+1;"), std::string::npos);
        // Once it has come nothing asks for it again.
        const std::size_t asked = reader.configurationBatches.size();
        view->OnTimer();
        EXPECT_EQ(reader.configurationBatches.size(), asked);
    }
}

} // namespace

namespace {

// An XY plot of channels 600 and 601 sampled every second, its trail 100
// points long.
constexpr const char* kXYPlotPage = R"(<primitive x="100" y="50">
  <dynamic kind="plain" dataSource="600@0@100@601@0@100@1@100@0@602@1@0@0@603@255@65280@1@0@0@0@@@@@1@1"/>
  <rect name="MO:XY:0001" w="100" h="100"/>
 </primitive>)";

// The objects' periods count on the steady clock: when a time
// synchronisation steps the PC's clock back or forward, the XY plot goes on
// taking a sample a second.
TEST_F(CMimicViewCycleTest, TheXYTrailGoesOnWhenThePcClockIsStepped)
{
    for (const TestSupport::WallClockStep& c : TestSupport::kWallClockSteps) {
        SCOPED_TRACE(c.name);
        // Declared before the page is built, so that the plot's period is counted on this clock
        // from the start.
        TestSupport::SteppedClock clock;
        Build(kXYPlotPage);
        view->RestartUpdates();
        auto* plot = dynamic_cast<CMOXYPlot*>(document->Mimic().FindObjectByName(u"MO:XY:0001"));
        ASSERT_NE(plot, nullptr);
        for (int second = 0; second < 3; ++second) {
            clock.Advance(std::chrono::seconds(1));
            view->OnTimer();
        }
        // The count is taken before the step and only the growth is compared, which keeps the
        // first three seconds out of the result.
        const int32_t before = plot->SegmentCount();
        // Moves the wall clock alone; Advance below moves time on by a second per tick. Five
        // seconds must give five more segments, neither a pause nor a burst.
        clock.StepWall(c.step);
        for (int second = 0; second < 5; ++second) {
            clock.Advance(std::chrono::seconds(1));
            view->OnTimer();
        }
        EXPECT_EQ(plot->SegmentCount(), before + 5);
    }
}

// The plot's first sample comes a period after the page is built, when the
// values it reads have come, not at the page's first refresh.
TEST_F(CMimicViewCycleTest, TheXYPlotTakesItsFirstSampleAPeriodAfterThePageIsBuilt)
{
    TestSupport::SteppedClock clock;
    Build(kXYPlotPage);
    view->RestartUpdates();
    auto* plot = dynamic_cast<CMOXYPlot*>(document->Mimic().FindObjectByName(u"MO:XY:0001"));
    ASSERT_NE(plot, nullptr);
    // The first refresh happens at time 0 and takes no sample. After 500 ms there is still none,
    // and at 1000 ms the first one appears.
    view->OnTimer();
    clock.Advance(std::chrono::milliseconds(500));
    view->OnTimer();
    EXPECT_EQ(plot->SegmentCount(), 0);
    clock.Advance(std::chrono::milliseconds(500));
    view->OnTimer();
    EXPECT_EQ(plot->SegmentCount(), 1);
}

// Before any settings arrive the view uses timer id 641, the one for page 0. With page 18 set and
// the updates restarted, the id is the page number.
TEST_F(CMimicViewCycleTest, PageNumberNamesTheTimer)
{
    Build(kTextPage);
    EXPECT_EQ(view->TimerId(), 641);
    view->SetPageSettings(MimicPageSettings{18, true, 100, 0});
    view->RestartUpdates();
    EXPECT_EQ(view->PageNumber(), 18);
    EXPECT_EQ(view->TimerId(), 18);
}

TEST_F(CMimicViewCycleTest, TheRefreshTimerRunsAtTheStationsPeriod)
{
    Build(kTextPage);
    struct Case {
        int32_t setting;
        int32_t period;
    };
    // The station's setting as each restart finds it, within the bounds.
    for (const Case c : {Case{200, 200}, Case{1500, 1500}, Case{20, 50}, Case{40000, 30000}}) {
        shell.refreshTime = c.setting;
        view->RestartUpdates();
        EXPECT_EQ(view->RefreshPeriod(), c.period) << c.setting;
        EXPECT_EQ(view->SetTimerStartCount(), 1);
    }
}

// The page is opened but not built, and the background is painted all the same. The sampled point
// is the middle of the small view, where no primitive lies.
TEST_F(CMimicViewCycleTest, ThePagesBackgroundIsPainted)
{
    const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "dark.lxp";
    std::ofstream(path) << R"(<LooxPage format="1" background="#203040"><layer index="0" name="800x600"/>)" << kVer5
                        << "</LooxPage>\n";
    view = std::make_unique<CMimicView>(std::make_unique<CMimicDoc>(), &shell);
    document = view->Document();
    ASSERT_TRUE(document->OnOpenDocument(path, view.get(), 0, shell, MimicFitSpace{800, 600}));
    view->resize(40, 30);
    const QImage image = view->grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 15), QColor(0x20, 0x30, 0x40));
}

// Cabin 12 gets the shell's description, while 24 is out of range and its text keeps the dash from
// the page file.
TEST_F(CMimicViewCycleTest, CabinTextsShowTheirCabinsDescription)
{
    Build(R"(<primitive><text name="EASTX1" string="-"><script>object.string=VAL;
A=12;</script></text><text name="EASTX2" string="-"><script>object.string=VAL;
A=24;</script></text></primitive>)");
    view->OnTimer();
    EXPECT_STREQ(Element(0, "EASTX1")->string(), "Cabin 12");
    // Cabins run to 23.
    EXPECT_STREQ(Element(0, "EASTX2")->string(), "-");
}

// In the dimmed scheme the first tick recolours the page, takes a new scale and turns each real
// shadow into four lines. FLAT, with thickness 1, loses its shadow without getting lines.
TEST_F(CMimicViewCycleTest, DimmedFirstPassRecoloursAndReplacesShadowsOnce)
{
    shell.dimmed = true;
    Build(
        R"(<primitive x="50" y="60"><rect name="BOX" w="100" h="40" fg="#FFFFFF" bg="#808080" shadow="2" lineWidth="1"/></primitive>
 <primitive x="200" y="60"><rect name="FLAT" w="100" h="40" shadow="1"/></primitive>)");
    LxElement* box = Element(0, "BOX");
    // Read before the tick, because the pass overwrites the canvas background.
    const uint32_t background = document->GetGraph()->canvasBackground();
    // The pass takes its scale from the page's design size in the space now
    // left: 1600 x 1200 pixels for 800 x 600.
    shell.space = MimicFitSpace{1604, 1204};
    // The space loses four pixels each way, so 1604 by 1204 gives 1600 / 800 and 1200 / 600, a
    // scale of 2 in both directions.
    view->OnTimer();
    EXPECT_DOUBLE_EQ(view->ScaleX(), 2.0);
    EXPECT_DOUBLE_EQ(view->ScaleY(), 2.0);
    EXPECT_EQ(box->foreground(), 0x7F7F7Fu);
    EXPECT_EQ(box->background(), 0x404040u);
    EXPECT_EQ(document->GetGraph()->canvasBackground(), (background >> 1) & 0x7F7F7Fu);
    EXPECT_EQ(box->shadowThickness(), 0);
    EXPECT_EQ(Element(1, "FLAT")->shadowThickness(), 0);
    EXPECT_EQ(view->ShadowLineCount(), 4u);
    // The lines stand where the shadow was, light above and left.
    LxPrimitive* line = document->GetGraph()->getPrimitiveFromName("LINE1");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->firstElement()->lineWidth(), 2);
    // A second pass must not treat the colours as undimmed ones; halving again would turn 0x7F7F7F
    // into 0x3F3F3F, and four more lines would be added.
    view->OnTimer();
    EXPECT_EQ(box->foreground(), 0x7F7F7Fu);
    EXPECT_EQ(view->ShadowLineCount(), 4u);
}

TEST_F(CMimicViewCycleTest, DimmedFirstPassAddsNoShadowLinesOnce496Exist)
{
    shell.dimmed = true;
    // 125 shadowed rectangles would make 500 lines; the last four slots stay
    // free.
    std::string page;
    // Laid out in 5 rows of 25 at steps of 30 pixels, so the last rectangle starts at x 730, y 130
    // and all of them lie inside the page.
    for (int i = 0; i < 125; ++i)
        page += "<primitive x=\"" + std::to_string(10 + (i % 25) * 30) + "\" y=\"" + std::to_string(10 + (i / 25) * 30)
            + "\"><rect name=\"R" + std::to_string(i)
            + "\" w=\"20\" h=\"20\" fg=\"#FFFFFF\" shadow=\"2\" lineWidth=\"1\"/></primitive>";
    Build(page);
    view->OnTimer();
    // At four lines each, 124 rectangles use up the 496 lines, and the last one gets none.
    EXPECT_EQ(view->ShadowLineCount(), CMimicView::kShadowLineCap);
    // Every rectangle gave up its own shadow all the same.
    EXPECT_EQ(Element(124, "R124")->shadowThickness(), 0);
}

// The counterpart of the dimmed tests: with the default scheme the tick leaves the scale alone
// even though the shell now reports a larger space.
TEST_F(CMimicViewCycleTest, DefaultSchemeKeepsColoursAndShadows)
{
    Build(
        R"(<primitive x="50" y="60"><rect name="BOX" w="100" h="40" fg="#FFFFFF" shadow="2" lineWidth="1"/></primitive>)");
    const double scale = view->ScaleX();
    shell.space = MimicFitSpace{1604, 1204};
    view->OnTimer();
    EXPECT_EQ(view->ScaleX(), scale);
    EXPECT_EQ(Element(0, "BOX")->foreground(), 0xFFFFFFu);
    EXPECT_EQ(Element(0, "BOX")->shadowThickness(), 2);
    EXPECT_EQ(view->ShadowLineCount(), 0u);
}

// One client's page locks on a simulator that several clients share.
class SimulatorLockServer : public IMimicLockServer {
public:
    // Keeps a reference to the simulator, which must outlive this object; several of these share
    // one simulator under different client names.
    SimulatorLockServer(IoServerSimulator& simulator, std::u16string name)
        : _simulator(simulator)
        , _name(std::move(name))
    {}
    void GetMimicLock(int32_t page, std::u16string& owner, bool& locked) override
    {
        char16_t holder[40] = {};
        int32_t flag = 0;
        // Both outputs are cleared before the call, so a failed request reads as a free page with
        // no owner instead of leaving old values behind.
        owner.clear();
        locked = false;
        if (_simulator.GetMimicLock(page, holder, &flag) != kIoStatusOk)
            return;
        owner = holder;
        locked = flag != 0;
    }
    void SetMimicLock(int32_t page, bool lock) override
    {
        char16_t name[40] = {};
        // copy adds no terminator. Limiting it to 39 of the 40 characters leaves the last one
        // zero, so a longer name is cut and still ends properly.
        _name.copy(name, 39);
        _simulator.SetMimicLock(page, lock ? 1 : 0, name);
    }
    bool IsOwnClientName(const std::u16string& name) const override { return name == _name; }
    bool IsShuttingDown() const override { return false; }
    bool IsAutoLoginMarked() const override { return autoLogin; }

    bool autoLogin = false;

private:
    IoServerSimulator& _simulator;
    std::u16string _name;
};

// Answers at once with a prepared result and notes the level asked for, so that a test can count
// the prompts and see which level each was for.
class ScriptedPrompt : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t value, PasswordMode mode) override
    {
        asked.push_back(value);
        EXPECT_EQ(mode, PasswordMode::Level);
        return answer;
    }
    void ShowWrongPassword() override { ++wrongPasswordMessages; }

    // By default the password is accepted at level 2. With the first flag false, the second tells
    // a cancel (true) from a wrong password (false), as the table in PasswordAnswers uses them.
    PasswordAnswer answer{true, true, 2};
    std::vector<int32_t> asked;
    int wrongPasswordMessages = 0;
};

// Two clients, A and B, show page 19 of one simulator.
class CMimicViewLockTest : public CMimicViewCycleTest {
protected:
    void SetUp() override
    {
        CMimicViewCycleTest::SetUp();
        Build(kTextPage);
        // The second client has its own document, view and shell but opens the page file that
        // Build has just written and uses the same reader, so both see the same channel values.
        other.view = std::make_unique<CMimicView>(std::make_unique<CMimicDoc>(), &other.shell);
        other.document = other.view->Document();
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
        ASSERT_TRUE(other.document->OnOpenDocument(path, other.view.get(), 0, other.shell, MimicFitSpace{800, 600}));
        ASSERT_EQ(other.view->OnInitialUpdate(), CMimicView::InitialUpdate::Built);
        other.view->SetChannelReader(&reader);
        view->SetLockServer(&lockA);
        other.view->SetLockServer(&lockB);
        view->SetPasswordPrompt(&promptA);
        other.view->SetPasswordPrompt(&promptB);
        // Lock servers and prompts are in place before the updates start; page 19 begins with
        // control allowed, level 100 and no lock channel.
        Show(MimicPageSettings{19, true, 100, 0});
    }
    // The views release their locks through the lock servers.
    void TearDown() override
    {
        // The lock servers are members of this fixture and would be gone before the base fixture
        // destroys its view, so both views are destroyed here.
        other.view.reset();
        view.reset();
    }
    // Gives both views the same settings and restarts them, the second client last. That order
    // decides whose access check the objects use at first.
    void Show(const MimicPageSettings& settings)
    {
        view->SetPageSettings(settings);
        view->RestartUpdates();
        other.view->SetPageSettings(settings);
        other.view->RestartUpdates();
    }

    // Declared before the lock servers, which hold references to it.
    IoServerSimulator simulator;
    SimulatorLockServer lockA{simulator, u"PC1"};
    SimulatorLockServer lockB{simulator, u"PC2"};
    ScriptedPrompt promptA;
    ScriptedPrompt promptB;
    struct Client {
        RecordingShell shell;
        // Owned by the view: its objects go while the view is still whole.
        CMimicDoc* document = nullptr;
        std::unique_ptr<CMimicView> view;
    } other;
};

// Polling a free page takes nothing; the lock is taken by the first access check. The other client
// then sees the page as locked and gets one message, until NoteButtonPress allows a new one.
TEST_F(CMimicViewLockTest, FirstAccessTakesTheLockAndTheOtherClientIsToldOncePerPress)
{
    view->OnTimer();
    EXPECT_TRUE(view->IsLockNotHeld());
    EXPECT_TRUE(view->CheckControlAccess(true));
    EXPECT_FALSE(view->IsLockNotHeld());

    other.view->OnTimer();
    EXPECT_EQ(other.view->GetControlState(), CMimicView::ControlState::Locked);
    EXPECT_TRUE(other.view->IsLockNotHeld());
    EXPECT_FALSE(other.view->CheckControlAccess(true));
    EXPECT_FALSE(other.view->CheckControlAccess(true));
    EXPECT_EQ(other.shell.messages, std::vector<std::string>{"Mimic is already in use by PC1."});
    other.view->NoteButtonPress();
    EXPECT_FALSE(other.view->CheckControlAccess(true));
    EXPECT_EQ(other.shell.messages.size(), 2u);
    // Checks without messages stay silent.
    other.view->NoteButtonPress();
    EXPECT_FALSE(other.view->CheckControlAccess(false));
    EXPECT_EQ(other.shell.messages.size(), 2u);

    // A leaves the page: B takes the lock.
    view->StopUpdates(true);
    // B gets the lock straight from the check, without a tick in between to notice that A has
    // left.
    EXPECT_TRUE(other.view->CheckControlAccess(true));
    view->SetPageSettings(MimicPageSettings{19, true, 100, 0});
    view->RestartUpdates();
    view->OnTimer();
    EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::Locked);
    // A sees the page as locked but made no access check since, so it was told nothing.
    EXPECT_TRUE(shell.messages.empty());
}

// The last of the page settings names the lock channel. Its alarm locks the page without another
// client being involved: the owner reads -1, and the message is a text of its own instead of the
// one naming a client.
TEST_F(CMimicViewLockTest, LockChannelAlarmLocksThePage)
{
    Show(MimicPageSettings{19, true, 100, 2004});
    reader.alarmChannel = 2004;
    view->OnTimer();
    EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::Locked);
    EXPECT_EQ(Narrow(view->LockOwner()), "-1");
    EXPECT_FALSE(view->CheckControlAccess(true));
    EXPECT_EQ(shell.messages, std::vector<std::string>{"item10857"});
    // Back to normal on the next tick.
    reader.alarmChannel = -1;
    view->OnTimer();
    EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::Allowed);
    EXPECT_TRUE(view->CheckControlAccess(true));
}

// A page restarted while its lock channel's records are refused or
// answered short cannot tell whether the channel is in alarm: it stays
// locked until they come (one answered short: until the updates restart),
// and follows the channel then.
TEST_F(CMimicViewLockTest, ALockChannelNotYetReadKeepsThePageLocked)
{
    using Answer = FakeReader::Answer;
    for (const bool valuesFail : {true, false}) {
        for (const Answer answer : {Answer::Failed, Answer::Short}) {
            SCOPED_TRACE(::testing::Message()
                         << (valuesFail ? "values " : "configuration ") << (answer == Answer::Short));
            (valuesFail ? reader.values : reader.configurations) = answer;
            // The bad answer is set before this call because the restart reads the lock channel.
            // Without its records the page counts as locked, the careful choice when the alarm
            // state is not known.
            Show(MimicPageSettings{19, true, 100, 2004});
            view->OnTimer();
            EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::Locked);
            EXPECT_FALSE(view->CheckControlAccess(false));
            reader.values = Answer::Whole;
            reader.configurations = Answer::Whole;
            if (answer == Answer::Short) {
                // After a short answer a tick changes nothing, even though the reader now answers
                // in full; the restart below is needed. After a refusal the next tick is enough.
                view->OnTimer();
                EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::Locked);
                view->RestartUpdates();
            }
            view->OnTimer();
            EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::Allowed);
            EXPECT_TRUE(view->CheckControlAccess(false));
            // Ends the round and gives the lock back, so that the next combination starts from a
            // free page.
            view->StopUpdates(true);
        }
    }
}

// While the alarm lasts, the view's owner text is -1 instead of its own name. Leaving must still
// release the lock it took earlier, or the other client would find the page taken for good.
TEST_F(CMimicViewLockTest, AViewLeavingWhileTheLockChannelIsInAlarmGivesItsLockBack)
{
    Show(MimicPageSettings{19, true, 100, 2004});
    ASSERT_TRUE(view->CheckControlAccess(true));
    reader.alarmChannel = 2004;
    view->OnTimer();
    ASSERT_EQ(Narrow(view->LockOwner()), "-1");
    view->StopUpdates(true);

    reader.alarmChannel = -1;
    other.view->OnTimer();
    EXPECT_EQ(other.view->GetControlState(), CMimicView::ControlState::Allowed);
    EXPECT_TRUE(other.view->CheckControlAccess(true));
    EXPECT_TRUE(other.shell.messages.empty());
}

// The second setting, control allowed, is false. The check fails even with messages asked for, and
// nothing is reported.
TEST_F(CMimicViewLockTest, PageWithoutControlRefusesSilently)
{
    Show(MimicPageSettings{19, false, 100, 0});
    view->OnTimer();
    EXPECT_EQ(view->GetControlState(), CMimicView::ControlState::NotAllowed);
    EXPECT_FALSE(view->CheckControlAccess(true));
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(CMimicViewLockTest, LevelPageAsksOnceAndATakenAnewLockAsksAgain)
{
    Show(MimicPageSettings{19, true, 2, 0});
    // The first click only asks; the second acts.
    EXPECT_FALSE(view->CheckControlAccess(true));
    // The prompt is given the page's level, 2. Pages at level 100 in the other tests never bring
    // it up.
    EXPECT_EQ(promptA.asked, std::vector<int32_t>{2});
    EXPECT_TRUE(view->CheckControlAccess(true));
    EXPECT_EQ(promptA.asked.size(), 1u);
    // The lock went and is taken anew.
    view->ReleaseMimicLock();
    EXPECT_FALSE(view->CheckControlAccess(true));
    EXPECT_EQ(promptA.asked.size(), 2u);
    EXPECT_TRUE(view->CheckControlAccess(true));
}

// The watchdog, a configuration change or a server switch restarts the page
// shown: it takes the page cycle's entry as it is then.
TEST_F(CMimicViewLockTest, ARestartTakesThePageCyclesCurrentSettings)
{
    struct Case {
        const char* name;
        MimicPageSettings now;
        CMimicView::ControlState state;
        bool lockChannelRead;
        std::vector<int32_t> asked;
    };
    const Case cases[] = {
        {"control taken away", {19, false, 100, 0}, CMimicView::ControlState::NotAllowed, false, {}},
        {"a level asked", {19, true, 2, 0}, CMimicView::ControlState::Allowed, false, {2}},
        {"a lock channel added", {19, true, 100, 2004}, CMimicView::ControlState::Allowed, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared first, so that Show starts each round with the settings passed to it and not
        // with the entry left from the round before.
        shell.current.reset();
        Show(MimicPageSettings{19, true, 100, 0});
        promptA = ScriptedPrompt{};
        // From here on the shell reports a different entry for page 19. The restart has to take it
        // over by itself, since SetPageSettings is not called again.
        shell.current = c.now;
        view->RestartUpdates();
        view->OnTimer();
        EXPECT_EQ(view->GetControlState(), c.state);
        // The lock channel is among the channels read, under LC01, only if the new settings name
        // one.
        EXPECT_EQ(view->ValueChannels().count(u"LC01") == 1, c.lockChannelRead);
        view->CheckControlAccess(true);
        EXPECT_EQ(promptA.asked, c.asked);
        view->StopUpdates(true);
    }
}

// Level 2 is asked once and kept across a restart with equal settings. Level 1 makes the earlier
// answer void, so the prompts recorded are 2 and then 1.
TEST_F(CMimicViewLockTest, AChangedLevelAsksForThePasswordAgain)
{
    Show(MimicPageSettings{19, true, 2, 0});
    EXPECT_FALSE(view->CheckControlAccess(true));
    EXPECT_TRUE(view->CheckControlAccess(true));
    // A restart at the same level keeps the password; another level asks.
    shell.current = MimicPageSettings{19, true, 2, 0};
    view->RestartUpdates();
    EXPECT_TRUE(view->CheckControlAccess(true));
    shell.current = MimicPageSettings{19, true, 1, 0};
    view->RestartUpdates();
    EXPECT_FALSE(view->CheckControlAccess(true));
    EXPECT_EQ(promptA.asked, (std::vector<int32_t>{2, 1}));
}

// The flag an idle pick-action dialog closes by: the page's settings set it,
// whoever holds the lock; releasing the lock, or the server naming the lock
// channel as the owner, clears it.
TEST_F(CMimicViewLockTest, TheMimicLockFlagIsSetWhileThePageRunsWhoeverHoldsTheLock)
{
    // True before anyone holds the lock: the flag follows the page's settings, not the ownership
    // that IsLockNotHeld reports.
    EXPECT_TRUE(view->IsMimicLocked()) << "free page";
    view->OnTimer();
    EXPECT_TRUE(view->IsMimicLocked()) << "free page, polled";
    ASSERT_TRUE(view->CheckControlAccess(true));
    view->OnTimer();
    EXPECT_FALSE(view->IsLockNotHeld());
    EXPECT_TRUE(view->IsMimicLocked()) << "held by this station";
    other.view->OnTimer();
    EXPECT_TRUE(other.view->IsMimicLocked()) << "held by another";

    view->StopUpdates(true);
    EXPECT_FALSE(view->IsMimicLocked()) << "released";

    // The server reports the page as locked by its lock channel.
    other.view->SetPageSettings(MimicPageSettings{19, true, 100, 2004});
    other.view->RestartUpdates();
    // A further client with the name -1 makes the server itself name the lock channel as owner,
    // while channel 2004 is not in alarm here.
    SimulatorLockServer lockChannel{simulator, u"-1"};
    lockChannel.SetMimicLock(19, true);
    other.view->OnTimer();
    EXPECT_FALSE(other.view->IsMimicLocked()) << "owner -1";
    // The page's own lock channel in alarm sets it again.
    reader.alarmChannel = 2004;
    // Now the alarm is seen on this page's own channel, and the flag is set although the server
    // still names -1 as the owner.
    other.view->OnTimer();
    EXPECT_TRUE(other.view->IsMimicLocked()) << "lock channel in alarm";
    lockChannel.SetMimicLock(19, false);
}

TEST_F(CMimicViewLockTest, TheEasMimicTakesTheStationsControlSettings)
{
    struct Case {
        const char* name;
        bool allowControl;
        int32_t level;
        CMimicView::ControlState state;
        bool acts;
        std::vector<int32_t> asked;
    };
    const Case cases[] = {
        {"ALLOWCONTREAS 0", false, 100, CMimicView::ControlState::NotAllowed, false, {}},
        {"ALLOWCONTREAS 1", true, 100, CMimicView::ControlState::Allowed, true, {}},
        {"ALLOWCONTREAS 1, LEVEL_EAS 2", true, 2, CMimicView::ControlState::Allowed, false, {2}},
    };
    shell.eas = true;
    for (const Case& c : cases) {
        shell.easAllowControl = c.allowControl;
        shell.easLevel = c.level;
        promptA = ScriptedPrompt{};
        // The page-cycle settings do not count for the EAS mimic.
        Show(MimicPageSettings{19, !c.allowControl, 1, 2004});
        view->OnTimer();
        EXPECT_EQ(view->PageNumber(), -1) << c.name;
        // The EAS page is page -1, and TimerIdFor turns that into 642.
        EXPECT_EQ(view->TimerId(), 642) << c.name;
        EXPECT_EQ(view->GetControlState(), c.state) << c.name;
        EXPECT_EQ(view->CheckControlAccess(true), c.acts) << c.name;
        EXPECT_EQ(promptA.asked, c.asked) << c.name;
        view->StopUpdates(true);
    }
}

// A plain accepted answer needs a second click, as the level test shows. With the auto-login mark
// and level the same click acts. Cancelling and a wrong password both refuse, and only the wrong
// password brings a message.
TEST_F(CMimicViewLockTest, PasswordAnswers)
{
    struct Case {
        const char* name;
        PasswordAnswer answer;
        bool autoLogin;
        bool acts;
        int wrongPasswordMessages;
    };
    const Case cases[] = {
        {"accepted with auto-login acts at once", {true, true, PasswordAnswer::kAutoLoginLevel}, true, true, 0},
        {"cancel says nothing", {false, true, PasswordAnswer::kNoLevel}, false, false, 0},
        {"wrong password is told", {false, false, PasswordAnswer::kNoLevel}, false, false, 1},
    };
    for (const Case& c : cases) {
        Show(MimicPageSettings{19, true, 1, 0});
        // A fresh prompt for each row sets its message counter back to 0.
        promptA = ScriptedPrompt{};
        promptA.answer = c.answer;
        lockA.autoLogin = c.autoLogin;
        EXPECT_EQ(view->CheckControlAccess(true), c.acts) << c.name;
        EXPECT_EQ(promptA.wrongPasswordMessages, c.wrongPasswordMessages) << c.name;
        view->StopUpdates(true);
    }
}

// Objects ask through a facade that is not tied to a view, so the view whose updates started last
// has to answer for them. The test follows that role from one view to the other and until no view
// is left.
TEST_F(CMimicViewLockTest, TheRunningViewAnswersTheObjectsAccessCheckUntilItStops)
{
    const CMOClientEditorInterface facade;
    // B started last: the objects' check is B's, which takes the lock.
    EXPECT_TRUE(facade.CheckMimicControlAccess(1));
    EXPECT_FALSE(other.view->IsLockNotHeld());
    view->RestartUpdates();
    // The check is now A's, and it fails because B still holds the lock.
    EXPECT_FALSE(facade.CheckMimicControlAccess(0));
    // B leaving leaves A's check in place; A now gets the lock.
    other.view->StopUpdates(true);
    // B stops after A has taken over the check, so its leaving must release the lock without
    // removing A's check.
    EXPECT_TRUE(facade.CheckMimicControlAccess(1));
    EXPECT_FALSE(view->IsLockNotHeld());
    view->StopUpdates(true);
    // With no running view there is nobody to ask, and access is refused.
    EXPECT_FALSE(facade.CheckMimicControlAccess(1));
    // A view that goes takes its check along.
    other.view->RestartUpdates();
    // Destroying the view without stopping it first must also withdraw its check; otherwise the
    // facade would call into a view that no longer exists.
    other.view.reset();
    EXPECT_FALSE(facade.CheckMimicControlAccess(1));
}

} // namespace
