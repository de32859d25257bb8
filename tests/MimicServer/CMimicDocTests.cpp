/*
 * Opens page files from a temporary directory through CMimicDoc and checks the result, the
 * messages sent to the host, the fitted zoom and the registered keys. Page() writes the file,
 * OnOpenDocument reads it and builds the graph in the window, and RecordingHost keeps what would
 * have been shown to the user. A damaged or oversized page still counts as opened, with a message,
 * while a missing window makes the call fail. Each test gets its own directory, window, host and
 * fit space.
 */
#include "MimicServer/CMimicDoc.h"

#include "Loox/LxGraph.h"
#include "MimicServer/CMimic.h"
#include "SystemUtilities/CQORLog.h"
#include "TestSupport/QtApplication.h"
#include "app/station/KeyAssignment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingHost : public IMimicDocHost {
public:
    // Only the last digit of the id shows in the text, so "text8" in an expected message stands
    // for an item whose id ends in 8.
    std::u16string GetTextItem(int32_t id) const override { return u"text" + std::u16string(1, u'0' + id % 10); }
    void ShowMessage(const std::u16string& text, bool exclamation) override
    {
        // Characters are narrowed one by one, which keeps ASCII text intact; the suffix records
        // the exclamation argument so that one string comparison covers both.
        messages.push_back(std::string(text.begin(), text.end()) + (exclamation ? " (!)" : ""));
    }
    std::vector<std::string> messages;
};

class CMimicDocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs an application object before the first QWidget is constructed.
        TestSupport::EnsureQtApplication();
        window = std::make_unique<QWidget>();
        ASSERT_TRUE(dir.isValid());
    }
    std::filesystem::path Page(const char* name, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / name;
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before its path is returned.
        std::ofstream(path) << text;
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
    RecordingHost host;
    // For an 800x600 page the height decides: (1196 - 4) / (600 - 4) = 2.0, while the width would
    // allow about 5.
    MimicFitSpace space{.clientWidth = 4004, .clientHeight = 1196};
};

constexpr const char* kValidPage = R"(<LooxPage format="1" background="#202020" foreground="#FFFFFF">
 <layer index="0" name="800x600"/><layer index="2" name="Ver5"/>
 <layer index="5" name="112,1,Action=32"/>
 <primitive x="40" y="60"><rect name="FOCUS:N1009" w="120" h="200"/></primitive>
</LooxPage>
)";

TEST_F(CMimicDocTest, ValidPageOpensWithoutMessage)
{
    CMimicDoc doc;
    EXPECT_EQ(doc.GetGraph(), nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(Page("ok.lxp", kValidPage), window.get(), 0, host, space));
    EXPECT_TRUE(doc.IsLoaded());
    ASSERT_NE(doc.GetGraph(), nullptr);
    EXPECT_EQ(doc.GetGraph()->primitiveCount(), 1);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_DOUBLE_EQ(doc.Mimic().GetZoom(), 2.0);
}

TEST_F(CMimicDocTest, CorruptedPageReportsAndStillOpens)
{
    struct Case {
        const char* text;
        std::vector<std::string> messages;
    };
    const std::string path = "/bad.lxp";
    // Both texts break off inside a primitive. The first has already given its size in layer 0, so
    // only the corruption is reported; the second has no layer 0 and brings a further message
    // built from two text items.
    const Case cases[] = {
        {R"(<LooxPage format="1"><layer index="0" name="800x600"/><primitive x="1">)",
         {" file found corrupted :" + dir.path().toStdString() + path}},
        {R"(<LooxPage format="1"><primitive x="1">)",
         {" file found corrupted :" + dir.path().toStdString() + path, "text8 \r\ntext9 (!)"}},
    };
    for (const auto& c : cases) {
        // The host outlives the loop pass, so messages of the previous case must go first.
        host.messages.clear();
        CMimicDoc doc;
        EXPECT_TRUE(doc.OnOpenDocument(Page("bad.lxp", c.text), window.get(), 0, host, space)) << c.text;
        EXPECT_TRUE(doc.IsLoaded());
        EXPECT_NE(doc.GetGraph(), nullptr);
        EXPECT_EQ(host.messages, c.messages) << c.text;
    }
}

