#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamer.h"

#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "ScriptedCapture.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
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
    // A streaming state seen before the count was read says nothing of
    // the frames after it: wait for one.
    const int callsBefore = second.Calls();
    ASSERT_TRUE(second.WaitForCallsAbove(callsBefore));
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

// Start waits for the worker on what the streamer owns: a worker that
// signalled once Start had returned touched Start's stack (seen by the
// thread sanitizer; the loop gives it many chances).
TEST_F(CameraStreamerTest, StartAndStopOverAndOverShareNothingWithTheWorkersStack)
{
    StateRecorder recorder(&streamer);
    for (int round = 0; round < 300; ++round) {
        CameraFrameHandle handle;
        streamer.AddCallback(&StateRecorder::OnFrame, &recorder, handle);
        ASSERT_TRUE(streamer.IsStreaming());
        streamer.RemoveCallback(&recorder);
        ASSERT_FALSE(streamer.IsStreaming());
    }
    EXPECT_GE(script->opens, 1);
}

// Drawing while the worker replaces its capture again and again (every
// second read breaks the stream, and the next pass opens a new one): each
// draw finds a whole picture, and no drawing object is made or freed but by
// the drawing thread, while that thread also loads pictures of files.
TEST_F(CameraStreamerTest, DrawingWhileTheWorkerReplacesItsCaptureFreesNothingBeingDrawn)
{
    script->pictureSize = 4;
    script->throwEvery = 2;
    script->readPauseMs = 0;
    const std::filesystem::path file
        = std::filesystem::temp_directory_path() / ("camera-streamer-" + std::to_string(::getpid()) + ".png");
    {
        QImage picture(2, 2, QImage::Format_ARGB32);
        picture.fill(0xFF00FF00u);
        ASSERT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
    }
    StateRecorder recorder(&streamer);
    CameraFrameHandle handle;
    streamer.AddCallback(&StateRecorder::OnFrame, &recorder, handle);
    ASSERT_TRUE(recorder.WaitFor(CameraStreamState::Streaming));
    TestSupport::RecordingRenderer renderer;
    int drawn = 0;
    const int opensBefore = script->opens;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((drawn < 300 || script->opens < opensBefore + 20) && std::chrono::steady_clock::now() < deadline) {
        {
            const std::lock_guard lock(*handle.frameLock);
            if (handle.streamer->GetState() == CameraStreamState::Streaming) {
                renderer.Clear();
                handle.streamer->DrawFrame(renderer, Drawing::Rect{0.0f, 0.0f, 8.0f, 8.0f});
                if (!renderer.calls.empty())
                    ++drawn;
            }
        }
        // The file cache is the drawing thread's too.
        for (int load = 0; load < 4; ++load) {
            Drawing::IImage* image = nullptr;
            ASSERT_GE(Drawing::Windows::LoadBitmapFromFile(std::u16string(file.u16string()).c_str(), &image), 0);
            image->Release();
        }
    }
    streamer.RemoveCallback(&recorder);
    std::filesystem::remove(file);
    EXPECT_GE(drawn, 300);
    EXPECT_GE(script->opens, opensBefore + 20);
}
