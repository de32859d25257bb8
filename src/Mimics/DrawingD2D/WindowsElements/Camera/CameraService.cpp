/*
 * Keeps the cameras by address and, under each address and media profile, one streamer shared by
 * its subscribers. An operation looks its camera up and connects it when needed, so AddCamera has
 * to come first. Subscribing also asks the camera for its stream URI, adds the credentials and
 * starts a streamer. Each map has its own mutex, and where both are held the feed lock is taken
 * first. Streamers stay in their map until the destructor, so a pointer to one remains valid after
 * the feed lock is released.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraService.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamUrl.h"
#include "platform/FatalErrorReporter.h"

#include <utility>

namespace Drawing::Windows {

CameraService::CameraService(QORONVIFUserFactory userFactory)
    : CameraService(std::move(userFactory),
                    [](const std::string& url, StreamingMode mode, DeinterlaceType deinterlace) {
                        return std::make_unique<CameraStreamer>(url, mode, deinterlace);
                    })
{}

CameraService::CameraService(QORONVIFUserFactory userFactory, StreamerFactory streamerFactory)
    : _userFactory(std::move(userFactory))
    , _streamerFactory(std::move(streamerFactory))
{}

// Subscribers must have left by now, because a streamer asserts on destruction that it has no
// callbacks and is not streaming. The cameras can go first: a streamer holds its own copy of the
// URL and no pointer to a camera.
CameraService::~CameraService()
{
    {
        const std::lock_guard lock(_cameraLock);
        _cameras.clear();
    }
    const std::lock_guard lock(_feedLock);
    for (auto& [ip, streamers] : _feedSubscriptions) {
        for (auto& [profile, streamer] : streamers)
            streamer->Stop();
    }
    _feedSubscriptions.clear();
}

// A unit above 0xFF loses its high byte: U+0142 comes out as 0x42, the letter 'B'. A surrogate
// pair gives two bytes.
std::string CameraService::Narrow(std::u16string_view text)
{
    std::string result;
    result.reserve(text.size());
    for (const char16_t unit : text)
        result += static_cast<char>(static_cast<unsigned char>(unit & 0xFF));
    return result;
}

// An address already known keeps its camera and the credentials it was added with, even when this
// call brings different ones.
void CameraService::AddCamera(std::u16string_view ip, std::u16string_view userName, std::u16string_view password)
{
    const std::lock_guard lock(_cameraLock);
    const std::u16string key(ip);
    if (_cameras.contains(key))
        return;
    std::unique_ptr<IQORONVIFUser> camera = _userFactory(Narrow(ip), Narrow(userName), Narrow(password));
    DRAWING_CHECK_OR_RETURN(camera != nullptr);
    IQORONVIFUser* added = camera.get();
    _cameras.emplace(key, std::move(camera));
    // A failed connection is tried again by every later operation.
    added->Connect();
}

bool CameraService::HasCamera(std::u16string_view ip)
{
    const std::lock_guard lock(_cameraLock);
    return _cameras.contains(std::u16string(ip));
}

IQORONVIFUser* CameraService::FindCamera(std::u16string_view ip)
{
    // Cameras are never removed while the service lives, so the pointer stays.
    const std::lock_guard lock(_cameraLock);
    const auto it = _cameras.find(std::u16string(ip));
    return it != _cameras.end() ? it->second.get() : nullptr;
}

// Anything but S_OK from Connect goes back to the caller unchanged, so a connect error can be told
// from the E_FAIL of an unknown address. On such an error camera is already set, so callers have
// to test the result and not the pointer.
HRESULT CameraService::ConnectedCamera(std::u16string_view ip, IQORONVIFUser*& camera)
{
    camera = FindCamera(ip);
    if (camera == nullptr)
        return E_FAIL;
    if (!camera->IsConnected()) {
        const HRESULT hr = camera->Connect();
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}

HRESULT CameraService::ContinuousMove(std::u16string_view ip, int32_t action, float speed)
{
    IQORONVIFUser* camera = nullptr;
    const HRESULT hr = ConnectedCamera(ip, camera);
    if (hr != S_OK)
        return hr;
    return camera->ContinuousMove(action, speed, 0.0f, 0.0f) ? S_OK : E_FAIL;
}

HRESULT CameraService::GetStreamUri(std::u16string_view ip, std::string& uri, uint32_t mediaProfile)
{
    IQORONVIFUser* camera = nullptr;
    const HRESULT hr = ConnectedCamera(ip, camera);
    if (hr != S_OK)
        return hr;
    return camera->GetStreamUri(uri, mediaProfile) ? S_OK : E_FAIL;
}

HRESULT CameraService::GotoPreset(std::u16string_view ip, std::u16string_view presetToken, uint32_t mediaProfile)
{
    IQORONVIFUser* camera = nullptr;
    const HRESULT hr = ConnectedCamera(ip, camera);
    if (hr != S_OK)
        return hr;
    return camera->GotoPreset(mediaProfile, Narrow(presetToken)) ? S_OK : E_FAIL;
}

HRESULT CameraService::SetRelay(std::u16string_view ip, uint32_t relayNumber, RelayLogicalState state)
{
    IQORONVIFUser* camera = nullptr;
    const HRESULT hr = ConnectedCamera(ip, camera);
    if (hr != S_OK)
        return hr;
    // S_OK from here means that the camera was connected and the call was made; it says nothing
    // about the relay itself.
    camera->SetRelay(relayNumber, state);
    return S_OK;
}

// SubscribeFeed calls this with the feed lock held, so the map is written without locking here.
// The helpers it uses take the camera lock only, which keeps the order of the two locks.
HRESULT CameraService::CreateStream(std::u16string_view ip, uint32_t mediaProfile, StreamingMode mode,
                                    DeinterlaceType deinterlace)
{
    std::string uri;
    // A connect error other than E_FAIL gets past this test with uri still empty.
    // BuildCameraStreamUrl then finds no host in it, so the result is E_FAIL all the same.
    if (GetStreamUri(ip, uri, mediaProfile) == E_FAIL)
        return E_FAIL;
    IQORONVIFUser* camera = FindCamera(ip);
    if (camera == nullptr)
        return E_FAIL;
    // Our credentials go only to the camera they belong to.
    std::optional<std::string> url
        = BuildCameraStreamUrl(uri, Narrow(ip), camera->GetUserName(), camera->GetPassword());
    if (!url)
        return E_FAIL;
    std::unique_ptr<CameraStreamer> streamer = _streamerFactory(*url, mode, deinterlace);
    if (!streamer)
        return E_FAIL;
    // The raw pointer is taken before the move into the map, which leaves the local unique_ptr
    // null.
    CameraStreamer* started = streamer.get();
    _feedSubscriptions[std::u16string(ip)][mediaProfile] = std::move(streamer);
    started->Start();
    return S_OK;
}

// The mode and deinterlace type count only when the streamer is created. A later subscriber to the
// same address and profile joins the existing streamer with its settings, even one that had
// stopped after its last subscriber left; AddCallback starts that one again.
HRESULT CameraService::SubscribeFeed(std::u16string_view ip, uint32_t mediaProfile, StreamingMode mode,
                                     DeinterlaceType deinterlace, CameraFrameCallback callback, void* context,
                                     CameraFrameHandle& handle)
{
    const std::lock_guard lock(_feedLock);
    if (!HasCamera(ip))
        return E_FAIL;
    CameraStreamer* streamer = LookUpStreamer(ip, mediaProfile);
    if (streamer == nullptr) {
        if (CreateStream(ip, mediaProfile, mode, deinterlace) != S_OK)
            return E_FAIL;
        streamer = LookUpStreamer(ip, mediaProfile);
    }
    streamer->AddCallback(callback, context, handle);
    return S_OK;
}

CameraStreamer* CameraService::FindStreamer(std::u16string_view ip, uint32_t mediaProfile)
{
    const std::lock_guard lock(_feedLock);
    return LookUpStreamer(ip, mediaProfile);
}

CameraStreamer* CameraService::LookUpStreamer(std::u16string_view ip, uint32_t mediaProfile)
{
    // find is used instead of operator[], so a lookup of an unknown camera or profile adds no
    // empty entry.
    const auto it = _feedSubscriptions.find(std::u16string(ip));
    if (it == _feedSubscriptions.end())
        return nullptr;
    const auto stream = it->second.find(mediaProfile);
    return stream != it->second.end() ? stream->second.get() : nullptr;
}

// The last unsubscription joins the streamer's worker while the feed lock is held. A frame
// callback must therefore not call a method that takes this lock: the worker would wait for the
// lock and this thread for the worker. An address or profile without a streamer gives S_OK.
HRESULT CameraService::UnsubscribeFeed(std::u16string_view ip, uint32_t mediaProfile, void* context)
{
    const std::lock_guard lock(_feedLock);
    const std::u16string cameraIP(ip);
    {
        const std::lock_guard cameraLock(_cameraLock);
        DRAWING_ASSERT(_cameras.find(cameraIP) != _cameras.end());
    }
    const auto it = _feedSubscriptions.find(cameraIP);
    DRAWING_CHECK_OR_RETURN(it != _feedSubscriptions.end(), S_OK);
    const auto stream = it->second.find(mediaProfile);
    DRAWING_CHECK_OR_RETURN(stream != it->second.end(), S_OK);
    stream->second->RemoveCallback(context);
    return S_OK;
}

} // namespace Drawing::Windows
