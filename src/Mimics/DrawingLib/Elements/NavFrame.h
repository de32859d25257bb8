#pragma once

#include "Mimics/DrawingLib/Elements/Animation.h"
#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/FrameElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/Properties/TypedValueCollectionPropertyDescriptor.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Drawing {

// Shows one page file at a time out of a list of addresses, like a small
// browser: navigation actions move it through its history and list, and a
// sideways swipe slides the neighbouring address in. Its only children are
// the frames it creates. It remembers, per page and name, the address shown
// when the page stopped. GUI thread only.
class NavFrame : public RotatableRectangularElement, public IContainer {
public:
    // Raised on the navigation frame after every navigation step.
    struct NavigatedEvent {
        using Handler = void (*)(void* context, NavFrame* sender);
    };

    // The Windows pan gesture flags.
    static constexpr uint32_t kGestureMove = 0;
    static constexpr uint32_t kGestureBegin = 1;
    static constexpr uint32_t kGestureInertia = 2;
    static constexpr uint32_t kGestureEnd = 4;
    static constexpr int32_t kSlideDurationMs = 250;

    static const TypeDescriptor StaticType;
    static PathPropertyDescriptor DefaultAddressPD;
    static TypedValueCollectionPropertyDescriptor<PathPDTraits> AddressListPD;
    static StaticValuePropertyDescriptor<StringPDTraits> NavFrameNamePD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> NavFrameCurrentAddressPD;

    static Object* Create();

    NavFrame();
    ~NavFrame() override;
    NavFrame(const NavFrame&) = delete;
    NavFrame& operator=(const NavFrame&) = delete;

    const TypeDescriptor* GetType() const override;

    void NavigateToAddress(const StringBuffer& address);
    void NavigateBackward();
    void NavigateForward();
    void NavigateToNext();
    void NavigateToPrevious();
    void NavigateToIndex(uint32_t index);

    virtual uint32_t GetNavFrameCurrentAddress() const { return _currentAddress; }
    virtual void SetNavFrameCurrentAddress(uint32_t index);

    const StringBuffer& GetNavFrameName() const noexcept { return _name; }
    void SetNavFrameName(const StringBuffer& name);
    StringBuffer GetDefaultAddress() const;
    void SetDefaultAddress(const StringBuffer& address);
    const std::vector<StringBuffer>& GetAddressList() const noexcept { return _addressList; }
    void InsertAddress(uint32_t index, const StringBuffer& address);
    void RemoveAddressAt(uint32_t index);
    const std::vector<StringBuffer>& GetHistory() const noexcept { return _history; }
    int32_t GetHistoryIndex() const noexcept { return _historyIndex; }
    FrameElement* GetCurrentPage() const noexcept { return _currentPage.Get(); }
    bool IsAnimating() const noexcept { return _animating; }

    // Forgets every remembered position (tests start from a clean memory).
    static void ClearRememberedPositions();

    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    void OnGesture(IPlayWindow* window, bool playMode, uint32_t gestureFlags, float x, float y,
                   Element*& capturingElementOut) override;
    // A swipe whose end never comes puts the shown page back.
    void OnCaptureLost(IPlayWindow* window) override;
    IContainer* AsContainer() override { return this; }
    void StartPlaying() override;
    void StopPlaying() override;
    void OnGeometryChanged() override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    Element* GetElement() override { return this; }
    Matrix GetChildTransform() const override { return Matrix::Identity(); }
    bool CanInsert(const TypeDescriptor* type) override;
    Rect GetClipRect() const override { return GetRect(); }

private:
    static void OnAnimationTick(void* context, uint64_t nowMs);

    void ShowAddress(const StringBuffer& address);
    void RecomputeCurrentAddress();
    void InsertOwnFrame(FrameElement* frame, float dx, float dy);
    void RemoveSidePages();
    StringBuffer GetMemoryKey();
    void RaiseNavigated();

    ContainerElement _containerElement;
    StringBuffer _name;
    std::vector<StringBuffer> _history;
    int32_t _historyIndex;
    std::vector<StringBuffer> _addressList;
    bool _panning;
    uint32_t _currentAddress;
    Vector _swipeStart;
    bool _swipeHandled;
    ObjectRef<FrameElement> _currentPage;
    ObjectRef<FrameElement> _previousPage;
    ObjectRef<FrameElement> _nextPage;
    bool _inserting;
    std::unique_ptr<Animation> _currentAnimation;
    std::unique_ptr<Animation> _outgoingAnimation;
    bool _animating;
    EventConnection _tickConnection;
};

} // namespace Drawing
