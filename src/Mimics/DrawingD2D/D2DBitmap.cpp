/*
 * Decodes pictures from files and built-in resources into premultiplied frames held by a
 * reference-counted bitmap. Both kinds of picture pass through CreateImageFromFrame, which limits
 * the size and fixes the pixel format. File bitmaps are shared through a map from path to an
 * uncounted pointer, which the bitmap's destructor erases again, so the map does not keep a
 * picture alive. The padlock is held by a static reference instead and does not enter that map.
 */
#include "Mimics/DrawingD2D/D2DBitmap.h"

#include "Mimics/DrawingD2D/ResourceStream.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "platform/FatalErrorReporter.h"

#include <QByteArray>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <map>
#include <string>

namespace Drawing::Windows {

namespace {

constexpr uint32_t kLockResourceId = 331;
// Decoder results of the imaging layer the load codes were first taken from.
constexpr HRESULT kImagingComponentNotFound = static_cast<HRESULT>(0x88982F50u);
constexpr HRESULT kImagingBadImage = static_cast<HRESULT>(0x88982F60u);

struct FileCacheEntry {
    HRESULT result = S_OK;
    D2DBitmap* bitmap = nullptr; // not counted: the entry goes with the bitmap
};

// Bitmaps held by other static objects may go after the cache during
// static destruction; they must not look into it then.
bool g_fileCacheGone = false;

// The destructor body runs before the map member is destroyed, so the flag is already up when the
// entries go.
struct FileCacheStore {
    std::map<std::u16string, FileCacheEntry> entries;
    ~FileCacheStore() { g_fileCacheGone = true; }
};

std::map<std::u16string, FileCacheEntry>& FileCache()
{
    static FileCacheStore cache;
    return cache.entries;
}

// Reads the reader's latest error, so it has to be called right after the failed read, before the
// reader is used again.
HRESULT ReaderFailure(const QImageReader& reader)
{
    switch (reader.error()) {
    case QImageReader::FileNotFoundError:
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    case QImageReader::DeviceError:
        return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
    case QImageReader::UnsupportedFormatError:
        return kImagingComponentNotFound;
    case QImageReader::InvalidDataError:
        return kImagingBadImage;
    default:
        return E_FAIL;
    }
}

} // namespace

D2DBitmap::D2DBitmap(std::vector<QImage> frames)
    : _frames(std::move(frames))
{}

// Takes the bitmap out of the file cache, so that no entry points to a deleted object. The search
// goes by pointer because a bitmap does not know its path; one that was not loaded from a file
// finds no entry.
D2DBitmap::~D2DBitmap()
{
    if (g_fileCacheGone)
        return;
    auto& cache = FileCache();
    for (auto it = cache.begin(); it != cache.end(); ++it) {
        if (it->second.bitmap == this) {
            cache.erase(it);
            break;
        }
    }
}

void D2DBitmap::AddRef()
{
    DRAWING_ASSERT(_refCount > 0);
    ++_refCount;
}

void D2DBitmap::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    if (--_refCount == 0)
        delete this;
}

Vector D2DBitmap::GetSize() const
{
    // Only the first frame counts; later frames of another size are not reflected here.
    if (_frames.empty())
        return {};
    return {static_cast<float>(_frames.front().width()), static_cast<float>(_frames.front().height())};
}

uint32_t D2DBitmap::GetFrameCount() const { return static_cast<uint32_t>(_frames.size()); }

QImage D2DBitmap::GetFrame(uint32_t index) const
{
    if (index >= _frames.size())
        return {};
    return _frames[index];
}

