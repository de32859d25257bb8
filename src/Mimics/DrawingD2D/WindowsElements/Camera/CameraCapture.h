#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraFrameQueue.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraCapture.h"

#include <cstdint>
#include <memory>
#include <string>

struct AVCodecContext;
struct AVDictionary;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace Drawing::Windows {

// One RTSP stream read with FFmpeg and decoded in software: this machine has
// no video hardware to decode on, so every decoded picture is converted to
// 32-bit BGRA and handed to the GUI thread through the frame queue.
class CameraCapture final : public ICameraCapture {
public:
    // Socket reads give up after one second without data.
    static constexpr int64_t kSocketTimeoutUs = 1000000;

    CameraCapture();
    ~CameraCapture() override;
    CameraCapture(const CameraCapture&) = delete;
    CameraCapture& operator=(const CameraCapture&) = delete;

    bool Open(const std::string& url, StreamingMode mode, DeinterlaceType deinterlace) override;
    bool ReadFrame() override;
    void Close() override;
    std::optional<QImage> TakeFrame() override;
    void SetDeinterlaceType(DeinterlaceType type) override;

    // The FFmpeg options Open passes for a mode (the caller frees them).
    static AVDictionary* BuildOpenOptions(StreamingMode mode);
    // 0 progressive, 1 top field first, 2 bottom field first.
    int32_t GetFrameFormat() const noexcept { return _frameFormat; }

private:
    int DecodePacket(AVCodecContext* codecContext, AVPacket* packet);
    void ConvertFrame(const AVFrame& frame);

    AVFormatContext* _input = nullptr;
    int _videoStreamIndex = -1;
    AVCodecContext* _codecContext = nullptr;
    AVPacket* _packet = nullptr;
    SwsContext* _scaler = nullptr;
    int32_t _frameFormat = 0;
    CameraFrameQueue _frames;
};

} // namespace Drawing::Windows
