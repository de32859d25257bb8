// An older page's view as the frame runs it: the graph's redraws reach the
// window, the station's enhanced drawing follows the page's updates, and a
// slider press is its slider's once.

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOSlider.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"
#include "MimicServer/IMimicInputHost.h"
#include "MimicServer/PickActionDialogFixture.h"
#include "TestSupport/FakeLoginSession.h"
#include "TestSupport/QtApplication.h"
#include "app/desktop/IPasswordPrompt.h"
#include "connection/ChannelRecords.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace OlderViewWiring {
namespace {

class Host : public IMimicDocHost, public IMimicViewHost {
public:
    std::u16string GetTextItem(int32_t) const override { return {}; }
    void ShowMessage(const std::u16string&, bool) override {}
    void ShowMessage(const std::u16string&) override {}
    void PostMimicCommand() override {}
    bool IsShowingEasMimic() const override { return false; }
    void StartDrawingEnhancement() override { started = true; }
    LxSmoothing GetDrawingEnhancement() const override { return LxSmoothing{started && enhanced, 0}; }
    // Refresh ticks far apart: what shows before the next one was drawn for
    // itself.
    int32_t GetMimicRefreshTime() const override { return 30000; }
    Drawing::ILoginSession* GetLoginSession() const override { return &session; }

    bool started = false;
    bool enhanced = true;
    mutable TestSupport::FakeLoginSession session;
};

class Reader : public IMimicChannelReader {
public:
    BlockRead ReadValues(int32_t count, const int32_t* channels, _CHANUPDATERECORD* records) override
    {
        for (int32_t i = 0; i < count; ++i)
            records[i].value = values[channels[i]];
        return BlockRead::Answered(count, count);
    }
    BlockRead ReadConfiguration(int32_t count, const int32_t*, _CHANTEXTRECORD* records) override
    {
        for (int32_t i = 0; i < count; ++i)
            records[i].rangeHigh = 100;
        return BlockRead::Answered(count, count);
    }
    BlockRead ReadModuleData(int32_t count, const int32_t*, int32_t*) override
    {
        return BlockRead::Answered(count, count);
    }
    int32_t GetUseAltLanguage() const override { return 0; }

    std::map<int32_t, double> values;
};

// A page only this client locks.
class OwnLocks : public IMimicLockServer {
public:
    void GetMimicLock(int32_t, std::u16string& owner, bool& locked) override
    {
        owner = _locked ? u"PC1" : u"";
        locked = _locked;
    }
    void SetMimicLock(int32_t, bool lock) override { _locked = lock; }
    bool IsOwnClientName(const std::u16string& name) const override { return name == u"PC1"; }
    bool IsShuttingDown() const override { return false; }
    bool IsAutoLoginMarked() const override { return false; }

private:
    bool _locked = false;
};

// The operator types a valid password; the dialog keeps the press's release.
class AcceptingPrompt : public IPasswordPrompt {
public:
    PasswordAnswer Ask(int32_t, PasswordMode) override
    {
        asked = true;
        return PasswordAnswer{true, true, 2};
    }
    void ShowWrongPassword() override {}

    bool asked = false;
};

class Input : public IMimicInputHost {
public:
    uint32_t GetTickCount() const override { return now; }
    MimicInputSettings GetInputSettings() const override { return {}; }
    double GetApplicationNumber() const override { return 0; }
    void SetChangeValueSelection(int32_t, bool) override {}
    bool HasChangeValueSelection() const override { return false; }
    PickTemplates* GetPickTemplates() override { return nullptr; }
    IPickActionChoosers& GetPickActionChoosers() override { return choosers; }
    const IDlgMsgBoxScreen& GetDialogScreen() const override { return screen; }
    void ShowOrReloadMimic(int32_t) override {}
    int32_t CurrentPagePosition() const override { return 0; }
    void ShowMessage(const std::u16string&) override {}
    bool ShowPageFromTable(int32_t) override { return false; }
    bool ShowGroupFromTable(int32_t) override { return false; }

    uint32_t now = 100000;
    FakePickActionChoosers choosers;
    FakeMsgBoxScreen screen;
};

// Notes each paint of the view.
class PaintWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
    bool painted = false;
};

