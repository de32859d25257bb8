#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/DeinterlaceType.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/StreamingMode.h"

#include <QImage>

#include <memory>
#include <optional>
#include <string>

namespace Drawing::Windows {

// One open camera stream. Everything but TakeFrame runs on the streamer's
// worker thread; TakeFrame runs on the drawing thread under the streamer's
// frame lock. A capture holds no drawing objects: the streamer that draws
// its pictures owns those, so a capture may end on the worker.
class ICameraCapture {
public:
    virtual ~ICameraCapture() = default;

    // False when the stream cannot be opened or has no decodable video.
    virtual bool Open(const std::string& url, StreamingMode mode, DeinterlaceType deinterlace) = 0;
    // Reads and decodes one packet; false when reading or decoding failed.
    virtual bool ReadFrame() = 0;
    virtual void Close() = 0;
    // The newest decoded picture not taken yet, or none.
    virtual std::optional<QImage> TakeFrame() = 0;
    virtual void SetDeinterlaceType(DeinterlaceType type) = 0;
};

// The capture for this machine: FFmpeg with software decoding.
std::unique_ptr<ICameraCapture> CreateCameraCapture();

} // namespace Drawing::Windows
