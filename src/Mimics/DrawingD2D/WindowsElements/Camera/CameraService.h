/*
 * The registry behind ICameraService: it owns the cameras and their streamers and passes requests
 * and subscribers on to them. AddCamera has to precede other operations on an address, and
 * SubscribeFeed the matching UnsubscribeFeed. Cameras come from an injected factory, so the class
 * knows them only through their interface.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamer.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace Drawing::Windows {

class CameraService final : public ICameraService {
public:
    // Makes the streamer of a stream address (tests plug in their own).
    using StreamerFactory = std::function<std::unique_ptr<CameraStreamer>(const std::string& url, StreamingMode mode,
                                                                          DeinterlaceType deinterlace)>;

    explicit CameraService(QORONVIFUserFactory userFactory);
    CameraService(QORONVIFUserFactory userFactory, StreamerFactory streamerFactory);
    ~CameraService() override;
    CameraService(const CameraService&) = delete;
    CameraService& operator=(const CameraService&) = delete;

    void AddCamera(std::u16string_view ip, std::u16string_view userName, std::u16string_view password) override;
    bool HasCamera(std::u16string_view ip) override;
    HRESULT ContinuousMove(std::u16string_view ip, int32_t action, float speed) override;
    HRESULT GetStreamUri(std::u16string_view ip, std::string& uri, uint32_t mediaProfile) override;
    HRESULT GotoPreset(std::u16string_view ip, std::u16string_view presetToken, uint32_t mediaProfile) override;
    HRESULT SetRelay(std::u16string_view ip, uint32_t relayNumber, RelayLogicalState state) override;
    HRESULT SubscribeFeed(std::u16string_view ip, uint32_t mediaProfile, StreamingMode mode,
                          DeinterlaceType deinterlace, CameraFrameCallback callback, void* context,
                          CameraFrameHandle& handle) override;
    HRESULT UnsubscribeFeed(std::u16string_view ip, uint32_t mediaProfile, void* context) override;

    // The streamer of a camera and profile, or none.
    CameraStreamer* FindStreamer(std::u16string_view ip, uint32_t mediaProfile);

    // The camera library takes 8-bit strings: the low eight bits of every unit.
    static std::string Narrow(std::u16string_view text);

private:
    // Takes the camera lock itself, so a caller must not hold it: std::mutex is not recursive.
    // Null for an unknown address.
    IQORONVIFUser* FindCamera(std::u16string_view ip);
    // Under the feed lock.
    CameraStreamer* LookUpStreamer(std::u16string_view ip, uint32_t mediaProfile);
    // The camera, connected; the connect error or E_FAIL otherwise.
    HRESULT ConnectedCamera(std::u16string_view ip, IQORONVIFUser*& camera);
    // Needs the feed lock, and an address and profile without a streamer: it assigns over the map
    // entry and would destroy a streamer already there.
    HRESULT CreateStream(std::u16string_view ip, uint32_t mediaProfile, StreamingMode mode,
                         DeinterlaceType deinterlace);

    QORONVIFUserFactory _userFactory;
    StreamerFactory _streamerFactory;
    // Guards the map, not the cameras in it: operations go on using a found camera after the lock
    // is released.
    std::mutex _cameraLock;
    std::unordered_map<std::u16string, std::unique_ptr<IQORONVIFUser>> _cameras;
    // Taken before _cameraLock where both are needed; the opposite order in a new method could
    // deadlock with SubscribeFeed.
    std::mutex _feedLock;
    // Camera address, then media profile. An entry outlives its last subscriber, with its worker
    // stopped, and serves the next subscription.
    std::unordered_map<std::u16string, std::unordered_map<uint32_t, std::unique_ptr<CameraStreamer>>>
        _feedSubscriptions;
};

} // namespace Drawing::Windows
