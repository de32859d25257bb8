#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/DeinterlaceType.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraStreamer.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/StreamingMode.h"
#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace Drawing::Windows {

// The live picture of one network camera. While its page plays it subscribes
// to the camera service on a start-up thread of its own (the camera
// connection never blocks the GUI thread) and draws the streamer's current
// picture; without one it shows the streamer's status text. Redraws at most
// every 100 ms, whatever the camera's frame rate.
class CameraFeed : public RotatableRectangularElement {
public:
    static constexpr uint32_t kRedrawIntervalMs = 100;
    static constexpr float kInvalidateMarginDips = 4.0f;
    static constexpr float kTextFontSize = 18.0f;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> CameraAddressPD;
    static StaticValuePropertyDescriptor<StringPDTraits> CameraUsernamePD;
    static StaticValuePropertyDescriptor<StringPDTraits> CameraPasswordPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> MediaProfilePD;
    static StaticValuePropertyDescriptor<StreamingModePDTraits> StreamingModePD;
    static StaticValuePropertyDescriptor<DeinterlaceTypePDTraits> DeinterlaceTypePD;

    static Object* Create();

    CameraFeed();
    ~CameraFeed() override;
    CameraFeed(const CameraFeed&) = delete;
    CameraFeed& operator=(const CameraFeed&) = delete;

    const TypeDescriptor* GetType() const override;
    void StartPlaying() override;
    void StopPlaying() override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;

    const StringBuffer& GetCameraAddress() const noexcept { return _cameraAddress; }
    void SetCameraAddress(const StringBuffer& address);
    const StringBuffer& GetCameraUsername() const noexcept { return _cameraUsername; }
    void SetCameraUsername(const StringBuffer& userName);
    const StringBuffer& GetCameraPassword() const noexcept { return _cameraPassword; }
    void SetCameraPassword(const StringBuffer& password);
    uint32_t GetMediaProfile() const noexcept { return _mediaProfile; }
    void SetMediaProfile(uint32_t profile);
    StreamingMode GetStreamingMode() const noexcept { return _streamingMode; }
    void SetStreamingMode(StreamingMode mode);
    DeinterlaceType GetDeinterlaceType() const noexcept { return _deinterlaceType; }
    void SetDeinterlaceType(DeinterlaceType type);

    bool IsSubscribed();
    // Waits for the start-up thread, when one runs.
    void WaitForStartup();

private:
    static void OnFrame(void* context);
    static void OnRedrawTimer(void* context, bool final);
    void Subscribe(std::u16string address, std::u16string userName, std::u16string password, uint32_t profile,
                   StreamingMode mode, DeinterlaceType deinterlace);
    // True when there was a subscription to end.
    bool Unsubscribe();

    StringBuffer _cameraAddress;
    StringBuffer _cameraUsername;
    StringBuffer _cameraPassword;
    uint32_t _mediaProfile;
    StreamingMode _streamingMode;
    DeinterlaceType _deinterlaceType;

    // Written by the start-up thread, read by the GUI thread.
    std::mutex _subscriptionLock;
    std::optional<CameraFrameHandle> _frameHandle;
    bool _subscribed = false;
    // What the subscription was made with, for the unsubscription.
    std::u16string _subscribedAddress;
    uint32_t _subscribedProfile = 0;

    std::atomic<bool> _frameChanged{false};
    std::thread _startupThread;
    std::unique_ptr<ITimerHandle> _timer;
};

} // namespace Drawing::Windows