// Channel 500 on a writable vertical slider at (100, 100), 40 x 100, its own
// range 0..100; a grey circle at (300, 100), 100 across.
constexpr const char* kPage = R"(<LooxPage format="1" background="#202020">
 <layer index="0" name="800x600"/><layer index="2" name="Ver5"/>
 <primitive x="100" y="100">
  <dynamic kind="color" dataSource="1@500@20@80@1@255@65280@0" textFormat="%5.1f" min="0" max="100"/>
  <rect name="MO:VS:0001" w="40" h="100" fill="2" bg="#808080"/>
 </primitive>
 <primitive x="300" y="100"><arc name="DIAL" w="100" h="100" fg="#A0A0A0" lineWidth="2"/></primitive>
</LooxPage>
)";

class OlderViewWiringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        ASSERT_TRUE(dir.isValid());
        const std::filesystem::path path = std::filesystem::path(dir.path().toStdString()) / "page.lxp";
        std::ofstream(path) << kPage;
        view = std::make_unique<CMimicView>(std::make_unique<CMimicDoc>(), &host);
        document = view->Document();
        view->resize(800, 600);
        ASSERT_TRUE(document->OnOpenDocument(path, view.get(), 0, host, MimicFitSpace{800, 600}));
        ASSERT_EQ(view->OnInitialUpdate(), CMimicView::InitialUpdate::Built);
        view->SetChannelReader(&reader);
        view->SetLockServer(&locks);
        view->SetPasswordPrompt(&prompt);
        view->SetInputHost(&input);
        reader.values[500] = 50;
    }
    void TearDown() override { view.reset(); }

    void Start(int32_t level)
    {
        view->SetPageSettings(MimicPageSettings{19, true, level, 0});
        view->RestartUpdates();
        view->OnTimer();
    }
    CMOSlider* Slider() const { return dynamic_cast<CMOSlider*>(document->Mimic().FindObjectByName(u"MO:VS:0001")); }
    double BarLength() const { return Slider()->Primitive()->firstElement()->rheight(); }
    QPoint Pixel(double x, double y) const
    {
        const double zoom = document->GetGraph()->zoom();
        return QPoint(static_cast<int>(std::lround(x * zoom)), static_cast<int>(std::lround(y * zoom)));
    }
    // Shown, with every paint it asked for done.
    void Show()
    {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
        view->installEventFilter(&watch);
        watch.painted = false;
    }
    bool PaintsAgain()
    {
        return QTest::qWaitFor([this] { return watch.painted; }, 2000);
    }

    QTemporaryDir dir;
    Host host;
    Reader reader;
    OwnLocks locks;
    AcceptingPrompt prompt;
    Input input;
    PaintWatch watch;
    CMimicDoc* document = nullptr;
    std::unique_ptr<CMimicView> view;
};

TEST_F(OlderViewWiringTest, ASliderDragShowsAtOnce)
{
    Start(100);
    ASSERT_NE(Slider(), nullptr);
    ASSERT_NEAR(BarLength(), 50, 1e-6);
    Show();
    view->OnLButtonDown(Pixel(120, 180));
    ASSERT_TRUE(Slider()->IsDragging());
    QCoreApplication::processEvents();
    watch.painted = false;
    input.now += 1000;
    view->OnMouseMove(Pixel(120, 160));
    EXPECT_GT(BarLength(), 50);
    EXPECT_TRUE(PaintsAgain());
    view->OnLButtonUp(Pixel(120, 160));
}

// The page left in the middle of a drag (another page shown before the
// release): the drag ends there, unwritten. Shown again, the bar follows its
// channel, and a move or release that strays onto it drags and writes
// nothing.
TEST_F(OlderViewWiringTest, APageLeftMidDragEndsTheDragUnwritten)
{
    Start(100);
    ASSERT_NE(Slider(), nullptr);
    view->OnLButtonDown(Pixel(120, 180));
    ASSERT_TRUE(Slider()->IsDragging());
    input.now += 1000;
    view->OnMouseMove(Pixel(120, 160));
    ASSERT_GT(BarLength(), 50);

    view->StopUpdates(true);
    EXPECT_FALSE(Slider()->IsDragging());
    EXPECT_EQ(document->GetGraph()->grabbed(), nullptr);

    reader.values[500] = 30;
    view->RestartUpdates();
    view->OnTimer();
    EXPECT_NEAR(BarLength(), 30, 1e-6);
    input.now += 1000;
    view->OnMouseMove(Pixel(120, 140));
    view->OnLButtonUp(Pixel(120, 140));
    EXPECT_NEAR(BarLength(), 30, 1e-6);
    EXPECT_FALSE(Slider()->IsDragging());
}

