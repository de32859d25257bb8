#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraService.h"

#include "ScriptedCapture.h"
#include "SimulatedCamera.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using CameraTests::CaptureScript;
using CameraTests::ScriptedCapture;
using CameraTests::SimulatedCamera;
using CameraTests::SimulatedCameraState;
using CameraTests::StateRecorder;
using Drawing::Windows::CameraFrameHandle;
using Drawing::Windows::CameraService;
using Drawing::Windows::CameraStreamer;
using Drawing::Windows::CameraStreamState;
using Drawing::Windows::DeinterlaceType;
using Drawing::Windows::RelayLogicalState;
using Drawing::Windows::StreamingMode;

namespace {

class CameraServiceTest : public ::testing::Test {
protected:
    CameraServiceTest()
    {
        camera->streamUris[0] = "rtsp://10.0.0.7/profile0";
        camera->streamUris[1] = "rtsp://10.0.0.7:8554/profile1";
    }

    HRESULT Subscribe(StateRecorder& recorder, uint32_t profile, CameraFrameHandle& handle,
                      StreamingMode mode = StreamingMode::UsingTCP)
    {
        return service.SubscribeFeed(u"10.0.0.7", profile, mode, DeinterlaceType::Progressive, &StateRecorder::OnFrame,
                                     &recorder, handle);
    }

    std::shared_ptr<SimulatedCameraState> camera = std::make_shared<SimulatedCameraState>();
    std::shared_ptr<CaptureScript> script = std::make_shared<CaptureScript>();
    std::vector<std::string> streamerUrls;
    CameraService service{SimulatedCamera::Factory(camera),
                          [this](const std::string& url, StreamingMode mode, DeinterlaceType deinterlace) {
                              streamerUrls.push_back(url);
                              return std::make_unique<CameraStreamer>(url, mode, deinterlace,
                                                                      ScriptedCapture::Factory(script));
                          }};
};

} // namespace

TEST_F(CameraServiceTest, ASecondAddKeepsTheFirstCredentials)
{
    EXPECT_FALSE(service.HasCamera(u"10.0.0.7"));
    service.AddCamera(u"10.0.0.7", u"first", u"one");
    service.AddCamera(u"10.0.0.7", u"second", u"two");
    EXPECT_TRUE(service.HasCamera(u"10.0.0.7"));
    EXPECT_FALSE(service.HasCamera(u"10.0.0.70"));
    ASSERT_EQ(camera->created.size(), 1u);
    EXPECT_EQ(camera->created[0], (std::pair<std::string, std::string>{"first", "one"}));
    EXPECT_EQ(camera->connects, 1);
}

TEST_F(CameraServiceTest, UnknownCamerasFailEveryOperation)
{
    std::string uri;
    StateRecorder recorder;
    CameraFrameHandle handle;
    EXPECT_EQ(service.ContinuousMove(u"10.0.0.9", 0, 0.5f), E_FAIL);
    EXPECT_EQ(service.GetStreamUri(u"10.0.0.9", uri, 0), E_FAIL);
    EXPECT_EQ(service.GotoPreset(u"10.0.0.9", u"home", 0), E_FAIL);
    EXPECT_EQ(service.SetRelay(u"10.0.0.9", 1, RelayLogicalState::Active), E_FAIL);
    EXPECT_EQ(service.SubscribeFeed(u"10.0.0.9", 0, StreamingMode::UsingTCP, DeinterlaceType::Progressive,
                                    &StateRecorder::OnFrame, &recorder, handle),
              E_FAIL);
    EXPECT_TRUE(camera->created.empty());
}

TEST_F(CameraServiceTest, OperationsConnectAnUnconnectedCameraFirstAndPassItsError)
{
    camera->connectResult = E_ACCESSDENIED;
    service.AddCamera(u"10.0.0.7", u"u", u"p");
    EXPECT_EQ(service.ContinuousMove(u"10.0.0.7", 6, 0.0f), E_ACCESSDENIED);
    EXPECT_TRUE(camera->moves.empty());

    camera->connectResult = S_OK;
    EXPECT_EQ(service.ContinuousMove(u"10.0.0.7", 6, 0.0f), S_OK);
    EXPECT_EQ(camera->connects, 3);
    ASSERT_EQ(camera->moves.size(), 1u);
    EXPECT_EQ(camera->moves[0], (std::pair<int32_t, float>{6, 0.0f}));
    // Connected now: no further connect.
    EXPECT_EQ(service.GotoPreset(u"10.0.0.7", u"gate\u0141", 1), S_OK);
    EXPECT_EQ(service.SetRelay(u"10.0.0.7", 2, RelayLogicalState::Inactive), S_OK);
    EXPECT_EQ(camera->connects, 3);
    ASSERT_EQ(camera->presets.size(), 1u);
    // Only the low eight bits of each unit reach the camera library.
    EXPECT_EQ(camera->presets[0], (std::pair<uint32_t, std::string>{1u, "gate\x41"}));
    ASSERT_EQ(camera->relays.size(), 1u);
    EXPECT_EQ(camera->relays[0].second, RelayLogicalState::Inactive);

    camera->moveResult = false;
    EXPECT_EQ(service.ContinuousMove(u"10.0.0.7", 2, 0.3f), E_FAIL);
}