TEST_F(CMimicDocTest, APageOverTheSizeCapIsLoggedThenShownAndStillOpens)
{
    const std::filesystem::path logs = std::filesystem::path(dir.path().toStdString()) / "log";
    CQORLog::SetLogPath(logs);
    std::string text = kValidPage;
    // Padding a valid page with spaces to one byte over the cap leaves its size as the only reason
    // to refuse it.
    text.resize(LxGraph::kMaxFileBytes + 1, ' ');
    const std::filesystem::path path = Page("big.lxp", text);
    CMimicDoc doc;
    // This must not be an ASSERT: that would leave the test before the log path is set back.
    EXPECT_TRUE(doc.OnOpenDocument(path, window.get(), 0, host, space));
    std::string logged;
    for (const auto& entry : std::filesystem::directory_iterator(logs)) {
        std::ifstream in(entry.path());
        logged.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The log path is static and outlives the test, so it is set back before the first ASSERT that
    // could return early.
    CQORLog::SetLogPath({});
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages[0], " file found corrupted :" + path.string());
    EXPECT_NE(logged.find("file found corrupted :" + path.string() + ": larger than "
                          + std::to_string(LxGraph::kMaxFileBytes) + " bytes"),
              std::string::npos)
        << logged;
    EXPECT_NE(logged.find("CMimicDoc::OnOpenDocument"), std::string::npos);
    ASSERT_NE(doc.GetGraph(), nullptr);
    // Nothing of the text is taken over, although it starts with a complete page.
    EXPECT_EQ(doc.GetGraph()->primitiveCount(), 0);
}

TEST_F(CMimicDocTest, APageThatFailedIsReadAgainWhenAskedFor)
{
    CMimicDoc bad;
    ASSERT_TRUE(
        bad.OnOpenDocument(Page("bad.lxp", "<LooxPage format=\"1\"><primitive>"), window.get(), 0, host, space));
    // A failed read leaves the page marked as changed, so that the file is read again even if
    // nobody has touched it.
    EXPECT_TRUE(bad.Mimic().FileChanged());
    CMimicDoc good;
    ASSERT_TRUE(good.OnOpenDocument(Page("ok.lxp", kValidPage), window.get(), 0, host, space));
    EXPECT_FALSE(good.Mimic().FileChanged());
}

TEST_F(CMimicDocTest, NoWindowFailsSilently)
{
    CMimicDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(Page("ok.lxp", kValidPage), nullptr, 0, host, space));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(CMimicDocTest, LayerKeysAreRegistered)
{
    CMimicDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(Page("ok.lxp", kValidPage), window.get(), 0, host, space));
    // Only layer 5 counts; layers 0 and 2 are named as well but lie outside the key layers.
    EXPECT_EQ(doc.GetKeyAssign()->Entries().size(), 1u);
}

// Bars 50 + 30 below, 40 above; a full-screen page keeps them only when
// the station shows them there too.
TEST_F(CMimicDocTest, FullScreenPageIgnoresTheBarsUnlessTheyShow)
{
    space.bottomBarHeight = 50;
    space.bottomAlarmLineHeight = 30;
    space.topBarHeight = 40;
    // This switch alone does not bring the bars into a full-screen fit while bottomBarOnFullScreen
    // is false, as the first case shows.
    space.barsOnFullScreen = true;
    space.bottomBarOnFullScreen = false;
    struct Case {
        const char* layer0;
        double zoom;
    };
    // The "-F" page fits as if there were no bars: 1192 / 596 = 2. The other loses 50 + 30 + 40 =
    // 120 from both the window and the page height, giving 1072 / 476, about 2.25.
    const Case cases[] = {
        {"800x600-F", 1192.0 / 596.0},
        {"800x600", (1196.0 - 120.0 - 4.0) / (600.0 - 124.0)},
    };
    for (const auto& c : cases) {
        CMimicDoc doc;
        const std::string text = std::string(R"(<LooxPage format="1"><layer index="0" name=")") + c.layer0
            + R"("/><primitive x="1"><rect name="A" w="5" h="5"/></primitive></LooxPage>)";
        ASSERT_TRUE(doc.OnOpenDocument(Page("fit.lxp", text), window.get(), 0, host, space));
        EXPECT_DOUBLE_EQ(doc.Mimic().GetZoom(), c.zoom) << c.layer0;
    }
}

} // namespace
