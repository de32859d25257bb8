#pragma once

#include "Mimics/DrawingLib/Host/IImage.h"
#include "platform/Win32Constants.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace Drawing::Windows {

// A decoded picture: one premultiplied 32-bit image per frame (an animated
// or multi-page file has several). Counted like every engine object (starts
// at 1); a bitmap loaded from a file stays in the file cache while anyone
// holds it. GUI thread only.
class D2DBitmap final : public IImage {
public:
    explicit D2DBitmap(std::vector<QImage> frames);
    D2DBitmap(const D2DBitmap&) = delete;
    D2DBitmap& operator=(const D2DBitmap&) = delete;

    void AddRef() override;
    void Release() override;
    Vector GetSize() const override;
    uint32_t GetFrameCount() const override;

    // Frame index (shared, not copied); a null image for a missing index.
    QImage GetFrame(uint32_t index) const;

private:
    ~D2DBitmap();

    int32_t _refCount = 1;
    std::vector<QImage> _frames;
};

// Largest frame edge kept; larger frames are scaled down, aspect kept.
constexpr uint32_t kMaxBitmapSize = 4096;

// The host's CreateBitmapFromFile. Releases what image held, then answers
// the cached bitmap of exactly this path (another reference) or decodes
// every frame of the file. On failure image stays null, nothing is cached
// and the result names the failure (a missing file: not found, 0x80070002).
HRESULT LoadBitmapFromFile(const char16_t* path, IImage** image);

// The host's CreateBitmapFromResource: always the built-in padlock picture
// (resource 331), kept until the process ends.
HRESULT LoadLockBitmap(IImage** image);

// One decoded frame as a premultiplied 32-bit image no larger than
// maxSize (0: kMaxBitmapSize) on either edge.
HRESULT CreateImageFromFrame(const QImage& frame, uint32_t maxSize, QImage& result);

// Frame 0 of a built-in PNG picture.
HRESULT LoadPngResourceImage(uint32_t resourceId, QImage& result);

} // namespace Drawing::Windows