TEST_F(CameraServiceTest, TheStreamAddressCarriesEncodedCredentialsToTheCamerasOwnHost)
{
    service.AddCamera(u"10.0.0.7", u"op", u"p@ss:word");
    StateRecorder recorder;
    CameraFrameHandle handle;
    ASSERT_EQ(Subscribe(recorder, 1, handle), S_OK);
    recorder.streamer = handle.streamer;
    ASSERT_EQ(streamerUrls.size(), 1u);
    EXPECT_EQ(streamerUrls[0], "rtsp://op:p%40ss%3Aword@10.0.0.7:8554/profile1");
    service.UnsubscribeFeed(u"10.0.0.7", 1, &recorder);
}

TEST_F(CameraServiceTest, AStreamElsewhereOrNoneIsRefusedAndTriedAgainNextTime)
{
    service.AddCamera(u"10.0.0.7", u"op", u"secret");
    StateRecorder recorder;
    CameraFrameHandle handle;
    EXPECT_EQ(Subscribe(recorder, 5, handle), E_FAIL);
    camera->streamUris[5] = "rtsp://203.0.113.9/steal";
    EXPECT_EQ(Subscribe(recorder, 5, handle), E_FAIL);
    EXPECT_TRUE(streamerUrls.empty());
    EXPECT_EQ(service.FindStreamer(u"10.0.0.7", 5), nullptr);

    camera->streamUris[5] = "rtsp://10.0.0.7/five";
    EXPECT_EQ(Subscribe(recorder, 5, handle), S_OK);
    EXPECT_EQ(streamerUrls.size(), 1u);
    service.UnsubscribeFeed(u"10.0.0.7", 5, &recorder);
}

TEST_F(CameraServiceTest, FeedsOfOneProfileShareAStreamerAndProfilesGetTheirOwn)
{
    service.AddCamera(u"10.0.0.7", u"op", u"secret");
    StateRecorder first;
    StateRecorder second;
    StateRecorder other;
    CameraFrameHandle firstHandle;
    CameraFrameHandle secondHandle;
    CameraFrameHandle otherHandle;
    ASSERT_EQ(Subscribe(first, 0, firstHandle), S_OK);
    // The running streamer is reused whatever mode the second feed asks for.
    ASSERT_EQ(Subscribe(second, 0, secondHandle, StreamingMode::TunnelingOverHTTP), S_OK);
    ASSERT_EQ(Subscribe(other, 1, otherHandle), S_OK);
    EXPECT_EQ(firstHandle.streamer, secondHandle.streamer);
    EXPECT_NE(firstHandle.streamer, otherHandle.streamer);
    EXPECT_EQ(streamerUrls.size(), 2u);

    CameraStreamer* shared = service.FindStreamer(u"10.0.0.7", 0);
    ASSERT_EQ(shared, firstHandle.streamer);
    service.UnsubscribeFeed(u"10.0.0.7", 0, &first);
    EXPECT_TRUE(shared->IsStreaming());
    service.UnsubscribeFeed(u"10.0.0.7", 0, &second);
    EXPECT_FALSE(shared->IsStreaming());
    // The streamer stays and the next feed starts it again.
    ASSERT_EQ(Subscribe(first, 0, firstHandle), S_OK);
    EXPECT_EQ(firstHandle.streamer, shared);
    EXPECT_TRUE(shared->IsStreaming());
    EXPECT_EQ(streamerUrls.size(), 2u);
    service.UnsubscribeFeed(u"10.0.0.7", 0, &first);
    service.UnsubscribeFeed(u"10.0.0.7", 1, &other);
}

TEST_F(CameraServiceTest, UnsubscribingWhatWasNeverSubscribedIsReported)
{
    TestSupport::RecordingFatalReporter reporter;
    service.AddCamera(u"10.0.0.7", u"op", u"secret");
    StateRecorder recorder;
    EXPECT_EQ(service.UnsubscribeFeed(u"10.0.0.7", 0, &recorder), S_OK);
    EXPECT_TRUE(reporter.HasExpression(u"it != _feedSubscriptions.end()"));
    reporter.Clear();
    service.UnsubscribeFeed(u"10.0.0.8", 0, &recorder);
    EXPECT_TRUE(reporter.HasExpression(u"_cameras.find(cameraIP) != _cameras.end()"));
}
