/*
 * Tests the camera feed element by painting it into a recording renderer and looking at the
 * picture or status text it drew. A simulated camera supplies the stream URI for a media profile,
 * while the video comes from a real RTSP test server process or from a socket that never replies.
 * Tests that play a feed install a camera service first, start the feed, wait for its startup and
 * then paint repeatedly until the wanted state shows. Services and servers are declared before the
 * feeds, so the feeds are destroyed first.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraFeed.h"

#include "Mimics/DrawingD2D/D2DBitmap.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraService.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "RtspTestServerProcess.h"
#include "SimulatedCamera.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/ManualScheduler.h"
#include "TestSupport/QtApplication.h"
#include "TestSupport/RecordingFatalReporter.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using CameraTests::RtspTestServerProcess;
using CameraTests::SimulatedCamera;
using CameraTests::SimulatedCameraState;

namespace {

// Upper bound for a single PaintUntil call, not for a whole test; a wait ends at the first
// matching paint. At 20 ms between paints that is at most about 6000 paints.
constexpr auto kWaitLimit = std::chrono::seconds(120);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// What one paint of a feed showed.
struct Painted {
    bool image = false;
    Rect imageRect;
    Vector imageSize;
    // The test picture is a light ball on a dark ground.
    bool lightAndDark = false;
    std::u16string text;
    Vector textPosition;
    uint32_t textArgb = 0;
};

// A camera that accepts connections and never answers.
class SilentCamera {
public:
    // Listens on the loopback interface without ever calling accept. The kernel still completes
    // connections into the backlog, so a client connects and then waits for a reply that never
    // comes.
    SilentCamera()
    {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The address leaves the port at 0, so the system picks a free one and getsockname reads
        // it back. If any step fails, port stays 0, which the test checks before using it.
        if (_fd >= 0 && ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(_fd, 16) == 0 && ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
    }
    ~SilentCamera()
    {
        if (_fd >= 0)
            ::close(_fd);
    }
    // The destructor closes the descriptor, so a copy would close it a second time.
    SilentCamera(const SilentCamera&) = delete;
    SilentCamera& operator=(const SilentCamera&) = delete;

    uint16_t port = 0;

private:
    int _fd = -1;
};

class CameraFeedTest : public ::testing::Test {
protected:
    // The scheduler must be in place before a feed is made, because the feed registers its redraw
    // timer on construction.
    CameraFeedTest()
    {
        TestSupport::EnsureQtApplication();
        application.scheduler = &scheduler;
        context.colorTable = table.Get();
    }

    // Position and size are the basis of the numbers expected later: the box runs from (10, 20) to
    // (210, 120), with its centre at (110, 70). Nothing plays until the test calls StartPlaying.
    ObjectRef<CameraFeed> MakeFeed(const char16_t* address, const char16_t* user = u"ruvok",
                                   const char16_t* password = u"ruvok", uint32_t profile = 0)
    {
        ObjectRef<CameraFeed> feed = MakeObject<CameraFeed>();
        feed->SetPosition(10.0f, 20.0f, false);
        feed->SetSize(200.0f, 100.0f, false);
        feed->SetCameraAddress(StringBuffer(address));
        feed->SetCameraUsername(StringBuffer(user));
        feed->SetCameraPassword(StringBuffer(password));
        feed->SetMediaProfile(profile);
        feed->SetStreamingMode(StreamingMode::UsingTCP);
        return feed;
    }

    // Condenses one Draw into a Painted. If several images or texts were drawn, the last of each
    // wins; if none was, the fields keep their defaults, so an empty text means that no text was
    // drawn.
    Painted Paint(CameraFeed& feed)
    {
        TestSupport::RecordingRenderer renderer;
        feed.Draw(renderer, context);
        Painted painted;
        for (const TestSupport::RendererCall& call : renderer.calls) {
            if (call.name == "DrawImage") {
                painted.image = true;
                painted.imageRect = call.rect;
                painted.imageSize = call.image->GetSize();
                // Pixels can be examined only in a D2DBitmap; for any other image lightAndDark
                // stays false.
                if (const auto* bitmap = dynamic_cast<const D2DBitmap*>(call.image))
                    painted.lightAndDark = HasLightAndDark(bitmap->GetFrame(0));
            } else if (call.name == "DrawTextLayout") {
                painted.text = call.string;
                painted.textPosition = call.points.at(0);
                painted.textArgb = call.argb;
            }
        }
        return painted;
    }

    // Paints until a paint shows what is wanted; false after the limit.
    bool PaintUntil(CameraFeed& feed, const std::function<bool(const Painted&)>& wanted,
                    std::vector<std::u16string>* textsSeen = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + kWaitLimit;
        while (std::chrono::steady_clock::now() < end) {
            const Painted painted = Paint(feed);
            // Records a text only when it differs from the previous one, so a status held over
            // many paints appears once while a later return to it is kept. Paints with a picture
            // add nothing. This comes before the check, so the text that ends the wait is recorded
            // too.
            if (textsSeen != nullptr && !painted.image && (textsSeen->empty() || textsSeen->back() != painted.text))
                textsSeen->push_back(painted.text);
            if (wanted(painted))
                return true;
            std::this_thread::sleep_for(kPollInterval);
        }
        return false;
    }

    // Gray values from 50 to 200 count as neither, so a flat picture of gray 128 gives false, as
    // does an empty one. One light and one dark pixel are enough.
    static bool HasLightAndDark(const QImage& picture)
    {
        bool light = false;
        bool dark = false;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const int gray = qGray(picture.pixel(x, y));
                light = light || gray > 200;
                dark = dark || gray < 50;
            }
        }
        return light && dark;
    }

    static bool ShowsPicture(const Painted& painted) { return painted.image; }
    static std::function<bool(const Painted&)> ShowsText(std::u16string text)
    {
        // Captures the text by value, because the returned function outlives the parameter.
        return [text](const Painted& painted) { return !painted.image && painted.text == text; };
    }

    TestSupport::FakeDrawingApplication application;
    TestSupport::ManualScheduler scheduler;
    ObjectRef<ColorTable> table = MakeObject<ColorTable>();
    DrawContext context;
    std::shared_ptr<SimulatedCameraState> camera = std::make_shared<SimulatedCameraState>();
};

} // namespace

TEST_F(CameraFeedTest, RegisteredWithItsSixPropertiesAndTheirDefaults)
{
    const char16_t name[] = u"CameraFeed";
    // The lookup takes a begin and end pointer; "CameraFeed" has 10 characters, so name + 10
    // leaves out the terminating zero.
    const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(name, name + 10);
    ASSERT_EQ(type, &CameraFeed::StaticType);
    EXPECT_EQ(type->GetBase(), &RotatableRectangularElement::StaticType);
    std::vector<std::u16string> names;
    for (PropertyDescriptor* pd : type->GetDescriptors())
        names.emplace_back(pd->GetName());
    // The comparison covers order as well as names, so reordering the registered properties fails
    // here.
    EXPECT_EQ(names,
              (std::vector<std::u16string>{u"CameraAddress", u"CameraUsername", u"CameraPassword", u"MediaProfile",
                                           u"StreamingMode", u"DeinterlaceType"}));
    const ObjectRef<CameraFeed> feed = MakeObject<CameraFeed>();
    EXPECT_EQ(feed->GetCameraUsername().View(), u"ruvok");
    EXPECT_EQ(feed->GetCameraPassword().View(), u"ruvok");
    EXPECT_EQ(feed->GetMediaProfile(), 0u);
    EXPECT_EQ(feed->GetStreamingMode(), StreamingMode::UsingUDP);
    EXPECT_EQ(feed->GetDeinterlaceType(), DeinterlaceType::Progressive);

    StreamingMode mode{};
    // All lower case here and all upper case below: parsing must ignore case for both
    // enumerations.
    const std::u16string_view text = u"tunnelingoverhttp";
    ASSERT_TRUE(StreamingModePDTraits::Parse(text.data(), text.data() + text.size(), mode));
    EXPECT_EQ(mode, StreamingMode::TunnelingOverHTTP);
    DeinterlaceType deinterlace{};
    const std::u16string_view field = u"BOTTOMFIELDFIRST";
    ASSERT_TRUE(DeinterlaceTypePDTraits::Parse(field.data(), field.data() + field.size(), deinterlace));
    EXPECT_EQ(deinterlace, DeinterlaceType::BottomFieldFirst);
}

TEST_F(CameraFeedTest, TheRedrawTimerLivesFromConstructionAndEndsWithTheScheduler)
{
    ObjectRef<CameraFeed> feed = MakeFeed(u"10.0.0.7");
    EXPECT_EQ(scheduler.GetTimerCount(), 1u);
    scheduler.Shutdown();
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
    // Releasing the feed after the shutdown has already dropped its timer must also work. The
    // second feed then covers the other order, where the feed goes first and has to remove its own
    // timer.
    feed = nullptr;
    ObjectRef<CameraFeed> other = MakeFeed(u"10.0.0.7");
    EXPECT_EQ(scheduler.GetTimerCount(), 1u);
    other = nullptr;
    EXPECT_EQ(scheduler.GetTimerCount(), 0u);
}

TEST_F(CameraFeedTest, WithoutASubscriptionItShowsNoSignalCentredInWhite)
{
    CameraService service(SimulatedCamera::Factory(camera));
    // The feed is not handed the service directly, so the installation has to be in place before
    // StartPlaying and stay until the feed is done.
    const CameraServiceInstallation installed(&service);
    // The camera has no stream for the profile: the subscription fails.
    ObjectRef<CameraFeed> feed = MakeFeed(u"10.0.0.7", u"ruvok", u"ruvok", 3);
    feed->StartPlaying();
    // Startup has to finish before IsSubscribed gives a settled answer; here that answer is a
    // failure, not a start still under way.
    feed->WaitForStartup();
    EXPECT_FALSE(feed->IsSubscribed());
    // The camera itself is known to the service even though the profile has no stream; only the
    // streamer is missing, as the last check shows.
    EXPECT_TRUE(service.HasCamera(u"10.0.0.7"));
    const Painted painted = Paint(*feed);
    EXPECT_FALSE(painted.image);
    EXPECT_EQ(painted.text, u"No Signal");
    // Nine characters of the test layout's 7 units, one 16-unit line.
    EXPECT_FLOAT_EQ(painted.textPosition.x, 10.0f + 100.0f - 9.0f * 7.0f * 0.5f);
    // The line is raised by 16 / 2.5 = 6.4 units rather than by half its height, so y is 63.6;
    // exact centring would give 62.
    EXPECT_FLOAT_EQ(painted.textPosition.y, 20.0f + 50.0f - 16.0f / 2.5f);
    EXPECT_EQ(painted.textArgb, table->GetArgb(Color::White, application.selectedTheme));
    feed->StopPlaying();
    EXPECT_EQ(service.FindStreamer(u"10.0.0.7", 3), nullptr);
}

TEST_F(CameraFeedTest, ShowsTheStreamAndComesBackAfterTheServerReturns)
{
    RtspTestServerProcess server;
    ASSERT_TRUE(server.Start());
    camera->streamUris[0] = server.StreamUri();
    CameraService service(SimulatedCamera::Factory(camera));
    const CameraServiceInstallation installed(&service);

    ObjectRef<CameraFeed> feed = MakeFeed(u"127.0.0.1");
    feed->StartPlaying();
    feed->WaitForStartup();
    ASSERT_TRUE(feed->IsSubscribed());
    ASSERT_TRUE(PaintUntil(*feed, &ShowsPicture));
    const Painted painted = Paint(*feed);
    EXPECT_TRUE(painted.image);
    EXPECT_FLOAT_EQ(painted.imageRect.x, 10.0f);
    EXPECT_FLOAT_EQ(painted.imageRect.y, 20.0f);
    EXPECT_FLOAT_EQ(painted.imageRect.width, 200.0f);
    EXPECT_FLOAT_EQ(painted.imageRect.height, 100.0f);
    // The decoded picture keeps its own 160 by 120 size while the target is the full 200 by 100
    // box, so it is stretched to the element without keeping its aspect ratio.
    EXPECT_FLOAT_EQ(painted.imageSize.x, 160.0f);
    EXPECT_FLOAT_EQ(painted.imageSize.y, 120.0f);
    EXPECT_TRUE(painted.lightAndDark);

    server.Stop();
    ASSERT_TRUE(PaintUntil(*feed, ShowsText(u"No Signal")));
    // The stream URI is not set again, so the restarted server has to be reachable at the old one
    // for the feed to recover by itself.
    ASSERT_TRUE(server.Start());
    std::vector<std::u16string> texts;
    // Collects the status texts up to the first picture. The first must still be "No Signal";
    // those after it are left open, since they depend on timing.
    ASSERT_TRUE(PaintUntil(*feed, &ShowsPicture, &texts));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), u"No Signal");

    feed->StopPlaying();
    EXPECT_FALSE(feed->IsSubscribed());
    // The streamer remains in the service after its last feed has stopped; it is idle, not
    // removed.
    EXPECT_FALSE(service.FindStreamer(u"127.0.0.1", 0)->IsStreaming());
    // A stopped feed must go back to the text instead of holding the last frame.
    EXPECT_EQ(Paint(*feed).text, u"No Signal");
}

TEST_F(CameraFeedTest, TwoFeedsOfOneCameraShareOneStreamer)
{
    RtspTestServerProcess server;
    ASSERT_TRUE(server.Start());
    camera->streamUris[0] = server.StreamUri();
    CameraService service(SimulatedCamera::Factory(camera));
    const CameraServiceInstallation installed(&service);

    ObjectRef<CameraFeed> first = MakeFeed(u"127.0.0.1");
    ObjectRef<CameraFeed> second = MakeFeed(u"127.0.0.1");
    first->StartPlaying();
    second->StartPlaying();
    first->WaitForStartup();
    second->WaitForStartup();
    ASSERT_TRUE(first->IsSubscribed());
    ASSERT_TRUE(second->IsSubscribed());
    ASSERT_TRUE(PaintUntil(*first, &ShowsPicture));
    ASSERT_TRUE(PaintUntil(*second, &ShowsPicture));
    // Both feeds use the same address and profile, so the factory must have made just one camera.
    EXPECT_EQ(camera->created.size(), 1u);

    CameraStreamer* streamer = service.FindStreamer(u"127.0.0.1", 0);
    ASSERT_NE(streamer, nullptr);
    // The first stop must leave the stream running for the second feed; only the last one ends it.
    // The same pointer is read after both stops, so the streamer has to outlive its subscribers.
    first->StopPlaying();
    EXPECT_TRUE(streamer->IsStreaming());
    EXPECT_TRUE(PaintUntil(*second, &ShowsPicture));
    second->StopPlaying();
    EXPECT_FALSE(streamer->IsStreaming());
}

TEST_F(CameraFeedTest, APasswordWithAtSignAndColonStillConnects)
{
    // Both "@" and ":" are separators in the user part of a URL, so credentials put into the
    // stream address unescaped would be split in the wrong place.
    RtspTestServerProcess server("op@site", "p@ss:word");
    ASSERT_TRUE(server.Start());
    camera->streamUris[0] = server.StreamUri();
    CameraService service(SimulatedCamera::Factory(camera));
    const CameraServiceInstallation installed(&service);

    // The server does refuse a wrong password: no picture, only "No Signal".
    ObjectRef<CameraFeed> wrong = MakeFeed(u"127.0.0.1", u"op@site", u"p@ss:wrong", 0);
    wrong->StartPlaying();
    wrong->WaitForStartup();
    // The subscription succeeds even with the wrong password; the refusal shows only once the
    // stream is opened.
    ASSERT_TRUE(wrong->IsSubscribed());
    bool sawPicture = false;
    // PaintUntil calls this for every paint, so it also notes a picture that appears briefly
    // before "No Signal" ends the wait.
    ASSERT_TRUE(PaintUntil(*wrong, [&sawPicture](const Painted& painted) {
        sawPicture = sawPicture || painted.image;
        return !painted.image && painted.text == u"No Signal";
    }));
    EXPECT_FALSE(sawPicture);
    wrong->StopPlaying();

    // Another address of the same host, so the right credentials get a camera user of their own.
    camera->streamUris[1] = "rtsp://localhost:" + std::to_string(server.Port()) + "/camera";
    ObjectRef<CameraFeed> right = MakeFeed(u"localhost", u"op@site", u"p@ss:word", 1);
    right->StartPlaying();
    right->WaitForStartup();
    ASSERT_TRUE(right->IsSubscribed());
    EXPECT_TRUE(PaintUntil(*right, &ShowsPicture));
    right->StopPlaying();
}

TEST_F(CameraFeedTest, ACameraThatNeverAnswersCyclesThroughWaitingNoSignalAndReconnecting)
{
    SilentCamera silent;
    // Port 0 means that the listening socket could not be set up, and the waits below would then
    // test something else.
    ASSERT_NE(silent.port, 0);
    camera->streamUris[0] = "rtsp://127.0.0.1:" + std::to_string(silent.port) + "/camera";
    CameraService service(SimulatedCamera::Factory(camera));
    const CameraServiceInstallation installed(&service);

    ObjectRef<CameraFeed> feed = MakeFeed(u"127.0.0.1");
    feed->StartPlaying();
    feed->WaitForStartup();
    ASSERT_TRUE(feed->IsSubscribed());
    // Each read waits a second for data: long enough to be seen.
    EXPECT_TRUE(PaintUntil(*feed, ShowsText(u"Connected! Waiting for Video...")));
    // Each wait starts where the one before it ended, so the four together check the order of the
    // texts. The second "No Signal" shows that a failed reconnect leads back into the cycle.
    EXPECT_TRUE(PaintUntil(*feed, ShowsText(u"No Signal")));
    EXPECT_TRUE(PaintUntil(*feed, ShowsText(u"Reconnecting...")));
    EXPECT_TRUE(PaintUntil(*feed, ShowsText(u"No Signal")));
    feed->StopPlaying();
}