// The result is cleared before the frame is read, so the two must be different objects. Each
// failure leaves it null.
HRESULT CreateImageFromFrame(const QImage& frame, uint32_t maxSize, QImage& result)
{
    result = QImage();
    if (frame.isNull())
        return E_FAIL;
    const uint32_t limit = maxSize != 0 ? maxSize : kMaxBitmapSize;
    const auto width = static_cast<uint32_t>(frame.width());
    const auto height = static_cast<uint32_t>(frame.height());
    uint32_t targetWidth = width;
    uint32_t targetHeight = height;
    if (width > limit || height > limit) {
        // The longer edge becomes the limit and the other follows the aspect, rounded down. With a
        // limit of 4096, 8000 x 2000 has aspect 0.25 and becomes 4096 x 1024; 10000 x 1 would give
        // a height of 0.
        const float aspect = static_cast<float>(height) / static_cast<float>(width);
        if (height < width) {
            targetWidth = limit;
            targetHeight = static_cast<uint32_t>(static_cast<float>(limit) * aspect);
        } else {
            targetHeight = limit;
            targetWidth = static_cast<uint32_t>(static_cast<float>(limit) / aspect);
        }
        // A sliver of a picture keeps at least one pixel across.
        targetWidth = std::max<uint32_t>(targetWidth, 1);
        targetHeight = std::max<uint32_t>(targetHeight, 1);
    }

    // Converted before scaling: smooth scaling of premultiplied pixels weights colour by alpha, so
    // the hidden colour of transparent pixels does not bleed into the edges.
    QImage converted = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (targetWidth != width || targetHeight != height)
        converted = converted.scaled(static_cast<int>(targetWidth), static_cast<int>(targetHeight),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (converted.isNull())
        return E_OUTOFMEMORY;
    // Scaling may hand back another format, while the frames of a bitmap are promised to be
    // premultiplied 32-bit.
    if (converted.format() != QImage::Format_ARGB32_Premultiplied)
        converted = converted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    result = converted;
    return S_OK;
}

HRESULT LoadBitmapFromFile(const char16_t* path, IImage** image)
{
    if (image == nullptr)
        return E_POINTER;
    // The old picture goes before the lookup. If this was the last reference to the bitmap of the
    // same path, its entry goes too and the file is decoded afresh.
    if (*image != nullptr) {
        (*image)->Release();
        *image = nullptr;
    }
    const std::u16string key = path != nullptr ? std::u16string(path) : std::u16string();

    auto& cache = FileCache();
    if (auto it = cache.find(key); it != cache.end()) {
        // The cache counts no reference of its own, so each caller that gets the bitmap needs one
        // added.
        it->second.bitmap->AddRef();
        *image = it->second.bitmap;
        return it->second.result;
    }

    QImageReader reader(QString::fromStdU16String(key));
    const int count = reader.imageCount();
    if (count <= 0) {
        // Reading makes the reader name what is wrong with the file.
        if (reader.read().isNull())
            return ReaderFailure(reader);
        return E_FAIL;
    }

    std::vector<QImage> frames;
    frames.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Formats that cannot seek (animations) hand out their frames in
        // order anyway.
        if (i > 0)
            reader.jumpToImage(i);
        const QImage frame = reader.read();
        // One unreadable frame fails the whole load, even when the frames before it were decoded.
        if (frame.isNull())
            return ReaderFailure(reader);
        QImage converted;
        const HRESULT hr = CreateImageFromFrame(frame, kMaxBitmapSize, converted);
        if (FAILED(hr))
            return hr;
        frames.push_back(std::move(converted));
    }

    auto* bitmap = new D2DBitmap(std::move(frames));
    // The entry only borrows the pointer; the reference the bitmap was born with passes to the
    // caller.
    cache.emplace(key, FileCacheEntry{S_OK, bitmap});
    *image = bitmap;
    return S_OK;
}

HRESULT LoadPngResourceImage(uint32_t resourceId, QImage& result)
{
    result = QImage();
    ResourceStream* stream = nullptr;
    HRESULT hr = CreateResourceStream(resourceId, &stream);
    if (FAILED(hr)) {
        ReportFatalError(u"SUCCEEDED(hr)", ZV_WIDEN(__FILE__), __LINE__, kFatalErrorHResult, static_cast<uint32_t>(hr));
        return hr;
    }
    StreamStat stat;
    stream->Stat(&stat, kStatFlagNoName);
    QByteArray bytes(static_cast<qsizetype>(stat.size), Qt::Uninitialized);
    uint32_t read = 0;
    stream->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &read);
    stream->Release();
    // The buffer was allocated uninitialized, so it is cut to the bytes really delivered. With
    // none, decoding fails and the answer is kImagingBadImage.
    bytes.truncate(static_cast<qsizetype>(read));

    QImage frame;
    if (!frame.loadFromData(bytes, "PNG"))
        return kImagingBadImage;
    return CreateImageFromFrame(frame, kMaxBitmapSize, result);
}

HRESULT LoadLockBitmap(IImage** image)
{
    if (image == nullptr)
        return E_POINTER;
    if (*image != nullptr) {
        (*image)->Release();
        *image = nullptr;
    }
    // The cache's own reference keeps the padlock for the process's life.
    static ObjectRef<D2DBitmap> cached;
    if (!cached) {
        QImage frame;
        const HRESULT hr = LoadPngResourceImage(kLockResourceId, frame);
        // A failure leaves the static empty, so the next call tries the resource again.
        if (FAILED(hr))
            return hr;
        cached = ObjectRef<D2DBitmap>::Adopt(new D2DBitmap({frame}));
    }
    // Added for the caller, whose Release then leaves the static's reference in place.
    cached->AddRef();
    *image = cached.Get();
    return S_OK;
}

} // namespace Drawing::Windows
