#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamer.h"

#include "ScriptedCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using CameraTests::CaptureScript;
using CameraTests::ScriptedCapture;
using CameraTests::StateRecorder;
using Drawing::Windows::CameraFrameHandle;
using Drawing::Windows::CameraStreamer;
using Drawing::Windows::CameraStreamState;
using Drawing::Windows::DeinterlaceType;
using Drawing::Windows::StreamingMode;

namespace {

class CameraStreamerTest : public ::testing::Test {
protected:
    std::shared_ptr<CaptureScript> script = std::make_shared<CaptureScript>();
    CameraStreamer streamer{"rtsp://u:p@10.0.0.7/live", StreamingMode::UsingUDP, DeinterlaceType::Progressive,
                            ScriptedCapture::Factory(script)};
};

} // namespace

TEST(CameraStreamerText, EachStateHasItsText)
{
    const std::pair<int32_t, std::u16string> cases[] = {
        {0, u"No Signal"},
        {1, u"Connected! Waiting for Video..."},
        {2, u"Connected! Waiting for Video..."},
        {3, u"Reconnecting..."},
        {7, u"No Signal"},
    };
    for (const auto& [state, text] : cases)
        EXPECT_EQ(CameraStreamer::StatusText(static_cast<CameraStreamState>(state)), text) << state;
}

TEST_F(CameraStreamerTest, AFailedOpenShowsNoSignalAndRemovingTheLastSubscriberEndsThePause)
{
    script->openSucceeds = false;
    StateRecorder recorder(&streamer);
    CameraFrameHandle handle;
    streamer.AddCallback(&StateRecorder::OnFrame, &recorder, handle);
    EXPECT_TRUE(streamer.IsStreaming());
    ASSERT_TRUE(recorder.WaitFor(CameraStreamState::NoSignal));
    // Inside the ten-second pause: Stop must not sit it out, it returns once
    // the worker has ended.
    streamer.RemoveCallback(&recorder);
    EXPECT_FALSE(streamer.IsStreaming());
    const std::vector<CameraStreamState> states = recorder.States();
    ASSERT_GE(states.size(), 2u);
    EXPECT_EQ(states[0], CameraStreamState::Connecting);
    EXPECT_EQ(states[1], CameraStreamState::NoSignal);
    EXPECT_EQ(script->reads, 0);
}

TEST_F(CameraStreamerTest, SubscribersShareTheRunningStreamAndTheLastOneStopsIt)
{
    StateRecorder first(&streamer);
    StateRecorder second(&streamer);
    CameraFrameHandle firstHandle;
    CameraFrameHandle secondHandle;
    streamer.AddCallback(&StateRecorder::OnFrame, &first, firstHandle);
    ASSERT_TRUE(first.WaitFor(CameraStreamState::Streaming));
    streamer.AddCallback(&StateRecorder::OnFrame, &second, secondHandle);
    ASSERT_TRUE(second.WaitFor(CameraStreamState::Streaming));
    EXPECT_EQ(secondHandle.streamer, firstHandle.streamer);
    EXPECT_EQ(secondHandle.frameLock, firstHandle.frameLock);
    EXPECT_EQ(script->opens, 1);

    streamer.RemoveCallback(&first);
    EXPECT_TRUE(streamer.IsStreaming());
    const int callsBefore = second.Calls();
    ASSERT_TRUE(second.WaitFor(CameraStreamState::Streaming));
    EXPECT_GT(second.Calls(), callsBefore);

    streamer.RemoveCallback(&second);
    EXPECT_FALSE(streamer.IsStreaming());

    // The next subscriber starts a new connection.
    StateRecorder third(&streamer);
    CameraFrameHandle thirdHandle;
    streamer.AddCallback(&StateRecorder::OnFrame, &third, thirdHandle);
    ASSERT_TRUE(third.WaitFor(CameraStreamState::Streaming));
    EXPECT_EQ(script->opens, 2);
    streamer.RemoveCallback(&third);
}

TEST_F(CameraStreamerTest, AFailedReadPausesThenReconnectsWithTheModeSetMeanwhile)
{
    script->readSucceeds = false;
    StateRecorder recorder(&streamer);
    CameraFrameHandle handle;
    streamer.AddCallback(&StateRecorder::OnFrame, &recorder, handle);
    ASSERT_TRUE(recorder.WaitFor(CameraStreamState::NoSignal));
    streamer.SetStreamingMode(StreamingMode::TunnelingOverHTTP);
    script->readSucceeds = true;
    ASSERT_TRUE(recorder.WaitFor(CameraStreamState::Reconnecting));
    ASSERT_TRUE(recorder.WaitFor(CameraStreamState::Streaming));
    streamer.RemoveCallback(&recorder);

    const std::vector<CameraStreamState> states = recorder.States();
    const std::vector<CameraStreamState> start(states.begin(), states.begin() + 4);
    EXPECT_EQ(start,
              (std::vector<CameraStreamState>{CameraStreamState::Connecting, CameraStreamState::NoSignal,
                                              CameraStreamState::Reconnecting, CameraStreamState::Streaming}));
    const std::lock_guard lock(script->lock);
    ASSERT_EQ(script->modes.size(), 2u);
    EXPECT_EQ(script->modes[0], StreamingMode::UsingUDP);
    EXPECT_EQ(script->modes[1], StreamingMode::TunnelingOverHTTP);
    EXPECT_EQ(script->urls[1], "rtsp://u:p@10.0.0.7/live");
}

TEST_F(CameraStreamerTest, AStreamerWithoutCaptureRetriesLikeAFailedOpen)
{
    CameraStreamer none("rtsp://u:p@10.0.0.7/live", StreamingMode::UsingTCP, DeinterlaceType::Progressive,
                        [] { return std::unique_ptr<Drawing::Windows::ICameraCapture>(); });
    StateRecorder recorder(&none);
    CameraFrameHandle handle;
    none.AddCallback(&StateRecorder::OnFrame, &recorder, handle);
    EXPECT_TRUE(recorder.WaitFor(CameraStreamState::NoSignal));
    none.RemoveCallback(&recorder);
    EXPECT_FALSE(none.IsStreaming());
}
