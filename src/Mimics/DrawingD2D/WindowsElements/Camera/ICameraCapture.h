#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/DeinterlaceType.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/StreamingMode.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"

#include <memory>
#include <string>

namespace Drawing {
class IRenderer;
}

namespace Drawing::Windows {

// One open camera stream. Everything but Draw runs on the streamer's worker
// thread; Draw runs on the GUI thread under the streamer's frame lock.
class ICameraCapture {
public:
    virtual ~ICameraCapture() = default;

    // False when the stream cannot be opened or has no decodable video.
    virtual bool Open(const std::string& url, StreamingMode mode, DeinterlaceType deinterlace) = 0;
    // Reads and decodes one packet; false when reading or decoding failed.
    virtual bool ReadFrame() = 0;
    virtual void Close() = 0;
    // The newest decoded picture stretched into rect; nothing before the first.
    virtual void Draw(IRenderer& renderer, const Rect& rect) = 0;
    virtual void SetDeinterlaceType(DeinterlaceType type) = 0;
};

// The capture for this machine: FFmpeg with software decoding.
std::unique_ptr<ICameraCapture> CreateCameraCapture();

} // namespace Drawing::Windows
