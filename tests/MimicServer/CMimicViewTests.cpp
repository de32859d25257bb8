#include "MimicServer/CMimicView.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "TestSupport/QtApplication.h"
#include "connection/ChannelRecords.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

class RecordingShell : public IMimicDocHost, public IMimicViewHost {
public:
    std::u16string GetTextItem(int32_t id) const override
    {
        const std::string text = "item" + std::to_string(id);
        return std::u16string(text.begin(), text.end());
    }
    void ShowMessage(const std::u16string& text, bool) override { messages.push_back(Narrow(text)); }
    void ShowMessage(const std::u16string& text) override { messages.push_back(Narrow(text)); }
    void PostMimicCommand() override { messages.push_back("Mimic command"); }
    bool IsShowingEasMimic() const override { return eas; }

    std::vector<std::string> messages;
    bool eas = false;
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
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
        std::ofstream(path) << R"(<LooxPage format="1"><layer index="0" name="800x600"/>)" << layers << primitives
                            << "</LooxPage>\n";
        view.reset();
        document = std::make_unique<CMimicDoc>();
        view = std::make_unique<CMimicView>(document.get(), &shell);
        EXPECT_TRUE(document->OnOpenDocument(path, view.get(), 0, shell, MimicFitSpace{800, 600}));
        return view->OnInitialUpdate();
    }
    std::string FirstName(int index) const
    {
        LxPrimitive* primitive = nullptr;
        for (int i = 0; i <= index; ++i)
            primitive = document->GetGraph()->nextPrimitive(primitive);
        return primitive->firstElement()->name();
    }

    QTemporaryDir dir;
    RecordingShell shell;
    std::unique_ptr<CMimicDoc> document;
    std::unique_ptr<CMimicView> view;
};

constexpr const char* kVer5 = R"(<layer index="2" name="Ver5"/>)";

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

TEST_F(CMimicViewTest, TheEasMimicSkipsTheVersionCheck)
{
    shell.eas = true;
    EXPECT_EQ(Open("", ""), CMimicView::InitialUpdate::Built);
    EXPECT_TRUE(shell.messages.empty());
}

TEST_F(CMimicViewTest, AnimationIntervalFromLayerFour)
{
    Open(std::string(kVer5) + R"(<layer index="4" name="4"/>)", "");
    EXPECT_EQ(view->AnimationInterval(), 50);
    Open(std::string(kVer5) + R"(<layer index="4" name="200"/>)", "");
    EXPECT_EQ(view->AnimationInterval(), 200);
}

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
    EXPECT_EQ(FirstName(0), "MO:BG:0012");
    EXPECT_EQ(FirstName(1), "bg12");
    EXPECT_EQ(FirstName(2), "MO:BG:0012");
    EXPECT_EQ(FirstName(3), "MO:PB:0000");
    EXPECT_EQ(FirstName(4), "BG7");
}

TEST_F(CMimicViewTest, DynamicPrimitiveWithoutObjectNameIsIncompatible)
{
    EXPECT_EQ(Open(kVer5, R"(<primitive><dynamic kind="plain" dataSource="x"/><rect name="AB12"/></primitive>)"),
              CMimicView::InitialUpdate::IncompatibleObject);
    EXPECT_EQ(shell.messages, (std::vector<std::string>{"item10846\nitem10847", "Mimic command"}));
}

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
    EXPECT_EQ(Narrow(view->CabinElements()[0].primitive), "EASTX1");
    EXPECT_EQ(view->CabinElements()[0].cabin, 12u);
    ASSERT_EQ(view->AltTexts().size(), 1u);
    EXPECT_EQ(Narrow(view->AltTexts()[0].a), "Close");
    EXPECT_EQ(Narrow(view->AltTexts()[0].b), "Sluiten");
    EXPECT_EQ(view->AltTexts()[0].primitive, 0u);
    EXPECT_EQ(view->AltTexts()[0].element, 2u);
    EXPECT_TRUE(view->HasAnimation());
    ASSERT_EQ(view->PixmapChannels().size(), 1u);
    EXPECT_EQ(view->PixmapChannels()[0].primitive, 1u);
    EXPECT_EQ(view->PixmapChannels()[0].channel, 4711u);
    EXPECT_EQ(Narrow(view->ValueChannels().at(u"AM1")), "4711");
}

TEST_F(CMimicViewTest, DemoTankPageBuildsItsObjects)
{
    view.reset();
    document = std::make_unique<CMimicDoc>();
    view = std::make_unique<CMimicView>(document.get(), &shell);
    ASSERT_TRUE(document->OnOpenDocument(std::filesystem::path(ZV_MIMICS_DIR) / "Tank.lxp", view.get(), 0, shell,
                                         MimicFitSpace{800, 600}));
    EXPECT_EQ(view->OnInitialUpdate(), CMimicView::InitialUpdate::Built);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_GT(document->Mimic().ObjectCount(), 0u);
}

} // namespace

namespace {

// Answers every batch (unless told not to) and tells what was asked.
class FakeReader : public IMimicChannelReader {
public:
    bool ReadValues(int32_t count, const int32_t* channels, int32_t& answered, _CHANUPDATERECORD* records) override
    {
        valueBatches.push_back(count);
        for (int32_t i = 0; i < count; ++i) {
            records[i].value = channels[i];
            records[i].status = alarmChannel == channels[i] ? 0x0001 : 0;
            records[i].reserved2 = configurationChanged ? 1 : 0;
        }
        answered = count;
        return true;
    }
    bool ReadConfiguration(int32_t count, const int32_t*, int32_t& answered, _CHANTEXTRECORD* records) override
    {
        configurationBatches.push_back(count);
        // A first-limit hit then means state 1.
        for (int32_t i = 0; i < count; ++i)
            records[i].limitType = 1;
        answered = count;
        return true;
    }
    bool ReadModuleData(int32_t count, const int32_t*, int32_t& answered, int32_t*) override
    {
        moduleBatches.push_back(count);
        answered = count;
        return true;
    }
    int32_t GetUseAltLanguage() const override { return altLanguage; }

    std::vector<int32_t> valueBatches;
    std::vector<int32_t> configurationBatches;
    std::vector<int32_t> moduleBatches;
    int32_t altLanguage = 0;
    int32_t alarmChannel = -1;
    bool configurationChanged = false;
};

TEST(CMimicViewTimer, TimerIdsByPage)
{
    const std::pair<int32_t, int32_t> cases[]
        = {{1, 1}, {17, 17}, {640, 640}, {0, 641}, {-1, 642}, {641, 643}, {-5, 643}};
    for (const auto& [page, id] : cases)
        EXPECT_EQ(CMimicView::TimerIdFor(page), id) << page;
}

class CMimicViewCycleTest : public CMimicViewTest {
protected:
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

constexpr const char* kTextPage = R"(<primitive><text name="ALTTEXT1" string="Close"><script>object.string=VAL;
A=Close;
B=Sluiten;</script></text></primitive>)";

TEST_F(CMimicViewCycleTest, ValuesAreReadInBatchesOf576)
{
    Build(kTextPage);
    for (int32_t channel = 1; channel <= 577; ++channel)
        view->SetKeyChannel(u"K" + std::u16string(1, u'a' + channel % 26) + std::u16string(channel / 26 + 1, u'x'),
                            channel);
    view->RestartUpdates();
    EXPECT_EQ(view->AllChannels().size(), 577u);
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
    view->OnTimer();
    EXPECT_EQ(reader.configurationBatches, (std::vector<int32_t>{1}));
}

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

} // namespace
