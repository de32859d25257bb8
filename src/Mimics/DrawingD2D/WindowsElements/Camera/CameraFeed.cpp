/*
 * Draws a camera's live picture on a mimic page, or a status text while there is none.
 * StartPlaying copies the properties to a startup thread, which subscribes at the camera service
 * and stores the frame handle under _subscriptionLock. From then on OnFrame only raises a flag,
 * the redraw timer turns the flag into an invalidation, and Draw fetches the picture through a
 * copy of the handle. Stopping and destruction first join the startup thread, so that a
 * subscription still being made is seen and ended.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraFeed.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"
#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <string>
#include <utility>

namespace Drawing::Windows {

StaticValuePropertyDescriptor<StringPDTraits> CameraFeed::CameraAddressPD(
    {.name = u"CameraAddress",
     .description = u"I.P address of the desired camera in the format \"xxx.xxx.xxx.xxx\".",
     .category = u"COMMON"},
    StringBuffer(u"192.168.1.64"),
    MemberAccessors<StringPDTraits, &CameraFeed::GetCameraAddress, &CameraFeed::SetCameraAddress>());
StaticValuePropertyDescriptor<StringPDTraits> CameraFeed::CameraUsernamePD(
    {.name = u"CameraUsername",
     .description = u"ONVIF username of the target camera, if unknown leave with the default value.",
     .category = u"COMMON"},
    StringBuffer(u"ruvok"),
    MemberAccessors<StringPDTraits, &CameraFeed::GetCameraUsername, &CameraFeed::SetCameraUsername>());
StaticValuePropertyDescriptor<StringPDTraits> CameraFeed::CameraPasswordPD(
    {.name = u"CameraPassword",
     .description = u"ONVIF password of the target camera, if unknown, leave with the default value.",
     .category = u"COMMON"},
    StringBuffer(u"ruvok"),
    MemberAccessors<StringPDTraits, &CameraFeed::GetCameraPassword, &CameraFeed::SetCameraPassword>());
StaticValuePropertyDescriptor<UInt32PDTraits> CameraFeed::MediaProfilePD(
    {.name = u"MediaProfile", .category = u"COMMON"}, 0u,
    MemberAccessors<UInt32PDTraits, &CameraFeed::GetMediaProfile, &CameraFeed::SetMediaProfile>());
StaticValuePropertyDescriptor<StreamingModePDTraits> CameraFeed::StreamingModePD(
    {.name = u"StreamingMode", .category = u"COMMON"}, StreamingMode::UsingUDP,
    MemberAccessors<StreamingModePDTraits, &CameraFeed::GetStreamingMode, &CameraFeed::SetStreamingMode>());
StaticValuePropertyDescriptor<DeinterlaceTypePDTraits> CameraFeed::DeinterlaceTypePD(
    {.name = u"DeinterlaceType", .category = u"COMMON"}, DeinterlaceType::Progressive,
    MemberAccessors<DeinterlaceTypePDTraits, &CameraFeed::GetDeinterlaceType, &CameraFeed::SetDeinterlaceType>());

namespace {
// A property must be listed here to become part of StaticType; its static descriptor alone does
// not add it.
PropertyDescriptor* const kCameraFeedPDs[] = {
    &CameraFeed::CameraAddressPD, &CameraFeed::CameraUsernamePD, &CameraFeed::CameraPasswordPD,
    &CameraFeed::MediaProfilePD,  &CameraFeed::StreamingModePD,  &CameraFeed::DeinterlaceTypePD,
};
} // namespace

const TypeDescriptor CameraFeed::StaticType(u"CameraFeed", u"CameraFeed", &RotatableRectangularElement::StaticType,
                                            &CameraFeed::Create, kCameraFeedPDs);

Object* CameraFeed::Create() { return CreateObject<CameraFeed>(); }

// Starting values are read from the descriptors, so an object and its property defaults cannot
// differ.
CameraFeed::CameraFeed()
    : _cameraAddress(CameraAddressPD.GetDefaultValue())
    , _cameraUsername(CameraUsernamePD.GetDefaultValue())
    , _cameraPassword(CameraPasswordPD.GetDefaultValue())
    , _mediaProfile(MediaProfilePD.GetDefaultValue())
    , _streamingMode(StreamingModePD.GetDefaultValue())
    , _deinterlaceType(DeinterlaceTypePD.GetDefaultValue())
{
    // The redraw timer runs from the start, also while the page is not playing.
    IScheduler* scheduler = Application != nullptr ? Application->GetScheduler() : nullptr;
    // Without an application or a scheduler there is no timer, and new frames then cause no
    // repaint of their own.
    if (scheduler != nullptr)
        _timer = scheduler->CreateTimer(&CameraFeed::OnRedrawTimer, this, kRedrawIntervalMs, true);
}

// The timer goes first, since its callback holds a plain pointer to this feed. The join must come
// before the members are destroyed: a std::thread that is still joinable then would end the
// program.
CameraFeed::~CameraFeed()
{
    _timer.reset();
    // A feed going away while subscribed must not leave its callback behind.
    WaitForStartup();
    Unsubscribe();
}

const TypeDescriptor* CameraFeed::GetType() const { return &StaticType; }

// Like the other setters, this changes the property only. A running subscription keeps the values
// it was started with, and a new value counts from the next StartPlaying.
void CameraFeed::SetCameraAddress(const StringBuffer& address)
{
    SetNotified(_cameraAddress, address, &CameraAddressPD, InvalidationMode::None);
}

void CameraFeed::SetCameraUsername(const StringBuffer& userName)
{
    SetNotified(_cameraUsername, userName, &CameraUsernamePD, InvalidationMode::None);
}

void CameraFeed::SetCameraPassword(const StringBuffer& password)
{
    SetNotified(_cameraPassword, password, &CameraPasswordPD, InvalidationMode::None);
}

void CameraFeed::SetMediaProfile(uint32_t profile)
{
    SetNotified(_mediaProfile, profile, &MediaProfilePD, InvalidationMode::None);
}

void CameraFeed::SetStreamingMode(StreamingMode mode)
{
    SetNotified(_streamingMode, mode, &StreamingModePD, InvalidationMode::None);
}

void CameraFeed::SetDeinterlaceType(DeinterlaceType type)
{
    SetNotified(_deinterlaceType, type, &DeinterlaceTypePD, InvalidationMode::None);
}

void CameraFeed::StartPlaying()
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier startup is
    // joined first.
    WaitForStartup();
    // The thread gets copies: the properties belong to the GUI thread.
    _startupThread = std::thread(&CameraFeed::Subscribe, this, std::u16string(_cameraAddress.View()),
                                 std::u16string(_cameraUsername.View()), std::u16string(_cameraPassword.View()),
                                 _mediaProfile, _streamingMode, _deinterlaceType);
}

// Runs on the startup thread and works on its arguments, not on the properties. Members are
// written only at the end, under the lock.
void CameraFeed::Subscribe(std::u16string address, std::u16string userName, std::u16string password, uint32_t profile,
                           StreamingMode mode, DeinterlaceType deinterlace)
{
    ICameraService* service = GetCameraService();
    if (service == nullptr)
        return;
    // The user name and password are passed on only when the service does not have the address
    // yet.
    if (!service->HasCamera(address))
        service->AddCamera(address, userName, password);
    CameraFrameHandle handle;
    // A frame announced before the handle is stored below does no harm, as OnFrame needs only the
    // flag. The pointer to this feed is also what Unsubscribe names the subscriber by.
    const HRESULT hr = service->SubscribeFeed(address, profile, mode, deinterlace, &CameraFeed::OnFrame, this, handle);
    // Nothing has been stored at this point, so _subscribed stays as it was and there is nothing
    // to undo.
    if (hr < 0)
        return;
    const std::lock_guard lock(_subscriptionLock);
    _frameHandle = handle;
    _subscribed = true;
    // Address and profile are kept as subscribed, because the properties may have changed by the
    // time Unsubscribe needs them.
    _subscribedAddress = std::move(address);
    _subscribedProfile = profile;
}

// Blocks the caller until Subscribe has returned, service calls included.
void CameraFeed::WaitForStartup()
{
    if (_startupThread.joinable())
        _startupThread.join();
}

bool CameraFeed::IsSubscribed()
{
    const std::lock_guard lock(_subscriptionLock);
    return _subscribed;
}

void CameraFeed::StopPlaying()
{
    // Without this wait, a startup still under way could subscribe after Unsubscribe had found
    // nothing to end.
    WaitForStartup();
    if (Unsubscribe())
        Invalidate();
}

// Takes the subscription out of the members under the lock and calls the service after releasing
// it, so Draw never waits for that call. A second call finds _subscribed false and returns false,
// so the service is told once per subscription.
bool CameraFeed::Unsubscribe()
{
    std::u16string address;
    uint32_t profile = 0;
    {
        const std::lock_guard lock(_subscriptionLock);
        if (!_subscribed)
            return false;
        _frameHandle.reset();
        _subscribed = false;
        address = std::move(_subscribedAddress);
        profile = _subscribedProfile;
    }
    if (ICameraService* service = GetCameraService())
        service->UnsubscribeFeed(address, profile, this);
    return true;
}

// Does no drawing or invalidating itself; both are left to the timer and Draw.
void CameraFeed::OnFrame(void* context) { static_cast<CameraFeed*>(context)->_frameChanged = true; }

void CameraFeed::OnRedrawTimer(void* context, bool final)
{
    auto* feed = static_cast<CameraFeed*>(context);
    // On the final call the feed gives up its timer and does nothing else.
    if (final) {
        feed->_timer.reset();
        return;
    }
    // Reading and clearing are one step, so a frame arriving meanwhile is kept for the next tick.
    // Three frames between two ticks cause one repaint.
    if (feed->_frameChanged.exchange(false))
        feed->Invalidate();
}

void CameraFeed::Invalidate()
{
    const auto corners = GetRect().GetCorners();
    InvalidatePolygon(kInvalidateMarginDips, corners.data(), 4);
}

// Shows the stream's picture when it is streaming; otherwise a border with the streamer's status
// text, or "No Signal" when there is no usable handle.
void CameraFeed::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect rect = GetRect();
    StringBuffer text(u"No Signal");
    {
        std::optional<CameraFrameHandle> handle;
        {
            const std::lock_guard lock(_subscriptionLock);
            // Copied so that _subscriptionLock is free again before the frame lock is taken; the
            // two are never held together here. The copy outlives the frame lock's guard below,
            // which unlocks first.
            handle = _frameHandle;
        }
        if (handle && handle->frameLock != nullptr && handle->streamer != nullptr) {
            // Held over state, text and drawing, so that all three belong to the same moment of
            // the stream.
            const std::lock_guard frameLock(*handle->frameLock);
            const CameraStreamState state = handle->streamer->GetState();
            text = StringBuffer(handle->streamer->GetStatusText());
            if (state == CameraStreamState::Streaming) {
                handle->streamer->DrawFrame(renderer, rect);
                // The picture stands alone: border and text are for the other states.
                return;
            }
        }
    }
    DrawBorder(renderer, context, 0.0f, Color::Black, LineStyle::Flat, 0.0f);
    if (Application == nullptr)
        return;
    ObjectRef<ITextLayout> layout;
    const Font font(StringBuffer(u"Segoe UI"), kTextFontSize);
    if (Application->CreateTextFormat(layout, text.View().data(), static_cast<int32_t>(text.View().size()), font, 0.0f,
                                      false)
            < 0
        || !layout)
        return;
    uint32_t argb = 0;
    if (!GetEffectiveTextColor(context, Color::White, argb))
        return;
    // Centres the text across: x 100, width 400 and a text 80 wide give 100 + 200 - 40 = 260.
    const float x = rect.x + rect.width * 0.5f - layout->GetWidth() * 0.5f;
    // Dividing by 2.5 and not 2 sets the text a little below the middle: y 50, height 300 and a
    // text 25 high give 190, where exact centring would give 187.5.
    const float y = rect.y + rect.height * 0.5f - layout->GetHeight() / 2.5f;
    renderer.DrawTextLayout(layout.Get(), x, y, argb, Matrix::Identity(), nullptr, HorzAlignment::Left);
}

} // namespace Drawing::Windows