// The operator's login ends in the middle of a drag: the drag ends there,
// unwritten, and the release that follows writes nothing.
TEST_F(OlderViewWiringTest, ALogoutMidDragEndsTheDragUnwritten)
{
    Start(100);
    ASSERT_NE(Slider(), nullptr);
    view->OnLButtonDown(Pixel(120, 180));
    ASSERT_TRUE(Slider()->IsDragging());
    input.now += 1000;
    view->OnMouseMove(Pixel(120, 160));
    ASSERT_GT(BarLength(), 50);

    host.session.Logout();
    EXPECT_FALSE(Slider()->IsDragging());
    EXPECT_EQ(document->GetGraph()->grabbed(), nullptr);
    input.now += 1000;
    view->OnMouseMove(Pixel(120, 140));
    view->OnLButtonUp(Pixel(120, 140));
    reader.values[500] = 30;
    view->OnTimer();
    EXPECT_NEAR(BarLength(), 30, 1e-6);
    EXPECT_FALSE(Slider()->IsDragging());
}

// A press before the slider has read its channel's range drags nothing:
// its release would write a value the bar never showed.
TEST_F(OlderViewWiringTest, ASliderPressedBeforeItsFirstRefreshDragsNothing)
{
    view->SetPageSettings(MimicPageSettings{19, true, 100, 0});
    view->RestartUpdates();
    ASSERT_NE(Slider(), nullptr);
    ASSERT_FALSE(Slider()->IsSetUp());
    view->OnLButtonDown(Pixel(120, 180));
    EXPECT_FALSE(Slider()->IsDragging());
    view->OnLButtonUp(Pixel(120, 160));
    view->OnTimer();
    EXPECT_NEAR(BarLength(), 50, 1e-6);
}

TEST_F(OlderViewWiringTest, TheGraphsBlinkShowsAtOnce)
{
    Start(100);
    Show();
    document->GetGraph()->setBlinkState(1, 1);
    EXPECT_TRUE(PaintsAgain());
}

// A password asked by a slider's press: the press starts no drag that the
// release the dialog kept could never end, so the bar follows its channel.
TEST_F(OlderViewWiringTest, APasswordAskedOnASliderPressLeavesTheBarFollowingItsChannel)
{
    Start(2);
    ASSERT_NE(Slider(), nullptr);
    view->OnLButtonDown(Pixel(120, 180));
    EXPECT_TRUE(prompt.asked);
    EXPECT_FALSE(Slider()->IsDragging());
    reader.values[500] = 70;
    view->OnTimer();
    EXPECT_NEAR(BarLength(), 70, 1e-6);

    // With the password taken, the next press drags.
    view->OnLButtonUp(Pixel(120, 180));
    view->OnLButtonDown(Pixel(120, 180));
    EXPECT_TRUE(Slider()->IsDragging());
    view->OnLButtonUp(Pixel(120, 180));
    EXPECT_FALSE(Slider()->IsDragging());
}

// The station's enhanced drawing starts with the page's updates; the page
// is then painted with smoothed curves, and plainly again once it is off.
TEST_F(OlderViewWiringTest, TheEnhancedDrawingStartsWithTheUpdatesAndSmoothsTheCurves)
{
    const auto blended = [this](const QImage& image) {
        const double zoom = document->GetGraph()->zoom();
        for (int y = static_cast<int>(95 * zoom); y <= static_cast<int>(205 * zoom); ++y) {
            for (int x = static_cast<int>(295 * zoom); x <= static_cast<int>(405 * zoom); ++x) {
                const QRgb pixel = image.pixel(x, y) & 0xFFFFFFu;
                if (pixel != 0xA0A0A0u && pixel != 0x202020u)
                    return true;
            }
        }
        return false;
    };
    // The page was started as it opened; it starts again as it is shown
    // again.
    view->StopUpdates(true);
    host.started = false;
    EXPECT_FALSE(blended(view->grab().toImage()));
    Start(100);
    EXPECT_TRUE(host.started);
    EXPECT_TRUE(blended(view->grab().toImage()));
    host.enhanced = false;
    EXPECT_FALSE(blended(view->grab().toImage()));
}

} // namespace
} // namespace OlderViewWiring
